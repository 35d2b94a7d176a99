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
