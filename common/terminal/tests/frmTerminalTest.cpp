/*
 * Tests the terminal window frmTerminal. Link traffic is fed through its three add methods, and
 * the checks look at its log, its text view and colours, the controls option and the hex, buffer
 * and length-limit boxes. Other tests cover listen mode, where a timer runs only while the window
 * is shown and mirrors the link settings, and the Ctrl+T shortcut. On unload the log is written as
 * an RTF capture into the month's log folder and handed to the splicer; each way that can fail is
 * tested too. The fixture points the program folder at the suite, collects error boxes in
 * g_errorBoxes and empties the log folder before each test. A derived fixture drives control mode
 * over TCP loopback to a simulated unit.
 */
#include "common/terminal/frmTerminal.h"

#include "common/controls/entry/Latin1Input.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/link/CommLink.h"
#include "common/platform/AppIdentity.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/services/PumpWait.h"
#include "common/terminal/Rtf.h"
#include "common/terminal/TerminalCapture.h"
#include "common/terminal/TerminalColours.h"
#include "common/terminal/TerminalShortcut.h"
#include "common/testsupport/TestFiles.h"
#include "common/text/Latin1.h"
#include "unitsim/SimUnitThread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The first line shows whole seconds, so the 900 ms part does not appear in kHeader.
const QDateTime kNow(QDate(2013, 7, 4), QTime(12, 41, 18, 900));
const QString kHeader = QStringLiteral("LOG DATE: 07-04-2013 12:41:18\n");

// Every box the error handler would show, instead of showing it.
QStringList g_errorBoxes;

class TerminalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_errorBoxes.clear();
        // Error boxes are recorded here instead of being shown, so tests can count them and read
        // their text.
        setErrorBoxPresenter([](const QString&, const QString& text) { g_errorBoxes << text; });
        // LogSplice's installation, so the terminal finds it and both share one log folder.
        overrideProgramFolder(qEnvironmentVariable("KRV_SUITE_DIR") + QStringLiteral("/Applications"));
        // File names are appended straight onto this path throughout, as in the removals below.
        m_logFolder = getPathLog();
        // A splicer an earlier test started may still be at work on its capture: let it end
        // before the folder is cleared, so it writes nothing into this test's folder.
        pumpWait(10000, [this] {
            return QDir(m_logFolder).entryList({QStringLiteral("*.trm"), QStringLiteral("*.use")}, QDir::Files).isEmpty();
        });
        // Then removes every file, so each test starts with an empty log folder.
        for (const QString& name : QDir(m_logFolder).entryList(QDir::Files))
            QFile::remove(m_logFolder + name);
    }
    void TearDown() override
    {
        // Restores the real program folder and box presenter, so they do not leak into tests
        // outside this fixture.
        overrideProgramFolder(QString());
        setErrorBoxPresenter({});
    }

    // The fixed clock fixes the first line and the capture names. The tag appears in the window
    // title ("Monitor Utility Terminal -> Listen Mode") and in the log names ("07 - Monitor
    // Utility.log").
    std::unique_ptr<frmTerminal> makeTerminal(CommLink& link, const QString& tag = QStringLiteral("Monitor Utility"))
    {
        auto terminal = std::make_unique<frmTerminal>(link);
        terminal->setClock([] { return kNow; });
        terminal->setTag(tag);
        return terminal;
    }

    // The document's text with line breaks as '\n', which is how the log keeps them.
    static QString shown(const frmTerminal& terminal) { return terminal.txtTerm->toPlainText(); }

    // Document positions match log positions here, because the view's plain text equals the log
    // text.
    static QColor shownColourAt(const frmTerminal& terminal, int position)
    {
        QTextCursor cursor(terminal.txtTerm->document());
        cursor.setPosition(position + 1);   // the format of the character before the cursor
        return cursor.charFormat().foreground().color();
    }

    QString m_logFolder;
    // The link each terminal watches; the control-mode fixture points it at the simulated unit.
    CommLink m_link;
};

TEST_F(TerminalTest, LinkTrafficIsFormattedAndColoured)
{
    auto terminal = makeTerminal(m_link);
    terminal->show();
    // As the colour checks below show, blue pieces take the sent colour, black the received colour
    // and red the connection colour.
    terminal->addTerminalData(QStringLiteral(":01QDDV,502,\r"), kCommColourBlue);
    terminal->addTerminalData(QStringLiteral(":01AV,1,"), kCommColourBlack);
    terminal->addTerminalData(QStringLiteral("\x07\r"), kCommColourBlack);
    // The LF joins the CR held from the previous piece, and the backspace removes the 't' of
    // "next".
    terminal->addTerminalData(QStringLiteral("\nnext\b"), kCommColourBlack);
    // Control text has no markers: its CR LF is a single newline.
    terminal->addTerminalControl(QStringLiteral(" OPEN!\r\n"), kCommColourRed);

    const QString expected = kHeader + QStringLiteral(":01QDDV,502,<CR>\n:01AV,1,<7><CR><LF>\nnex OPEN!\n");
    EXPECT_EQ(terminal->log().text(), expected);
    EXPECT_EQ(shown(*terminal), expected) << "the window shows the log as it is";
    EXPECT_EQ(shownColourAt(*terminal, 0), headerTextColour());
    EXPECT_EQ(shownColourAt(*terminal, kHeader.size()), sentTextColour());
    EXPECT_EQ(shownColourAt(*terminal, expected.indexOf(QLatin1String(":01AV"))), receivedTextColour());
    EXPECT_EQ(shownColourAt(*terminal, expected.indexOf(QLatin1String("OPEN"))), connectionTextColour());

    // Without "Display <Controls>", and in hex.
    terminal->butClear->click();
    EXPECT_TRUE(shown(*terminal).isEmpty());
    // chkCR is the "Display <Controls>" box. Unchecked, the bell appears raw and the CR becomes a
    // plain line break.
    terminal->chkCR->setChecked(false);
    terminal->addTerminalData(QStringLiteral("A\x07\rB"), kCommColourBlack);
    // The log was cleared, so this first addition writes a fresh first line.
    EXPECT_EQ(terminal->log().text(), kHeader + QStringLiteral("A\x07\nB"));
    // Hex sent data goes on a line of its own.
    terminal->chkHex->setChecked(true);
    terminal->addTerminalData(QStringLiteral(":0"), kCommColourBlue);
    EXPECT_EQ(shown(*terminal), kHeader + QStringLiteral("A\x07\nB\n3A 30 \n"));
}

TEST_F(TerminalTest, BufferViewAndPasswordMask)
{
    auto terminal = makeTerminal(m_link);
    terminal->show();
    // The buffer line holds only the latest piece. The mask keeps its state across the two calls,
    // so the password begun in the first call is still hidden.
    terminal->addTerminalImediate(QStringLiteral(":01AP,"), kCommColourBlack);
    terminal->addTerminalImediate(QStringLiteral("4321,612,\r"), kCommColourBlack);
    // The CR shows as a trailing space in the buffer line.
    EXPECT_EQ(terminal->txtImediate->text(), QStringLiteral("****,****, "));
    // Buffer pieces reach the log only while chkBuffer is checked.
    EXPECT_TRUE(terminal->log().isEmpty()) << "the buffer view alone does not log";

    // Checked, buffer pieces also go to the log, formatted like data, so the CR shows as <CR>.
    terminal->chkBuffer->setChecked(true);
    terminal->addTerminalImediate(QStringLiteral(":01AP,4321,612,\r"), kCommColourBlack);
    EXPECT_EQ(terminal->txtImediate->text(), QStringLiteral(":01AP,****,****, "));
    EXPECT_EQ(terminal->log().text(), kHeader + QStringLiteral(":01AP,****,****,<CR>"));
    // The data path is masked as well: the password never reaches the view.
    terminal->addTerminalData(QStringLiteral("\n:01AP,4321,612,\r"), kCommColourBlack);
    EXPECT_FALSE(shown(*terminal).contains(QLatin1String("4321")));
    // An empty piece leaves the buffer line showing the previous text.
    terminal->addTerminalImediate(QString(), kCommColourBlue);
    EXPECT_EQ(terminal->txtImediate->text(), QStringLiteral(":01AP,****,****, ")) << "an empty text changes nothing";
}

TEST_F(TerminalTest, LengthLimitBoxAndTrimming)
{
    auto terminal = makeTerminal(m_link);
    terminal->show();
    terminal->txtMax->selectAll();
    // Typing alone does not apply the limit; it stays at the minimum of 1000.
    QTest::keyClicks(terminal->txtMax, QStringLiteral("500"));
    EXPECT_EQ(terminal->log().maxLength(), 1000);
    // Return applies the value: 500 is raised to 1000, and the box then shows the limit in force.
    QTest::keyClick(terminal->txtMax, Qt::Key_Return);
    EXPECT_EQ(terminal->txtMax->text(), QStringLiteral("1000"));

    for (int i = 0; i < 40; ++i)
        terminal->addTerminalControl(QStringLiteral("line %1 of the connection log\r\n").arg(i, 2), kCommColourRed);
    EXPECT_LE(terminal->log().length(), 1000 + 200);
    EXPECT_TRUE(terminal->log().text().startsWith(kHeader + QStringLiteral("Maximum Log length reached.")));
    EXPECT_EQ(shown(*terminal), terminal->log().text());
    // The notice starts right after the first line and takes the header colour.
    EXPECT_EQ(shownColourAt(*terminal, kHeader.size()), headerTextColour());
}

TEST_F(TerminalTest, ListenModeMirrorsTheLinkSettingsWhileShown)
{
    auto terminal = makeTerminal(m_link);
    // Serial settings are put on the link before the terminal is shown.
    m_link.tcpMode = false;
    m_link.serialPort().setPortNumber(3);
    m_link.serialPort().setSettingsText(QStringLiteral("19200,E,7,1"));
    // Hidden, the terminal wakes nobody: no mirror timer, the boxes as they were.
    pumpWait(300);
    EXPECT_FALSE(terminal->tmrMon.isActive());
    EXPECT_NE(terminal->txtSettings->text(), QStringLiteral("19200,E,7,1"));
    // Shown, it shows the link at once and follows it.
    terminal->show();
    EXPECT_TRUE(terminal->tmrMon.isActive());
    EXPECT_EQ(terminal->txtSettings->text(), QStringLiteral("19200,E,7,1"));
    EXPECT_EQ(terminal->lstCommPort->currentText(), QStringLiteral("COM3"));
    EXPECT_FALSE(terminal->lstCommPort->isEnabled());
    EXPECT_EQ(terminal->windowTitle(), QStringLiteral("Monitor Utility Terminal -> Listen Mode"));

    m_link.tcpMode = true;
    m_link.socket().setHost(QStringLiteral("10.0.0.7"));
    m_link.socket().setPort(10001);
    // A change to TCP is picked up by the timer within 5 seconds.
    ASSERT_TRUE(pumpWait(5000, [&] { return terminal->txtSettings->text() == QLatin1String("10.0.0.7:10001"); }));
    EXPECT_EQ(terminal->lstCommPort->currentText(), QStringLiteral("TCP/IP"));

    // Hidden again, and in control mode even when shown, the timer rests.
    terminal->hide();
    EXPECT_FALSE(terminal->tmrMon.isActive());
    terminal->show();
    EXPECT_TRUE(terminal->tmrMon.isActive());
    // Control mode stops the mirroring even while shown; leaving it restarts the timer.
    terminal->setControlMode(true);
    EXPECT_FALSE(terminal->tmrMon.isActive());
    terminal->setControlMode(false);
    EXPECT_TRUE(terminal->tmrMon.isActive());
}

TEST_F(TerminalTest, CtrlTShowsAndHides)
{
    QMainWindow main;
    auto terminal = makeTerminal(m_link);
    // The default action toggles the terminal from the main window.
    installTerminalShortcut(&main, terminal.get());
    main.show();
    main.activateWindow();
    // The window must be active so the key event reaches its shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    QTest::keyClick(&main, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(terminal->isVisible());
    EXPECT_EQ(terminal->windowTitle(), QStringLiteral("Monitor Utility Terminal -> Listen Mode"));
    QTest::keyClick(&main, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(terminal->isVisible());

    // Shows the terminal again, then activates it so the shortcut is tried from inside it.
    terminal->toggleShown();
    terminal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(terminal.get()));
    QTest::keyClick(terminal->txtSend, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(terminal->isVisible()) << "Ctrl+T inside the terminal hides it";
    terminal->toggleShown();
    // Exit hides the window; the object still exists for the next Ctrl+T.
    terminal->butExit->click();
    EXPECT_FALSE(terminal->isVisible());
}

TEST_F(TerminalTest, CtrlTThatOnlyShowsNeverHides)
{
    QMainWindow main;
    auto terminal = makeTerminal(m_link);
    // With the Show action, pressing again leaves the terminal shown.
    installTerminalShortcut(&main, terminal.get(), TerminalShortcutAction::Show);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    for (int press = 0; press < 2; ++press) {
        QTest::keyClick(&main, Qt::Key_T, Qt::ControlModifier);
        EXPECT_TRUE(terminal->isVisible()) << press;
        // The main window is activated again each time, so the next press reaches its shortcut and
        // not the terminal.
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    EXPECT_EQ(terminal->windowTitle(), QStringLiteral("Monitor Utility Terminal -> Listen Mode"));
}

TEST_F(TerminalTest, NoCaptureWithoutLogOrWhenNotSaved)
{
    {
        auto terminal = makeTerminal(m_link);
        // Unloading with an empty log writes no capture and starts no splicer.
        terminal->unload();
        EXPECT_TRUE(terminal->capturePath().isEmpty());
        EXPECT_FALSE(terminal->splicerStarted());
    }
    {
        auto terminal = makeTerminal(m_link);
        terminal->addTerminalData(QStringLiteral("data"), kCommColourBlack);
        // Unchecking Save Log skips the capture even when there is data.
        terminal->cbSaveLog->setChecked(false);
        terminal->unload();
        EXPECT_TRUE(terminal->capturePath().isEmpty());
        EXPECT_FALSE(terminal->splicerStarted());
    }
    // Neither case left any file in the log folder.
    EXPECT_TRUE(QDir(m_logFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(TerminalTest, CaptureIsSplicedIntoTheMonthsLogWithItsColours)
{
    // The month's log is named from the clock's month and the tag.
    const QString logPath = m_logFolder + QStringLiteral("07 - Monitor Utility.log");
    RichRuns expected;
    // Two runs, each spliced into the same month's log, which must end up holding both.
    for (int run = 0; run < 2; ++run) {
        auto terminal = makeTerminal(m_link);
        terminal->addTerminalControl(QStringLiteral("12:41:18, Opening COM3 -> 9600,N,8,1... OPEN!\r\n"), kCommColourRed);
        terminal->addTerminalData(QStringLiteral(":01QDDV,502,\r"), kCommColourBlue);
        // Braces and backslash must be escaped in RTF, and a character above 127 needs its own
        // encoding, so the round trip tests all three.
        terminal->addTerminalData(QStringLiteral(":01AV,{run %1}\\\xb0\r\n").arg(run), kCommColourBlack);
        const RichRuns runs = terminal->log().runs();
        expected.insert(expected.end(), runs.begin(), runs.end());
        terminal->unload();

        // With the fixed clock the capture's name is fixed too.
        EXPECT_EQ(terminal->capturePath(), m_logFolder + QStringLiteral("07 - Monitor Utility.45678.90.trm"));
        QFile capture(terminal->capturePath());
        // The splicer may already have taken the capture, so its content is checked only when it
        // can still be opened.
        if (capture.open(QIODevice::ReadOnly)) {
            // LogSplice may already have taken it; when not, it holds the log as shown.
            const auto doc = readRtf(capture.readAll());
            ASSERT_TRUE(doc);
            EXPECT_EQ(doc->runs, runs);
            capture.close();
        }
        ASSERT_TRUE(terminal->splicerStarted());
        // The splicer removes the capture once it has taken it into the month's log; up to 60
        // seconds are allowed.
        ASSERT_TRUE(pumpWait(60000, [&] { return !QFileInfo::exists(terminal->capturePath()); }))
            << "LogSplice takes the capture";
    }
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const auto doc = readRtf(log.readAll());
    ASSERT_TRUE(doc);
    // The month's log holds both runs in order, compared after normalizedRuns.
    EXPECT_EQ(doc->runs, normalizedRuns(expected));
    EXPECT_TRUE(g_errorBoxes.isEmpty()) << g_errorBoxes.join(QLatin1Char('\n')).toStdString();
}

// The log folder is shared by every program and user: a link someone left at the capture's
// name is passed by, not written through.
TEST_F(TerminalTest, CaptureIsNeverWrittenThroughALinkAtItsName)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("planted.rtf"));
    const QString planted = m_logFolder + QStringLiteral("07 - Monitor Utility.45678.90.trm");
    // A symbolic link at the name the first capture would take, pointing into another folder.
    ASSERT_TRUE(QFile::link(target, planted));

    auto terminal = makeTerminal(m_link);
    terminal->addTerminalData(QStringLiteral(":01AV,20202,2,\r\n"), kCommColourBlack);
    const RichRuns runs = terminal->log().runs();
    terminal->unload();

    // The capture passes the linked name by and takes the next one.
    EXPECT_EQ(terminal->capturePath(), m_logFolder + QStringLiteral("07 - Monitor Utility.45678.91.trm"));
    EXPECT_FALSE(QFileInfo::exists(target)) << "nothing made where the link leads";
    // Nothing at all, hidden or system entries included, was made in the folder the link points
    // to.
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFileInfo(planted).isSymLink()) << "the link is left as it was";
    ASSERT_TRUE(terminal->splicerStarted());
    ASSERT_TRUE(pumpWait(60000, [&] { return !QFileInfo::exists(terminal->capturePath()); }));
    QFile log(m_logFolder + QStringLiteral("07 - Monitor Utility.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const auto doc = readRtf(log.readAll());
    ASSERT_TRUE(doc);
    // The capture written under the other name is still spliced in.
    EXPECT_EQ(doc->runs, normalizedRuns(runs));
    EXPECT_TRUE(g_errorBoxes.isEmpty()) << g_errorBoxes.join(QLatin1Char('\n')).toStdString();
    // The planted link is removed by hand; the splicer leaves it.
    QFile::remove(planted);
}

// This year's log folder cannot be made (a file holds its name): the terminal says so in one
// box, with where the run's log went (the temporary folder, else lost), and the unload ends.
TEST_F(TerminalTest, LogFolderThatCannotBeMadeIsSaidOnceWithWhereTheCaptureWent)
{
    // Resets the year override even when an assertion ends the test early.
    struct Restore
    {
        ~Restore() { setLogYearOverride(0); }
    } restore;
    // The parent of the log folder, where the year folders are.
    const QString logData = QFileInfo(QDir(m_logFolder).absolutePath()).absolutePath();
    const QString tmp = QDir(getPathTmp()).absolutePath();
    for (const bool tmpBlocked : {false, true}) {
        SCOPED_TRACE(tmpBlocked ? "temporary folder blocked too" : "temporary folder there");
        // Each pass uses a different year, so each has its own blocked name.
        const int year = tmpBlocked ? 2042 : 2041;
        // A file at the year folder's name keeps the folder from being made.
        writeBytes(logData + QStringLiteral("/%1").arg(year), "in the way");
        setLogYearOverride(year);
        if (tmpBlocked) {
            // The second pass also replaces the temporary folder with a file, so the fallback
            // fails too.
            QDir(tmp).removeRecursively();
            writeBytes(tmp, "in the way");
        }
        g_errorBoxes.clear();

        auto terminal = makeTerminal(m_link);
        terminal->addTerminalData(QStringLiteral(":01AV,20202,2,\r\n"), kCommColourBlack);
        const RichRuns runs = terminal->log().runs();
        terminal->unload();

        // A single box holds every message, including the one about the error log.
        ASSERT_EQ(g_errorBoxes.size(), 1) << g_errorBoxes.join(QLatin1Char('\n')).toStdString();
        const QString box = g_errorBoxes.first();
        EXPECT_TRUE(box.contains(QStringLiteral("Procedure: Form_Unload")));
        EXPECT_TRUE(box.contains(QStringLiteral("The log folder cannot be made (") + logData
                                 + QStringLiteral("/%1 is a file, not a folder)").arg(year)))
            << qPrintable(box);
        EXPECT_TRUE(box.contains(QStringLiteral("This message could not be added to the error log")));
        // With no log folder there is nothing for the splicer to take.
        EXPECT_FALSE(terminal->splicerStarted());
        if (tmpBlocked) {
            EXPECT_TRUE(terminal->capturePath().isEmpty());
            EXPECT_TRUE(box.contains(QStringLiteral("it is lost."))) << qPrintable(box);
            QFile::remove(tmp);
        } else {
            // The first pass finds the capture in the temporary folder under its usual name, with
            // the run's runs intact.
            EXPECT_EQ(terminal->capturePath(), tmp + QStringLiteral("/07 - Monitor Utility.45678.90.trm"));
            EXPECT_TRUE(box.contains(QStringLiteral("it is kept in ") + terminal->capturePath())) << qPrintable(box);
            const auto doc = readRtf(fileBytes(terminal->capturePath()));
            ASSERT_TRUE(doc);
            EXPECT_EQ(doc->runs, runs);
            QFile::remove(terminal->capturePath());
        }
        // Removes the blocking file; the next pass uses its own year.
        QFile::remove(logData + QStringLiteral("/%1").arg(year));
    }
}

#ifdef Q_OS_UNIX
// A capture that cannot be written in the log folder (here a file-size limit, which the
// temporary folder meets as well): one box names the capture and why, and says the run's
// log is lost; no temporary file is left in either folder.
TEST_F(TerminalTest, CaptureThatCannotBeWrittenIsSaidLostWhenTheTemporaryFolderFailsToo)
{
    g_errorBoxes.clear();
    auto terminal = makeTerminal(m_link);
    terminal->addTerminalData(QStringLiteral(":01AV,20202,2,\r\n").repeated(40), kCommColourBlack);
    // SIGXFSZ is ignored, so a write past the size limit fails with an error instead of ending the
    // process.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    // A 300-byte file-size limit. The 40 lines of data make a capture larger than that, in either
    // folder.
    limited.rlim_cur = 300;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    terminal->unload();
    // Limits and handler are restored before the assertions, so a failing check cannot leave them
    // in place.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, handler);

    EXPECT_TRUE(terminal->capturePath().isEmpty());
    ASSERT_EQ(g_errorBoxes.size(), 1) << g_errorBoxes.join(QLatin1Char('\n')).toStdString();
    const QString box = g_errorBoxes.first();
    EXPECT_TRUE(box.contains(QStringLiteral("The terminal log cannot be written to ") + m_logFolder
                             + QStringLiteral("07 - Monitor Utility.45678.90.trm (File too large)")))
        << qPrintable(box);
    EXPECT_TRUE(box.contains(QStringLiteral("nor can it be kept in the temporary folder (File too large): it is lost.")))
        << qPrintable(box);
    // No partial capture is left in either folder, hidden files included.
    for (const QString& folder : {m_logFolder, getPathTmp()})
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".trm")).isEmpty())
            << qPrintable(folder);
}
#endif

// A year folder that is a link to another disk: LogSplice takes no capture from there. The
// captures are kept there all the same, and the error log says why, once.
TEST_F(TerminalTest, CapturesOfAYearFolderLinkedElsewhereAreKeptAndSaidSoOnce)
{
    QTemporaryDir elsewhere;
    const QString year = QDir(m_logFolder).absolutePath();
    const QString kept = year + QStringLiteral(".kept");
    // Removes a ".kept" folder left by an earlier run, if it is empty, so the rename can succeed.
    QDir().rmdir(kept);
    // The real year folder is moved aside and a symbolic link to the temporary folder takes its
    // name.
    ASSERT_TRUE(QDir().rename(year, kept));
    ASSERT_TRUE(QFile::link(elsewhere.path(), year));
    // Removes the link and moves the real folder back, even when an assertion ends the test early.
    struct Restore
    {
        QString year, kept;
        ~Restore()
        {
            QFile::remove(year);
            QDir().rename(kept, year);
        }
    } restore{year, kept};

    QStringList captures;
    for (int run = 0; run < 2; ++run) {
        auto terminal = makeTerminal(m_link);
        terminal->addTerminalData(QStringLiteral(":01AV,20202,2,\r\n"), kCommColourBlack);
        terminal->unload();
        // A capture is still written, through the linked folder.
        ASSERT_FALSE(terminal->capturePath().isEmpty());
        // The splicer is not started for captures in a linked year folder.
        EXPECT_FALSE(terminal->splicerStarted());
        captures << QFileInfo(terminal->capturePath()).fileName();
    }
    QStringList there = QDir(elsewhere.path()).entryList({QStringLiteral("*.trm")}, QDir::Files);
    // Both captures, and no other .trm file, are in the folder the link points to.
    EXPECT_EQ(there, captures);
    QFile errors(elsewhere.filePath(QStringLiteral("appErr.log")));
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(errors.readAll());
    // Two unloads, but the reason is written to the error log only once.
    EXPECT_EQ(text.count(QStringLiteral("Procedure: Form_Unload")), 1) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Terminal captures are kept in ") + QDir::toNativeSeparators(m_logFolder)
                              + QStringLiteral(" and not added to the month's log: the folder is a link to ")
                              + QDir::toNativeSeparators(QFileInfo(elsewhere.path()).canonicalFilePath())))
        << qPrintable(text);
    // The reason goes only to the error log: no box is shown.
    EXPECT_TRUE(g_errorBoxes.isEmpty()) << g_errorBoxes.join(QLatin1Char('\n')).toStdString();
}

// A few exchanges as the link shows them: connection lines, a query, a reply whose CR ends
// one piece and whose LF begins the next, a bell, backspaces, a password reply.
struct TerminalPiece
{
    // Selects which of the terminal's three add methods feed calls with the piece.
    enum Kind { Data, Control, Imediate } kind;
    QString text;
    CommColour colour;
};

// Sends the fixed exchange the given number of times. The lone "\r" piece holds a CR before text,
// and "\n\b\bAB" joins an LF to a held CR, then backspaces into the log.
void feed(frmTerminal& terminal, int exchanges)
{
    const TerminalPiece pieces[] = {
        {TerminalPiece::Control, QStringLiteral("12:41:18, Opening TCP/IP -> 127.0.0.1:10001..."), kCommColourRed},
        {TerminalPiece::Control, QStringLiteral(" OPEN!\r\n"), kCommColourRed},
        {TerminalPiece::Data, QStringLiteral("\r"), kCommColourBlue},
        {TerminalPiece::Data, QStringLiteral(":00QDDB,477,\r"), kCommColourBlue},
        {TerminalPiece::Data, QStringLiteral(":00AB,0,3,1,250,2,"), kCommColourBlack},
        {TerminalPiece::Data, QStringLiteral("871,3,12,\x07\r"), kCommColourBlack},
        {TerminalPiece::Data, QStringLiteral("\n\b\bAB"), kCommColourBlack},
        {TerminalPiece::Imediate, QStringLiteral(":00KB,\r"), kCommColourBlue},
        {TerminalPiece::Data, QStringLiteral(":00AP,4321,612,\r"), kCommColourBlack},
        {TerminalPiece::Control, QStringLiteral("\r\n12:41:19, Port Closed.\r\n"), kCommColourRed},
    };
    for (int k = 0; k < exchanges; ++k) {
        for (const TerminalPiece& p : pieces) {
            switch (p.kind) {
            case TerminalPiece::Data: terminal.addTerminalData(p.text, p.colour); break;
            case TerminalPiece::Control: terminal.addTerminalControl(p.text, p.colour); break;
            // Buffer pieces reach the log only while chkBuffer is checked.
            case TerminalPiece::Imediate: terminal.addTerminalImediate(p.text, p.colour); break;
            }
        }
    }
}

TEST_F(TerminalTest, HiddenTerminalLaysNothingOutAndShowsTheSameLogWhenShown)
{
    // One terminal shown all along, one hidden between its showings; both with a small limit
    // so the log is trimmed while hidden, and with the buffer view logged.
    auto shownAllAlong = makeTerminal(m_link);
    CommLink otherLink;
    auto hidden = makeTerminal(otherLink);
    shownAllAlong->show();
    for (frmTerminal* t : {shownAllAlong.get(), hidden.get()}) {
        t->txtMax->setText(QStringLiteral("1000"));
        t->chkBuffer->setChecked(true);
    }
    // Compares the shown text with the log, then the colour of every character except newlines,
    // character by character.
    const auto expectShowsItsLog = [](const frmTerminal& t) {
        const TerminalLog& log = t.log();
        ASSERT_EQ(shown(t), log.text());
        for (int i = 0; i < log.length(); ++i)
            if (log.text().at(i) != QLatin1Char('\n'))
                ASSERT_EQ(shownColourAt(t, i), log.colourAt(i)) << i << " of " << log.text().toStdString();
    };
    // Runs a step on both terminals and requires their logs, text and runs, to stay equal.
    const auto both = [&](const std::function<void(frmTerminal&)>& step) {
        step(*shownAllAlong);
        step(*hidden);
        EXPECT_EQ(hidden->log().text(), shownAllAlong->log().text());
        EXPECT_EQ(hidden->log().runs(), shownAllAlong->log().runs());
    };

    // Nine exchanges exceed the 1000 limit, so the hidden terminal's log is trimmed while nothing
    // is laid out.
    both([](frmTerminal& t) { feed(t, 9); });
    ASSERT_TRUE(shownAllAlong->log().text().contains(QLatin1String("Maximum Log length reached.")));
    EXPECT_TRUE(hidden->txtTerm->document()->isEmpty()) << "nothing laid out while hidden";
    hidden->show();
    // When shown, the hidden terminal lays out its whole log, trims included.
    expectShowsItsLog(*hidden);
    expectShowsItsLog(*shownAllAlong);

    // Shown, it follows the log edit by edit, in hex as well.
    both([](frmTerminal& t) {
        // Hex is turned on and then off between feeds while shown, so the view follows both option
        // changes.
        t.chkHex->setChecked(true);
        feed(t, 3);
        t.chkHex->setChecked(false);
        feed(t, 1);
    });
    expectShowsItsLog(*hidden);
    expectShowsItsLog(*shownAllAlong);

    // Hidden again: the window keeps what it showed until it is shown again.
    hidden->hide();
    const QString before = shown(*hidden);
    both([](frmTerminal& t) { feed(t, 7); });
    // While hidden, the view keeps its last text even though the log goes on changing.
    EXPECT_EQ(shown(*hidden), before);
    hidden->show();
    expectShowsItsLog(*hidden);
    expectShowsItsLog(*shownAllAlong);

    // The captures are the same file: LogSplice is not found, so both stay whole.
    QTemporaryDir noSplicer;
    // A program folder without the splicer, so both captures stay where they were written.
    overrideProgramFolder(noSplicer.path() + QStringLiteral("/Applications"));
    hidden->hide();
    shownAllAlong->unload();
    hidden->unload();
    ASSERT_FALSE(shownAllAlong->capturePath().isEmpty());
    ASSERT_FALSE(hidden->capturePath().isEmpty());
    // Two different file names holding identical bytes.
    ASSERT_NE(shownAllAlong->capturePath(), hidden->capturePath());
    const QByteArray expected = fileBytes(shownAllAlong->capturePath());
    EXPECT_EQ(fileBytes(hidden->capturePath()), expected);
    const auto doc = readRtf(expected);
    ASSERT_TRUE(doc);
    // The capture holds the log's runs, compared after normalizedRuns.
    EXPECT_EQ(doc->runs, normalizedRuns(hidden->log().runs()));
    QFile::remove(shownAllAlong->capturePath());
    QFile::remove(hidden->capturePath());
}

// Control mode over TCP loopback to the simulated unit.
class TerminalControlTest : public TerminalTest
{
protected:
    // Starts the simulated unit on any free TCP port (port 0) and points the link at it, already
    // marked connected.
    void SetUp() override
    {
        TerminalTest::SetUp();
        SimOptions options;
        options.tcpPort = 0;
        QString error;
        ASSERT_TRUE(m_sim.start(options, &error)) << error.toStdString();
        // The unit's record holds the password 4321, which its AP reply later carries.
        ASSERT_TRUE(m_sim.unit().setRecord(QStringLiteral("P,4321,")));
        // A 10 ms comm timer keeps the exchanges quick.
        m_link.commTimer().setInterval(10);
        m_link.tcpMode = true;
        m_link.connected = true;
        // Logging both directions sends the traffic to the terminal.
        m_link.logRx = m_link.logTx = true;
        m_link.unitId = QStringLiteral("01");
        m_link.socket().setHost(QStringLiteral("127.0.0.1"));
        m_link.socket().setPort(m_sim.tcpPort());
    }
    void TearDown() override
    {
        m_link.closeComm();
        m_sim.stop();
        TerminalTest::TearDown();
    }

    static QString frame(const QString& body)
    {
        const QString text = QStringLiteral(":01") + body;
        // Appends the decimal sum of the Latin-1 byte values and a comma; frame("QDDV,") gives
        // ":01QDDV,502,", as the send box shows below.
        return text + QString::number(latin1ByteSum(text)) + QLatin1Char(',');
    }

    // Switches to control mode and waits for the connect.
    static bool takeControl(frmTerminal& terminal)
    {
        terminal.show();
        pumpWait(300);   // the settings box mirrors the link first
        terminal.setControlMode(true);
        // The title ends with "Control Mode" once the link has connected; up to 30 seconds are
        // allowed.
        return pumpWait(30000, [&] { return terminal.windowTitle().endsWith(QLatin1String("Control Mode")); });
    }

    SimUnitThread m_sim;
};

TEST_F(TerminalControlTest, TypedLineGoesToTheUnitAndItsReplyIsShown)
{
    auto terminal = makeTerminal(m_link, QStringLiteral("Configuration Utility"));
    ASSERT_TRUE(takeControl(*terminal));
    EXPECT_EQ(m_link.state, CommOpen);
    // In control mode the terminal keeps the link's timer running.
    EXPECT_TRUE(m_link.keepTimer);
    EXPECT_TRUE(terminal->lblTypeCommands->isEnabled());

    // A typing slip corrected with Backspace is not sent.
    QTest::keyClicks(terminal->txtSend, QStringLiteral(":01QDDX"));
    QTest::keyClick(terminal->txtSend, Qt::Key_Backspace);
    QTest::keyClicks(terminal->txtSend, frame(QStringLiteral("QDDV,")).mid(6));
    QTest::keyClick(terminal->txtSend, Qt::Key_Return);
    // Return sends the typed line and empties it.
    EXPECT_TRUE(terminal->typedLine().isEmpty());
    ASSERT_TRUE(pumpWait(10000, [&] { return shown(*terminal).contains(QLatin1String(":01AV,20202,")); }));
    const QString text = shown(*terminal);
    // The sent line appears with its CR marker and in the sent colour.
    const qsizetype sent = text.indexOf(frame(QStringLiteral("QDDV,")) + QStringLiteral("<CR>"));
    ASSERT_GE(sent, 0) << text.toStdString();
    EXPECT_EQ(shownColourAt(*terminal, int(sent)), sentTextColour());
    EXPECT_EQ(shownColourAt(*terminal, int(text.indexOf(QLatin1String(":01AV,20202,")))), receivedTextColour());
    // The send box keeps each sent line, followed by a newline.
    EXPECT_EQ(terminal->txtSend->toPlainText(), QStringLiteral(":01QDDV,502,\n"));

    // The password reply: masked on the screen, unchanged on the wire.
    QTest::keyClicks(terminal->txtSend, frame(QStringLiteral("QDDP,")));
    QTest::keyClick(terminal->txtSend, Qt::Key_Return);
    ASSERT_TRUE(pumpWait(10000, [&] { return shown(*terminal).contains(QLatin1String(":01AP,****,****,")); }))
        << shown(*terminal).toStdString();
    // The link's receive buffer holds the real password; only the view is masked.
    EXPECT_TRUE(m_link.rxBuffer.contains(QLatin1String(":01AP,4321,"))) << m_link.rxBuffer.toStdString();
    EXPECT_FALSE(shown(*terminal).contains(QLatin1String("4321")));

    // Back to listen mode: the link is closed and typing locked.
    terminal->setControlMode(false);
    EXPECT_EQ(m_link.state, CommClosed);
    EXPECT_FALSE(m_link.keepTimer);
    EXPECT_FALSE(terminal->lblTypeCommands->isEnabled());
    EXPECT_EQ(terminal->windowTitle(), QStringLiteral("Configuration Utility Terminal -> Listen Mode"));
    // In listen mode typed keys are dropped.
    QTest::keyClicks(terminal->txtSend, QStringLiteral("ignored"));
    EXPECT_TRUE(terminal->typedLine().isEmpty());
}

TEST_F(TerminalControlTest, TypedCharacterTheUnitCannotTakeIsRefused)
{
    auto terminal = makeTerminal(m_link, QStringLiteral("Configuration Utility"));
    ASSERT_TRUE(takeControl(*terminal));
    // The script records message boxes instead of showing them.
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    // 0x20AC is above 0xFF, so it is outside Latin-1 and refused with one box; 0xE9 is inside and
    // accepted.
    for (const QChar c : QStringLiteral(":01") + QChar(0x20AC) + QChar(0xE9)) {
        QTest::sendKeyEvent(QTest::Press, terminal->txtSend, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, terminal->txtSend, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    EXPECT_EQ(terminal->typedLine(), QStringLiteral(":01") + QChar(0xE9));
    EXPECT_EQ(terminal->txtSend->toPlainText(), terminal->typedLine());
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    // The box names the refused character's code.
    EXPECT_EQ(MsgBoxScript::lastRecord().message, nonLatin1Message(0x20AC));
    MsgBoxScript::reset();
}

TEST_F(TerminalControlTest, UploadUtilityKeepsItsLinkInListenMode)
{
    auto terminal = makeTerminal(m_link, QStringLiteral("Upload Utility"));
    ASSERT_TRUE(takeControl(*terminal));
    terminal->setControlMode(false);
    // With the Upload Utility tag, leaving control mode keeps the link open.
    EXPECT_EQ(m_link.state, CommOpen);
    EXPECT_TRUE(m_link.socket().isOpen());
}

TEST_F(TerminalControlTest, FailedConnectPutsTheLinkBack)
{
    auto terminal = makeTerminal(m_link);
    ASSERT_TRUE(takeControl(*terminal));
    // The working port, to compare with once the failed attempt is undone.
    const quint16 good = m_sim.tcpPort();

    // A port nobody listens on.
    m_sim.stop();
    // Apply stays disabled until the settings box changes.
    ASSERT_FALSE(terminal->butApply->isEnabled());
    terminal->txtSettings->setText(QStringLiteral("127.0.0.2:1"));
    ASSERT_TRUE(terminal->butApply->isEnabled()) << "a change enables Apply again";
    terminal->butApply->click();
    // The failed connect is reported in the log text, not in a box.
    ASSERT_TRUE(pumpWait(30000, [&] { return shown(*terminal).contains(QLatin1String(" UNAVAILABLE.")); }));
    // A short pause so the link settings are restored before they are checked.
    pumpWait(100);
    // Host, port and the settings box are all back at the working values.
    EXPECT_EQ(m_link.socket().host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(m_link.socket().port(), good);
    EXPECT_EQ(terminal->txtSettings->text(), QStringLiteral("127.0.0.1:%1").arg(good));
    EXPECT_TRUE(terminal->controlMode());
    EXPECT_FALSE(terminal->lblTypeCommands->isEnabled()) << "typing stays locked";
    EXPECT_TRUE(g_errorBoxes.isEmpty()) << "no message box";
}

} // namespace
