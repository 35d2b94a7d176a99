// Fuzz target: the check of a peak/valley download's received text, in the three forms a
// unit sends (decimal and two-byte checksums, and the bare lines of a unit below protocol
// 1.0). Every line kept is counted, and kept lines are lines the conversion reads: the date
// and time at their positions as the fields gave them, and (without its checksum field) the
// code and value, where the unit sent a code the logs can hold and a decimal value. The bare
// lines kept are record lines the conversion reads as they are.
//
// The input is the received text (Latin-1), lines ended by CR LF.
#include "common/codec/CfgFields.h"
#include "common/logfile/LoggedRecord.h"
#include "common/logfile/clsList.h"
#include "common/logfile/tests/LogTestSupport.h"
#include "common/testsupport/FuzzSupport.h"
#include "logdata/PvDownload.h"

#include <QRegularExpression>

namespace {

void checkKept(const QString& line, const QString& detail)
{
    // The fields the check read, at the positions the conversion reads.
    const CfgFields fields(line);
    const QString cut = withoutChecksumField(line);
    const std::optional<LoggedRecord> atPositions =
        readLoggedRecord(QStringLiteral("000") + cut.mid(3, 21) + QLatin1Char('0'));
    FUZZ_CHECK(atPositions, detail);
    FUZZ_CHECK(atPositions->seconds
                   == secondsFromFields(fields.value(1), fields.value(2), fields.value(3), fields.value(4),
                                        fields.value(5), fields.value(6)),
               detail);

    static const QRegularExpression code(QStringLiteral("^[0-4][0-9][0-9]$|^50[0-9]$|^51[01]$"));
    static const QRegularExpression value(QStringLiteral("^-?[0-9]{1,9}(\\.[0-9]{1,6})?$"));
    const QStringList parts = line.split(QLatin1Char(','));
    if (parts.size() < 8 || !code.match(parts.at(0)).hasMatch() || !value.match(parts.at(7)).hasMatch())
        return;
    const std::optional<LoggedRecord> record = readLoggedRecord(cut);
    FUZZ_CHECK(record && record->code == parts.at(0).toInt() && record->value == parts.at(7).toDouble(), detail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString rxText = QString::fromLatin1(bytes);
    const qsizetype lines = rxText.count(QStringLiteral("\r\n"));
    logtest::SilentProgress progress;

    for (const bool binaryCs : {false, true}) {
        clsList rawList;
        const PvCheckResult result = checkPvLines(rxText, binaryCs, rawList, &progress);
        const QString form = binaryCs ? QStringLiteral("two-byte checksum: ") : QStringLiteral("decimal checksum: ");
        FUZZ_CHECK(result.accepted == rawList.ListCount() && result.accepted + result.ignored <= lines,
                   form + fuzzVisible(bytes));
        for (int i = 0; i < rawList.ListCount(); ++i)
            checkKept(rawList.List(i), form + fuzzVisible(rawList.List(i)));
    }

    clsList rawList;
    const PvCheckResult result = checkOlderPvLines(rxText, rawList, &progress);
    FUZZ_CHECK(result.accepted == rawList.ListCount() && result.accepted + result.ignored <= lines,
               QStringLiteral("bare lines: ") + fuzzVisible(bytes));
    for (int i = 0; i < rawList.ListCount(); ++i) {
        const QString line = rawList.List(i);
        const std::optional<LoggedRecord> record = readLoggedRecord(line);
        FUZZ_CHECK(record && loggedRecordLine(record->code, record->seconds, line.mid(24)) == line,
                   QStringLiteral("bare lines: ") + fuzzVisible(line));
    }
    return 0;
}
