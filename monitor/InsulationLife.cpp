/*
 * Computes the insulation aging factor and the loss-of-life texts built from it; a step that
 * cannot be computed is reported through handleError under module "ILA" and yields 0 or leaves its
 * text unchanged.
 */
#include "monitor/InsulationLife.h"

#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"

#include <cmath>
#include <limits>

namespace {

const QString kModule = QStringLiteral("ILA");

// The number a four-decimal text stands for.
double textValue(const QString& text)
{
    // The percentage is taken from this parsed text, so it uses the hour value as rounded to four
    // decimals.
    return leadingNumberValue(text);
}

// Writes value / endOfLife x 100 into text, or reports why it cannot.
void setPercent(QString& text, double hours, qint32 endOfLife)
{
    if (endOfLife == 0) {
        handleError(QStringLiteral("vcTemp_Change"), ErrorInfo{11, QStringLiteral("Division by zero"), kModule});
        return;
    }
    // A text of "12.0000" hours with an end of life of 1000 gives "1.2000".
    text = fixedText(hours / double(endOfLife) * 100.0, 4);
}

} // namespace

float getAgingFactor(float temperatureC)
{
    // Converts with 273, not 273.15, so the reference temperature of 110 degC is 383 K.
    const double kelvin = double(temperatureC) + 273.0;
    if (kelvin == 0.0 || !std::isfinite(kelvin)) {
        handleError(QStringLiteral("getAgingFactor"), ErrorInfo{11, QStringLiteral("Division by zero"), kModule});
        return 0.0f;
    }
    // The constant is the 15000 / 383 of the header's formula, so 110 degC gives exp(0) = 1 and
    // 120 degC gives exp(0.9966), about 2.71.
    const double factor = std::exp(39.1644908616188 - 15000.0 / kelvin);
    // The result is checked before narrowing, so a value beyond a float is reported instead of
    // becoming infinity.
    if (!std::isfinite(factor) || factor > double(std::numeric_limits<float>::max())) {
        handleError(QStringLiteral("getAgingFactor"), ErrorInfo{6, QStringLiteral("Overflow"), kModule});
        return 0.0f;
    }
    return float(factor);
}

void recomputeInsulationLife(double temperatureC, double hours, qint32 endOfLife, InsulationLifeTexts& texts)
{
    const double factor = getAgingFactor(float(temperatureC));
    // The hour texts are written first because both percentages are read back from them.
    texts.hourlyLoss[1] = fixedText(factor, 4);
    texts.totalLoss[1] = fixedText(factor * hours, 4);
    setPercent(texts.totalLoss[0], textValue(texts.totalLoss[1]), endOfLife);
    setPercent(texts.hourlyLoss[0], textValue(texts.hourlyLoss[1]), endOfLife);
}
