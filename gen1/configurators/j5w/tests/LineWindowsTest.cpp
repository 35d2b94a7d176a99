// The J8W and J4W configurators' main window started files-only: their captions, defaults,
// silent passes and menus, and the shared windows' branches of their model types.
#include "common/testsupport/ProgramRun.h"
#include "common/testsupport/TypedEntry.h"
#include "gen1/configurators/j5w/frmAlarm.h"
#include "gen1/configurators/j5w/frmRtx.h"
#include "gen1/configurators/j5w/frmSys8.h"
#include "gen1/configurators/j5w/frmTrans.h"
#include "tests/J5wHost.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace j5wtest;

// An empty fixture: every test here runs on what Host gives it, starting one line's main window
// per test or per case.
class LineWindows : public Host
{
};

TEST_F(LineWindows, J8wFilesOnlyStart)
{
    // Files-only start of the J8W line at firmware 8205 with model KP/NVB. The window has no file
    // yet, so the title ends in "Untitled", and this firmware gives level 6.
    ASSERT_TRUE(start(8205, LineProfile::j8w(), QStringLiteral("KP/NVB")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stelmarin KP-NVB Configuration - Untitled"));
    EXPECT_EQ(ctx.cfgLevel, 6);
    // The whole level-6 default data string: W mask -1, G title code 1, and a J record that only
    // level 6 carries.
    EXPECT_EQ(data(),
              QStringLiteral("W,-1,\r\nG,1,-40,0,1,1,0,0,0,0,\r\nF,1,5000,0,0,1,500,1000,2000,200,200,200,10,100,\r\n"
                             "C,0,20,700,10,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,\r\n"
                             "D,0,0,20,1000,10,0,20,1050,10,0,20,1100,10,0,20,1150,10,0,20,1200,10,\r\n"
                             "E,3,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,\r\nH,0,\r\nI,0,0,\r\n"
                             "J,1,0,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,\r\n"));
    // The J8W list titles channel 3, not channel 2, and shows the auto delay and three RTD
    // offsets.
    for (const char* line : {"CHANNEL 3 TITLE: MANTK (MAIN TANK TEMPERATURE)", "AUTO DELAY: OFF", "FLUID CAPACITY: 5000 GAL",
                             "RTD 3 OFFSET: 0.0 °C", "STEP SIZE: -0.40 °C", "DELAY TIME: 0 SEC"})
        EXPECT_TRUE(listHas(ctx.note, QString::fromUtf8(line))) << line;
    EXPECT_FALSE(ctx.note.settingList.text().contains(QStringLiteral("CHANNEL 2 TITLE")));
    // A files-only start leaves mnurd, mnuwd, mnust and mnutbl disabled.
    for (const char* name : {"mnurd", "mnuwd", "mnust", "mnutbl"})
        EXPECT_FALSE(window->action(QString::fromLatin1(name))->isEnabled()) << name;
    // On J8W, mnutbl opens a submenu of three tables. On J4W it is a single command with no
    // submenu.
    ASSERT_TRUE(window->action(QStringLiteral("mnutbl"))->menu());
    EXPECT_EQ(menuTexts(window->action(QStringLiteral("mnutbl"))->menu()->actions()),
              (QStringList{QStringLiteral("&Table 1"), QStringLiteral("&Table 2"), QStringLiteral("&Table 3")}));
    // The terminal's tag is the window title without the file part.
    EXPECT_EQ(ctx.terminal->tag(), QStringLiteral("Stelmarin KP-NVB Configuration"));
}

TEST_F(LineWindows, J4wFilesOnlyStart)
{
    // J4W, one channel, firmware 4202: level 6 as well, with its own default data string.
    ASSERT_TRUE(start(4202, LineProfile::j4w(), QStringLiteral("KP")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stelmarin KP Configuration - Untitled"));
    EXPECT_EQ(ctx.cfgLevel, 6);
    EXPECT_EQ(data(), LineProfile::j4w().dataString6);
    // Unlike J8W, the J4W mask is not -1; its default W value is checked as it stands.
    EXPECT_TRUE(data().startsWith(QStringLiteral("W,-54542337,\r\nG,1,0,0,1,1,0,0,0,0,\r\n")));
    EXPECT_TRUE(listHas(ctx.note, QString::fromUtf8("RTD OFFSET: 0.0 °C")));
    // With a single channel, the offset line has no RTD number, and no channel title or auto delay
    // line is written.
    for (const char* absent : {"RTD 1 OFFSET:", "RTD 2 OFFSET:", "CHANNEL 2 TITLE:", "CHANNEL 3 TITLE:", "AUTO DELAY:"})
        EXPECT_FALSE(ctx.note.settingList.text().contains(QString::fromLatin1(absent))) << absent;
    QAction* table = window->action(QStringLiteral("mnutbl"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->menu(), nullptr) << "one command, no submenu";
    EXPECT_EQ(table->text(), QStringLiteral("RTD &Table Calibration "));
    EXPECT_FALSE(table->isEnabled());

    // The option window keeps the bits it does not use clear in every mask it writes.
    window->runParameterWindow(ParameterWindow::Option, false);
    // Running the option window and leaving it must write back the same W value it read.
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("W,"), 1), -54542337);
}

TEST_F(LineWindows, AFileOfAnotherLineOrLevelIsRefused)
{
    ASSERT_TRUE(start(4202, LineProfile::j4w(), QStringLiteral("KP")));
    // A refused open must leave this data string exactly as it was.
    const QString before = data();
    struct Case
    {
        int firmware, modelType;
        QString dataString, settingList;
        const char* names;
    } cases[] = {
        {8205, 8, LineProfile::j8w().dataString6, LineProfile::j8w().settingList6, "J8WSYS0205 or J8WSYS0305."},
        {4201, 4, LineProfile::j4w().dataString5, LineProfile::j4w().settingList5, "J4WSYS0201 or J4WSYS0301."},
    };
    // The temporary directory and the files written into it are removed when the test ends.
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(c.firmware));
        // Each case writes a well-formed note of another line (J8W) or of the same line at another
        // level (J4W 4201, level 5) into a J4W level-6 window.
        ASSERT_TRUE(writeNoteFile(path, c.firmware, c.modelType, c.dataString, c.settingList));
        // The records are cleared so that exactly one message box is counted per refused open.
        MsgBoxScript::clearRecords();
        EXPECT_FALSE(window->document().openNoteFile(path)) << c.firmware;
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << c.firmware;
        const QStringList lines = MsgBoxScript::lastRecord().message.split(QStringLiteral("\r\n"));
        // The refusal message splits on CRLF into seven pieces, and the third must be the case's
        // names string.
        ASSERT_EQ(lines.size(), 7) << c.firmware;
        EXPECT_EQ(lines.at(2), QString::fromLatin1(c.names)) << c.firmware;
        EXPECT_EQ(data(), before) << c.firmware;
    }
}

TEST_F(LineWindows, FirmwareChoosesTheLevelAndThePeakValleyCaption)
{
    struct Case
    {
        const char* line;
        int firmware;
        int level;
        const char* pvCaption;
    } cases[] = {
        {"J8W", 8201, 5, "Daily"}, {"J8W", 8204, 5, "Hourly"}, {"J8W", 8202, 6, "Hourly"},
        {"J4W", 4201, 5, "Hourly"}, {"J4W", 4202, 6, "Hourly"},
    };
    for (const Case& c : cases) {
        const bool j8 = QByteArray(c.line) == "J8W";
        const LineProfile profile = j8 ? LineProfile::j8w() : LineProfile::j4w();
        // Each case builds its own context and main window rather than using the fixture's, so one
        // case's level cannot carry into the next.
        Gen1Context local;
        j5w::frmSDI main(local, profile);
        // Form_Load takes the program name and a files-only settings string that carries the
        // case's firmware.
        ASSERT_TRUE(main.Form_Load({profile.programName,
                                    filesOnlySettings(profile.modelType, j8 ? QStringLiteral("KP/NVB") : QStringLiteral("KP"),
                                                      c.firmware)}))
            << c.firmware;
        const QString note = local.note.dataString.text();
        EXPECT_EQ(local.cfgLevel, c.level) << c.firmware;
        EXPECT_EQ(note, profile.defaultDataString(c.level)) << c.firmware;
        EXPECT_EQ(note.contains(QStringLiteral("\r\nJ,")), c.level == 6) << c.firmware;
        EXPECT_EQ(note.contains(QStringLiteral("\r\nI,0,\r\n")), c.level == 5) << c.firmware;
        // The main window is shown first, because Qt reports a child window as not visible while
        // its parent is hidden.
        main.show();
        j5w::frmSys8 sys(main);
        sys.show();
        // The second peak/valley option reads "Daily" only for firmware 8201. 8204 is also level 5
        // but reads "Hourly".
        EXPECT_EQ(sys.optPV[1]->text(), QString::fromLatin1(c.pvCaption)) << c.firmware;
        // The frDLS frame is shown at level 6 and hidden at level 5.
        EXPECT_EQ(sys.frDLS->isVisible(), c.level == 6) << c.firmware;
        sys.butExit()->click();
    }
}

TEST_F(LineWindows, SystemWindowOfTheSingleChannel)
{
    ASSERT_TRUE(start(4202, LineProfile::j4w(), QStringLiteral("KP")));
    {
        j5w::frmSys8 sys(*window);
        sys.show();
        // On the single-channel line, the title and LTC frames are hidden, and only the first RTD
        // offset entry is shown.
        EXPECT_FALSE(sys.frTTL->isVisible());
        EXPECT_FALSE(sys.frLTC->isVisible());
        EXPECT_TRUE(sys.txtRTD[0]->isVisible());
        EXPECT_FALSE(sys.txtRTD[1]->isVisible());
        EXPECT_FALSE(sys.txtRTD[2]->isVisible());
        // The offset reaches the line's own list line.
        sys.txtRTD[0]->setText(QStringLiteral("1.5"));
        MsgBoxScript::clearRecords();
        sys.butExit()->click();
        // No message on Exit means "1.5" passed the range check.
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
        // The offset is stored in tenths, so 1.5 becomes 15 in G field 6.
        EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 6), 15);
        EXPECT_TRUE(listHas(ctx.note, QString::fromUtf8("RTD OFFSET: 1.5 °C")));
        EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 1), 1) << "the title code stays";
    }
}

TEST_F(LineWindows, SystemWindowOfTheTitledThirdChannel)
{
    ASSERT_TRUE(start(8205, LineProfile::j8w(), QStringLiteral("KP/NVB")));
    j5w::frmSys8 sys(*window);
    sys.show();
    // On J8W the title frame is captioned for channel 3, and every title option is shown.
    EXPECT_EQ(sys.frTTL->title(), QStringLiteral("Channel 3 Titles"));
    for (QRadioButton* option : sys.optTTL)
        EXPECT_TRUE(option->isVisible());
    EXPECT_TRUE(sys.optAUTO[0]->isVisible());
    sys.optAUTO[1]->setChecked(true);
    sys.optTTL[2]->setChecked(true);
    sys.butExit()->click();
    // Auto delay on writes 1 to H field 1. The third title option writes code 2 to G field 1,
    // replacing the default code 1, and the list names it AMBNT.
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("H,"), 1), 1);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 1), 2);
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("AUTO DELAY: ON")));
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("CHANNEL 3 TITLE: AMBNT (AMBIENT TEMPERATURE)")));
}

TEST_F(LineWindows, AlarmEditorRefusesASourceAgainstTheChannelThreeTitle)
{
    ASSERT_TRUE(start(8205, LineProfile::j8w(), QStringLiteral("KP/NVB")));
    // The editor opens on the alarm that the list and messages call alarm 9. It is reached through
    // ctlAlarm, which is null when no editor is open.
    window->mnualm(8)->trigger();
    j5w::frmAlarm* editor = window->ctlAlarm() ? window->ctlAlarm()->window() : nullptr;
    ASSERT_TRUE(editor);
    // The default setpoint is shown with one decimal.
    EXPECT_EQ(editor->setpoint->text(), QStringLiteral("105.0"));
    // Channel 3 titled Main Tank: Main Tank offered, Ambient and Bottom Oil not.
    EXPECT_TRUE(editor->ch->button(j5w::SrcMainTank)->isVisible());
    EXPECT_FALSE(editor->ch->button(j5w::SrcAmbient)->isVisible());
    EXPECT_FALSE(editor->ch->button(j5w::SrcBottomOil)->isVisible());
    editor->ch->button(j5w::SrcMainTank)->click();
    editor->cr->button(j5w::EqFans)->click();
    editor->butApply()->click();
    // Applying writes 20 to D field 6, and the list names the source.
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("D,"), 6), 20);
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("ALARM 9 SOURCE: MAIN TANK")));

    // The title changed afterwards: Main Tank chosen again against it is refused on Apply,
    // nothing written.
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("2"), 1);
    // Fluid is applied first, so choosing Main Tank afterwards is a change against the new title.
    editor->ch->button(j5w::SrcFluid)->click();
    editor->butApply()->click();
    editor->ch->button(j5w::SrcMainTank)->click();
    editor->setpoint->setText(QStringLiteral("99.0"));
    // The snapshot is taken after the Fluid apply, so only the refused apply is measured.
    const QString before = data();
    MsgBoxScript::clearRecords();
    editor->butApply()->click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("Alarm 9 source doesn't match Channel 3 title. Use another setting.\r\n"));
    EXPECT_EQ(data(), before);
}

// A J-line alarm editor opened on an alarm whose source its own rules refuse (J8W: channel 3
// titled Ambient, alarm 1 on Main Tank; JVW QY: channel 2 off, alarm 2 on channel 2), as a file
// holds it: Done clicked, Escape and the close box each close the editor with no change, ask
// nothing and write nothing.
TEST_F(LineWindows, AlarmEditorOverASourceItsRulesRefuseClosesWithoutAChange)
{
    // gField/gValue set the channel title code in the G record. cField/wordA set the C record word
    // that places the alarm's source. item is the mnualm index of the alarm opened.
    struct Case
    {
        const char* name;
        int firmware;
        LineProfile (*profile)();
        const char* model;
        int item;
        int gField, gValue, cField, wordA;
    } cases[] = {
        {"J8W", 8205, &LineProfile::j8w, "KP/NVB", 1, 1, 2, 1, 87},
        {"JVW", 10201, &LineProfile::jvw, "QY", 2, 2, 0, 5, 8},
    };
    // The three ways an editor can be closed, each tried on the same refused source.
    enum class Way { Done, Escape, CloseBox };
    for (const Case& c : cases) {
        ASSERT_TRUE(start(c.firmware, c.profile(), QString::fromLatin1(c.model))) << c.name;
        setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QString::number(c.gValue), c.gField);
        setSys(ctx.note.dataString, 6, QStringLiteral("C,"), QString::number(c.wordA), c.cField);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("refused-source.txt"));
        // The edited data is saved to a file and reopened, so the editor meets the source as an
        // opened file holds it, not as a live edit.
        ASSERT_TRUE(writeNoteFile(path, c.firmware, window->profile().modelType, data(), ctx.note.settingList.text()));
        ASSERT_TRUE(window->document().openNoteFile(path)) << c.name;
        // Opening the file must keep both hand-set values; otherwise the case would not test a
        // refused source.
        ASSERT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), c.gField), c.gValue) << c.name;
        ASSERT_EQ(getSys(ctx.note.dataString, QStringLiteral("C,"), c.cField), c.wordA) << c.name;
        const QString before = data();
        for (Way way : {Way::Done, Way::Escape, Way::CloseBox}) {
            const std::string trace = std::string(c.name) + " way " + std::to_string(int(way));
            window->mnualm(c.item)->trigger();
            // QPointer turns null if closing deletes the editor, so the later checks never touch a
            // freed window.
            QPointer<j5w::frmAlarm> editor = window->ctlAlarm() ? window->ctlAlarm()->window() : nullptr;
            ASSERT_TRUE(editor) << trace;
            // Mouse and key events are sent only after the editor is on screen.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(editor)) << trace;
            MsgBoxScript::clearRecords();
            switch (way) {
            case Way::Done: QTest::mouseClick(editor->butExit(), Qt::LeftButton); break;
            case Way::Escape: QTest::keyClick(editor, Qt::Key_Escape); break;
            case Way::CloseBox: editor->close(); break;
            }
            // Any message at all fails the check, and the last message is printed to show which
            // one appeared.
            EXPECT_TRUE(MsgBoxScript::records().isEmpty())
                << trace << ": " << qPrintable(MsgBoxScript::lastRecord().message);
            // After each way, the main window must hold no editor, so the next trigger opens a
            // fresh one.
            EXPECT_EQ(window->ctlAlarm(), nullptr) << trace << ": the editor is let go";
            EXPECT_TRUE(!editor || !editor->isVisible()) << trace;
            EXPECT_EQ(data(), before) << trace;
            // Queued events from the close run before the next way starts.
            QCoreApplication::processEvents();
        }
        // This case's window is released before the next case starts another line.
        window.reset();
    }
}

// J4WCFG0204's alarm editor refuses text that is no number on Apply, clicked with the mouse,
// and says so, as every entry does; nothing is written.
TEST_F(LineWindows, J4wAlarmEditorSaysTextIsNotANumber)
{
    ASSERT_TRUE(start(4202, LineProfile::j4w(), QStringLiteral("KP")));
    window->mnualm(1)->trigger();
    j5w::frmAlarm* editor = window->ctlAlarm() ? window->ctlAlarm()->window() : nullptr;
    ASSERT_TRUE(editor);
    const QString before = data();
    // Each case is the entry to type into, the keys typed, and the single message expected on
    // Apply.
    const struct
    {
        QLineEdit* box;
        const char* typed;
        const char* message;
    } cases[] = {
        {editor->setpoint, "abc", "Alarm 1 setpoint (abc) is not a number. Use a value between -40 °C and 250 °C.\r\n"},
        {editor->ahys, "abc", "Alarm 1 hysteresis (abc) is not a number. Use a value between 1 °C and 20 °C.\r\n"},
        {editor->setpoint, "300", "Alarm 1 setpoint out of range. Use a value between -40 °C and 250 °C.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The entry's text is saved and restored after each case, so each case changes only its
        // own entry.
        const QString kept = c.box->text();
        c.box->setFocus();
        // Select-all followed by typing replaces the entry's text through key events, the way a
        // user would type.
        c.box->selectAll();
        QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
        MsgBoxScript::clearRecords();
        // Apply is pressed with a real mouse click, not a programmatic click().
        QTest::mouseClick(editor->butApply(), Qt::LeftButton);
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        // The messages are compared as std::string so a mismatch prints both texts.
        EXPECT_EQ(MsgBoxScript::lastRecord().message.toStdString(), std::string(c.message));
        EXPECT_EQ(data(), before);
        c.box->setText(kept);
    }
}

// Each line's retransmit editor, system window and transformer window as a user works them:
// typed into an entry and applied with a mouse click on Apply, text that is no number is
// called so and a number beyond the range is out of range, and neither is written; a number
// within the range is written.
TEST_F(LineWindows, TypedEntriesOfEveryLineSayWhatIsWrongWithThem)
{
    // Each line has its firmware, profile, model, and the list prefix for its first RTD offset.
    // J4W's prefix has no RTD number.
    const struct
    {
        int firmware;
        LineProfile profile;
        const char* model;
        const char* offsetLine;   // the list line of the first RTD offset
    } lines[] = {
        {5205, LineProfile::j5w(), "KPZ", "RTD 1 OFFSET: "},
        {8205, LineProfile::j8w(), "KP/NVB", "RTD 1 OFFSET: "},
        {4202, LineProfile::j4w(), "KP", "RTD OFFSET: "},
    };
    // A UTF-8 helper for texts that hold ° and µ.
    const auto utf = [](const char* s) { return QString::fromUtf8(s); };
    // Gives expectTypedCases a way to read the data string, so it can check that a refused entry
    // left it as it was.
    const auto document = [this] { return data(); };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.model);
        // Each line gets a new files-only start, and each must come up at level 6.
        ASSERT_TRUE(start(line.firmware, line.profile, QString::fromLatin1(line.model)));
        ASSERT_EQ(ctx.cfgLevel, 6);

        window->mnurtx(1)->trigger();
        j5w::frmRtx* rtx = window->ctlRtx() ? window->ctlRtx()->window() : nullptr;
        ASSERT_TRUE(rtx);
        // The full scale temperature is given in °C on every line.
        ASSERT_EQ(rtx->lblFullT->text(), utf("°C"));
        // Each typedCases call gives the not-a-number message with %1 standing for the typed text,
        // an out-of-range value and its message, and an in-range value that must be written.
        expectTypedCases(rtx->Full_T, rtx->butApply(),
                         typedCases(utf("RTX 1 full scale temperature setting (%1) is not a number. Use a value between "
                                        "-40 °C and 250 °C.\r\n"),
                                    QStringLiteral("250.1"),
                                    utf("RTX 1 full scale temperature setting out of range. Use a value between -40 °C "
                                        "and 250 °C.\r\n"),
                                    QStringLiteral("175.5")),
                         document);
        // 175.5 °C is stored in tenths as 1755 in E field 5. The list shows it after two spaces.
        EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("E,"), 5), 1755);
        EXPECT_TRUE(listHas(ctx.note, utf("RTX 1 FULL REFERENCE:  175.5 °C")));
        rtx->lstTitle()->hidePopup();
        // The zero scale current is stored as typed, with no scaling. -1 is below the 0 µA floor,
        // and 3000 is written to E field 2 as 3000.
        expectTypedCases(rtx->Zero_I, rtx->butApply(),
                         typedCases(utf("RTX 1 zero scale setting (%1) is not a number. Use a value between 0 µA and RTX "
                                        "full scale setting (MAX: 24000 µA).\r\n"),
                                    QStringLiteral("-1"),
                                    utf("RTX 1 zero scale setting out of range. Use a value between 0 µA and RTX full "
                                        "scale setting (MAX: 24000 µA).\r\n"),
                                    QStringLiteral("3000")),
                         document);
        EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("E,"), 2), 3000);
        rtx->lstTitle()->hidePopup();
        // Exit releases the retransmit editor, so ctlRtx is null afterwards.
        QTest::mouseClick(rtx->butExit(), Qt::LeftButton);
        EXPECT_FALSE(window->ctlRtx());

        {
            j5w::frmSys8 sys(*window);
            sys.show();
            expectTypedCases(sys.txtRTD[0], sys.butApply(),
                             typedCases(utf("RTD 1 offset value (%1) is not a number. Use a value between -25.0 to 25.0°C.\r\n"),
                                        QStringLiteral("25.1"),
                                        utf("RTD 1 offset value out of range. Use a value between -25.0 to 25.0°C.\r\n"),
                                        QStringLiteral("-12.5")),
                             document);
            // -12.5 °C is stored in tenths as -125 in G field 6, and the list line uses the line's
            // own prefix.
            EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 6), -125);
            EXPECT_TRUE(listHas(ctx.note, QString::fromLatin1(line.offsetLine) + utf("-12.5 °C")));
        }
        {
            j5w::frmTrans trans(*window);
            trans.show();
            expectTypedCases(trans.txtFLC, trans.butApply(),
                             typedCases(QStringLiteral("Fluid capacity value (%1) is not a number. Use a value between 500 to "
                                                       "50000 GAL.\r\n"),
                                        QStringLiteral("400"),
                                        QStringLiteral("Fluid capacity value out of range. Use a value between 500 to 50000 "
                                                       "GAL.\r\n"),
                                        QStringLiteral("6000")),
                             document);
            // Fluid capacity is stored in gallons with no scaling. 400 is below the 500 floor, and
            // 6000 is written as 6000.
            EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("F,"), 2), 6000);
            EXPECT_TRUE(listHas(ctx.note, QStringLiteral("FLUID CAPACITY: 6000 GAL")));
        }
    }
}

// A plain test with no fixture: each program is run on its own and must refuse to run without a
// settings string.
TEST(LinePrograms, RefuseToRunWithoutTheSettingsString)
{
    const struct
    {
        const char* program;
        const char* title;
    } programs[] = {
        {KRV_J8W_PROGRAM, "Stelmarin KP-NVB Configuration"},
        {KRV_J4W_PROGRAM, "Stelmarin KP Configuration"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.title);
        // The program path is converted with fromLocal8Bit.
        expectRefusalWithoutSettings(QString::fromLocal8Bit(p.program), QString::fromLatin1(p.title));
    }
}
