// The main window's report and its file: the report shown with "Change" in red and the
// reminder of the values still to be set, Save As, and opening the saved file in a fresh
// window.
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/report/ConfigReport.h"
#include "common/report/tests/ReportViewChecks.h"
#include "common/services/TextFiles.h"
#include "common/text/Latin1.h"
#include "common/report/tests/ReportTestSupport.h"
#include "configurator/tests/SdiTestSupport.h"
#include "common/testsupport/TestFiles.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextEdit>

using namespace sdi;

namespace {

const QString kTitle = QStringLiteral(" - Stelmarin Configuration");
const QString kReminderHead = QStringLiteral("Required parameters: \r\n");

using DocumentTest = SdiTest;

TEST_F(DocumentTest, RetrieveSaveAndOpenInAFreshWindowGiveTheSameRecordAndReport)
{
    startSim();
    // A configured unit rather than a fresh one, with a calibrated retransmit output.
    ASSERT_TRUE(sim.unit().setRecord(withItems(sim.unit().record(QLatin1Char('C')), QStringLiteral("C,2,3,4099,855,15,20,30,0,9,135169,42,5,0,0,0,"))));
    ASSERT_TRUE(sim.unit().setRecord(withItems(sim.unit().record(QLatin1Char('D')), QStringLiteral("D,2,2,145,0,4,83,0,"))));
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("U,Yard 5 transformer,")));
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("M,1,2,1.012500,0.999750,")));
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("P,1234,")));

    frmSDI& a = makeWindow();
    ASSERT_TRUE(a.Form_Load(tcpSettings(sim.tcpPort())));
    ASSERT_TRUE(waitIdle(a));
    ASSERT_EQ(a.context().globalCfg.notes, QStringLiteral("Yard 5 transformer"));
    a.mnuOpt[3]->trigger();   // "Save Calibration Tables on file"
    ASSERT_TRUE(a.mnuOpt[3]->isChecked());
    ASSERT_TRUE(a.reportChanged);

    const QString path = dir.filePath(QStringLiteral("yard 5.txt"));
    dialogPaths = QStringList{path};
    a.mnuFile[3]->trigger();   // Save As
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_FALSE(a.reportChanged);
    EXPECT_EQ(a.txtFileName(), path);
    EXPECT_EQ(a.windowTitle(), path + kTitle);
    EXPECT_EQ(a.recentFilePath(1), path);
    EXPECT_TRUE(a.mnuFileRecent[0]->isVisible());
    // The file is the report as shown, Latin-1 with CR LF.
    const QByteArray bytes = fileBytes(path);
    EXPECT_EQ(bytes, latin1Bytes(a.reportText() + QStringLiteral("\r\n")));
    EXPECT_TRUE(bytes.contains("\r\nCFG = M,"));
    EXPECT_TRUE(bytes.contains("\r\nTXT = 1.1\r\nVER = 02.02\r\n"));

    // A fresh files-only window of the same model lists the file and opens it.
    frmSDI& b = makeWindow();
    ASSERT_TRUE(b.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    b.mnuOpt[3]->trigger();
    ASSERT_EQ(b.recentFilePath(1), path);
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::No);   // not saving b's untitled report first
    b.mnuFileRecent[1]->trigger();
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("Do you want to save the file before opening a new one?")});
    EXPECT_EQ(b.txtFileName(), path);
    EXPECT_EQ(b.windowTitle(), path + kTitle);
    EXPECT_FALSE(b.reportChanged);

    EXPECT_EQ(b.reportText(), a.reportText());
    EXPECT_EQ(b.missingParameters(), a.missingParameters());
    const CfgRecord& opened = b.context().globalCfg;
    EXPECT_TRUE(opened == reporttest::asCarriedByItsFile(a.context().globalCfg, opened));
    EXPECT_NE(opened.rtx[1].calibrated, 0);
    EXPECT_EQ(opened.userPassword, 0);
}

// Every line of the report, its red marks and the machine part's last line included, can be
// reached with the keys and the scroll bars: files only, after a retrieve, after an Open.
TEST_F(DocumentTest, ReportCanBeScrolledToItsLastLineInEveryMode)
{
    const auto expectReachable = [](frmSDI& w, const char* mode) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ASSERT_FALSE(findChangeMarks(w.txtUser->toPlainText()).isEmpty());
        reportview::expectWholeDocumentReachable(*w.txtUser);
        reportview::expectEndAndHomeKeys(*w.txtUser);
    };

    frmSDI& filesOnly = makeWindow();
    ASSERT_TRUE(filesOnly.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    expectReachable(filesOnly, "files only");

    startSim();
    frmSDI& unit = makeWindow();
    ASSERT_TRUE(unit.Form_Load(tcpSettings(sim.tcpPort())));
    ASSERT_TRUE(waitIdle(unit));
    expectReachable(unit, "after a retrieve");

    const QString path = dir.filePath(QStringLiteral("unit.txt"));
    dialogPaths = QStringList{path};
    ASSERT_TRUE(unit.fileSave(true));
    dialogPaths = QStringList{path};
    ASSERT_TRUE(filesOnly.fileOpen());
    expectReachable(filesOnly, "after an Open");
}

TEST_F(DocumentTest, ChangeIsRedAndTheReminderCanBeStopped)
{
    MsgBoxScript::push(MsgBoxResult::No);   // "Stop reporting"
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    const QString missing = w.missingParameters();
    ASSERT_FALSE(missing.isEmpty());
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    const MsgBoxRecord reminder = MsgBoxScript::records().first();
    EXPECT_EQ(reminder.message, kReminderHead + missing
                                    + QStringLiteral("\r\nKeep reporting required parameters?\r\n"
                                                     "Note: You may enable this report any time at the <Options> menu."));
    EXPECT_EQ(reminder.buttons, (QStringList{"Keep reporting", "Stop reporting"}));
    EXPECT_EQ(reminder.title, QStringLiteral("Stelmarin Configuration"));
    EXPECT_FALSE(w.mnuOpt[0]->isChecked());

    // Every "Change" of the report is red, the text around it is not.
    const QString shown = w.txtUser->toPlainText();
    const QList<int> marks = findChangeMarks(shown);
    ASSERT_FALSE(marks.isEmpty());
    QTextCursor cursor(w.txtUser->document());
    for (int at : marks) {
        cursor.setPosition(at + 1);
        EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 0, 0)) << at;
    }
    cursor.setPosition(marks.first());
    EXPECT_NE(cursor.charFormat().foreground().color(), QColor(255, 0, 0));

    // With the reminder stopped, rebuilding asks nothing; switched on again, it asks.
    w.updateText(true);
    EXPECT_EQ(MsgBoxScript::records().size(), 1);
    w.mnuOpt[0]->trigger();
    w.updateText(false);
    EXPECT_EQ(MsgBoxScript::records().size(), 1);
    w.updateText(true);
    EXPECT_EQ(MsgBoxScript::records().size(), 2);
}

// Reset Defaults starts an untitled document. Open with every box on its default answer
// ("save first": Yes) then asks where to save instead of writing the defaults over the file
// that was open.
TEST_F(DocumentTest, ResetDefaultsThenOpenNeverWritesOverTheOpenedFile)
{
    const QString first = dir.filePath(QStringLiteral("first.txt"));
    const QString second = dir.filePath(QStringLiteral("second.txt"));
    const QString defaults = dir.filePath(QStringLiteral("defaults.txt"));
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    for (const QString& path : {second, first}) {
        w.context().globalCfg.notes = QFileInfo(path).baseName();
        w.updateText(false);
        dialogPaths = QStringList{path};
        ASSERT_TRUE(w.fileSave(true));
    }
    dialogPaths = QStringList{first};
    ASSERT_TRUE(w.fileOpen());
    ASSERT_EQ(w.txtFileName(), first);
    const QByteArray kept = fileBytes(first);

    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Yes);   // restore the defaults
    w.mnuFile[0]->trigger();
    EXPECT_TRUE(w.context().globalCfg.notes.isEmpty());
    EXPECT_EQ(w.txtFileName(), QStringLiteral("Untitled"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Untitled") + kTitle);
    ASSERT_TRUE(w.reportChanged);

    // The save dialog cancelled: nothing written, nothing opened.
    dialogsShown = 0;
    w.mnuFile[1]->trigger();
    EXPECT_EQ(boxMessages().value(1), QStringLiteral("Do you want to save the current file before opening a new one?"));
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(fileBytes(first), kept);
    EXPECT_EQ(w.txtFileName(), QStringLiteral("Untitled"));

    // Answered: the defaults go to the file named, then the other file opens.
    dialogPaths = QStringList{defaults, second};
    w.mnuFile[1]->trigger();
    EXPECT_EQ(w.txtFileName(), second);
    EXPECT_EQ(w.context().globalCfg.notes, QStringLiteral("second"));
    EXPECT_EQ(fileBytes(first), kept);
    EXPECT_TRUE(QFile::exists(defaults));
}

// A file of a newer program and a picture renamed to ".txt": each is refused with its own
// message and the window stays as it was.
TEST_F(DocumentTest, ARefusedFileLeavesTheWindowAsItWas)
{
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    const QString newer = dir.filePath(QStringLiteral("newer.txt"));
    const QString picture = dir.filePath(QStringLiteral("picture.txt"));
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    w.context().globalCfg.notes = QStringLiteral("kept");
    w.updateText(false);
    dialogPaths = QStringList{good};
    ASSERT_TRUE(w.fileSave(false));
    QByteArray text = fileBytes(good);
    text.replace("VER = 02.02", "VER = 02.03");
    ASSERT_TRUE(saveBytesFile(newer, text));
    ASSERT_TRUE(saveBytesFile(picture, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20)));

    const CfgRecord before = w.context().globalCfg;
    const QString report = w.reportText();
    const QStringList recent = w.recentFiles().entries();
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {newer, QStringLiteral("Version of Configuration File is not compatible. Operation cannot be completed.\r\n"
                               "Select correct firmware version from Launch Pad!")},
        {picture, QStringLiteral("The file is not a Stelmarin Configuration File: ") + picture
                      + QStringLiteral("\r\nOperation cannot be completed.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        MsgBoxScript::clearRecords();
        dialogPaths = QStringList{c.path};
        EXPECT_FALSE(w.fileOpen());
        EXPECT_EQ(boxMessages(), QStringList{c.message});
        EXPECT_TRUE(w.context().globalCfg == before);
        EXPECT_EQ(w.txtFileName(), good);
        EXPECT_EQ(w.windowTitle(), good + kTitle);
        EXPECT_EQ(w.recentFilePath(1), good);
        EXPECT_EQ(w.recentFiles().entries(), recent);
        RecentFiles stored;
        stored.load();
        EXPECT_EQ(stored.entries(), recent);
        EXPECT_EQ(w.reportText(), report);
        EXPECT_FALSE(w.reportChanged);
    }
}

} // namespace
