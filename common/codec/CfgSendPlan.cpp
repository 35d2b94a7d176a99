#include "common/codec/CfgSendPlan.h"

#include "common/codec/CfgEncoder.h"
#include "common/codec/CfgFieldRanges.h"
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"

#include <QRegularExpression>

namespace {

// The letters whose fields are texts; every other field is a number.
bool isTextRecord(QChar letter)
{
    return letter == QLatin1Char('I') || letter == QLatin1Char('U') || letter == QLatin1Char('N');
}

bool isPlainNumber(QStringView field)
{
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!plain.match(field.toString()).hasMatch())
        return false;
    // "-0" and "-0.000" are zero written with a sign.
    if (field.startsWith(QLatin1Char('-'))) {
        for (const QChar c : field.mid(1))
            if (c != QLatin1Char('0') && c != QLatin1Char('.'))
                return true;
        return false;
    }
    return true;
}

// The texts of a letter's fields that go back as they came though they are no plain number: a
// number that came in another form (CfgKeptNumber), an unplaced item's, a field after the layout.
QStringList textsAsTheyCame(QChar letter, const CfgRecord& record)
{
    QStringList texts;
    for (const CfgKeptNumber& k : record.asCame.numbers)
        if (k.letter == letter && !k.text.isEmpty())
            texts << k.text;
    for (const CfgUnplacedItem* item : cfgUnplacedItems(record, letter))
        texts << item->fieldTexts;
    if (const CfgExtraFields* extra = cfgExtraFields(record, letter))
        texts << extra->fields.split(QLatin1Char(','));
    return texts;
}

// The record string with a text kept as it came that holds a character a Send cannot carry (a
// NUL, which would end the text on the unit) in a field no window changes (cfgFieldHoldsSend)
// written without that character, the rest of its bytes as they came; the text so written is
// one more that goes as it came. A field a window changes keeps it, and is refused.
QString withoutUnsendableKeptText(QChar letter, const QString& text, QStringList& asTheyCame, const CfgRecord& record,
                                  const EditionProfile& edition)
{
    const QString head = QString(letter) + QLatin1Char(',');
    if (!text.startsWith(head) || !text.endsWith(QLatin1Char(',')) || !text.contains(QChar(0)))
        return text;
    QStringList fields = text.mid(head.size(), text.size() - head.size() - 1).split(QLatin1Char(','));
    for (qsizetype k = 0; k < fields.size(); ++k) {
        QString& field = fields[k];
        if (!cfgUnsendableAsCame(field) || !asTheyCame.contains(field)
            || cfgFieldHoldsSend(letter, int(k + 1), record, edition))
            continue;
        field.remove(QChar(0));
        asTheyCame << field;
    }
    return head + fields.join(QLatin1Char(',')) + QLatin1Char(',');
}

// The first fault of one record string, "" when it can be sent.
QString recordFault(QChar letter, const QString& text, const QStringList& asTheyCame)
{
    const QString head = QString(letter) + QLatin1Char(',');
    if (!text.startsWith(head) || !text.endsWith(QLatin1Char(',')))
        return QStringLiteral("Record ") + letter + QStringLiteral(": the record could not be built");
    const QStringView body = QStringView(text).mid(head.size(), text.size() - head.size() - 1);
    int field = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= body.size(); ++i) {
        if (i < body.size() && body.at(i) != QLatin1Char(','))
            continue;
        const QStringView value = body.mid(start, i - start);
        QString where = QStringLiteral("Record ") + letter + QStringLiteral(" field ") + QString::number(field);
        if (letter == QLatin1Char('U'))
            where += QStringLiteral(" (notes)");
        else if (letter == QLatin1Char('I'))
            where += QStringLiteral(" (identification)");
        // A text kept as it came goes back in the bytes it came in, but for a NUL.
        const bool asItCame = asTheyCame.contains(value);
        if (const std::optional<char32_t> code = asItCame ? cfgUnsendableAsCame(value) : cfgUnsendableCharacter(value))
            return where + QStringLiteral(": the character ") + cfgCharacterName(*code)
                + QStringLiteral(" cannot be sent to the unit");
        if (!isTextRecord(letter) && !isPlainNumber(value) && !asItCame)
            return where + QStringLiteral(": \"") + value.toString() + QStringLiteral("\" is not a number");
        start = i + 1;
        ++field;
    }
    return QString();
}

} // namespace

CfgSendPlan planCfgSend(const QString& letters, const CfgRecord& record, const EditionProfile& edition)
{
    CfgSendPlan plan;
    for (const QChar letter : letters) {
        QStringList asTheyCame = textsAsTheyCame(letter, record);
        const QString text =
            withoutUnsendableKeptText(letter, encodeCfgString(letter, record, false, 0, edition), asTheyCame, record, edition);
        const QString fault = recordFault(letter, text, asTheyCame);
        if (!fault.isEmpty()) {
            plan.fault = fault;
            plan.records.clear();
            return plan;
        }
        plan.records << text;
    }
    return plan;
}
