// Fuzz target: one record string (a unit's reply or a configuration file's line) decoded by
// every protocol layout, as a reply and as a file line. The decoder must stay inside the
// record, report a bad string at most once and never leave values that its own encoder
// writes differently from how it reads them: whatever a string left in the record, every
// letter written at protocol 1.1 reads back into the same line. A string refused for a field
// that is no number (or a file line for its sum) leaves the record as it was.
//
// Edition 2.01's decoder reads every input as well.
//
// The input is the record string's bytes (Latin-1), e.g. "V,20202,2,4,...".
#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/codec/CfgFields.h"
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"
#include "common/testsupport/FuzzSupport.h"

#include <QDateTime>

namespace {

// A model's defaults, made once: setting a model up costs more than decoding a string.
const CfgRecord& modelRecord(bool withModule)
{
    static const CfgRecord records[2] = {[] {
                                             CfgRecord r;
                                             setModel(4, r, QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
                                             return r;
                                         }(),
                                         [] {
                                             CfgRecord r;
                                             r.pyrxOption = cfg::kTrue;
                                             setModel(8, r, QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
                                             return r;
                                         }()};
    return records[withModule ? 1 : 0];
}

// Every letter the encoder writes, as a file line and as a command, reads back into the line
// it came from.
void checkRoundTrip(const CfgRecord& decoded, const QString& input)
{
    CfgRecord r = decoded;
    r.protocolVersion = 1.1f;
    for (const QChar letter : QStringLiteral("CDEFGHIJKLMNTUVW")) {
        for (const bool fileMode : {true, false}) {
            const QString line = encodeCfgString(letter, r, fileMode, 0);
            CfgRecord back = r;
            const int result = decodeCfgString(line, back, fileMode);
            // Written out only for a failure: building it for every check costs more than the check.
            auto detail = [&] { return QStringLiteral("input: %1\nline: %2").arg(fuzzVisible(input), fuzzVisible(line)); };
            FUZZ_CHECK(result == CfgDecoded, detail());
            const QString again = encodeCfgString(letter, back, fileMode, 0);
            FUZZ_CHECK(again == line, detail() + QStringLiteral("\nagain: ") + fuzzVisible(again));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromLatin1(bytes);

    // The model follows the input, so both a plain model and one with the module are met.
    quint32 sum = 0;
    for (const char c : bytes)
        sum += quint8(c);
    const bool withModule = sum % 2 == 1;
    const bool roundTripFileLine = sum % 4 < 2;

    for (const float protocol : {0.7f, 0.8f, 0.9f, 1.0f, 1.1f}) {
        for (const bool fileMode : {true, false}) {
            CfgRecord before = modelRecord(withModule);
            before.protocolVersion = protocol;
            CfgRecord r = before;
            const int boxesBefore = fuzzErrorBoxCount();
            CfgFieldFault fault;
            CfgDecodeHooks hooks;
            hooks.fieldFault = &fault;
            const int result = decodeCfgString(text, r, fileMode, hooks);
            auto detail = [&] {
                return QStringLiteral("protocol %1, %2: %3")
                    .arg(double(protocol))
                    .arg(fileMode ? QStringLiteral("file line") : QStringLiteral("reply"), fuzzVisible(text));
            };
            FUZZ_CHECK(result >= CfgRejected && result <= CfgCommandUnknown, detail());
            FUZZ_CHECK(fuzzErrorBoxCount() - boxesBefore <= 1, detail());
            // A refused string (a field that is no number, a file line's sum, no record at all)
            // changes nothing; the field named is one the string has, or the first it lacks.
            if (fault.field > 0) {
                FUZZ_CHECK(result == CfgRejected, detail());
                FUZZ_CHECK(fuzzErrorBoxCount() == boxesBefore, detail());
                FUZZ_CHECK(fault.missing || fault.text == CfgFields(text).text(fault.field), detail());
            }
            if (result == CfgRejected)
                FUZZ_CHECK(r == before, detail());
            // What a reply or a file line leaves in the record is what saving writes again
            // (one of the two per input: the round trip costs more than all the decoding).
            if (protocol == 1.1f && fileMode == roundTripFileLine)
                checkRoundTrip(r, text);

            // Edition 2.01 reads the same string by its own layouts and lists: results 0 to 2
            // only, and it too stays inside the record and reports at most once.
            static const EditionProfile older = EditionProfile::edition201();
            CfgRecord o = modelRecord(withModule);
            o.protocolVersion = protocol;
            const int olderBoxesBefore = fuzzErrorBoxCount();
            const int olderResult = decodeCfgString(text, o, fileMode, older);
            FUZZ_CHECK(olderResult >= CfgRejected && olderResult <= CfgNotSupported, detail());
            FUZZ_CHECK(fuzzErrorBoxCount() - olderBoxesBefore <= 1, detail());
        }
    }
    return 0;
}
