// JVWCFG0202's main window: the FK line's profile, start-up for the three models, menus,
// defaults after the silent pass, and its files.
#include "common/testsupport/ProgramRun.h"
#include "gen1/common/DataStringFile.h"
#include "tests/FkHost.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

using namespace fktest;
using j5wtest::menuTexts;

namespace {
// Splits a data string or list into its CRLF-separated lines.
QStringList linesOf(const QString& text)
{
    return j5wtest::crlfLines(text);
}
} // namespace

TEST(FkProfile, DefaultsAsTheLineShipsThem)
{
    const LineProfile p = LineProfile::jvw();
    EXPECT_EQ(p.programName, QStringLiteral("JVWCFG0202"));
    EXPECT_EQ(p.programTitle, QStringLiteral("Stelmarin FK Configuration"));
    for (int firmware : {10201, 10202, 5201})
        EXPECT_EQ(p.levelFor(firmware), 6) << firmware;
    EXPECT_EQ(p.defaultDataString(6),
              QStringLiteral("W,-1,\r\nG,1,1,1,1,1,0,0,0,0,\r\n"
                             "C,0,0,700,10,0,0,750,10,0,0,800,10,0,0,850,10,0,0,900,10,0,0,950,10,\r\n"
                             "D,0,0,0,1000,10,0,0,1050,10,0,0,1100,10,0,0,1150,10,0,0,1200,10,\r\n"
                             "E,2,4000,20000,0,1600,2,4000,20000,0,1600,2,4000,20000,0,1600,\r\n"
                             "I,0,1,1,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,\r\n"));
    // Retrieve order differs from the string's order: G is asked after E.
    EXPECT_EQ(p.retrieveOrder(6), QStringLiteral("WCDEGI"));

    // The list opens with the fixed lines below, as the defaults store them; the silent pass later
    // brings them to normal form, so 1/1 becomes 01/01 and 0 °C becomes 0.0 °C.
    const QStringList list = linesOf(p.defaultSettingList(6));
    QStringList fixed;
    for (const char* line :
         {"ALARM 1: ENABLED", "ALARM 2: ENABLED", "ALARM 3: ENABLED", "ALARM 4: ENABLED", "ALARM 5: ENABLED",
          "ALARM 6: ENABLED", "ALARM 7 (AUX): ENABLED", "ALARM 8 (SFR): ENABLED", "ALARM 9: ENABLED", "ALARM 10: ENABLED",
          "ALARM 11: ENABLED", "ALARM 12: ENABLED", "RTX 1: ENABLED", "RTX 2: ENABLED", "RTX 3: ENABLED",
          "DISPLAY CONSERVER: DISABLED", "DISPLAY FLASH: ENABLED", "PEAK/VALLEY EVENT: CONTINUOUS", "DAY LIGHT SAVING: ENABLE",
          "SCALE RANGE: 250 °C", "OPERATOR SETUP: ENABLED", "ALARM 8 (SFR) COIL STATUS: NORMALLY DE-ENERGIZED",
          "RTD 1 OFFSET: 0 °C", "RTD 2 OFFSET: 0 °C", "RTD 3 OFFSET: 0 °C", "CHANNEL 1 TITLE: TOP OIL TEMPERATURE",
          "CHANNEL 2 TITLE: TOP OIL TEMPERATURE", "CHANNEL 3 TITLE: TOP OIL TEMPERATURE", "SEASONAL SETBACK: 0 °C",
          "SETBACK START DATE: 1/1", "SETBACK START TIME: 0:0", "SETBACK STOP DATE: 1/1", "SETBACK STOP TIME: 0:0",
          "ALARM TIME DAILY START: 0:0", "ALARM TIME DAILY LENGTH: 0:0", "ALARM TIME CALENDAR START DATE: 1/1",
          "ALARM TIME CALENDAR START TIME: 0:0", "ALARM TIME CALENDAR STOP DATE: 1/1", "ALARM TIME CALENDAR STOP TIME: 0:0"})
        fixed << QString::fromUtf8(line);
    EXPECT_EQ(list.mid(0, fixed.size()), fixed);
    // Eleven alarm blocks of ten lines, three output blocks of five, then END.
    ASSERT_EQ(list.size(), fixed.size() + 11 * 10 + 3 * 5 + 1);
    // Alarm blocks follow the fixed lines, with the source first and the set point ninth; Alarm
    // 1's 70 °C matches the 700 tenths of the C record.
    const QStringList alarm1 = list.mid(fixed.size(), 10);
    EXPECT_EQ(alarm1.first(), QStringLiteral("ALARM 1 SOURCE: REMOTE"));
    EXPECT_EQ(alarm1.at(7), QStringLiteral("ALARM 1 SENSOR FAILURE EFFECT: DE-ENERGIZED"));
    EXPECT_EQ(alarm1.at(8), QString::fromUtf8("ALARM 1 SET POINT: 70 °C"));
    // Blocks run from Alarm 1 to 7 and then 9 to 12, with no Alarm 8 block, so block 6 counted
    // from 0 is Alarm 7 and block 10 is Alarm 12.
    EXPECT_EQ(list.at(fixed.size() + 6 * 10), QStringLiteral("ALARM 7 (AUX) SOURCE: REMOTE"));
    EXPECT_EQ(list.at(fixed.size() + 6 * 10 + 8), QString::fromUtf8("ALARM 7 (AUX) SET POINT: 100 °C"));
    EXPECT_EQ(list.at(fixed.size() + 10 * 10 + 8), QString::fromUtf8("ALARM 12 SET POINT: 120 °C"));
    EXPECT_EQ(list.filter(QStringLiteral("CONNECTED EQUIPMENT")), QStringList());
    // Output blocks start after the 110 alarm lines; Retransmit 1 shows the E defaults 2, 4000,
    // 20000, 0 and 1600, with temperatures in whole degrees.
    EXPECT_EQ(list.mid(fixed.size() + 110, 5),
              (QStringList{QStringLiteral("RTX 1 SOURCE: CHANNEL 2"), QString::fromUtf8("RTX 1 ZERO SCALE: 4000 µA"),
                           QString::fromUtf8("RTX 1 FULL SCALE: 20000 µA"), QString::fromUtf8("RTX 1 ZERO REFERENCE: 0 °C"),
                           QString::fromUtf8("RTX 1 FULL REFERENCE: 160 °C")}));
    EXPECT_EQ(list.last(), QStringLiteral("END"));
}

class FkMain : public FkHost
{
};

TEST_F(FkMain, QyStartsOnFilesWithTheModelInItsTitle)
{
    ASSERT_TRUE(startFk(9));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stelmarin FK Configuration (QY model) - Untitled"));
    EXPECT_EQ(ctx.terminal->tag(), QStringLiteral("Stelmarin FK Configuration (QY model)"));
    // Files-only, the items that talk to a unit stay disabled and no link is up.
    for (const char* name : {"mnurd", "mnuwd", "mnust", "mnutbl"})
        EXPECT_FALSE(window->action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(ctx.commLink.connected);
    EXPECT_EQ(ctx.cfgLevel, 6);
    EXPECT_EQ(window->mn1, -1);
    // The silent pass leaves the QY defaults as they are and brings the list to normal form.
    EXPECT_EQ(data(), LineProfile::jvw().dataString6);
    for (const char* line : {"CHANNEL 3 TITLE: TOP OIL TEMPERATURE", "RTD 3 OFFSET: 0.0 °C", "DISPLAY CONSERVER: DISABLED",
                             "DAY LIGHT SAVING: ENABLED", "SCALE RANGE: 250 °C", "SEASONAL SETBACK: 0.0 °C",
                             "SETBACK START DATE: 01/01", "ALARM TIME CALENDAR STOP TIME: 00:00", "RTX 3: ENABLED",
                             "ALARM 8 (SFR): ENABLED"})
        EXPECT_TRUE(listHas(ctx.note, QString::fromUtf8(line))) << line;
    // Bringing the list to normal form does not count as a change, and nothing is asked at start.
    EXPECT_FALSE(window->document().changed());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

TEST_F(FkMain, MenusOfTheLine)
{
    ASSERT_TRUE(startFk(9));
    auto* comm = window->findChild<QMenu*>(QStringLiteral("mnuComm"));
    ASSERT_TRUE(comm);
    // The last action of the Comm menu holds the table submenu, with one item per table.
    EXPECT_EQ(menuTexts(comm->actions().last()->menu()->actions()),
              (QStringList{QStringLiteral("&Table 1"), QStringLiteral("&Table 2"), QStringLiteral("&Table 3")}));
    auto* pars = window->findChild<QMenu*>(QStringLiteral("mnuPars"));
    ASSERT_TRUE(pars);
    QStringList expected{QStringLiteral("&Alarm/Retransmit Option"), QStringLiteral("&System"), QStringLiteral("-")};
    // Alarm 8 has no item in the Parameters menu.
    for (const char* alarm : {"Alarm 1", "Alarm 2", "Alarm 3", "Alarm 4", "Alarm 5", "Alarm 6", "Alarm 7 (AUX)", "Alarm 9",
                              "Alarm 10", "Alarm 11", "Alarm 12"})
        expected << QString::fromLatin1(alarm);
    expected << QStringLiteral("-") << QStringLiteral("Retransmit 1") << QStringLiteral("Retransmit 2")
             << QStringLiteral("Retransmit 3");
    EXPECT_EQ(menuTexts(pars->actions()), expected);
    // This line has no mnutrans action at all, so action() gives nothing.
    EXPECT_FALSE(window->action(QStringLiteral("mnutrans")));
}

TEST_F(FkMain, EachModelNamesItselfAndCalibratesItsOwnChannels)
{
    // Each model starts in its own context and window, so one case's state cannot leak into the
    // next.
    const struct
    {
        int modelType;
        bool table2, table3;
    } cases[] = {{3, false, false}, {7, true, false}, {9, true, true}};
    for (const auto& c : cases) {
        Gen1Context unit;
        j5w::frmSDI main(unit, LineProfile::jvw());
        ASSERT_TRUE(main.Form_Load({QStringLiteral("JVWCFG0202"), fkFilesOnlySettings(c.modelType, modelName(c.modelType))}));
        const QString title = QStringLiteral("Stelmarin FK Configuration (") + modelName(c.modelType) + QStringLiteral(" model)");
        EXPECT_EQ(main.windowTitle(), title + QStringLiteral(" - Untitled")) << c.modelType;
        EXPECT_EQ(unit.programTitle, title);
        // With a unit on the link the table items follow the model's channels.
        unit.commLink.connected = true;
        // updateMenu re-reads the link state, and the table items follow the model: the RM has
        // only Table 1, the HW Tables 1 and 2, and the QY all three.
        main.updateMenu();
        EXPECT_TRUE(main.action(QStringLiteral("mnutbl"))->isEnabled()) << c.modelType;
        EXPECT_TRUE(main.action(QStringLiteral("mnutb_0"))->isEnabled()) << c.modelType;
        EXPECT_EQ(main.action(QStringLiteral("mnutb_1"))->isEnabled(), c.table2) << c.modelType;
        EXPECT_EQ(main.action(QStringLiteral("mnutb_2"))->isEnabled(), c.table3) << c.modelType;
        // Dropping the link disables Retrieve again.
        unit.commLink.connected = false;
        main.updateMenu();
        EXPECT_FALSE(main.action(QStringLiteral("mnurd"))->isEnabled());
    }
}

TEST_F(FkMain, RmSwitchesItsMissingChannelsAndOutputsOffAndSavesItsOwnFile)
{
    ASSERT_TRUE(startFk(3));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stelmarin FK Configuration (RM model) - Untitled"));
    const QStringList lines = linesOf(data());
    // Started files-only, an RM rewrites W and turns channels 2 and 3 off in G.
    EXPECT_EQ(lines.at(0), QStringLiteral("W,-49153,"));
    EXPECT_EQ(lines.at(1), QStringLiteral("G,1,0,0,1,1,0,0,0,0,"));
    for (const char* line : {"CHANNEL 1 TITLE: TOP OIL TEMPERATURE", "CHANNEL 2 TITLE: OFF", "CHANNEL 3 TITLE: OFF",
                             "RTX 1: ENABLED", "RTX 2: DISABLED", "RTX 3: DISABLED", "SETBACK START DATE: 01/01",
                             "SETBACK START TIME: 00:00"})
        EXPECT_TRUE(listHas(ctx.note, QString::fromLatin1(line))) << line;
    // Only Retransmit 1 keeps a visible menu item.
    EXPECT_FALSE(window->mnurtx(2)->isVisible());
    EXPECT_FALSE(window->mnurtx(3)->isVisible());
    EXPECT_TRUE(window->mnurtx(1)->isVisible());
    EXPECT_TRUE(window->mnupspa2()->isVisible());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());

    // The saved file is the data string in Latin-1, a 0xF6 byte, the list, and a closing CRLF.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rm.txt"));
    ASSERT_TRUE(window->document().SaveFileAs(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_EQ(bytes, data().toLatin1() + char(0xF6) + list().toLatin1() + "\r\n");

    // Reopened, nothing changes and nothing is asked.
    const QString savedData = data();
    const QString savedList = list();
    MsgBoxScript::clearRecords();
    ASSERT_TRUE(window->document().openNoteFile(path));
    EXPECT_EQ(data(), savedData);
    EXPECT_EQ(list(), savedList);
    EXPECT_FALSE(window->document().changed());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());

    // A QY program refuses the RM file with the seven-line message and keeps its document.
    Gen1Context qyContext;
    j5w::frmSDI qy(qyContext, LineProfile::jvw());
    ASSERT_TRUE(qy.Form_Load({QStringLiteral("JVWCFG0202"), fkFilesOnlySettings(9, QStringLiteral("QY"))}));
    const QString qyData = qyContext.note.dataString.text();
    // The refusal message names the QY, the RM model and its firmware, and the QY document is left
    // as it was.
    j5wtest::expectFileRefused(qy.document(), path,
                               {QStringLiteral("This configuration file is not compatible with your Stelmarin QY."),
                                QStringLiteral("It was created for an Stelmarin RM model, running firmware."),
                                QStringLiteral("JVWSYS0201 or JVWSYS0301.")});
    EXPECT_EQ(qyContext.note.dataString.text(), qyData);
}

TEST_F(FkMain, ResetDefaultsRunsTheOptionAndSystemWindowsAgain)
{
    ASSERT_TRUE(startFk(7));
    // Started as HW, channel 3 is off and channel 2 on in the G record.
    EXPECT_EQ(field("G,", 3), 0);
    EXPECT_EQ(field("G,", 2), 1);
    const QString defaults = data();
    const QString defaultList = list();
    // W, G and the item mnualm(9) are changed, so File New has something to undo.
    setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QStringLiteral("-257"), 1);
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("5"), 2);
    window->mnualm(9)->setVisible(false);
    ASSERT_TRUE(window->document().changed());

    // File New restores the defaults by running the option and system windows again, bringing back
    // the data, the list and the hidden item.
    window->action(QStringLiteral("mnuFileNew"))->trigger();
    EXPECT_EQ(data(), defaults);
    EXPECT_EQ(list(), defaultList);
    EXPECT_TRUE(window->mnualm(9)->isVisible());
    // The compare copy was taken before the silent pass switched channel 3 off.
    EXPECT_TRUE(window->document().changed());
}

TEST(FkProgram, RefusesToRunWithoutTheSettingsString)
{
    // The program built as KRV_JVW_PROGRAM must refuse to run when no settings string is passed,
    // under the given title.
    expectRefusalWithoutSettings(QStringLiteral(KRV_JVW_PROGRAM), QStringLiteral("Stelmarin FK Configuration"));
}
