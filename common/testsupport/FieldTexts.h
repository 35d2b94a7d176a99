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
    bool textKept = false;   // taken from a text that is not the number's plain form: its text goes back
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

// The same texts as the current generation's record reader takes them: the decimal number a
// field begins with (blanks allowed before it), rounded to a whole number, halves to even, when
// that is a Long or the same 32 bits written unsigned. A Long field takes 2^31 and above as the
// negative Long of the same bits; a field of a narrower type (an Integer, a minute of day) keeps
// a number beyond it as it came (kept), and holds 0 in its place. A text that is not the plain
// form of its number (" 5", "5 ", "1.5", "12x", "+7") is kept as its text (textKept). A field
// that begins with no number ("x10", "", "-") is no value.
inline std::vector<FieldTextCase> readerFieldTexts(qint64 min, qint64 max)
{
    constexpr qint64 kLongMin = -2147483648LL;
    constexpr qint64 kLongMax = 2147483647LL;
    constexpr qint64 kWordMax = 4294967295LL;
    // text read as n.
    const auto number = [min, max](const char* name, const QString& text, qint64 n) -> FieldTextCase {
        const bool textKept = text != QString::number(n);
        if (n < kLongMin || n > kWordMax)
            return {name, text, false, 0};
        if (n >= min && n <= max)
            return {name, text, true, n, false, textKept};
        if (max == kLongMax)
            return {name, text, true, qint64(qint32(quint32(quint64(n)))), false, textKept};
        return {name, text, true, n, true, textKept};
    };
    std::vector<FieldTextCase> texts;
    for (const FieldTextCase& c : recordFieldTexts(min, max)) {
        if (c.taken || c.text == QString::number(min - 1) || c.text == QString::number(max + 1))
            texts.push_back(number(c.name, c.text, c.text.toLongLong()));
        else
            texts.push_back(c);
    }
    // What recordFieldTexts refuses that begins with a number.
    for (FieldTextCase& c : texts) {
        if (c.text == QStringLiteral(" 5"))
            c = number(c.name, c.text, 5);
        else if (c.text == QStringLiteral("1.5"))
            c = number(c.name, c.text, 2);
        else if (c.text == QStringLiteral("12x"))
            c = number(c.name, c.text, 12);
    }
    texts.push_back(number("blanks before a sign", QStringLiteral("   -5"), -5));
    texts.push_back({"blanks only", QStringLiteral("  "), false, 0});
    texts.push_back(number("blank after", QStringLiteral("5 "), 5));
    texts.push_back(number("blank before, 700", QStringLiteral(" 700"), 700));
    texts.push_back(number("blank after, 700", QStringLiteral("700 "), 700));
    texts.push_back(number("a point and a zero", QStringLiteral("700.0"), 700));
    texts.push_back(number("a half below an even number", QStringLiteral("700.5"), 700));
    texts.push_back(number("a half below an odd number", QStringLiteral("701.5"), 702));
    texts.push_back(number("a letter between digits", QStringLiteral("1x0"), 1));
    texts.push_back(number("a leading zero", QStringLiteral("007"), 7));
    texts.push_back({"a letter before digits", QStringLiteral("x10"), false, 0});
    texts.push_back(number("2^31", QStringLiteral("2147483648"), 2147483648LL));
    texts.push_back(number("largest word", QString::number(kWordMax), kWordMax));
    texts.push_back(number("largest word with a point", QStringLiteral("4294967295.0"), kWordMax));
    texts.push_back({"2^32", QStringLiteral("4294967296"), false, 0});
    texts.push_back({"a half above the largest word", QStringLiteral("4294967295.5"), false, 0});
    texts.push_back({"below the smallest Long", QStringLiteral("-2147483649"), false, 0});
    return texts;
}
