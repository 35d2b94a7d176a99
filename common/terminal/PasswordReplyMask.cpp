#include "common/terminal/PasswordReplyMask.h"

namespace {

// Longer than any checksum: a reply that runs on past it is garbled, and the mask lets go at
// the next line end rather than hide what follows.
constexpr int kLongestChecksum = 12;

bool isPasswordReplyHead(const QString& head)
{
    return head.size() == 6 && head.at(0) == QLatin1Char(':') && head.mid(3) == QLatin1String("AP,");
}

bool isLineEnd(QChar ch)
{
    return ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
}

} // namespace

QString PasswordReplyMask::apply(const QString& received)
{
    // Everything passes as it is but a password reply's two fields: the text is copied a
    // stretch at a time, up to each character held back or masked, and a piece with nothing
    // of them is the piece itself.
    QString out;
    qsizetype passedFrom = 0;   // received[passedFrom, i) passes and is not copied yet
    const auto copyTo = [&](qsizetype i) {
        out.append(QStringView(received).mid(passedFrom, i - passedFrom));
        passedFrom = i;
    };
    const auto holdBack = [&](qsizetype i) {
        copyTo(i);
        passedFrom = i + 1;
    };
    const QChar* text = received.constData();
    const qsizetype size = received.size();
    for (qsizetype i = 0; i < size; ++i) {
        // Outside a reply's head only a ":" or a line end matters: the rest is passed over.
        if (m_part == Part::None && (m_head.isEmpty() || m_head.size() >= 6)) {
            while (i < size && text[i] != QLatin1Char(':') && !isLineEnd(text[i]))
                ++i;
            if (i == size)
                break;
        }
        const QChar ch = text[i];
        switch (m_part) {
        case Part::Password:
            if (isLineEnd(ch)) {
                reset();
            } else if (ch == QLatin1Char(',')) {
                m_part = Part::Checksum;
                m_fieldMasked = false;
            } else {
                holdBack(i);
                if (!m_fieldMasked) {
                    out += QStringLiteral("****");
                    m_fieldMasked = true;
                }
            }
            continue;
        case Part::Checksum:
            // The reply ends with "," + CR after at least one checksum byte; any other byte,
            // "," and CR included, belongs to the checksum.
            if (isLineEnd(ch) && (m_commaHeld || m_checksumLength > kLongestChecksum)) {
                copyTo(i);
                if (m_commaHeld)
                    out += QLatin1Char(',');
                reset();
                continue;
            }
            holdBack(i);
            if (m_commaHeld)
                ++m_checksumLength;   // the held "," was a checksum byte after all
            m_commaHeld = ch == QLatin1Char(',') && m_checksumLength > 0;
            if (!m_commaHeld) {
                ++m_checksumLength;
                if (!m_fieldMasked) {
                    out += QStringLiteral("****");
                    m_fieldMasked = true;
                }
            }
            continue;
        case Part::None:
            break;
        }
        if (isLineEnd(ch)) {
            reset();
            continue;
        }
        // The head is looked at when it grows; a full head that is no password reply's stays
        // as it is until the next ":".
        if (ch == QLatin1Char(':'))
            m_head = ch;
        else if (!m_head.isEmpty() && m_head.size() < 6)
            m_head += ch;
        else
            continue;
        if (isPasswordReplyHead(m_head)) {
            m_part = Part::Password;
            m_fieldMasked = false;
            m_head.clear();
        }
    }
    if (passedFrom == 0 && out.isEmpty())
        return received;
    copyTo(received.size());
    return out;
}

void PasswordReplyMask::reset()
{
    m_head.clear();
    m_part = Part::None;
    m_fieldMasked = false;
    m_checksumLength = 0;
    m_commaHeld = false;
}
