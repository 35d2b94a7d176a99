// The launch pad's rules without a window: model list, level, settings string, firmware date.
#include "launchpad/LaunchRules.h"

#include "common/link/CommLink.h"
#include "common/record/ProgramSettings.h"

#include <gtest/gtest.h>

namespace {
// Only the fields that encodeSettings and decodeSettings read are set here. The module flag goes
// through cfgFlag, so the record holds it in that form rather than as a bool.
CfgRecord unitRecord(qint16 model, bool module, qint16 firmware, qint16 revision, float protocol)
{
    CfgRecord r;
    r.modelType = model;
    r.pyrxOption = cfgFlag(module);
    r.firmwareCode = firmware;
    r.revision = revision;
    r.protocolVersion = protocol;
    return r;
}
} // namespace

// A connected serial unit. The expected string carries, in order: the level letter and list name,
// the model type, the module flag, the model text, the firmware code, the revision, the protocol,
// the unit id, the port, the serial settings, an empty host and a TCP port of 0.
TEST(LaunchRules, SettingsStringOfAUnitOnCom3)
{
    CommLink link;
    link.unitId = QStringLiteral("00");
    link.connected = true;
    link.tcpMode = false;
    link.serialPort().setPortNumber(3);
    ASSERT_TRUE(link.serialPort().setSettingsText(QStringLiteral("115200,N,8,1")));
    // Model 4, no module, firmware 20202, revision 3 and protocol 1.1 come out as " 4,0", "
    // 20202", " 3" and "1.1". Numeric fields get a leading space, while the protocol and the unit
    // id do not.
    const CfgRecord record = unitRecord(4, false, 20202, 3, 1.1f);
    // A default LaunchLevel gives the letter "U", which is prefixed to the list name "STD" to form
    // "USTD".
    const QString text = encodeSettings(QStringLiteral("KP"), LaunchLevel{}, QStringLiteral("STD"), record, link);
    EXPECT_EQ(text, QStringLiteral("USTD, 4,0,KP, 20202, 3,1.1,00, 3,115200,N,8,1,,0,"));

    // What a started program reads back.
    ProgramSettings program;
    CfgRecord decoded;
    // decodeSettings returns the model text and fills both the program settings and the record
    // from the same string. The round trip has to restore the port number and the serial text
    // separately.
    EXPECT_EQ(decodeSettings(text, program, decoded), QStringLiteral("KP"));
    EXPECT_TRUE(program.link.connected);
    EXPECT_EQ(program.link.settings.commPort, 3);
    EXPECT_EQ(program.link.serialSettings, QStringLiteral("115200,N,8,1"));
    // The revision-3 record comes back with unitAckFlag set.
    EXPECT_TRUE(program.unitAckFlag);
}

// Serial settings and port are set before connecting, so the later cases show which of them the
// encoder drops.
TEST(LaunchRules, SettingsStringForLevelsTcpAndFilesOnly)
{
    CommLink link;
    link.unitId = QStringLiteral("07");
    ASSERT_TRUE(link.serialPort().setSettingsText(QStringLiteral("9600,N,8,1")));
    link.serialPort().setPortNumber(5);
    const CfgRecord record = unitRecord(8, true, 20202, 2, 1.1f);

    // No unit: no serial port, whatever the serial control holds.
    link.connected = false;
    // {true, false} gives the letter "F". While disconnected the port field is a bare "0" with no
    // leading space, even though the serial control holds port 5, and the serial text is still
    // written.
    LaunchLevel factory{true, false};
    EXPECT_EQ(encodeSettings(QStringLiteral("KP/NVB with PYRX"), factory, QStringLiteral("STD"), record, link),
              QStringLiteral("FSTD, 8,1,KP/NVB with PYRX, 20202, 2,1.1,07,0,9600,N,8,1,,0,"));

    // Over TCP: the host and port, and still no serial port.
    link.connected = true;
    // In TCP mode the host and port fill the last two fields. The port field stays "0" and the
    // serial settings still appear.
    link.tcpMode = true;
    link.socket().setHost(QStringLiteral("192.168.1.20"));
    link.socket().setPort(502);
    // {true, true} gives the letter "E". The model text is passed through as given, here "REBOOT".
    LaunchLevel engineering{true, true};
    EXPECT_EQ(encodeSettings(QStringLiteral("REBOOT"), engineering, QStringLiteral("STD"), record, link),
              QStringLiteral("ESTD, 8,1,REBOOT, 20202, 2,1.1,07,0,9600,N,8,1,192.168.1.20,502,"));
}

TEST(LaunchRules, ModelListAndItsIndex)
{
    // The STD list holds the seven models and then the same seven again "with PYRX", so a module
    // row sits seven places after its plain row.
    const QList<ModelListItem> std = modelListItems(QStringLiteral("STD"));
    ASSERT_EQ(std.size(), 14);
    QStringList texts;
    for (const ModelListItem& m : std)
        texts << m.text;
    EXPECT_EQ(texts, (QStringList{"RM", "HW", "QY", "NVB", "KP", "KPZ", "KP/NVB", "RM with PYRX", "HW with PYRX",
                                  "QY with PYRX", "NVB with PYRX", "KP with PYRX", "KPZ with PYRX", "KP/NVB with PYRX"}));
    // Row 4 is KP with model type 4, and row 11 is its module twin with the module flag set.
    EXPECT_EQ(std.at(4).modelType, 4);
    EXPECT_TRUE(std.at(11).module);
    // The OEM list names its row 11 differently from the STD list.
    const QList<ModelListItem> oem = modelListItems(QStringLiteral("OEM"));
    EXPECT_EQ(oem.at(11).text, QStringLiteral("KP"));

    // getLstModelIndex searches by model type and module flag, not by row arithmetic. Type 4 maps
    // to row 4 and, with the module flag, to row 11. Type 3 with the module flag maps to row 7
    // ("RM with PYRX"), so RM is type 3 even though it is row 0. Types 10 and 0 match no row and
    // give -1.
    EXPECT_EQ(getLstModelIndex(std, 4, false), 4);
    EXPECT_EQ(getLstModelIndex(std, 4, true), 11);
    EXPECT_EQ(getLstModelIndex(std, 3, true), 7);
    EXPECT_EQ(getLstModelIndex(std, 10, false), -1);
    EXPECT_EQ(getLstModelIndex(std, 0, false), -1);
}

TEST(LaunchRules, LevelFromTheCommandLineNeedsTheMasterPassword)
{
    // For each command line: what the password prompt returns, whether the prompt must have been
    // shown, and the expected level letter.
    struct Case { const char* line; bool password; bool asked; const char* letter; };
    const Case cases[] = {
        {"FACTORY", true, true, "F"},
        {"ENG", true, true, "E"},
        {"FACTORY", false, true, "U"},   // wrong password or Cancel
        {"ENG", false, true, "U"},
        {"factory", true, false, "U"},   // compared whole and case-sensitively
        {"ENG FACTORY", true, false, "U"},
        {"", true, false, "U"},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // The callback records whether it was called. The expected values show the prompt only for
        // an exact "FACTORY" or "ENG", and a false answer drops the level to "U".
        const LaunchLevel level = launchLevelFromCommandLine(QString::fromLatin1(c.line), [&] {
            asked = true;
            return c.password;
        });
        EXPECT_EQ(level.letter(), QString::fromLatin1(c.letter)) << c.line;
        EXPECT_EQ(asked, c.asked) << c.line;
    }
    // An empty callback with "ENG" still yields "U" instead of calling through an empty function.
    EXPECT_EQ(launchLevelFromCommandLine(QStringLiteral("ENG"), {}).letter(), QStringLiteral("U"));
}

TEST(LaunchRules, FirmwareDateOfTheNRecord)
{
    // Builds an N record with only its date text and time text set, then reads the firmware date
    // from it.
    auto date = [](const char* text1, const char* text2) {
        NRecordData n;
        n.text1 = QString::fromLatin1(text1);
        n.text2 = QString::fromLatin1(text2);
        return firmwareDateFromN(n);
    };
    // The date is month/day/year, and single-digit month, day and hour are accepted ("6/5/2012",
    // "7:05").
    EXPECT_EQ(date("06/30/2011", "10:00"), QDateTime(QDate(2011, 6, 30), QTime(10, 0)));
    EXPECT_EQ(date("6/5/2012", "7:05"), QDateTime(QDate(2012, 6, 5), QTime(7, 5)));
    // A month of 30, an empty time, a non-date first field, both fields empty, February 30 and
    // hour 25 each fall back to defaultFirmwareDate rather than to a partial date.
    for (auto bad : {std::pair{"30/06/2011", "10:00"}, std::pair{"06/30/2011", ""}, std::pair{"KRVSYS0202", "06/15/2012 10:30"},
                     std::pair{"", ""}, std::pair{"02/30/2012", "10:00"}, std::pair{"06/30/2011", "25:00"}})
        EXPECT_EQ(date(bad.first, bad.second), defaultFirmwareDate()) << bad.first << " " << bad.second;

    // Codes 20200 and 20202 need a reboot before 2011-11-07 16:30: 16:29 gives true and 16:30
    // gives false. Code 20199 does not need one even with the old date.
    EXPECT_TRUE(firmwareNeedsReboot(20202, QDateTime(QDate(2011, 6, 30), QTime(10, 0))));
    EXPECT_TRUE(firmwareNeedsReboot(20200, QDateTime(QDate(2011, 11, 7), QTime(16, 29))));
    EXPECT_FALSE(firmwareNeedsReboot(20202, QDateTime(QDate(2011, 11, 7), QTime(16, 30))));
    EXPECT_FALSE(firmwareNeedsReboot(20202, QDateTime(QDate(2012, 6, 15), QTime(10, 30))));
    EXPECT_FALSE(firmwareNeedsReboot(20199, QDateTime(QDate(2011, 6, 30), QTime(10, 0))));
    // A unit that cannot tell its date counts as old firmware.
    EXPECT_TRUE(firmwareNeedsReboot(20202, defaultFirmwareDate()));
}
