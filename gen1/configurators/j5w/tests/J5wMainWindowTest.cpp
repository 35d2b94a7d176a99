// J5WCFG0204's main window: start-up, defaults, menus, Reset Defaults and its files.
#include "common/testsupport/FileDialogAnswers.h"
#include "common/testsupport/ProgramRun.h"
#include "common/testsupport/TestFiles.h"
#include "gen1/common/DataStringFile.h"
#include "gen1/configurators/j5w/frmSys8.h"
#include "tests/J5wHost.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace j5wtest;


// Adds nothing to Host, so each test gets a fresh Gen1Context and TestFolders, MsgBoxScript active
// from SetUp, and a TearDown that destroys the window before it resets the scripted boxes.
class J5wMain : public Host
{
};

// start() with its defaults loads firmware 5205, the J5W profile and model KPZ from a settings
// string that names neither port nor host, so the four communication actions are expected to be
// present but disabled.
TEST_F(J5wMain, FilesOnlyStart)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stelmarin KP-Z Configuration - Untitled"));
    // The ASSERT on each action comes first, so a missing action stops the test before isEnabled()
    // is called on a null pointer.
    for (const char* name : {"mnurd", "mnuwd", "mnust", "mnutbl"}) {
        ASSERT_TRUE(window->action(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(window->action(QString::fromLatin1(name))->isEnabled()) << name;
    }
    // Firmware 5205 selects level 6, so the whole data string must equal the profile's level-6
    // default text.
    EXPECT_EQ(ctx.cfgLevel, 6);
    EXPECT_EQ(data(), LineProfile::j5w().dataString6);
    // listHas matches whole lines only: the text must sit between two CR LF pairs or open the
    // list, so a setting that is only the prefix of a longer line does not count.
    for (const char* line :
         {"CHANNEL 2 TITLE: AMBNT (AMBIENT TEMPERATURE)", "DISPLAY CONSERVER: OFF", "PEAK/VALLEY EVENT: CONTINUOUS",
          "DAY LIGHT SAVING: ENABLED", "SCALE RANGE: 200 °C", "RTD 1 OFFSET: 0.0 °C", "SETBACK START DATE: 01/01",
          "ALARM TIME DAILY LENGTH: 00:00", "FLUID CAPACITY: 5000 GAL", "P RATING: 20.00 MVA", "HIGH RES: 1.00 OHM",
          "ON GRADIENT: 20.0 °C", "CORE WEIGHT: 5.00 T", "ALARM 1: ENABLED", "ALARM 1 SET POINT: 70 °C"})
        EXPECT_TRUE(listHas(ctx.note, QString::fromUtf8(line))) << line;
    // A freshly loaded document is unchanged, which is why the Exit below has nothing to ask.
    EXPECT_FALSE(window->document().changed());
    EXPECT_EQ(window->mn1, -1);
    EXPECT_EQ(ctx.terminal->tag(), QStringLiteral("Stelmarin KP-Z Configuration"));
    EXPECT_TRUE(ctx.commLink.logRx && ctx.commLink.logTx);

    // Exit asks nothing.
    MsgBoxScript::clearRecords();
    // The records are cleared just before Exit, so any box it raised would be counted; an
    // unchanged document must unload with no record at all.
    window->action(QStringLiteral("mnuFileExit"))->trigger();
    EXPECT_TRUE(window->isUnloaded());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

// menuTexts turns separators into "-", so the expected lists carry separators as "-" entries and
// hold them to their exact positions.
TEST_F(J5wMain, MenusSitBetweenSearchAndForm)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(menuTexts(window->menuBar()->actions()),
              (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&Search"),
                           QStringLiteral("&Communication"), QStringLiteral("Stelmarin &Parameters"),
                           QStringLiteral("For&m"), QStringLiteral("&About")}));
    auto* comm = window->findChild<QMenu*>(QStringLiteral("mnuComm"));
    ASSERT_TRUE(comm);
    EXPECT_EQ(menuTexts(comm->actions()), (QStringList{QStringLiteral("&Retrieve Data"), QStringLiteral("&Send Data"),
                                                       QStringLiteral("&Set Time"), QStringLiteral("RTD &Table Calibration ")}));
    // The last Communication action is RTD Table Calibration, and its submenu is expected to hold
    // exactly the two table items.
    EXPECT_EQ(menuTexts(comm->actions().last()->menu()->actions()),
              (QStringList{QStringLiteral("&Table 1"), QStringLiteral("&Table 2")}));
    auto* pars = window->findChild<QMenu*>(QStringLiteral("mnuPars"));
    ASSERT_TRUE(pars);
    // The Parameters menu is expected as three window items, a separator, the alarm items, a
    // separator and three retransmits; the expected alarm list has no entry for Alarm 8.
    QStringList expected{QStringLiteral("&Alarm/Retransmit Option"), QStringLiteral("&System"), QStringLiteral("&Transformer"),
                         QStringLiteral("-")};
    for (const char* alarm : {"Alarm 1", "Alarm 2", "Alarm 3", "Alarm 4", "Alarm 5", "Alarm 6", "Alarm 7 (AUX)", "Alarm 9",
                              "Alarm 10", "Alarm 11", "Alarm 12"})
        expected << QString::fromLatin1(alarm);
    expected << QStringLiteral("-") << QStringLiteral("Retransmit 1") << QStringLiteral("Retransmit 2")
             << QStringLiteral("Retransmit 3");
    EXPECT_EQ(menuTexts(pars->actions()), expected);
    // isVisible() is true here only because start() has shown the window.
    EXPECT_TRUE(window->mnupspa1()->isVisible());
    EXPECT_TRUE(window->mnurtx(3)->isVisible());
}

// Each case loads its own stack Gen1Context and frmSDI files-only, so nothing carries over between
// cases. The level does not rise with the firmware number: 5204 gives level 5 while 5202 gives
// level 6.
TEST_F(J5wMain, FirmwareChoosesTheLevel)
{
    struct Case
    {
        int firmware, level;
        const char* pvCaption;
    } cases[] = {{5204, 5, "Hourly"}, {5201, 5, "Daily"}, {5202, 6, "Hourly"}, {5205, 6, "Hourly"}};
    for (const Case& c : cases) {
        Gen1Context unit;
        j5w::frmSDI main(unit, LineProfile::j5w());
        ASSERT_TRUE(main.Form_Load({QStringLiteral("J5WCFG0204"), filesOnlySettings(5, QStringLiteral("KPZ"), c.firmware)}));
        const QString text = unit.note.dataString.text();
        EXPECT_EQ(unit.cfgLevel, c.level) << c.firmware;
        EXPECT_EQ(text, LineProfile::j5w().defaultDataString(c.level)) << c.firmware;
        // Only the level-6 default data string holds a J record.
        EXPECT_EQ(text.contains(QStringLiteral("J,")), c.level == 6);
        // A frmSys8 built on the loaded window shows the Peak/Valley caption and the two frames of
        // its level; isVisibleTo is used because the dialog itself is never shown.
        j5w::frmSys8 sys(main);
        EXPECT_EQ(sys.optPV[1]->text(), QString::fromLatin1(c.pvCaption)) << c.firmware;
        EXPECT_EQ(sys.frSBK->isVisibleTo(&sys), c.level == 6);
        EXPECT_EQ(sys.frDLS->isVisibleTo(&sys), c.level == 6);
        if (c.firmware == 5201) {
            sys.optPV[1]->setChecked(true);
            sys.butApply_Click();
            EXPECT_EQ(getSys(unit.note.dataString, QStringLiteral("I,"), 1), 1);
            EXPECT_TRUE(listHas(unit.note, QStringLiteral("PEAK/VALLEY EVENT: DAILY")));
            EXPECT_FALSE(unit.note.dataString.text().contains(QStringLiteral("J,")));
        }
    }
}

TEST_F(J5wMain, ResetDefaultsReplacesTheDocumentAndRunsTheWindows)
{
    ASSERT_TRUE(start());
    // The default list is captured before the edits, so the reset can be compared against the text
    // the load produced.
    const QString defaultList = ctx.note.settingList.text();
    // Two records and a list line are changed and an alarm item is hidden, so the check below has
    // a changed document and a menu state that File New must undo.
    setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QStringLiteral("-513"), 1);
    setSys(ctx.note.dataString, 6, QStringLiteral("F,"), QStringLiteral("7000"), 2);
    setText(ctx.note.settingList, QStringLiteral("FLUID CAPACITY: "), QStringLiteral("7000 GAL"));
    window->mnualm(9)->setVisible(false);
    ASSERT_TRUE(window->document().changed());

    // File New has to restore the level-6 defaults, set savedCopy equal to the new data so
    // changed() is false, show the hidden alarm item again and give an Untitled caption.
    window->action(QStringLiteral("mnuFileNew"))->trigger();
    EXPECT_EQ(data(), LineProfile::j5w().dataString6);
    EXPECT_EQ(ctx.note.savedCopy, data());
    // The silent pass ran over the new list: its lines are in their normal form.
    EXPECT_EQ(ctx.note.settingList.text(), defaultList);
    EXPECT_TRUE(window->mnualm(9)->isVisible());
    EXPECT_FALSE(window->document().changed());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stelmarin KP-Z Configuration - Untitled"));
}

// Reset Defaults starts an untitled document (the line's code path for J5W, J8W, J4W and
// JVW): Open with the default answers ("save first": Yes) asks where to save instead of
// writing the defaults over the file that was open.
TEST_F(J5wMain, ResetDefaultsThenOpenNeverWritesOverTheOpenedFile)
{
    // Saving and then opening the path makes that path the document's file, and kept holds its
    // bytes before the reset.
    ASSERT_TRUE(start());
    setSys(ctx.note.dataString, 6, QStringLiteral("F,"), QStringLiteral("7000"), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Unit7.txt"));
    ASSERT_TRUE(window->document().SaveFileAs(path));
    ASSERT_TRUE(window->document().openNoteFile(path));
    const QByteArray kept = fileBytes(path);

    // After File New the document is untitled; the F change afterwards makes it changed, so Open
    // first asks whether to save.
    window->action(QStringLiteral("mnuFileNew"))->trigger();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stelmarin KP-Z Configuration - Untitled"));
    setSys(ctx.note.dataString, 6, QStringLiteral("F,"), QStringLiteral("6000"), 2);
    ASSERT_TRUE(window->document().changed());
    MsgBoxScript::clearRecords();
    {
        // The braces limit the dialog-answering object to the Open trigger. The only dialog it
        // sees is the save dialog, and it cancels that, so nothing opens.
        FileDialogAnswers dialogs;
        window->action(QStringLiteral("mnuFileOpen"))->trigger();
        EXPECT_EQ(dialogs.seen, QStringList{QStringLiteral("save")}) << "the save dialog, cancelled: nothing opens";
    }
    // The single recorded box is the save-first question. The unchanged file bytes show that the
    // defaults were never written over the file opened earlier.
    EXPECT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(fileBytes(path), kept);
}

TEST_F(J5wMain, SavedDocumentOpensTheSameInAFreshProgram)
{
    // A G field and a list line are edited so the saved file differs from the defaults, which
    // makes the round trip meaningful.
    ASSERT_TRUE(start());
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("3"), 1);
    setText(ctx.note.settingList, QStringLiteral("CHANNEL 2 TITLE: "), QStringLiteral("BOTTO (BOTTOM OIL TEMPERATURE)"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Unit7.txt"));
    ASSERT_TRUE(window->document().SaveFileAs(path));
    const QString savedData = data();
    const QString savedList = ctx.note.settingList.text();

    // A second window on its own fresh context, loaded like the first, must read the file back to
    // identical data and list, stay unchanged and put the path in its caption.
    Gen1Context fresh;
    j5w::frmSDI second(fresh, LineProfile::j5w());
    ASSERT_TRUE(second.Form_Load({QStringLiteral("J5WCFG0204"), filesOnlySettings(5, QStringLiteral("KPZ"), 5205)}));
    ASSERT_TRUE(second.document().openNoteFile(path));
    EXPECT_EQ(fresh.note.dataString.text(), savedData);
    EXPECT_EQ(fresh.note.settingList.text(), savedList);
    EXPECT_FALSE(second.document().changed());
    EXPECT_EQ(second.windowTitle(), QStringLiteral("Stelmarin KP-Z Configuration - ") + path);

    // A J8W file is refused with the library's message and changes nothing.
    const QString j8Path = dir.filePath(QStringLiteral("j8w.txt"));
    // A J8W file written for firmware 8205, model type 8, must be refused; expectFileRefused
    // requires one box of exactly seven CR LF lines and compares only the lines given.
    ASSERT_TRUE(writeNoteFile(j8Path, 8205, 8, LineProfile::j8w().dataString6, LineProfile::j8w().settingList6));
    expectFileRefused(second.document(), j8Path,
                      {QStringLiteral("This configuration file is not compatible with your Stelmarin KPZ."),
                       QStringLiteral("It was created for an Stelmarin KP/NVB model, running firmware."),
                       QStringLiteral("J8WSYS0205 or J8WSYS0305.")});
    EXPECT_EQ(fresh.note.dataString.text(), savedData);

    // A level-5 file of the line is another level's file, not a damaged one of this level.
    const QString levelFive = dir.filePath(QStringLiteral("level5.txt"));
    // A J5W level-5 file (firmware 5204, model type 5) gets the same not-compatible box, with only
    // its first two lines compared, and the opened data stays as it was.
    ASSERT_TRUE(writeNoteFile(levelFive, 5204, 5, LineProfile::j5w().dataString5, LineProfile::j5w().settingList5));
    expectFileRefused(second.document(), levelFive,
                      {QStringLiteral("This configuration file is not compatible with your Stelmarin KPZ."),
                       QStringLiteral("It was created for an Stelmarin KPZ model, running firmware.")});
    EXPECT_EQ(fresh.note.dataString.text(), savedData);
}

TEST(J5wProgram, RefusesToRunWithoutTheSettingsString)
{
    // Runs the built program named by KRV_J5W_PROGRAM and expects its refusal under the program's
    // title when no settings string is passed.
    expectRefusalWithoutSettings(QStringLiteral(KRV_J5W_PROGRAM), QStringLiteral("Stelmarin KP-Z Configuration"));
}

// Each line's program starts only for its own line's units: started for another line's
// firmware or model type it would refuse the very files it saves, so the start ends with one
// critical box naming the unit (the program as the launch pad runs it, and each line in
// process).
TEST(J5wProgram, AnotherLinesUnitEndsTheStart)
{
    // Refused starts are still normal exits with code 0: the refusal is one critical box whose
    // message starts with this prefix followed by the unit's firmware and model.
    const QString refusal = QStringLiteral("This program does not serve the unit its settings name: ");
    const ProgramRun run =
        runProgram(QStringLiteral(KRV_J5W_PROGRAM), {QStringLiteral("USTD, 5,1,KPZ with PYRX, 8211, 2,0.9,00, 0,9600,N,8,1,,0,")});
    ASSERT_TRUE(run.finished) << qPrintable(run.errorOutput);
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.errorOutput);
    ASSERT_EQ(run.boxes.size(), 1);
    EXPECT_TRUE(run.boxes.first().message.startsWith(refusal + QStringLiteral("firmware 8211, model KPZ.\r\n")))
        << qPrintable(run.boxes.first().message);
    EXPECT_EQ(run.boxes.first().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(run.boxes.first().title, QStringLiteral("Stelmarin KP-Z Configuration"));

    // Each case pairs a line's profile with a unit of another line's model type or firmware, for
    // example the J5W profile with model type 4 and firmware 4202.
    const struct
    {
        LineProfile profile;
        int modelType;
        const char* model;
        int firmware;
    } cases[] = {
        {LineProfile::j5w(), 4, "KP", 4202},  {LineProfile::j5w(), 4, "KP", 5205},
        {LineProfile::j8w(), 5, "KPZ", 5205}, {LineProfile::j4w(), 8, "KP/NVB", 8205},
        {LineProfile::jvw(), 5, "KPZ", 10201}, {LineProfile::jvw(), 9, "QY", 8211},
    };
    // These are plain TESTs with no Host fixture, so the scripted boxes are reset and activated
    // here and reset again at the end.
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    for (const auto& c : cases) {
        const std::string name = c.profile.programName.toStdString() + " " + std::to_string(c.firmware);
        MsgBoxScript::clearRecords();
        Gen1Context ctx;
        j5w::frmSDI window(ctx, c.profile);
        const QString model = QString::fromLatin1(c.model);
        // Form_Load must return false and record exactly one box naming the firmware and model,
        // titled with that profile's programTitle.
        EXPECT_FALSE(window.Form_Load({c.profile.programName, filesOnlySettings(c.modelType, model, c.firmware)})) << name;
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << name;
        EXPECT_TRUE(MsgBoxScript::lastRecord().message.startsWith(
            refusal + QStringLiteral("firmware %1, model %2.\r\n").arg(c.firmware).arg(model)))
            << name;
        EXPECT_EQ(MsgBoxScript::lastRecord().title, c.profile.programTitle) << name;
    }
    MsgBoxScript::reset();
}

// Each line's program, started files-only, opens its own file; a file of its line that holds a
// short record, a record of another letter or a setting list cut short, or that has lost its
// separator, is refused with a box naming why, and nothing of the document changes.
TEST(J5wLineFiles, DamagedOrForeignFilesChangeNothing)
{
    struct Line
    {
        const char* name;
        LineProfile profile;
        int firmware;
        const char* model;
    };
    const Line lines[] = {
        {"J5W level 6", LineProfile::j5w(), 5205, "KPZ"}, {"J5W level 5", LineProfile::j5w(), 5201, "KPZ"},
        {"J8W", LineProfile::j8w(), 8205, "KP/NVB"},      {"J4W", LineProfile::j4w(), 4202, "KP"},
        {"JVW QY", LineProfile::jvw(), 10201, "QY"},
    };
    // Each damage applied to the line's own data string and setting list.
    struct Damage
    {
        const char* name;
        std::function<void(QString& data, QString& list)> apply;
        QString named;   // what the box says after its first line
    };
    // lineOf returns where "X," first starts and the record's length up to, not including, its CR
    // LF: for "...\r\nG,3,\r\n" it gives G's position and 4.
    const auto lineOf = [](const QString& data, QChar letter) {
        const qsizetype at = data.indexOf(QString(letter) + QLatin1Char(','));
        return std::pair{at, data.indexOf(QStringLiteral("\r\n"), at) - at};
    };
    // shortRecord replaces the whole record with letter + ",0,", leaving one field, which is why
    // the G message reads "has 1 field".
    const auto shortRecord = [lineOf](QChar letter) {
        return [letter, lineOf](QString& data, QString&) {
            const auto [at, length] = lineOf(data, letter);
            data.replace(at, length, QString(letter) + QStringLiteral(",0,"));
        };
    };
    const QString cannot = QStringLiteral("This configuration file cannot be opened.\r\n");
    const Damage damages[] = {
        // The I record of the other level's layout: one field less at level 6 (the J5W level-6
        // file whose I is "I,0,"), one more at level 5.
        {"I of the other level",
         [lineOf](QString& data, QString&) {
             const auto [at, length] = lineOf(data, QLatin1Char('I'));
             if (data.mid(at, length).count(QLatin1Char(',')) == 2)
                 data.insert(at + length, QStringLiteral("0,"));
             else
                 data.remove(at + length - 2, 2);
         },
         cannot + QStringLiteral("The I record \"I,0")},
        {"short G", shortRecord(QLatin1Char('G')), cannot + QStringLiteral("The G record \"G,0,\" has 1 field where")},
        // Files of the line's records that no level of it reads: not another model's files.
        {"W without its field",
         [lineOf](QString& data, QString&) {
             const auto [at, length] = lineOf(data, QLatin1Char('W'));
             data.replace(at, length, QStringLiteral("W,"));
         },
         cannot + QStringLiteral("The W record \"W,\" has 0 fields where this program reads 1.")},
        {"I of three fields without J",
         [lineOf](QString& data, QString&) {
             if (const auto [at, length] = lineOf(data, QLatin1Char('J')); at >= 0)
                 data.remove(at, length + 2);
             const auto [at, length] = lineOf(data, QLatin1Char('I'));
             data.replace(at, length, QStringLiteral("I,0,0,0,"));
         },
         cannot + QStringLiteral("The I record \"I,0,0,0,\" has 3 fields where this program reads ")},
        {"calibration point", [](QString& data, QString&) { data += QStringLiteral("Z,0,1,-900,\r\n"); },
         cannot + QStringLiteral("The Z record \"Z,0,1,-900,\" is not one this program reads.")},
        {"clock", [](QString& data, QString&) { data.prepend(QStringLiteral("S,2013,7,10,8,50,5,\r\n")); },
         cannot + QStringLiteral("The S record \"S,2013,7,10,8,50,5,\" is not one this program reads.")},
        {"list cut short", [](QString&, QString& list) { list.chop(QStringLiteral("END\r\n").size() + 4); },
         cannot + QStringLiteral("Its setting list ends before its \"END\" line: the file is cut short.")},
        {"text after END", [](QString&, QString& list) { list += QStringLiteral("\r\nALARM 1: ENABLED"); },
         cannot + QStringLiteral("Its setting list has text after its \"END\" line.")},
        {"a field that is no whole number",
         [lineOf](QString& data, QString&) {
             const auto [at, length] = lineOf(data, QLatin1Char('W'));
             data.replace(at, length, QStringLiteral("W,abc,"));
         },
         cannot + QStringLiteral("The W record \"W,abc,\" has field 1 \"abc\", which is not a number this program "
                                 "reads (one from -2147483648 to 4294967295 at its start, and no capital letter).")},
        {"no records", [](QString& data, QString& list) { data.clear(), list.clear(); },
         cannot + QStringLiteral("It holds no records before its separator byte.")},
    };
    // Every file below is written into one temporary directory and rewritten on each pass.
    QTemporaryDir dir;
    TestFolders folders;
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    for (const Line& line : lines) {
        Gen1Context ctx;
        const int modelType = line.profile.modelType;
        j5w::frmSDI window(ctx, line.profile);
        // Each line loads files-only, and its default data, list and caption become the baseline
        // that every refusal below must leave untouched.
        ASSERT_TRUE(window.Form_Load({line.profile.programName,
                                      filesOnlySettings(modelType, QString::fromLatin1(line.model), line.firmware)}));
        const QString data = ctx.note.dataString.text();
        const QString list = ctx.note.settingList.text();
        const QString caption = window.windowTitle();
        const QString own = dir.filePath(QStringLiteral("own.txt"));
        // The line's own undamaged file must open without any box; setUntitled afterwards returns
        // the caption to the captured one the checks compare against.
        ASSERT_TRUE(writeNoteFile(own, line.firmware, modelType, data, list));
        MsgBoxScript::clearRecords();
        EXPECT_TRUE(window.document().openNoteFile(own)) << line.name;
        EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << line.name;
        window.document().setUntitled();

        for (const Damage& damage : damages) {
            // Fresh copies are taken for each damage so that every damage starts from the
            // undamaged text.
            QString badData = data, badList = list;
            damage.apply(badData, badList);
            const QString path = dir.filePath(QStringLiteral("bad.txt"));
            ASSERT_TRUE(writeNoteFile(path, line.firmware, modelType, badData, badList));
            MsgBoxScript::clearRecords();
            // An I record longer than the line's layout is read, the fields after it kept as
            // they came and named; the file is then refused only for what else it lacks.
            const auto iFields = [lineOf](const QString& d) {
                const auto [at, length] = lineOf(d, QLatin1Char('I'));
                return d.mid(at, length).count(QLatin1Char(','));
            };
            // When a damage lengthens I, the open may succeed with a box naming the extra fields
            // or may fail. After a success the own file is reopened and untitled so the next
            // damage starts from the baseline; continue then skips the strict refusal checks.
            if (iFields(badData) > iFields(data)) {
                const bool opened = window.document().openNoteFile(path);
                ASSERT_FALSE(MsgBoxScript::records().isEmpty());
                if (opened) {
                    EXPECT_TRUE(MsgBoxScript::lastRecord().message.contains(QStringLiteral("The I record holds ")))
                        << MsgBoxScript::lastRecord().message.toStdString();
                    EXPECT_TRUE(MsgBoxScript::lastRecord().message.contains(QStringLiteral(" after its layout of ")))
                        << MsgBoxScript::lastRecord().message.toStdString();
                    window.document().openNoteFile(own);
                    window.document().setUntitled();
                } else {
                    EXPECT_EQ(ctx.note.dataString.text(), data) << line.name << ", " << damage.name;
                }
                continue;
            }
            // Every other damage must be refused with exactly one box that starts with its named
            // text, and leave data, list and caption as they were.
            EXPECT_FALSE(window.document().openNoteFile(path)) << line.name << ", " << damage.name;
            ASSERT_EQ(MsgBoxScript::records().size(), 1) << line.name << ", " << damage.name;
            EXPECT_TRUE(MsgBoxScript::lastRecord().message.startsWith(damage.named))
                << line.name << ", " << damage.name << ": " << MsgBoxScript::lastRecord().message.toStdString();
            // IconMask keeps only the icon bits, so other flag bits in the record do not affect
            // the comparison with Critical.
            EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
            EXPECT_EQ(ctx.note.dataString.text(), data) << line.name << ", " << damage.name;
            EXPECT_EQ(ctx.note.settingList.text(), list) << line.name << ", " << damage.name;
            EXPECT_EQ(window.windowTitle(), caption) << line.name << ", " << damage.name;
        }

        // The file of the line without its separator byte.
        const QString noSeparator = dir.filePath(QStringLiteral("nosep.txt"));
        QByteArray bytes;
        {
            QFile f(own);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        // The first byte of value 249 in the saved file is taken as the separator; ASSERT_GT
        // requires it to exist and not to be the first byte before it is removed.
        const qsizetype sep = bytes.indexOf(char(249));
        ASSERT_GT(sep, 0) << line.name;
        bytes.remove(sep, 1);
        {
            QFile f(noSeparator);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        MsgBoxScript::clearRecords();
        EXPECT_FALSE(window.document().openNoteFile(noSeparator)) << line.name;
        // The whole message is compared here, not just its prefix, so no model name may appear in
        // it.
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << line.name << ": no longer ignored without a word";
        // The FK line's model type is read from its separator: without one no model is named.
        EXPECT_EQ(MsgBoxScript::lastRecord().message,
                  cannot + QStringLiteral("It has no separator byte between its data string and its setting list: it is "
                                          "damaged or cut short."))
            << line.name;
        EXPECT_EQ(ctx.note.dataString.text(), data) << line.name;

        // An empty file and noise are no configuration files, of no model.
        const QString other = dir.filePath(QStringLiteral("other.txt"));
        // The explicit length 12 keeps the embedded zero byte in the QByteArray; the expected box
        // shows control bytes as <27> and <7>.
        const struct { const char* name; QByteArray bytes; QString box; } others[] = {
            {"0 bytes", QByteArray(), cannot + QStringLiteral("The file is empty.")},
            {"noise", QByteArray("\x1b[2J\x07\xfa\x00\xf9W,\r\n", 12),
             cannot + QStringLiteral("It is not a configuration file: its first line \"<27>[2J<7>\" is neither a record "
                                     "nor a key line.")},
        };
        for (const auto& o : others) {
            {
                QFile f(other);
                // Truncate makes the file hold only the bytes of the current case after each
                // rewrite.
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(o.bytes);
            }
            MsgBoxScript::clearRecords();
            EXPECT_FALSE(window.document().openNoteFile(other)) << line.name << ", " << o.name;
            ASSERT_EQ(MsgBoxScript::records().size(), 1) << line.name << ", " << o.name;
            EXPECT_EQ(MsgBoxScript::lastRecord().message, o.box) << line.name << ", " << o.name;
            EXPECT_EQ(ctx.note.dataString.text(), data) << line.name << ", " << o.name;
            EXPECT_EQ(window.windowTitle(), caption) << line.name << ", " << o.name;
        }
    }
    // The final reset keeps recorded boxes and the active state from reaching later tests.
    MsgBoxScript::reset();
}
