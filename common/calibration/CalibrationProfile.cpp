/*
 * Reads and writes calibration profiles, one number per line with the count first.
 * parseCalibrationProfile splits the text into lines, reads the count and then each value line
 * with profileNumber, and stops at the first line that fails, recording it through refuse.
 * readCalibrationProfile adds the file checks and replaces the caller's profile only on success,
 * while writeCalibrationProfile prints the count and values in the same line form.
 */
#include "common/calibration/CalibrationProfile.h"

#include "common/services/TextFiles.h"
#include "common/text/Latin1.h"
#include "common/text/NumberText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The one number of a line in the print form, within what a point value (single precision)
// can hold.
std::optional<double> profileNumber(const QString& line)
{
    const std::optional<double> value = decimalNumberValue(QStringView(line).trimmed());
    // The limit keeps each value within what the float cast below can hold.
    if (!value || std::abs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return value;
}

void refuse(CalibrationProfile& profile, qsizetype index, const QString& line)
{
    profile.refusedLine = int(index) + 1;
    profile.refusedWhy = line.trimmed().isEmpty()
        ? QStringLiteral("Line %1 is empty: each line holds one number.").arg(profile.refusedLine)
        : QStringLiteral("Line %1 holds \"%2\": each line holds one plain number (digits, \".\" as the point) "
                         "within the range of a point value.")
              .arg(profile.refusedLine)
              .arg(line.trimmed());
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
    // CR LF is merged first so that it does not turn into two line ends when lone CRs are
    // converted next.
    unified.replace(kCrLf, QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    // The line end of the last line opens no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        // An empty text is refused as an empty first line.
        refuse(profile, 0, QString());
        return profile;
    }

    const std::optional<double> count = profileNumber(lines.first());
    if (!count) {
        refuse(profile, 0, lines.first());
        return profile;
    }
    // A count no file could hold is kept within an int; only the lines present are read.
    constexpr double kCountLimit = 1.0e9;
    // Example: a count of 2.5 rounds to 2.
    profile.count = int(roundHalfEven(std::clamp(*count, -kCountLimit, kCountLimit)));
    // Example: a count of 20 with 15 value lines reads 15 lines; each is still checked, but only
    // the first 14 are stored.
    const qsizetype take = std::min<qsizetype>(qsizetype(qMax(profile.count, 0)), lines.size() - 1);
    ProfileValues values = CalibrationProfile::emptyValues();
    for (qsizetype i = 0; i < take; ++i) {
        const QString& line = lines.at(i + 1);
        const std::optional<double> value = profileNumber(line);
        if (!value) {
            refuse(profile, i + 1, line);
            return profile;
        }
        if (i < kProfileMaxValues)
            values[size_t(i)] = float(*value);
    }
    profile.values = values;
    profile.valuesRead = int(std::min<qsizetype>(take, kProfileMaxValues));
    return profile;
}

bool readCalibrationProfile(const QString& path, CalibrationProfile& profile, QString* errorText)
{
    const auto fail = [errorText](const QString& why) {
        if (errorText)
            *errorText = why;
        return false;
    };
    // Opening a FIFO (or a device) for reading waits for a writer, and the window with it.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("It is not a regular file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The bytes are read as Latin-1, so no byte can fail to decode.
    const CalibrationProfile read = parseCalibrationProfile(latin1Text(file.readAll()));
    if (read.refusedLine > 0)
        return fail(read.refusedWhy);
    // A refused or unreadable file leaves the caller's profile as it was.
    profile = read;
    return true;
}

QString calibrationProfileText(std::span<const float> values)
{
    // The count line is the number of values given, so an empty span writes just "0".
    QString text = printNumberText(double(values.size())) + kCrLf;
    for (float v : values)
        text += printNumberText(double(v)) + kCrLf;
    return text;
}

bool writeCalibrationProfile(const QString& path, std::span<const float> values, QString* errorText)
{
    return saveBytesFile(path, latin1Bytes(calibrationProfileText(values)), errorText);
}
