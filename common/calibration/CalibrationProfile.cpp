#include "common/calibration/CalibrationProfile.h"

#include "common/services/TextFiles.h"
#include "common/text/Latin1.h"
#include "common/text/NumberText.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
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
        profile.values[i] = float(leadingNumberValue(line));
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
