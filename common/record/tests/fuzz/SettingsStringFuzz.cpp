// Fuzz target: the settings string a started program receives from the launch pad
// ("USTD, 4,0,KP, 20202, 3,1.1,00, 3,115200,N,8,1,,0,"), read field by field and decoded
// into the program's state, link and record. Any text must decode without a fault, and what
// the launch pad would write for the fields it read must read back the same.
//
// The input is the settings string's bytes (Latin-1).
#include "common/record/CfgRecord.h"
#include "common/record/ProgramSettings.h"
#include "common/testsupport/FuzzSupport.h"

#include <cstring>

namespace {

// Equal field for field; protocol versions by their bits, so that a NaN equals itself.
bool sameSettings(const LaunchSettings& a, const LaunchSettings& b)
{
    LaunchSettings x = a;
    LaunchSettings y = b;
    const bool sameProtocol = std::memcmp(&x.protocolVersion, &y.protocolVersion, sizeof(float)) == 0;
    x.protocolVersion = y.protocolVersion = 0.0f;
    return sameProtocol && x == y;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString detail = fuzzVisible(text);

    const LaunchSettings read = parseLaunchSettings(text);
    // The text fields pass through unchanged: a field never holds a ",", the separator.
    const LaunchSettings again = parseLaunchSettings(formatLaunchSettings(read));
    FUZZ_CHECK(again.userLevel == read.userLevel && again.editionText == read.editionText, detail);
    FUZZ_CHECK(again.modelName == read.modelName && again.unitId == read.unitId && again.tcpHost == read.tcpHost,
               detail);
    FUZZ_CHECK(again.serialSettings == read.serialSettings, detail);
    // Numbers settle after one writing (the protocol is written with one decimal).
    FUZZ_CHECK(sameSettings(parseLaunchSettings(formatLaunchSettings(again)), again), detail);

    ProgramSettings program;
    CfgRecord record;
    const QString modelName = decodeSettings(text, program, record);
    FUZZ_CHECK(modelName == read.modelName, detail);
    FUZZ_CHECK(program.factoryAccess == (read.userLevel == QLatin1String("F") || read.userLevel == QLatin1String("E")),
               detail);
    FUZZ_CHECK(program.link.connected == (read.commPort != 0 || !read.tcpHost.isEmpty()), detail);
    FUZZ_CHECK(program.link.tcpMode == !read.tcpHost.isEmpty(), detail);
    FUZZ_CHECK(record.firmwareCode == read.firmwareCode && record.revision == read.revision, detail);
    const CommSettings& link = program.link.settings;
    FUZZ_CHECK(link.baudIndex >= 0 && link.baudIndex <= 7 && link.parityIndex >= 0 && link.parityIndex <= 2, detail);
    FUZZ_CHECK(link.dataBits > 0 && link.stopBits > 0, detail);
    return 0;
}
