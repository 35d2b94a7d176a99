/*
 * Builds the calibration file as text lines: a date line, a star banner with a centred product
 * title and integrity warning, the model and version lines, then "CFG = " lines for the I, G and V
 * records followed by the K, L and M table records. calibrationFileText only joins those lines
 * with CR LF.
 */
#include "common/calibration/CalibrationFile.h"

#include "common/codec/CfgEncoder.h"
#include "common/text/NumberText.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kCfg = QStringLiteral("CFG = ");
constexpr int kTitleWidth = 78;
} // namespace

QString calibrationBannerTitle(const QString& productText)
{
    const QString title = productText.toUpper() + QStringLiteral(" CALIBRATION");
    // Example: product "abc" gives "ABC CALIBRATION", 15 characters, so (78 - 15) / 2 = 31.5
    // rounds to 32 blanks on each side; a title longer than 78 characters gets no blanks rather
    // than a negative count.
    const int blanks = int(qMax<qint64>(0, roundHalfEven((kTitleWidth - title.size()) / 2.0)));
    const QString pad(blanks, QLatin1Char(' '));
    return QStringLiteral("***") + pad + title + pad + QStringLiteral("***");
}

QStringList calibrationFileLines(const CfgRecord& record, const QString& dateText, const QString& modelName,
                                 const ReportOptions& options)
{
    QStringList lines;
    lines << QStringLiteral("DATE: ") + dateText << QStringLiteral(".") << bannerStars()
          << calibrationBannerTitle(options.productText)
          << QStringLiteral("***                         DO NOT MODIFY THIS FILE                              ***")
          << bannerStars() << integrityWarningLines() << bannerStars() << QString()
          << QStringLiteral("MODEL: ") + modelName << versionLines(options);
    // I, G and V each take exactly one line, in this order.
    for (QChar letter : {QLatin1Char('I'), QLatin1Char('G'), QLatin1Char('V')})
        lines << kCfg + encodeCfgString(letter, record, true, 0, options.edition);
    // tableRecordLines may return several lines or none for a letter, one per table record the
    // record holds.
    for (QChar letter : {QLatin1Char('K'), QLatin1Char('L'), QLatin1Char('M')})
        lines << tableRecordLines(record, letter, kCfg, options.edition);
    // The empty last entry makes the joined text end in CR LF after the last record line.
    lines << QString();
    return lines;
}

QString calibrationFileText(const CfgRecord& record, const QString& dateText, const QString& modelName,
                            const ReportOptions& options)
{
    return calibrationFileLines(record, dateText, modelName, options).join(kCrLf);
}
