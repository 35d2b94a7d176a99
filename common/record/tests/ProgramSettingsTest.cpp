/*
 * Checks the launch settings string that starts a program. decodeSettings splits it into
 * ProgramSettings and a CfgRecord with model defaults applied, and returns the model name.
 * parseLaunchSettings and formatLaunchSettings must round-trip every field, and
 * settingsFromArguments rebuilds the string from a command line split at spaces. A fixture points
 * the program folder and name at a temporary setup and captures error boxes, so loadOemOptions can
 * be tested on a missing, broken or valid logo. The last test covers the version caption.
 */
#include "common/platform/AppIdentity.h"
#include "common/record/CfgRecord.h"
#include "common/record/ProgramSettings.h"
#include "common/services/ErrorHandler.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Comma-separated fields in order: level letter joined to the edition, model type, module flag,
// model name, firmware code, revision, protocol, unit id, comm port, four serial fields, TCP host,
// TCP port.
const QString kPartString = QStringLiteral("USTD, 4,1,KP, 20202, 2,1.1,01, 3,115200,N,8,1,,0,");

TEST(DecodeSettings, UserStartOnASerialPort)
{
    ProgramSettings program;
    CfgRecord r;
    const QString name = decodeSettings(kPartString, program, r);

    EXPECT_EQ(name, QStringLiteral("KP"));
    EXPECT_EQ(program.userLevel, QStringLiteral("U"));
    EXPECT_EQ(program.editionText, QStringLiteral("STD"));
    EXPECT_FALSE(program.factoryAccess);
    EXPECT_FALSE(program.engineeringAccess);
    EXPECT_FALSE(program.binaryCsFlag);
    // Firmware 20202 at revision 2 gets no unit ack, matching wantsUnitAck.
    EXPECT_FALSE(program.unitAckFlag);

    EXPECT_EQ(r.modelType, 4);
    EXPECT_EQ(r.modelKP, cfg::kTrue);
    EXPECT_EQ(r.pyrxOption, cfg::kTrue);
    EXPECT_EQ(r.pyrx[0].currentInput, cfg::kTrue);   // the model defaults were applied
    EXPECT_EQ(r.firmwareCode, 20202);
    EXPECT_EQ(r.revision, 2);
    EXPECT_FLOAT_EQ(r.protocolVersion, 1.1f);

    const LinkChoice& link = program.link;
    EXPECT_EQ(link.settings.unitId, QStringLiteral("01"));
    EXPECT_EQ(link.settings.commPort, 3);
    // A comm port with an empty host gives a serial connection.
    EXPECT_TRUE(link.connected);
    EXPECT_FALSE(link.tcpMode);
    EXPECT_EQ(link.serialSettings, QStringLiteral("115200,N,8,1"));
    // 115200 and N map to index 0 of their choice lists.
    EXPECT_EQ(link.settings.baudIndex, 0);
    EXPECT_EQ(link.settings.parityIndex, 0);
    EXPECT_EQ(link.settings.dataBits, 8);
    EXPECT_EQ(link.settings.stopBits, 1);
    EXPECT_TRUE(link.settings.ipAddress.isEmpty());
    EXPECT_EQ(link.settings.tcpPort, 0);
}

// Expected program flags for one settings string.
struct FlagCase
{
    const char* text;
    bool factory, engineering, ack, binaryCs, connected, tcp;
};

TEST(DecodeSettings, FlagsFromLevelFirmwareProtocolAndLink)
{
    // Level F grants factory access, E grants both factory and engineering, and any other letter
    // grants neither. The ack follows firmware and revision, and binaryCsFlag is set only in the
    // 8211 row with protocol 0.9. A host with a port gives TCP mode. Comm port 0 with no host
    // leaves the link unconnected.
    const FlagCase cases[] = {
        {"USTD, 4,1,KP, 20202, 3,1.1,01, 3,115200,N,8,1,,0,", false, false, true, false, true, false},
        {"USTD, 4,1,KP, 20203, 0,1.1,01, 3,115200,N,8,1,,0,", false, false, true, false, true, false},
        {"FSTD, 4,1,KP, 20202, 2,1.1,01, 3,115200,N,8,1,,0,", true, false, false, false, true, false},
        {"ESTD, 4,1,KP, 20202, 2,1.1,01, 3,115200,N,8,1,,0,", true, true, false, false, true, false},
        {"XSTD, 4,1,KP, 20202, 2,1.1,01, 3,115200,N,8,1,,0,", false, false, false, false, true, false},
        {"USTD, 4,1,KP, 8211, 4,0.9,01, 3,57600,N,8,1,,0,", false, false, false, true, true, false},
        {"USTD, 4,0,KP, 20202, 2,1.1,00,0,115200,N,8,1,192.168.1.20,502,", false, false, false, false, true, true},
        {"USTD, 4,0,KP, 20202, 2,1.1,00,0,115200,N,8,1,,0,", false, false, false, false, false, false},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.text);
        ProgramSettings program;
        CfgRecord r;
        decodeSettings(QLatin1String(c.text), program, r);
        EXPECT_EQ(program.factoryAccess, c.factory);
        EXPECT_EQ(program.engineeringAccess, c.engineering);
        EXPECT_EQ(program.unitAckFlag, c.ack);
        EXPECT_EQ(program.binaryCsFlag, c.binaryCs);
        EXPECT_EQ(program.link.connected, c.connected);
        EXPECT_EQ(program.link.tcpMode, c.tcp);
    }
}

TEST(DecodeSettings, TcpHostAndPort)
{
    ProgramSettings program;
    CfgRecord r;
    // With a host set, comm port 0 is expected and the host name and port are copied as given.
    decodeSettings(QStringLiteral("USTD, 8,0,KP/NVB, 20202, 2,1.1,07,0,115200,N,8,1,unit7.local,10001,"), program, r);
    EXPECT_EQ(program.link.settings.ipAddress, QStringLiteral("unit7.local"));
    EXPECT_EQ(program.link.settings.tcpPort, 10001);
    EXPECT_EQ(program.link.settings.unitId, QStringLiteral("07"));
    EXPECT_EQ(program.link.settings.commPort, 0);
    EXPECT_EQ(r.modelType, 8);
}

TEST(DecodeSettings, SerialSettingsOtherThanTheDefault)
{
    ProgramSettings program;
    CfgRecord r;
    // 9600 maps to baud index 4 and E to parity index 1; data and stop bits are taken as numbers.
    decodeSettings(QStringLiteral("USTD, 3,0,RM, 20202, 2,1.1,00, 12,9600,E,7,2,,0,"), program, r);
    EXPECT_EQ(program.link.settings.commPort, 12);
    EXPECT_EQ(program.link.serialSettings, QStringLiteral("9600,E,7,2"));
    EXPECT_EQ(program.link.settings.baudIndex, 4);
    EXPECT_EQ(program.link.settings.parityIndex, 1);
    EXPECT_EQ(program.link.settings.dataBits, 7);
    EXPECT_EQ(program.link.settings.stopBits, 2);
}

// "1", "-1" and "True" read as set, while "0", "False", empty text and any other word read as
// clear. The string may end right after the model name.
TEST(DecodeSettings, TruthValuesOfTheModuleFlag)
{
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"True", true}, {"False", false},
                                                  {"-1", true}, {"", false}, {"yes", false}};
    for (const auto& [text, flag] : cases) {
        LaunchSettings s = parseLaunchSettings(QStringLiteral("USTD, 4,") + QLatin1String(text) + QStringLiteral(",KP,"));
        EXPECT_EQ(s.pyrxOption, flag) << text;
    }
}

// Malformed strings must never connect or choose a port, and the RTD count stays within the known
// maximum of 3.
TEST(DecodeSettings, BadStringsReadAsZeroAndEmpty)
{
    const char* cases[] = {"", "U", "garbage", "USTD, x,y,KP, 99999999999, -99999999999,abc,",
                           ",,,,,,,,,,,,,,,,,,,,", "E"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ProgramSettings program;
        CfgRecord r;
        const QString name = decodeSettings(QLatin1String(text), program, r);
        EXPECT_FALSE(program.link.connected);
        EXPECT_FALSE(program.link.tcpMode);
        EXPECT_EQ(program.link.settings.commPort, 0);
        EXPECT_LE(r.rtdCount, 3);
        Q_UNUSED(name);
    }
    ProgramSettings program;
    CfgRecord r;
    // A non-numeric model reads as 0 and protocol "abc" as 0.0; with that protocol binaryCsFlag
    // comes out set.
    decodeSettings(QStringLiteral("USTD, x,y,KP, 99999999999, -99999999999,abc,"), program, r);
    EXPECT_EQ(r.modelType, 0);
    EXPECT_EQ(r.firmwareCode, 32767);   // held to the field's range
    EXPECT_EQ(r.revision, -32768);
    EXPECT_FLOAT_EQ(r.protocolVersion, 0.0f);
    EXPECT_TRUE(program.binaryCsFlag);
}

// The writer puts one space before the model type, firmware code, revision and comm port, leaves
// an empty host as ",,", and ends with a comma. The parser also accepts a comm port written
// without the space.
TEST(LaunchSettingsText, WriterFormat)
{
    LaunchSettings s;
    s.userLevel = QStringLiteral("U");
    s.editionText = QStringLiteral("STD");
    s.modelType = 4;
    s.pyrxOption = false;
    s.modelName = QStringLiteral("KP");
    s.firmwareCode = 20202;
    s.revision = 3;
    s.protocolVersion = 1.1f;
    s.unitId = QStringLiteral("00");
    s.commPort = 3;
    s.serialSettings = QStringLiteral("115200,N,8,1");
    s.tcpPort = 0;
    EXPECT_EQ(formatLaunchSettings(s), QStringLiteral("USTD, 4,0,KP, 20202, 3,1.1,00, 3,115200,N,8,1,,0,"));
}

TEST(LaunchSettingsText, ReadsBackFieldForField)
{
    // Aggregate order matches the string's field order. The cases cover names with spaces and a
    // slash, an empty edition and name, a TCP host with port, and protocol 0.8.
    const LaunchSettings cases[] = {
        {"U", "STD", 4, false, "KP", 20202, 3, 1.1f, "00", 3, "115200,N,8,1", "", 0},
        {"E", "STD", 8, true, "KP/NVB with PYRX", 20202, 2, 1.1f, "42", 16, "57600,E,7,2", "", 0},
        {"F", "OEM", 3, false, "REBOOT", 20200, 5, 1.0f, "00", 0, "115200,N,8,1", "10.0.0.5", 502},
        {"U", "", 6, false, "NVB", 8211, 1, 0.9f, "99", 1, "2400,O,8,1", "", 0},
        {"U", "STD", 0, false, "", 0, 0, 0.8f, "00", 0, "115200,N,8,1", "", 0},
    };
    for (const LaunchSettings& s : cases) {
        const QString text = formatLaunchSettings(s);
        SCOPED_TRACE(text.toStdString());
        const LaunchSettings back = parseLaunchSettings(text);
        EXPECT_EQ(back.userLevel, s.userLevel);
        EXPECT_EQ(back.editionText, s.editionText);
        EXPECT_EQ(back.modelType, s.modelType);
        EXPECT_EQ(back.pyrxOption, s.pyrxOption);
        EXPECT_EQ(back.modelName, s.modelName);
        EXPECT_EQ(back.firmwareCode, s.firmwareCode);
        EXPECT_EQ(back.revision, s.revision);
        EXPECT_FLOAT_EQ(back.protocolVersion, s.protocolVersion);
        EXPECT_EQ(back.unitId, s.unitId);
        EXPECT_EQ(back.commPort, s.commPort);
        EXPECT_EQ(back.serialSettings, s.serialSettings);
        EXPECT_EQ(back.tcpHost, s.tcpHost);
        EXPECT_EQ(back.tcpPort, s.tcpPort);
        // operator== must agree with the per-field checks above.
        EXPECT_EQ(back, s);
    }
}

TEST(LaunchSettingsText, CommandLineWholeOrSplitReadsTheSame)
{
    // The first argument is the program name. The rest are joined with single spaces, so a
    // settings string split at its spaces comes back unchanged; with no settings arguments the
    // result is empty.
    const QString settings = QStringLiteral("USTD, 8,1,KP/NVB with PYRX, 20202, 2,1.1,01, 3,115200,N,8,1,,0,");
    const QStringList whole{QStringLiteral("KRVCFG0202"), settings};
    const QStringList split = QStringList{QStringLiteral("KRVCFG0202")} + settings.split(QLatin1Char(' '));
    EXPECT_EQ(settingsFromArguments(whole), settings);
    EXPECT_EQ(settingsFromArguments(split), settings);
    EXPECT_EQ(settingsFromArguments({QStringLiteral("KRVCFG0202")}), QString());
    EXPECT_EQ(settingsFromArguments({}), QString());

    ProgramSettings a, b;
    CfgRecord ra, rb;
    EXPECT_EQ(decodeSettings(settingsFromArguments(split), a, ra), QStringLiteral("KP/NVB with PYRX"));
    decodeSettings(settingsFromArguments(whole), b, rb);
    EXPECT_EQ(a.link.settings.commPort, b.link.settings.commPort);
    ra.date = rb.date;   // stamped separately
    EXPECT_EQ(ra, rb);
}

// Flags live in each ProgramSettings instance, so decoding a second string does not change the
// first.
TEST(ProgramSettingsState, TwoProgramsKeepTheirOwnFlags)
{
    ProgramSettings factory, user;
    CfgRecord rf, ru;
    decodeSettings(QStringLiteral("FSTD, 4,0,KP, 20202, 3,1.1,01, 3,115200,N,8,1,,0,"), factory, rf);
    decodeSettings(QStringLiteral("USTD, 4,0,KP, 8211, 2,0.9,02, 0,115200,N,8,1,,0,"), user, ru);
    EXPECT_TRUE(factory.factoryAccess);
    EXPECT_TRUE(factory.unitAckFlag);
    EXPECT_FALSE(factory.binaryCsFlag);
    EXPECT_FALSE(user.factoryAccess);
    EXPECT_FALSE(user.unitAckFlag);
    EXPECT_TRUE(user.binaryCsFlag);

    // After the record's firmware changes, updateAckFlag recomputes unitAckFlag from it: 20202 at
    // revision 4 turns the ack on.
    ru.firmwareCode = 20202;
    ru.revision = 4;
    updateAckFlag(ru, user);
    EXPECT_TRUE(user.unitAckFlag);
}

struct OemCase
{
    const char* program;
    const char* title;
    const char* description;
};

// Title and description follow the program name, and a _FACTORY suffix picks the same texts. An
// unknown name falls back to the upload utility texts, and the launch pad gets an empty
// description. Company text is three lines joined by CRLF, the first being companyName().
TEST(OemOptions, TextsPerProgram)
{
    const OemCase cases[] = {
        {"KRVCFG0202", "Stelmarin Configuration",
         "This program is used to configure and calibrate Enhanced Transformer Stelmarin, with firmware KRVSYS0202."},
        {"KRVCFG0201", "Stelmarin Configuration",
         "This program is used to configure and calibrate Enhanced Transformer Stelmarin, with firmware KRVSYS0200 or KRVSYS0201."},
        {"KRVLOG0201", "Stelmarin Logged Data Utility",
         "This program is used to receive and visualize logged data from Enhanced Transformer Stelmarin, with firmware KRVSYS0111, KRVSYS0200 or KRVSYS0201."},
        {"KRVLOG0202", "Stelmarin Logged Data Utility",
         "This program is used to receive and visualize logged data from Enhanced Transformer Stelmarin, with firmware KRVSYS0202."},
        {"KRVMON0201", "Stelmarin Monitor",
         "This program is used to monitor Enhanced Transformer Stelmarin, with firmware KRVSYS0111, KRVSYS0200 or KRVSYS0201."},
        {"KRVMON0202_FACTORY", "Stelmarin Monitor",
         "This program is used to monitor Enhanced Transformer Stelmarin, with firmware KRVSYS0202."},
        {"KRVUPL0202", "Stelmarin Firmware Upload Utility",
         "This program is used to manage firmware updates on Enhanced Transformer Stelmarin units."},
        {"Something", "Stelmarin Firmware Upload Utility",
         "This program is used to manage firmware updates on Enhanced Transformer Stelmarin units."},
        {"KRVRZL0202", "Stelmarin Launch Pad", ""},
    };
    for (const OemCase& c : cases) {
        const OemTexts t = oemTextsFor(QLatin1String(c.program));
        EXPECT_EQ(t.programTitle, QLatin1String(c.title)) << c.program;
        EXPECT_EQ(t.descriptionText, QLatin1String(c.description)) << c.program;
        EXPECT_EQ(t.productTitle, QStringLiteral("Stelmarin"));
        EXPECT_EQ(t.productTextOld, QStringLiteral("Stelmarin II"));
        EXPECT_EQ(t.productTextTransformer, QStringLiteral("Transformer Stelmarin"));
        EXPECT_EQ(t.productTextEnhanced, QStringLiteral("Enhanced Stelmarin"));
        EXPECT_EQ(t.productTextFull, QStringLiteral("Enhanced Transformer Stelmarin"));
        const QStringList company = t.companyText.split(QStringLiteral("\r\n"));
        ASSERT_EQ(company.size(), 3) << c.program;
        EXPECT_EQ(company.at(0), companyName());
        EXPECT_FALSE(company.at(1).isEmpty());
        EXPECT_EQ(company.at(2), QStringLiteral("Transformer Stelmarin"));
    }
}

// The logo sits in an Applications folder: it is appended directly for the configuration program's
// folder, and after Applications for the launch pad's folder.
TEST(OemOptions, LogoPaths)
{
    EXPECT_EQ(logoPathFor(QStringLiteral("KRVCFG0202"), QStringLiteral("/opt/suite/Applications")),
              QStringLiteral("/opt/suite/Applications/Logo.jpg"));
    EXPECT_EQ(logoPathFor(QStringLiteral("KRVRZL0202"), QStringLiteral("/opt/suite")),
              QStringLiteral("/opt/suite/Applications/Logo.jpg"));
}

// Redirects the program folder to a fresh temporary directory, sets the program name, and collects
// error box texts in boxes. TearDown passes empty values back, so later tests in the process see
// the defaults and no presenter refers to a destroyed fixture.
class OemFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        overrideProgramFolder(dir.path());
        overrideProgramName(QStringLiteral("KRVCFG0202"));
        setErrorBoxPresenter([this](const QString&, const QString& text) { boxes << text; });
    }
    void TearDown() override
    {
        overrideProgramFolder(QString());
        overrideProgramName(QString());
        setErrorBoxPresenter({});
    }
    QTemporaryDir dir;
    QStringList boxes;
};

// With no Logo.jpg the image stays null, yet the texts are still returned and exactly one box
// names the procedure and the file.
TEST_F(OemFolderTest, MissingLogoIsReportedAndTheTextsAreSet)
{
    QImage logo;
    const OemTexts t = loadOemOptions(&logo);
    EXPECT_TRUE(logo.isNull());
    EXPECT_EQ(t.programTitle, QStringLiteral("Stelmarin Configuration"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).contains(QStringLiteral("Procedure: loadOemOptions")));
    EXPECT_TRUE(boxes.at(0).contains(QStringLiteral("Logo.jpg")));
}

// A file that is not an image gives one box about an invalid picture and a null logo.
TEST_F(OemFolderTest, GarbledLogoIsReported)
{
    QFile file(dir.filePath(QStringLiteral("Logo.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    QImage logo;
    loadOemOptions(&logo);
    EXPECT_TRUE(logo.isNull());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).contains(QStringLiteral("Invalid picture")));
}

TEST_F(OemFolderTest, LogoIsLoadedFromTheProgramFolder)
{
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Skipped when this Qt build has no JPEG writer, since the test could not create its input.
    if (!picture.save(dir.filePath(QStringLiteral("Logo.jpg")), "JPG"))
        GTEST_SKIP() << "no JPEG writer in this Qt";
    QImage logo;
    loadOemOptions(&logo);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(logo.size(), QSize(8, 4));
}

// The caption is the title, CRLF, then "Version" with the upper-cased program name minus _FACTORY,
// the build text and a level letter. The letter is E when engineering is set (even with factory),
// F for factory alone, and U otherwise.
TEST(VersionCaption, LevelLetterAndFactoryCut)
{
    struct Case { const char* program; bool factory, engineering; const char* expected; };
    const Case cases[] = {
        {"KRVCFG0202", false, false, "Stelmarin Configuration\r\nVersion KRVCFG0202 Build 1.0 U"},
        {"krvcfg0202_FACTORY", true, false, "Stelmarin Configuration\r\nVersion KRVCFG0202 Build 1.0 F"},
        {"KRVCFG0202", true, true, "Stelmarin Configuration\r\nVersion KRVCFG0202 Build 1.0 E"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(versionCaptionText(QStringLiteral("Stelmarin Configuration"), QLatin1String(c.program),
                                     QStringLiteral(" Build 1.0 "), c.factory, c.engineering),
                  QLatin1String(c.expected));
    }

    // getVersionCaption reads programName() and program.oem; the override is cleared straight
    // after so no later test sees this name.
    overrideProgramName(QStringLiteral("KRVMON0202"));
    ProgramSettings program;
    program.oem = oemTextsFor(programName());
    program.engineeringAccess = program.factoryAccess = true;
    const QString caption = getVersionCaption(program);
    overrideProgramName(QString());
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Stelmarin Monitor\r\nVersion KRVMON0202")));
    EXPECT_TRUE(caption.endsWith(QStringLiteral("E")));
    EXPECT_TRUE(caption.contains(programBuildComment()));
}

} // namespace
