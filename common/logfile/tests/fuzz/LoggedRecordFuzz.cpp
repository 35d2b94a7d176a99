// Fuzz target: one record line of a logged data file and the texts made from it. A line the
// reader takes is the line its writer writes for the record (code, time and value text at
// their positions), and reads back as the same record; the time survives the graph's day
// serial; the point text of the record reads back with its time, code and value (to two
// decimals); the value as the monitor writes it (a whole number, or three decimals) reads
// back. A line with a checksum field added loses exactly that field; a unit-title line
// gives back its unit text.
//
// The input is the line's bytes (Latin-1), e.g. "000,2013,04,24,15,35,07,723".
#include "common/logfile/LoggedRecord.h"
#include "common/testsupport/FuzzSupport.h"
#include "common/text/NumberText.h"

#include <cmath>

namespace {

bool sameRecord(const LoggedRecord& a, const LoggedRecord& b)
{
    return a.code == b.code && a.seconds == b.seconds && a.value == b.value;
}

// Equal to the precision of a text with the given decimals, for values of any size.
bool closeTo(double got, double expected, int decimals)
{
    const double step = std::pow(10.0, -decimals);
    return std::fabs(got - expected) <= step * 0.5 + std::fabs(expected) * 1e-12;
}

void checkRecord(const QString& line, const LoggedRecord& r)
{
    auto detail = [&](const QString& more) { return fuzzVisible(line) + QLatin1Char('\n') + fuzzVisible(more); };

    // The writer puts every field at the reader's positions.
    const QString written = loggedRecordLine(r.code, r.seconds, line.mid(24));
    FUZZ_CHECK(written == line, detail(written));
    const auto again = readLoggedRecord(written);
    FUZZ_CHECK(again && sameRecord(*again, r), detail(written));

    // Times go through the graph's day serials and back.
    FUZZ_CHECK(secondsFromSerial(serialFromSeconds(r.seconds)) == r.seconds, detail(QString::number(r.seconds)));
    FUZZ_CHECK(recordTimeText(r.seconds) == line.mid(4, 20), detail(recordTimeText(r.seconds)));

    // The point text of the conversion.
    const QString point = pointText(r.seconds, r.code, r.value);
    const auto fields = readPointText(point);
    FUZZ_CHECK(fields.has_value(), detail(point));
    FUZZ_CHECK(fields->seconds == r.seconds && fields->code == r.code, detail(point));
    FUZZ_CHECK(closeTo(fields->value, r.value, 2), detail(point));
    FUZZ_CHECK(point.left(19) == pointTimeText(r.seconds), detail(point));
    FUZZ_CHECK(exportTimeText(r.seconds).size() == 19 && pointTimeText(r.seconds).size() == 19, detail(point));

    // The monitor's values: whole numbers, and three decimals for the auxiliary inputs.
    for (const QString& valueText : {QString::number(roundHalfEven(r.value)), fixedText(r.value, 3)}) {
        const QString monitorLine = loggedRecordLine(r.code, r.seconds, valueText);
        const auto back = readLoggedRecord(monitorLine);
        FUZZ_CHECK(back.has_value(), detail(monitorLine));
        FUZZ_CHECK(back->code == r.code && back->seconds == r.seconds, detail(monitorLine));
    }

    // The record's names never fail for a code it can carry.
    for (const bool pv : {false, true}) {
        const int source = mappedSource(r.code, pv);
        FUZZ_CHECK(source >= 0 && source < reccode::kCodeCount, detail(QString::number(source)));
        FUZZ_CHECK(!seriesYTitle(source).isEmpty(), detail(QString()));
    }
}

// A point text read back: written again it reads as the same time and code.
void checkPointText(const QString& text)
{
    const auto fields = readPointText(text);
    if (!fields)
        return;
    const QString written = pointText(fields->seconds, fields->code, fields->value);
    const auto back = readPointText(written);
    FUZZ_CHECK(back && back->seconds == fields->seconds && back->code == fields->code,
               fuzzVisible(text) + QLatin1Char('\n') + fuzzVisible(written));
    if (std::isfinite(fields->value))
        FUZZ_CHECK(closeTo(back->value, fields->value, 2), fuzzVisible(text) + QLatin1Char('\n') + fuzzVisible(written));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const QString line = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));

    const auto record = readLoggedRecord(line);
    if (record) {
        FUZZ_CHECK(readRecordCode(line) == record->code, fuzzVisible(line));
        FUZZ_CHECK(!isUnitTitleLine(line), fuzzVisible(line));
        checkRecord(line, *record);
    }
    checkPointText(line);

    // A received line keeps its record when its checksum field is cut.
    if (!line.contains(QLatin1Char(','))) {
        const QString received = QStringLiteral("000,2013,04,24,15,35,07,723,") + line + QLatin1Char(',');
        FUZZ_CHECK(withoutChecksumField(received) == QStringLiteral("000,2013,04,24,15,35,07,723"), fuzzVisible(received));
    } else {
        const QString received = line + QStringLiteral(",4F,");
        FUZZ_CHECK(withoutChecksumField(received) == line, fuzzVisible(received));
    }

    // A unit-title line as the monitor writes it gives back its unit text.
    const QString title = QStringLiteral("013, YTITLE: ") + line;
    FUZZ_CHECK(isUnitTitleLine(title) && unitTitleText(title) == line, fuzzVisible(title));
    return 0;
}
