#include "common/calibration/CalibrationProfile.h"

#include "common/services/TextFiles.h"
#include "common/text/Latin1.h"
#include "common/text/NumberText.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// The largest single-precision value has 39 digits before its point.
constexpr int kFloatWholeDigits = 39;

// Digits of the whole part of a line's leading number, its leading zeros not counted: the
// number reader gives 0 for one too long for a double at all.
int wholeDigits(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    if (i < line.size() && (line[i] == QLatin1Char('-') || line[i] == QLatin1Char('+')))
        ++i;
    while (i < line.size() && line[i] == QLatin1Char('0'))
        ++i;
    int digits = 0;
    for (; i < line.size() && line[i] >= QLatin1Char('0') && line[i] <= QLatin1Char('9'); ++i)
        ++digits;
    return digits;
}

bool beyondPointRange(const QString& line, double value)
{
    return !std::isfinite(value) || std::abs(value) > double(std::numeric_limits<float>::max())
        || wholeDigits(line) > kFloatWholeDigits;
}
} // namespace

ProfileValues CalibrationProfile::emptyValues()
{
    ProfileValues values;
    values.fill(kProfileNoValue);
    return values;
}

CalibrationProfile parseCalibrationProfile(const QString& text)
{
    CalibrationProfile profile;
    QString unified = text;
    unified.replace(kCrLf, QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    // The line end of the last line opens no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return profile;

    // A count no file could hold is kept within an int; only the lines present are read.
    constexpr double kCountLimit = 1.0e9;
    profile.count = int(roundHalfEven(std::clamp(leadingNumberValue(lines.first()), -kCountLimit, kCountLimit)));
    const qsizetype available = lines.size() - 1;
    const qsizetype take = std::min<qsizetype>({qsizetype(qMax(profile.count, 0)), available, kProfileMaxValues});
    for (qsizetype i = 0; i < take; ++i) {
        const QString& line = lines.at(i + 1);
        if (!beginsWithNumber(line))
            ++profile.nonNumericLines;
        const double value = leadingNumberValue(line);
        if (beyondPointRange(line, value)) {
            if (profile.beyondRangeLine == 0) {
                profile.beyondRangeLine = int(i) + 2;
                profile.beyondRangeText = line.trimmed();
            }
            continue;
        }
        profile.values[i] = float(value);
    }
    profile.valuesRead = int(take);
    return profile;
}

bool readCalibrationProfile(const QString& path, CalibrationProfile& profile, QString* errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    profile = parseCalibrationProfile(latin1Text(file.readAll()));
    if (profile.beyondRangeLine > 0) {
        if (errorText)
            *errorText = QStringLiteral("Line %1 holds %2, a value beyond the range of a point value.")
                             .arg(profile.beyondRangeLine)
                             .arg(profile.beyondRangeText);
        return false;
    }
    return true;
}

QString calibrationProfileText(std::span<const float> values)
{
    QString text = printNumberText(double(values.size())) + kCrLf;
    for (float v : values)
        text += printNumberText(double(v)) + kCrLf;
    return text;
}

bool writeCalibrationProfile(const QString& path, std::span<const float> values, QString* errorText)
{
    return saveBytesFile(path, latin1Bytes(calibrationProfileText(values)), errorText);
}
