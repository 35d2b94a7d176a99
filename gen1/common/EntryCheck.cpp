/*
 * Turns an entry's text into a number through parseDecimal and builds the fault text the editors
 * put after a quantity's name; typedNumber is the single parse that typedValue and both entryFault
 * forms rely on.
 */
#include "gen1/common/EntryCheck.h"

#include "common/text/NumberText.h"

std::optional<double> typedNumber(const QString& entry)
{
    bool isNumber = false;
    const double value = parseDecimal(entry, &isNumber);
    if (!isNumber)
        return std::nullopt;
    return value;
}

double typedValue(const QString& entry)
{
    return typedNumber(entry).value_or(0.0);
}

QString notANumberFault(const QString& entry)
{
    return QStringLiteral(" (") + entry.trimmed() + QStringLiteral(") is not a number");
}

QString entryFault(const QString& entry, const std::function<bool(double)>& fits, const QString& outOfRange)
{
    const std::optional<double> value = typedNumber(entry);
    if (!value)
        return notANumberFault(entry);
    return fits(*value) ? QString() : outOfRange;
}

QString entryFault(const QString& entry, double low, double high, const QString& outOfRange)
{
    // Both ends are included: with low 0 and high 100, "100" fits and "100.01" gives outOfRange.
    return entryFault(entry, [low, high](double v) { return v >= low && v <= high; }, outOfRange);
}
