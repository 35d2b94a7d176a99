#include "common/terminal/PasswordReplyMask.h"

namespace {
bool isPasswordReplyHead(const QString& head)
{
    return head.size() == 6 && head.at(0) == QLatin1Char(':') && head.mid(3) == QLatin1String("AP,");
}
} // namespace

QString PasswordReplyMask::apply(const QString& received)
{
    QString out;
    out.reserve(received.size());
    for (const QChar ch : received) {
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            reset();
            out += ch;
            continue;
        }
        if (m_masking) {
            if (ch == QLatin1Char(',')) {
                out += ch;
                m_fieldMasked = false;
            } else if (!m_fieldMasked) {
                out += QStringLiteral("****");
                m_fieldMasked = true;
            }
            continue;
        }
        out += ch;
        if (ch == QLatin1Char(':'))
            m_head = ch;
        else if (!m_head.isEmpty() && m_head.size() < 6)
            m_head += ch;
        if (isPasswordReplyHead(m_head)) {
            m_masking = true;
            m_fieldMasked = false;
            m_head.clear();
        }
    }
    return out;
}

void PasswordReplyMask::reset()
{
    m_head.clear();
    m_masking = false;
    m_fieldMasked = false;
}
