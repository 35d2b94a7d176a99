#include "gen1/configurators/krvsys0111/Krv111File.h"

#include "common/text/NumberText.h"

#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111Ranges.h"

#include <QRegularExpression>

#include <functional>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kWithPyrx = QStringLiteral(" with PYRX");

// Start of the record line of a letter (at the text's start or after a CR LF); -1 when absent.
qsizetype recordStart(const QString& data, QChar letter)
{
    const QString key = QString(letter) + QLatin1Char(',');
    if (data.startsWith(key))
        return 0;
    const qsizetype at = data.indexOf(kCrLf + key);
    return at < 0 ? -1 : at + 2;
}

// End of a line (its CR LF, or the text's end).
qsizetype lineEnd(const QString& data, qsizetype start)
{
    const qsizetype end = data.indexOf(kCrLf, start);
    return end < 0 ? data.size() : end;
}

// The position just after the n-th comma of s (1-based count), or 0 when s has fewer.
qsizetype nthComma(const QString& s, int count)
{
    qsizetype at = -1;
    for (int i = 0; i < count; ++i) {
        at = s.indexOf(QLatin1Char(','), at + 1);
        if (at < 0)
            return 0;
    }
    return at + 1;
}

// The field count of a letter's record line; -1 when there is none.
int recordFields(const QString& data, QChar letter)
{
    const qsizetype start = recordStart(data, letter);
    return start < 0 ? -1 : recordFieldCount(data.mid(start, lineEnd(data, start) - start));
}

// An upgrade a file's layout asks for, made to a letter's record only when it has the older
// count; otherwise refusal says why. Nothing once the file is refused.
void upgradeRecord(QString& data, QChar letter, int olderCount, const std::function<QString(const QString&)>& edit,
                   QString& refusal)
{
    if (!refusal.isEmpty())
        return;
    const int count = recordFields(data, letter);
    if (count == olderCount) {
        data = edit(data);
        return;
    }
    refusal = QStringLiteral("It is a file of an older layout, but its ") + letter
        + QStringLiteral(" record has %1 fields where that layout has %2.").arg(count).arg(olderCount);
}
} // namespace

RecordLayouts krv111RecordLayouts(bool windings)
{
    RecordLayouts layouts = recordLayoutsOf(krv111DefaultDataString(), QStringLiteral("CDEFGHWJ"));
    layouts.ranges = krv111FieldRanges(windings);
    return layouts;
}

RecordLayouts krv111FileLayouts()
{
    return krv111RecordLayouts()
        .allowing(QLatin1Char('G'), 14)
        .allowing(QLatin1Char('F'), 19)
        .allowing(QLatin1Char('H'), 40)
        .allowing(QLatin1Char('W'), 2);
}

QString appendToRecord(const QString& data, QChar letter, const QString& fields)
{
    const qsizetype start = recordStart(data, letter);
    if (start < 0)
        return data;
    QString out = data;
    out.insert(lineEnd(data, start), fields);
    return out;
}

QString prependToRecord(const QString& data, QChar letter, const QString& fields)
{
    const qsizetype start = recordStart(data, letter);
    if (start < 0)
        return data;
    QString out = data;
    out.insert(start + 2, fields);
    return out;
}

QString moveWLineLast(const QString& data)
{
    const qsizetype start = recordStart(data, QLatin1Char('W'));
    if (start < 0)
        return data;
    const qsizetype end = lineEnd(data, start);
    const QString w = data.mid(start, end - start);
    QString out = data;
    out.remove(start, qMin(end + 2, data.size()) - start);
    if (!out.isEmpty() && !out.endsWith(kCrLf))
        out += kCrLf;
    // Every line ends with CR LF, the moved one too: the send passes only whole lines.
    return out + w + kThirdWMask + kCrLf;
}

// Whether the S line (its line end off) holds what a model's S line holds: "S", then each flag
// 0 or 1 and the PYRX mask a whole number a Long holds, in that order, with the final comma.
// Other fields would be read as some model, and the S line saved for it would name another.
bool sLineFieldsValid(const QString& s, bool fiveFields)
{
    static const QRegularExpression present(QStringLiteral("^S,[01],[01],[01],[01],([^,]*),[01],[01],$"));
    static const QRegularExpression five(QStringLiteral("^S,[01],[01],[01],[01],([^,]*),$"));
    const QRegularExpressionMatch match = (fiveFields ? five : present).match(s);
    // The program's own line, no unit's record: its mask is written plain, and nothing else is one.
    return match.hasMatch() && wholeNumberValue(match.captured(1), wholeRange::kLongMin, wholeRange::kLongMax).has_value();
}

bool modelOfFiveFieldSLine(qint32 f1, qint32 f2, qint32 f3, QString& text, int& modelType)
{
    const bool a = f1 != 0, b = f2 != 0, c = f3 != 0;
    if (a && b && c) {
        text = QStringLiteral("KP/NVB");
        modelType = 8;
    } else if (!c && a && b) {
        text = QStringLiteral("NVB");
        modelType = 6;
    } else if (!a && !b && c) {
        text = QStringLiteral("KP");
        modelType = 4;
    } else if (!a && b && c) {
        text = QStringLiteral("KPZ");
        modelType = 5;
    } else if (!a && !b && !c) {
        text = QStringLiteral("RM");
        modelType = 3;
    } else {
        return false;
    }
    return true;
}

bool modelOfSLine(const qint32 (&s)[8], QString& text, int& modelType)
{
    if (s[6] == 1) {
        text = QStringLiteral("HW");
        modelType = 7;
    } else if (s[7] == 1) {
        text = QStringLiteral("QY");
        modelType = 9;
    } else if (s[1] == 1 && s[2] == 1 && s[3] == 1) {
        text = QStringLiteral("KP/NVB");
        modelType = 8;
    } else if (s[3] == 0 && s[1] == 1 && s[2] == 1) {
        text = QStringLiteral("NVB");
        modelType = 6;
    } else if (s[1] == 0 && s[2] == 0 && s[3] == 1) {
        text = QStringLiteral("KP");
        modelType = 4;
    } else if (s[1] == 0 && s[2] == 1 && s[3] == 1) {
        text = QStringLiteral("KPZ");
        modelType = 5;
    } else if (s[1] == 0 && s[2] == 0 && s[3] == 0) {
        text = QStringLiteral("RM");
        modelType = 3;
    } else {
        return false;
    }
    return true;
}

Krv111FileText readKrv111FileText(const QString& text)
{
    Krv111FileText r;
    const qsizetype p = text.indexOf(QChar(kKrv111Separator));
    QString data = p < 0 ? text : text.left(p);
    const QString tail = p < 0 ? QString() : text.mid(p + 1);
    r.refusal = dataStringRefusal(data, krv111FileLayouts());
    if (!r.refusal.isEmpty())
        return r;
    const auto append = [](QChar letter, const QString& fields) {
        return [letter, fields](const QString& d) { return appendToRecord(d, letter, fields); };
    };
    const auto threeInputs = [](const QString& d) { return prependToRecord(d, QLatin1Char('H'), kThreePyrxBlocks); };
    // After the upgrades every record has its present count.
    const auto finish = [&] {
        if (r.refusal.isEmpty())
            r.refusal = dataStringRefusal(data, krv111RecordLayouts());
        r.dataString = data;
        return r;
    };

    QString s = tail;
    if (s.endsWith(kCrLf))
        s.chop(2);
    const qsizetype sixth = nthComma(s, 6);
    // A short text without six commas after the separator is the oldest layout's (its setting
    // list left behind) only when the W record has that layout's two masks; otherwise the file
    // has lost its model line.
    if (tail.size() < 101 && sixth == 0 && recordFields(data, QLatin1Char('W')) != 2) {
        r.refusal = s.isEmpty() ? QStringLiteral("Its model line (the S line after the data string) is missing.")
                                : QStringLiteral("Its model line (after the data string) is damaged: it does not hold the "
                                                 "settings of a model.");
        return finish();
    }
    if (tail.size() >= 101 || sixth == 0) {
        r.layout = Krv111Layout::Oldest;
        upgradeRecord(data, QLatin1Char('W'), 2, moveWLineLast, r.refusal);
        upgradeRecord(data, QLatin1Char('F'), 19, append(QLatin1Char('F'), kNewFFields), r.refusal);
        upgradeRecord(data, QLatin1Char('G'), 14, append(QLatin1Char('G'), QStringLiteral("0,")), r.refusal);
        upgradeRecord(data, QLatin1Char('H'), 40, threeInputs, r.refusal);
        return finish();
    }

    r.sLine = s;
    qint32 f[8] = {};
    // The five-field line: its sixth comma ends the line once the line end is off.
    const bool fiveFields = sixth == s.size();
    if (!sLineFieldsValid(s, fiveFields)) {
        r.refusal = QStringLiteral("Its model line (after the data string) is damaged: it does not hold the "
                                   "settings of a model.");
        return finish();
    }
    if (fiveFields) {
        r.layout = Krv111Layout::FiveFieldSLine;
        for (int i = 1; i <= 5; ++i)
            f[i] = getData1(s, QStringLiteral("S,"), i);
        r.modelKnown = modelOfFiveFieldSLine(f[1], f[2], f[3], r.fileModelText, r.modelType);
        upgradeRecord(data, QLatin1Char('G'), 14, append(QLatin1Char('G'), QStringLiteral("0,")), r.refusal);
    } else {
        for (int i = 1; i <= 7; ++i)
            f[i] = getData1(s, QStringLiteral("S,"), i);
        r.modelKnown = modelOfSLine(f, r.fileModelText, r.modelType);
    }
    if (!r.modelKnown) {
        r.refusal = QStringLiteral("Its model line ") + quotedForMessage(s)
            + QStringLiteral(" names no model: its flags match none of KP/NVB, NVB, KP, KPZ, QY, HW and RM.");
        return finish();
    }
    if (f[4] == 1)
        r.fileModelText += kWithPyrx;

    // Two W masks: the layout before the three further module inputs.
    if (recordFields(data, QLatin1Char('W')) == 2) {
        r.twoMasks = true;
        upgradeRecord(data, QLatin1Char('H'), 40, threeInputs, r.refusal);
        upgradeRecord(data, QLatin1Char('W'), 2, append(QLatin1Char('W'), kThirdWMask), r.refusal);
    }

    setFlagsFromModelText(r.flags, r.fileModelText);
    r.flags.pyrxPresent = f[4] != 0;
    r.flags.pyrxMask = f[5];
    if (r.layout == Krv111Layout::Present) {
        r.flags.hwFlag = f[6] != 0;
        r.flags.qyFlag = f[7] != 0;
    }
    return finish();
}
