#pragma once
// The field texts a reader of record fields is tried with: what a hand-edited file or a
// faulty unit may hold where a whole number belongs, and the ends of the field's range. A
// reader takes a field that is an optional sign and digits within the range, and nothing else.
#include <QString>
#include <QtGlobal>

#include <vector>

struct FieldTextCase
{
    const char* name;
    QString text;
    bool taken;     // a whole number within the range: read as it stands
    qint64 value;   // what it reads as when taken
    bool kept = false;   // taken, but no value of the field: kept as it came, value the number
};

// For a field that holds min to max.
inline std::vector<FieldTextCase> recordFieldTexts(qint64 min, qint64 max)
{
    return {
        {"letters", QStringLiteral("abc"), false, 0},
        {"letter and digit", QStringLiteral("x7"), false, 0},
        {"empty", QString(), false, 0},
        {"sign only", QStringLiteral("-"), false, 0},
        {"twenty digits", QStringLiteral("12345678901234567890"), false, 0},
        {"quoted comma", QStringLiteral("\"1,2\""), false, 0},
        {"blank before", QStringLiteral(" 5"), false, 0},
        {"decimal point", QStringLiteral("1.5"), false, 0},
        {"number then letters", QStringLiteral("12x"), false, 0},
        {"smallest", QString::number(min), true, min},
        {"largest", QString::number(max), true, max},
        {"below the smallest", QString::number(min - 1), false, 0},
        {"above the largest", QString::number(max + 1), false, 0},
        {"plus sign", QStringLiteral("+7"), true, 7},
    };
}

// The same texts as the current generation's record reader takes them: blanks before a number,
// and any whole number of a Long or of the same 32 bits written unsigned. A Long field takes 2^31
// and above as the negative Long of the same bits; a field of a narrower type (an Integer, a
// minute of day) keeps a number beyond it as it came (kept), and holds 0 in its place.
inline std::vector<FieldTextCase> readerFieldTexts(qint64 min, qint64 max)
{
    constexpr qint64 kLongMin = -2147483648LL;
    constexpr qint64 kLongMax = 2147483647LL;
    constexpr qint64 kWordMax = 4294967295LL;
    const auto number = [min, max](const char* name, const QString& text) -> FieldTextCase {
        const qint64 n = text.toLongLong();
        if (n < kLongMin || n > kWordMax)
            return {name, text, false, 0};
        if (n >= min && n <= max)
            return {name, text, true, n};
        if (max == kLongMax)
            return {name, text, true, qint64(qint32(quint32(quint64(n))))};
        return {name, text, true, n, true};
    };
    std::vector<FieldTextCase> texts;
    for (const FieldTextCase& c : recordFieldTexts(min, max)) {
        if (c.text == QStringLiteral(" 5"))
            texts.push_back({c.name, c.text, true, 5});
        else if (c.taken || c.text == QString::number(min - 1) || c.text == QString::number(max + 1))
            texts.push_back(number(c.name, c.text));
        else
            texts.push_back(c);
    }
    texts.push_back({"blanks before a sign", QStringLiteral("   -5"), true, -5});
    texts.push_back({"blanks only", QStringLiteral("  "), false, 0});
    texts.push_back({"blank after", QStringLiteral("5 "), false, 0});
    texts.push_back(number("largest word", QString::number(kWordMax)));
    return texts;
}
