// Start-up, the settings string and the firmware names of the older programs, without a unit.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/RecordedErrors.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"

#include <gtest/gtest.h>

namespace {
// The settings string that later tests decode. It reads as a mode word (USTD), model type 5, 0,
// model text KPZ, firmware 5205, revision 1, 0.0, unit id 00, COM port 0, the serial frame
// 115200,N,8,1, an empty host and TCP port 0.
const QString kJ5w = QStringLiteral("USTD, 5,0,KPZ, 5205, 1,0.0,00, 0,115200,N,8,1,,0,");

// Scoped guard: the constructor clears and activates the message-box script so each test sees only
// the boxes its own calls recorded. The destructor clears it again so nothing leaks into the next
// test.
struct ScriptedBoxes
{
    ScriptedBoxes() { MsgBoxScript::reset(); MsgBoxScript::setActive(true); }
    ~ScriptedBoxes() { MsgBoxScript::reset(); }
};
} // namespace

// A command line holding only the program name gives no settings string, so mainFormLoad returns
// false after exactly one critical box titled with the program title.
TEST(Gen1Startup, WithoutACommandLineTheProgramRefusesToRun)
{
    ScriptedBoxes boxes;
    Gen1Context ctx;
    ctx.programTitle = QStringLiteral("Stelmarin KP-Z Configuration");
    EXPECT_FALSE(mainFormLoad(ctx, {QStringLiteral("J5WCFG0204")}));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::records().at(0).message, QStringLiteral("Use Launch Pad to start the application."));
    EXPECT_EQ(MsgBoxScript::records().at(0).flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
    EXPECT_EQ(MsgBoxScript::records().at(0).title, ctx.programTitle);
    // The model names are there all the same.
    EXPECT_EQ(ctx.modelNames.mid(3, 7), (QStringList{"RM", "KP", "KPZ", "NVB", "HW", "KP/NVB", "QY"}));
}

// A program started for a unit of another line (its firmware or its model type) would refuse
// the very files it saves: the start ends with one critical box naming the unit and what the
// program serves. A settings string whose firmware or model cannot be read names no unit the
// program serves either.
TEST(Gen1Startup, AUnitOfAnotherLineEndsTheStart)
{
    // Each value gives the served firmware ranges, then the served model types. fk leaves 10202
    // out by splitting its range into 10201 alone and 10203 to 10299, which is why the QY case at
    // 10202 is refused although QY (type 9) is served.
    const Gen1ServedUnits kpz{{{5201, 5299}}, {5}};
    const Gen1ServedUnits fk{{{10201, 10201}, {10203, 10299}}, {3, 7, 9}};
    const QString tail = QStringLiteral(", 1,0.0,00, 0,115200,N,8,1,,0,");
    const QString kpzServes = QStringLiteral("It serves firmware 5201 to 5299, model KPZ.");
    // Types 3, 7 and 9 are named from the context's model names (RM, HW, QY), the same list the
    // first test reads at positions 3 to 9.
    const QString fkServes = QStringLiteral("It serves firmware 10201 or 10203 to 10299, model RM, HW or QY.");
    const struct
    {
        Gen1ServedUnits served;
        QString unit;        // settings fields 2 to 5
        QString firstLine;   // "": the program starts
        QString secondLine;
        int errorBoxes;      // of the settings' reading
    } cases[] = {
        {kpz, QStringLiteral("5,0,KPZ, 5203"), {}, {}, 0},
        {fk, QStringLiteral("7,0,HW, 10201"), {}, {}, 0},
        {fk, QStringLiteral("3,0,RM, 10299"), {}, {}, 0},
        {fk, QStringLiteral("9,0,QY, 10202"), QStringLiteral("firmware 10202, model QY."), fkServes, 0},
        {kpz, QStringLiteral("5,0,KPZ, 5300"), QStringLiteral("firmware 5300, model KPZ."), kpzServes, 0},
        {{}, QStringLiteral("4,0,KP, 4202"), {}, {}, 0},
        {kpz, QStringLiteral("4,0,KP, 4202"), QStringLiteral("firmware 4202, model KP."), kpzServes, 0},
        {kpz, QStringLiteral("4,0,KP, 5205"), QStringLiteral("firmware 5205, model KP."), kpzServes, 0},
        {kpz, QStringLiteral("5,0,KPZ, 8211"), QStringLiteral("firmware 8211, model KPZ."), kpzServes, 0},
        {fk, QStringLiteral("5,0,KPZ, 10201"), QStringLiteral("firmware 10201, model KPZ."), fkServes, 0},
        {fk, QStringLiteral("12,0,XX, 10201"), QStringLiteral("firmware 10201, model type 12."), fkServes, 0},
        {kpz, QStringLiteral("5,0,KPZ,52x5"), QStringLiteral("firmware 0, model KPZ."), kpzServes, 1},
    };
    // Boxes, errors and context are built inside the loop so one case's records and settings never
    // reach the next; name labels each failure with the unit fields.
    for (const auto& c : cases) {
        const std::string name = c.unit.toStdString();
        ScriptedBoxes boxes;
        RecordedErrors errors;
        Gen1Context ctx;
        ctx.programTitle = QStringLiteral("Stelmarin Configuration");
        ctx.served = c.served;
        // The settings string goes in as one argument after the program name, with the case's unit
        // fields spliced between the mode word and the fixed tail.
        const bool started = mainFormLoad(ctx, {QStringLiteral("PROGRAM"), QStringLiteral("USTD, ") + c.unit + tail});
        EXPECT_EQ(errors.boxes.size(), c.errorBoxes) << name;
        if (c.firstLine.isEmpty()) {
            EXPECT_TRUE(started) << name;
            EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << name;
            continue;
        }
        EXPECT_FALSE(started) << name;
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << name;
        const MsgBoxRecord box = MsgBoxScript::records().at(0);
        // The refusal is three CRLF-separated lines: the unit (firmware, then model text, or
        // "model type N" when the type has no name), what the program serves, and the Launch Pad
        // hint. An empty served set (the KP 4202 case) refuses nothing.
        EXPECT_EQ(box.message.split(QStringLiteral("\r\n")),
                  (QStringList{QStringLiteral("This program does not serve the unit its settings name: ") + c.firstLine,
                               c.secondLine, QStringLiteral("Use Launch Pad to start the application.")}))
            << name;
        EXPECT_EQ(box.flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical) << name;
        EXPECT_EQ(box.title, ctx.programTitle) << name;
    }
}

TEST(Gen1Startup, LinkSetUpAndTheSettingsOfTheCommandLine)
{
    ScriptedBoxes boxes;
    Gen1Context ctx;
    // A shell may split the string at its blanks: it is joined again.
    ASSERT_TRUE(mainFormLoad(ctx, QStringList{QStringLiteral("J5WCFG0204")} + kJ5w.split(QLatin1Char(' '))));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    CommLink& link = ctx.commLink;
    // The link profile, retries, timeout floor, timer and logging are checked as start-up leaves
    // them. The unit fields, unit id and serial frame match the fields of kJ5w. COM port 0 with an
    // empty host leaves the link unconnected and out of TCP mode.
    EXPECT_EQ(link.profile(), CommLinkProfile::olderGeneration());
    EXPECT_TRUE(link.profile().serialEventBeforeTerminatorOnly);
    EXPECT_EQ(link.retries, 0);
    EXPECT_EQ(link.minTimeoutMs, 300);
    EXPECT_TRUE(link.terminatorPrefix.isEmpty());
    EXPECT_EQ(link.commTimer().interval(), 50);
    EXPECT_TRUE(link.logRx && link.logTx);
    EXPECT_EQ(link.baudRateTexts.size(), 8);
    EXPECT_EQ(ctx.unit.modelText, QStringLiteral("KPZ"));
    EXPECT_EQ(ctx.unit.modelType, 5);
    EXPECT_EQ(ctx.unit.firmware, 5205);
    EXPECT_EQ(ctx.unit.revision, 1);
    EXPECT_EQ(link.unitId, QStringLiteral("00"));
    EXPECT_FALSE(link.connected);
    EXPECT_FALSE(link.tcpMode);
    EXPECT_EQ(link.serialPort().settingsText(), QStringLiteral("115200,N,8,1"));

    // The title is set before attachTerminal because the terminal's tag is compared with it
    // afterwards.
    ctx.programTitle = QStringLiteral("Stelmarin KP-Z Configuration");
    attachTerminal(ctx, nullptr);
    EXPECT_EQ(link.terminal(), ctx.terminal.get());
    EXPECT_EQ(ctx.terminal->tag(), ctx.programTitle);
}

// Per case: connected turns true when a COM port above 0 or a host is given. TCP mode follows the
// host alone. F sets factory mode, E sets both factory and engineering, and the one-letter forms
// read like USTD and FSTD. Every case returns KPZ with no error box.
TEST(Gen1Startup, DecodeSettingsTable)
{
    const struct {
        const char* settings;
        bool connected, tcp;
        int comPort;
        const char* host;
        int tcpPort;
        bool factory, engineering;
    } cases[] = {
        {"USTD, 5,0,KPZ, 5205, 1,0.0,00, 0,115200,N,8,1,,0,", false, false, -1, "", 0, false, false},
        {"USTD, 5,0,KPZ, 5205, 1,0.0,00, 0,115200,N,8,1,127.0.0.1,5001,", true, true, -1, "127.0.0.1", 5001, false, false},
        {"USTD, 5,0,KPZ, 5205, 1,0.0,00, 5,57600,E,7,2,127.0.0.1,5001,", true, true, 5, "127.0.0.1", 5001, false, false},
        {"USTD, 5,0,KPZ, 5205, 1,0.0,00, 5,57600,E,7,2,,0,", true, false, 5, "", 0, false, false},
        {"FSTD, 5,0,KPZ, 5205, 1,0.0,00, 0,115200,N,8,1,,0,", false, false, -1, "", 0, true, false},
        {"ESTD, 5,0,KPZ, 5205, 1,0.0,00, 0,115200,N,8,1,,0,", false, false, -1, "", 0, true, true},
        {"U, 5,0,KPZ, 5205, 1,0.0,00, 0,115200,N,8,1,,0,", false, false, -1, "", 0, false, false},
        {"F, 5,0,KPZ, 5205, 1,0.0,00, 0,115200,N,8,1,,0,", false, false, -1, "", 0, true, false},
    };
    for (const auto& c : cases) {
        RecordedErrors errors;
        UnitInfo unit;
        CommLink link;
        EXPECT_EQ(decodeSettings(QString::fromLatin1(c.settings), unit, link), QStringLiteral("KPZ")) << c.settings;
        EXPECT_EQ(link.connected, c.connected) << c.settings;
        EXPECT_EQ(link.tcpMode, c.tcp) << c.settings;
        // comPort -1 marks the cases whose port number is not checked.
        if (c.comPort > 0)
            EXPECT_EQ(link.serialPort().portNumber(), c.comPort) << c.settings;
        EXPECT_EQ(link.socket().host(), QString::fromLatin1(c.host)) << c.settings;
        EXPECT_EQ(link.socket().port(), c.tcpPort) << c.settings;
        EXPECT_EQ(unit.factoryMode, c.factory) << c.settings;
        EXPECT_EQ(unit.engMode, c.engineering) << c.settings;
        EXPECT_TRUE(errors.boxes.isEmpty()) << c.settings << qPrintable(errors.boxes.join(QLatin1Char('|')));
    }
    // The serial frame of the string goes to the port.
    UnitInfo unit;
    CommLink link;
    // A second decode checks that the string's serial frame, here 57600,E,7,2, becomes the port's
    // settings text.
    decodeSettings(QStringLiteral("USTD, 5,0,KPZ, 5205, 1,0.0,00, 5,57600,E,7,2,,0,"), unit, link);
    EXPECT_EQ(link.serialPort().settingsText(), QStringLiteral("57600,E,7,2"));
}

// Each unreadable number (five, 52x5, port) costs one error box naming decodeSettings and reads as
// 0. The fields after them are still taken, so the host alone switches the link to TCP and marks
// it connected.
TEST(Gen1Startup, UnreadableFieldsAreReportedAndTheRestIsRead)
{
    RecordedErrors errors;
    UnitInfo unit;
    CommLink link;
    // Model type, firmware and TCP port cannot be read.
    const QString model = decodeSettings(QStringLiteral("USTD,five,0,KPZ,52x5, 1,0.0,07, 3,9600,N,8,1,10.0.0.9,port,"),
                                         unit, link);
    EXPECT_EQ(model, QStringLiteral("KPZ"));
    ASSERT_EQ(errors.boxes.size(), 3) << qPrintable(errors.boxes.join(QLatin1Char('|')));
    for (const QString& box : errors.boxes)
        EXPECT_TRUE(box.contains(QStringLiteral("Procedure: decodeSettings"))) << qPrintable(box);
    EXPECT_EQ(unit.modelType, 0);
    EXPECT_EQ(unit.firmware, 0);
    EXPECT_EQ(unit.revision, 1);
    EXPECT_EQ(link.unitId, QStringLiteral("07"));
    EXPECT_EQ(link.serialPort().portNumber(), 3);
    EXPECT_EQ(link.socket().host(), QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(link.tcpMode);
    EXPECT_TRUE(link.connected);
}

// The names depend on model type and format level together. Types 3, 7 and 9 share the JVW names
// at level 6, yet type 3 at level 5 is not identified. Type 4 gives one name at level -1 and a
// range at level 4. Combinations outside the table give "<not able to identify>".
TEST(Gen1Startup, FirmwareNamesByModelAndLevel)
{
    const struct { int model, level; const char* text; } cases[] = {
        {5, 5, "J5WSYS0201, J5WSYS0301, J5WSYS0204 or J5WSYS0304"},
        {5, 6, "J5WSYS0205 or J5WSYS0305"},
        {7, 6, "JVWSYS0201 or JVWSYS0301"},
        {3, 6, "JVWSYS0201 or JVWSYS0301"},
        {9, 6, "JVWSYS0201 or JVWSYS0301"},
        {4, -1, "J4W0101"},
        {4, 4, "between J4W0106 and J4W0109"},
        {8, 5, "J8WSYS0201, J8WSYS0301, J8WSYS0204 or J8WSYS0304"},
        {5, 3, "<not able to identify>"},
        {10, 6, "<not able to identify>"},
        {3, 5, "<not able to identify>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getFirmwareMsg(c.model, c.level), QString::fromLatin1(c.text)) << c.model << " " << c.level;
}
