// The upload window in process against the simulated unit on a pseudo-terminal mapped as a
// COM port (or on TCP loopback): firmware and command files, the user's Cancel and a close
// during a send, the reboot repair, a firmware file named by the settings, typing, the
// turnaround entry and printing.
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/link/CommFrame.h"
#include "common/platform/AppIdentity.h"
#include "common/platform/EndRequests.h"
#include "common/record/ProgramSettings.h"
#include "common/services/PumpWait.h"
#include "common/terminal/frmTerminal.h"
#include "common/testsupport/ProgramUnderTest.h"
#include "common/testsupport/ScopedEnv.h"
#include "upload/LoaderCommands.h"
#include "upload/PatchFile.h"
#include "upload/frmUpload.h"
#include "upload/testhost/FirmwareFileMaker.h"
#include "upload/testhost/UploadTestHost.h"
#include "upload/tests/SimUploadLog.h"
#include "unitsim/SimUnitThread.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <sys/stat.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr int kGenerousMs = 90000;
const QString kPatch = QStringLiteral("KRVSYS0202_rev2B_20111107_1630_NewFlash.txt");

class UploadWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        // The program's folder is a folder of the test's own, with the suite's logo in it.
        overrideProgramFolder(folder.path());
        const QString suite = qEnvironmentVariable("KRV_SUITE_DIR");
        QFile::copy(suite + QStringLiteral("/Applications/Logo.jpg"), folder.filePath(QStringLiteral("Logo.jpg")));
    }
    void TearDown() override
    {
        if (window) {
            window->tmrLoad.stop();
            window->tmrReboot.stop();
            window->context().link.closeComm();
        }
        window.reset();
        sim.stop();
        comMap.reset();
        MsgBoxScript::reset();
        // A test that ended its program leaves no request for the next one's window.
        EndRequests::forgetRequest();
    }

    // The unit on a pseudo-terminal at 9600 baud mapped as COM5, or on TCP.
    bool startUnit(SimOptions options, bool tcp = false)
    {
        if (tcp) {
            options.tcpPort = 0;
        } else {
            options.ptyPath = dir.filePath(QStringLiteral("com5"));
            options.baud = 9600;
        }
        QString error;
        if (!sim.start(options, &error)) {
            ADD_FAILURE() << qPrintable(error);
            return false;
        }
        if (!tcp)
            comMap = std::make_unique<ComMap>(QStringLiteral("COM5=") + sim.ptyLinkPath());
        return true;
    }
    QString settings(const QString& model, bool tcp = false) const
    {
        if (tcp)
            return QStringLiteral("USTD, 4,0,%1, 20202, 2,1.1,01,0,9600,N,8,1,127.0.0.1,%2,").arg(model).arg(sim.tcpPort());
        return QStringLiteral("USTD, 4,0,%1, 20202, 2,1.1,01, 5,9600,N,8,1,,0,").arg(model);
    }

    // The window loaded with the settings; true once the link is open.
    bool open(const QString& settingsString, UploadOptions options = {})
    {
        if (!load(settingsString, std::move(options)))
            return false;
        return pumpWait(kGenerousMs, [this] { return window->butSend[0]->isEnabled() || window->isUnloaded(); })
            && !window->isUnloaded();
    }
    bool load(const QString& settingsString, UploadOptions options = {})
    {
        options.progressTicks = frmBgraph::Ticks::Timers;
        if (!options.fileDialog) {
            options.fileDialog = [this](const FileFilter& filter) {
                filters << filter.filter;
                return answers.isEmpty() ? QString() : answers.takeFirst();
            };
        }
        options.printerDialog = [this](QPrinter& printer, bool selectionOffered) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        window = std::make_unique<frmUpload>(options);
        return window->Form_Load(settingsString);
    }

    QString firmwareFile(const QString& name, const QStringList& lines, const QString& in = {})
    {
        const QString path = (in.isEmpty() ? dir.path() : in) + QLatin1Char('/') + name;
        EXPECT_TRUE(writeFirmwareFile(path, lines));
        return path;
    }
    QList<QByteArray> received() { return simReceivedLines(sim.unit()); }
    int recordsReceived() { return simRecordsReceived(sim.unit()); }
    QList<QByteArray> afterLastRecord() { return simAfterLastRecord(sim.unit()); }
    QString unitLog()
    {
        QString text;
        for (const SimLogEntry& e : sim.unit().log())
            text += QStringLiteral("[%1 %2 %3]").arg(int(e.kind)).arg(e.received).arg(QString::fromLatin1(e.bytes));
        return text;
    }
    static QStringList boxTexts()
    {
        QStringList texts;
        for (const MsgBoxRecord& r : MsgBoxScript::records())
            texts << r.message;
        return texts;
    }
    bool waitIdle(int ms = kGenerousMs)
    {
        return pumpWait(ms, [this] { return !window->sending(); });
    }

    QTemporaryDir dir;
    QTemporaryDir folder;
    ProgramUnderTest program{QStringLiteral("KRVUPL0202")};
    SimUnitThread sim;
    std::unique_ptr<ComMap> comMap;
    std::unique_ptr<frmUpload> window;
    QStringList filters;
    QStringList answers;
    QString pdf = dir.filePath(QStringLiteral("received.pdf"));
};

// A whole frame as a command file holds it (without its CR).
QString frame(const QString& body)
{
    QString text = addCommIdCs(QStringLiteral("01"), body, false);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

// The reboot repair's detection with shorter waits than the program's own.
UploadOptions quickDetection(int readMs)
{
    UploadOptions options;
    options.detectionReadMs = readMs;
    options.detectionShowMs = 500;
    options.detectionClosingMs = 300;
    return options;
}

SimOptions loader(int family)
{
    SimOptions o;
    o.loader.family = family;
    o.loader.newFirmware = 20202;
    return o;
}

} // namespace

TEST_F(UploadWindow, SendFirmwareUploadsThroughTheDialogAndEndsWithDone)
{
    SimOptions unit = loader(7);
    unit.identity.firmware = 20200;
    unit.identity.revision = 5;
    ASSERT_TRUE(startUnit(unit));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"))));
    frmUpload& w = *window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stelmarin Firmware Upload Utility"));
    EXPECT_EQ(w.context().link.commTimer().interval(), 100);
    EXPECT_EQ(w.dialogue().replyTimeout(), 3000);
    EXPECT_EQ(w.terminal()->tag(), QStringLiteral("Upload Utility"));
    EXPECT_TRUE(w.chk485->isEnabled());
    EXPECT_FALSE(w.vcDelay->isEnabled());
    sim.unit().clearLog();

    const QStringList lines = firmwareLines(5, 30);
    answers << firmwareFile(QStringLiteral("KRVSYS0202_NewFlash.txt"), lines);
    w.butSend[frmUpload::SendFirmware]->click();
    EXPECT_EQ(filters, QStringList{QStringLiteral("Firmware Update Files (*.txt)")});
    EXPECT_TRUE(w.sending());
    EXPECT_EQ(w.butExit->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(w.butSend[0]->isEnabled());
    EXPECT_FALSE(w.butClear->isEnabled());
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(recordsReceived(), lines.size());
    EXPECT_EQ(w.dialogue().sentData(), QStringLiteral("Done.\r\n"));
    EXPECT_EQ(w.txtSend->toPlainText(), QStringLiteral("Done.\n"));
    EXPECT_TRUE(w.txtRec->toPlainText().contains(QStringLiteral("REBOOT")));
    EXPECT_EQ(w.butExit->text(), QStringLiteral("Exit"));
    EXPECT_TRUE(w.butSend[0]->isEnabled());
    EXPECT_TRUE(boxTexts().isEmpty()) << qPrintable(boxTexts().join(QLatin1Char('|')));
    // The unit comes back with its new firmware.
    EXPECT_TRUE(pumpWait(kGenerousMs, [&] { return !sim.unit().isRebooting(); }));
    EXPECT_EQ(sim.unit().identity().firmware, 20202);
}

TEST_F(UploadWindow, ARefusedFileLeavesItsFlashFamilyFirstInTheNextDialog)
{
    ASSERT_TRUE(startUnit(loader(7)));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"))));
    frmUpload& w = *window;
    answers << firmwareFile(QStringLiteral("old.txt"), firmwareLines(1, 4));
    w.butSend_Click(frmUpload::SendFirmware);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts().first().startsWith(QStringLiteral("ERROR!")));
    EXPECT_TRUE(boxTexts().first().contains(QStringLiteral("<*_NewFlash.txt>")));
    EXPECT_EQ(recordsReceived(), 0);

    // The dialog is cancelled: nothing more happens.
    w.butSend_Click(frmUpload::SendFirmware);
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters.at(1), QStringLiteral("Firmware Update Files (*NewFlash.txt);;Firmware Update Files (*.txt)"));
    EXPECT_FALSE(w.sending());
    w.butSend_Click(frmUpload::SendCommand);
    EXPECT_EQ(filters.at(2), QStringLiteral("Command Files (*.txt)"));
}

TEST_F(UploadWindow, DamagedOrMissingFilesSendNothing)
{
    ASSERT_TRUE(startUnit(loader(7)));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"))));
    frmUpload& w = *window;
    sim.unit().clearLog();
    QStringList damaged = firmwareLines(5, 4);
    damaged[2] = QStringLiteral(" ") + damaged[2];
    // 151 records and no termination record after them.
    const QStringList cut = firmwareLines(5, 150).mid(0, 151);
    // A pipe chosen as a file would hold the window until something wrote to it.
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    answers << firmwareFile(QStringLiteral("bad.txt"), damaged) << firmwareFile(QStringLiteral("cut.txt"), cut)
            << dir.filePath(QStringLiteral("none.txt")) << fifo << dir.filePath(QStringLiteral("none.txt"));
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(w.butSend[frmUpload::SendFirmware], Qt::LeftButton);
    QTest::mouseClick(w.butSend[frmUpload::SendCommand], Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(boxTexts(), (QStringList{
        QStringLiteral("Selected file does not contain a firmware update or it is currupted in line < 3>. Select a valid file."),
        QStringLiteral("Selected file does not contain a firmware update or it is cut short: the termination record is "
                       "missing after its last line < 151>. Select a valid file."),
        QStringLiteral("File <") + dir.filePath(QStringLiteral("none.txt")) + QStringLiteral("> does not exist."),
        QStringLiteral("File <") + fifo + QStringLiteral("> is a pipe (FIFO), not a file. Select a valid file."),
        QStringLiteral("File <") + dir.filePath(QStringLiteral("none.txt")) + QStringLiteral("> does not exist.")}));
    EXPECT_TRUE(received().isEmpty());
    EXPECT_FALSE(w.sending());
}

TEST_F(UploadWindow, CommandFileIsSentLineByLineWithTheUnitsAnswersShown)
{
    ASSERT_TRUE(startUnit(SimOptions()));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"))));
    frmUpload& w = *window;
    sim.unit().clearLog();
    const QString v = frame(QStringLiteral("QDDV,"));
    const QString n = frame(QStringLiteral("QDDN,"));
    const QString path = dir.filePath(QStringLiteral("commands.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line at the default wait: its answer is still coming when the next line goes.
    f.write((v + QStringLiteral("\r\nT300,") + n + QStringLiteral("\r\nTxyz,") + v + QStringLiteral("\r\n")).toLatin1());
    f.close();
    answers << path;
    w.butSend_Click(frmUpload::SendCommand);
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(w.playedCommands(), (QStringList{v, n, v}));
    const int pace = recordPacingMs(v.size(), 9600);
    EXPECT_EQ(w.playedWaits(), (QList<int>{20 + pace, 300 + recordPacingMs(n.size(), 9600), 300 + pace}));
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return received().size() >= 3; }));
    EXPECT_EQ(received(), (QList<QByteArray>{(v + QLatin1Char('\r')).toLatin1(), (n + QLatin1Char('\r')).toLatin1(),
                                             (v + QLatin1Char('\r')).toLatin1()}));
    EXPECT_EQ(w.dialogue().sentData(), v + QStringLiteral("\r\n") + n + QStringLiteral("\r\n") + v + QStringLiteral("\r\n"));
    // The unit's three answers.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] {
        const QString text = w.dialogue().receivedData();
        return text.count(QStringLiteral(":01AV,20202,")) == 2 && text.contains(QStringLiteral(":01AN,"));
    })) << qPrintable(w.dialogue().receivedData());
    EXPECT_TRUE(w.txtRec->toPlainText().contains(QStringLiteral(":01AV,20202,")));
    EXPECT_EQ(w.butExit->text(), QStringLiteral("Exit"));
    EXPECT_TRUE(boxTexts().isEmpty()) << qPrintable(boxTexts().join(QLatin1Char('|')));
}

TEST_F(UploadWindow, CommandFileAtTheDefaultWaitLosesNoAnswerOverTcp)
{
    // Over TCP every answer is back long before the next line goes, and before the window's
    // receive tick has read it: each one reaches "Received Data" and the terminal's log all
    // the same.
    ASSERT_TRUE(startUnit(SimOptions(), true));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"), true)));
    frmUpload& w = *window;
    const QString v = frame(QStringLiteral("QDDV,"));
    const QString path = dir.filePath(QStringLiteral("commands.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString(v + QStringLiteral("\r\n")).repeated(6).toLatin1());
    f.close();
    answers << path;
    w.butSend_Click(frmUpload::SendCommand);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(w.playedWaits(), QList<int>(6, 20 + recordPacingMs(v.size(), kTcpPacingBaud)));

    const QString answer = QStringLiteral(":01AV,20202,");
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.dialogue().receivedData().count(answer) >= 6; }))
        << qPrintable(w.dialogue().receivedData());
    QTest::qWait(300);   // nothing is shown twice either
    EXPECT_EQ(w.dialogue().receivedData().count(answer), 6) << qPrintable(w.dialogue().receivedData());
    EXPECT_EQ(w.txtRec->toPlainText().count(answer), 6);
    EXPECT_EQ(w.terminal()->log().text().count(answer), 6) << qPrintable(w.terminal()->log().text());
}

TEST_F(UploadWindow, TypedLinesGoOutOnEnterAndBackspaceTakesTheLastCharacter)
{
    ASSERT_TRUE(startUnit(SimOptions()));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"))));
    frmUpload& w = *window;
    sim.unit().clearLog();
    const QString v = frame(QStringLiteral("QDDV,"));
    w.txtSend->setFocus();
    QTest::keyClicks(w.txtSend, v + QStringLiteral("X"));
    QTest::keyClick(w.txtSend, Qt::Key_Backspace);
    EXPECT_EQ(w.typedLine(), v);
    EXPECT_EQ(w.txtSend->toPlainText(), v);
    QTest::keyClick(w.txtSend, Qt::Key_Return);
    EXPECT_TRUE(w.typedLine().isEmpty());
    ASSERT_TRUE(pumpWait(5000, [&] { return !received().isEmpty(); }));
    EXPECT_EQ(received(), QList<QByteArray>{(v + QLatin1Char('\r')).toLatin1()});
    ASSERT_TRUE(pumpWait(5000, [&] { return w.dialogue().receivedData().contains(QStringLiteral(":01AV,20202,")); }))
        << qPrintable(w.dialogue().receivedData()) << unitLog().toStdString();

    // "Clear All" empties both boxes.
    w.butClear->click();
    EXPECT_TRUE(w.txtRec->toPlainText().isEmpty());
    EXPECT_TRUE(w.txtSend->toPlainText().isEmpty());
}

// The user's Cancel, or a close of the window, in the middle of an upload: the dialogue's
// cancel step sends its CR and no record follows; a close ends the program only then.
class UploadCancel : public UploadWindow, public testing::WithParamInterface<bool>
{
};

TEST_P(UploadCancel, StopsTheUploadAfterItsCarriageReturn)
{
    const bool byClose = GetParam();
    ASSERT_TRUE(startUnit(loader(7)));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"))));
    frmUpload& w = *window;
    bool ended = false;
    QObject::connect(&w, &frmUpload::programEnded, [&] { ended = true; });
    const QStringList lines = firmwareLines(5, 300, 60);
    answers << firmwareFile(QStringLiteral("big_NewFlash.txt"), lines);
    w.butSend_Click(frmUpload::SendFirmware);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return recordsReceived() >= 5; }));
    if (byClose) {
        EXPECT_FALSE(w.close());
        EXPECT_FALSE(w.isUnloaded()) << "the window waits for the cancel step";
    } else {
        w.butExit->click();
    }
    EXPECT_EQ(w.dialogue().sentData(), QStringLiteral("Upload canceled by user.\r\n"));
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.sending(); }));
    QTest::qWait(500);   // a record that still went would be here now
    EXPECT_LT(recordsReceived(), lines.size());
    EXPECT_EQ(afterLastRecord(), QList<QByteArray>{"\r"});
    EXPECT_TRUE(boxTexts().isEmpty()) << qPrintable(boxTexts().join(QLatin1Char('|')));
    if (byClose) {
        ASSERT_TRUE(pumpWait(5000, [&] { return ended; }));
        EXPECT_TRUE(w.isUnloaded());
    } else {
        EXPECT_EQ(w.dialogue().sentData(), QStringLiteral("Upload canceled by user.\r\n"));
        EXPECT_FALSE(ended);
        EXPECT_EQ(w.butExit->text(), QStringLiteral("Exit"));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, UploadCancel, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Close" : "CancelButton"; });

// The user's Cancel (pressed with the mouse) or a close of the window at each wait of an
// upload, from the press of "Send Firmware" on: the unit gets nothing after it but the
// cancel's CRs, "Sent Data" keeps "Upload canceled by user." and the upload is not done.
// Once the loader has taken the whole file (waiting for the restart) nothing is cancelled: no
// CR goes, and "Sent Data" says that the unit took the file and the wait was stopped.
namespace {

enum class Moment
{
    SoonAfterSend,    // 50 ms after the press: the start's first pause, or its new TCP connection
    LoaderCalled,     // ":01UPL" is at the unit: the start's second pause
    LoaderCountdown,  // the loader counts down: the pause before "U"
    DateRecordSent,   // the X5 record is at the unit: the second's wait after it
    FileSent,         // "Upload finished. Waiting for System Reboot...": waiting for the end mark
    SettleAfterEnd,   // "System reboot." came (an older file type): the 5 s before "Done."
};

struct CancelCase
{
    const char* name;
    Moment moment;
    bool byClose = false;
    bool tcpAgain = false;   // on TCP, an earlier upload ended the unit's connection: the start connects again
    int family = 7;
    qint32 fileType = 5;
    bool wantsDate = false;
    SimLoaderEnd end = SimLoaderEnd::Reboot;
};

void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class UploadCancelAt : public UploadWindow, public testing::WithParamInterface<CancelCase>
{
};

TEST_P(UploadCancelAt, SendsNothingButTheCancelAndKeepsItsText)
{
    const CancelCase& c = GetParam();
    SimOptions unit = loader(c.family);
    unit.loader.wantsDate = c.wantsDate;
    unit.loader.end = c.end;
    unit.loader.rebootDropsLine = c.tcpAgain;
    ASSERT_TRUE(startUnit(unit, c.tcpAgain));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"), c.tcpAgain)));
    frmUpload& w = *window;
    bool ended = false;
    QObject::connect(&w, &frmUpload::programEnded, [&] { ended = true; });
    w.dialogue().setDateTimeSource([] { return QDateTime(QDate(2013, 7, 15), QTime(12, 34, 56)); });
    const QStringList lines = firmwareLines(c.fileType, 40);
    const QString path = firmwareFile(c.fileType == 5 ? QStringLiteral("fw_NewFlash.txt") : QStringLiteral("fw_OldFlash.txt"), lines);
    if (c.tcpAgain) {
        // A whole upload, after which the unit restarts and ends its connection.
        answers << path;
        w.butSend_Click(frmUpload::SendFirmware);
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(w.dialogue().sentData(), QStringLiteral("Done.\r\n"));
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.context().link.socket().peerClosed(); }));
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !sim.unit().isRebooting(); }));
        QTest::qWait(500);
    }
    QTest::qWait(300);
    sim.unit().clearLog();
    const qsizetype logStart = w.terminal()->log().text().size();

    // The press, once, at the moment.
    const auto atUnit = [this](const char* start) {
        for (const QByteArray& line : received())
            if (line.startsWith(start))
                return true;
        return false;
    };
    const std::function<bool()> moment = [&]() -> std::function<bool()> {
        switch (c.moment) {
        case Moment::SoonAfterSend: return {};
        case Moment::LoaderCalled: return [&] { return atUnit(":01UPL"); };
        case Moment::LoaderCountdown:
            return [&] { return w.dialogue().receivedData().contains(QStringLiteral("starting i")); };
        case Moment::DateRecordSent: return [&] { return atUnit("X5"); };
        case Moment::FileSent:
            return [&] { return w.dialogue().sentData().startsWith(QStringLiteral("Upload finished.")); };
        case Moment::SettleAfterEnd:
            return [&] { return w.dialogue().receivedData().contains(QStringLiteral("System reboot.")); };
        }
        return {};
    }();
    bool pressed = false;
    bool uploadingAtPress = false;
    QString buttonAtPress;
    const auto press = [&] {
        if (pressed)
            return;
        pressed = true;
        uploadingAtPress = w.dialogue().uploading();
        buttonAtPress = w.butExit->text();
        if (c.byClose)
            w.close();
        else
            QTest::mouseClick(w.butExit, Qt::LeftButton);
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (moment && moment())
            press();
    });
    if (moment)
        watch.start(1);
    else
        QTimer::singleShot(50, &w, press);
    answers << path;
    QTest::mouseClick(w.butSend[frmUpload::SendFirmware], Qt::LeftButton);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return pressed; }));
    watch.stop();
    EXPECT_EQ(buttonAtPress, QStringLiteral("Cancel"));
    if (c.moment == Moment::SoonAfterSend)
        EXPECT_FALSE(uploadingAtPress) << "pressed before the loader was called";
    ASSERT_TRUE(waitIdle());
    QTest::qWait(700);   // what would still go after the cancel is at the unit now

    const bool takenWhole = c.moment == Moment::FileSent || c.moment == Moment::SettleAfterEnd;
    const QString said = takenWhole
        ? QStringLiteral("The unit has taken the whole file. Waiting for System Reboot stopped by user.")
        : QStringLiteral("Upload canceled by user.");
    EXPECT_EQ(w.dialogue().sentData(), said + QStringLiteral("\r\n"));
    const QString logged = w.terminal()->log().text().mid(logStart);
    EXPECT_TRUE(logged.contains(said)) << qPrintable(logged);
    if (takenWhole)
        EXPECT_FALSE(logged.contains(QStringLiteral("canceled"))) << qPrintable(logged);
    EXPECT_FALSE(logged.contains(QStringLiteral("Done.")));
    EXPECT_TRUE(boxTexts().isEmpty()) << qPrintable(boxTexts().join(QLatin1Char('|')));
    // What the unit got: its lines up to the cancel, then the cancel's CRs (two for the older
    // flash families; a unit restarting after its download hears none of them).
    const QList<QByteArray> got = received();
    QList<QByteArray> upToCancel = got;
    while (!upToCancel.isEmpty() && upToCancel.last() == "\r")
        upToCancel.removeLast();
    const qsizetype cancelCrs = got.size() - upToCancel.size();
    const int family = w.context().record.firmwareGeneration;
    const qsizetype crsExpected = family == 1 || family == 2 ? 2 : 1;
    QList<QByteArray> expected{"\r", ":01UPL\r", "U\r"};
    switch (c.moment) {
    case Moment::SoonAfterSend:
        // Only the start's own CR (on a new connection, the one the link sends as it
        // connects) and the cancel's.
        expected.clear();
        EXPECT_EQ(cancelCrs, crsExpected + 1);
        break;
    case Moment::LoaderCalled:
    case Moment::LoaderCountdown:
        expected.removeLast();
        EXPECT_EQ(cancelCrs, crsExpected);
        break;
    case Moment::DateRecordSent:
        expected << "X50900000D070F0C22386D\r";
        EXPECT_EQ(cancelCrs, crsExpected);
        break;
    case Moment::FileSent:
    case Moment::SettleAfterEnd:
        for (const QString& line : lines)
            expected << (line + QLatin1Char('\r')).toLatin1();
        EXPECT_EQ(cancelCrs, 0) << "no cancel for a file the unit took whole";
        break;
    }
    EXPECT_EQ(upToCancel, expected);
    if (c.byClose) {
        ASSERT_TRUE(pumpWait(5000, [&] { return ended; }));
        EXPECT_TRUE(w.isUnloaded());
    } else {
        EXPECT_FALSE(ended);
        EXPECT_EQ(w.butExit->text(), QStringLiteral("Exit"));
        EXPECT_EQ(w.txtSend->toPlainText(), said + QStringLiteral("\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, UploadCancelAt,
    testing::Values(CancelCase{"SoonAfterSend", Moment::SoonAfterSend},
                    CancelCase{"SoonAfterSendByClose", Moment::SoonAfterSend, true},
                    CancelCase{"SoonAfterSendOnANewConnection", Moment::SoonAfterSend, false, true},
                    CancelCase{"LoaderCalled", Moment::LoaderCalled},
                    CancelCase{"LoaderCountdown", Moment::LoaderCountdown},
                    CancelCase{"LoaderCountdownByClose", Moment::LoaderCountdown, true},
                    CancelCase{"DateRecordSent", Moment::DateRecordSent, false, false, 7, 5, true},
                    CancelCase{"FileSent", Moment::FileSent},
                    CancelCase{"SettleAfterEnd", Moment::SettleAfterEnd, false, false, 1, 1, false,
                               SimLoaderEnd::SystemReboot}),
    [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// The system ending the program (a signal, the end of the session) while a box waits for a
// person: the box closes as its close box would, what it held runs to its end, and the window
// goes. Behind the reset-to-defaults warning the unit waits in its loader: the declined
// warning's cancel sends it back to its firmware. After a silent loader's message the upload
// has already ended: nothing is cancelled and nothing more goes to the unit.
enum class EndAtBox { DefaultResetWarning, NoResponse };

class UploadEndedAtABox : public UploadWindow, public testing::WithParamInterface<EndAtBox>
{
};

TEST_P(UploadEndedAtABox, ClosesTheBoxAndEndsTheProgram)
{
    const bool warning = GetParam() == EndAtBox::DefaultResetWarning;
    SimOptions unit = loader(warning ? 1 : 7);
    if (!warning)
        unit.loader.fault = {SimLoaderFaultKind::Silence, 6};
    ASSERT_TRUE(startUnit(unit));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"))));
    frmUpload& w = *window;
    bool ended = false;
    QObject::connect(&w, &frmUpload::programEnded, [&] { ended = true; });
    qint64 clockOffsetMs = 0;
    w.context().link.setClock([&clockOffsetMs] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count()
            + clockOffsetMs;
    });
    sim.unit().clearLog();
    const qsizetype logStart = w.terminal()->log().text().size();

    // Boxes are shown, as to a person. The end is asked for once a box stands; a box still
    // open 20 s later is closed by the test, which then fails.
    MsgBoxScript::setActive(false);
    bool asked = false;
    bool rescued = false;
    QElapsedTimer sinceAsked;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!warning && recordsReceived() >= 6 && clockOffsetMs == 0)
            clockOffsetMs = LoaderDialogue::kSilenceMs + 1;
        if (!asked && msgBoxOpen()) {
            asked = true;
            sinceAsked.start();
            emit EndRequests::instance().endRequested();
        } else if (asked && msgBoxOpen() && sinceAsked.elapsed() > 20000) {
            rescued = true;
            closeOpenMsgBox();
        }
    });
    watch.start(20);
    answers << firmwareFile(warning ? QStringLiteral("fw_NewFlash.txt") : QStringLiteral("fw_OldFlash.txt"),
                            firmwareLines(warning ? 2 : 5, 40));
    QTest::mouseClick(w.butSend[frmUpload::SendFirmware], Qt::LeftButton);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return ended; }));
    watch.stop();
    QTest::qWait(500);   // what would still go to the unit is there now
    EXPECT_FALSE(rescued) << "the box held the end";
    EXPECT_TRUE(w.isUnloaded());
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::records().first().answer, MsgBoxResult::Cancel);
    const QString logged = w.terminal()->log().text().mid(logStart);
    if (warning) {
        EXPECT_TRUE(MsgBoxScript::records().first().message.startsWith(QStringLiteral("WARNING!!!")));
        // No record went; the loader heard the declined warning's two CRs (a family-1 loader's).
        EXPECT_EQ(recordsReceived(), 0);
        EXPECT_EQ(received(), (QList<QByteArray>{"\r", ":01UPL\r", "U\r", "\r", "\r"}))
            << "unit: " << qPrintable(unitLog()) << "\nterminal: " << qPrintable(logged);
    } else {
        EXPECT_TRUE(MsgBoxScript::records().first().message.contains(QStringLiteral("No response from connected unit.")));
        EXPECT_EQ(recordsReceived(), 6);
        EXPECT_TRUE(afterLastRecord().isEmpty());
        EXPECT_FALSE(logged.contains(QStringLiteral("Upload canceled by user."))) << qPrintable(logged);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, UploadEndedAtABox, testing::Values(EndAtBox::DefaultResetWarning, EndAtBox::NoResponse),
                         [](const testing::TestParamInfo<EndAtBox>& info) {
                             return std::string(info.param == EndAtBox::DefaultResetWarning ? "DefaultResetWarning"
                                                                                            : "NoResponse");
                         });

TEST_F(UploadWindow, RebootModeAsksThenSendsThePatchFileTheUnitNeeds)
{
    ASSERT_TRUE(startUnit(loader(3)));
    firmwareFile(kPatch, firmwareLines(3, 12), folder.path());
    MsgBoxScript::push(MsgBoxResult::Ok);
    // Long enough for the loader to give up its countdown and the firmware to run again.
    ASSERT_TRUE(open(settings(QStringLiteral("REBOOT")), quickDetection(6500)));
    frmUpload& w = *window;
    EXPECT_TRUE(w.rebootMode());
    EXPECT_EQ(w.dialogue().replyTimeout(), 20000);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !MsgBoxScript::records().isEmpty(); }));
    const MsgBoxRecord question = MsgBoxScript::records().first();
    EXPECT_EQ(question.flags, 17);
    EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("Continue"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(question.message.startsWith(QStringLiteral("The configuration software has detected a version")));
    EXPECT_EQ(question.message.count(QStringLiteral("\r\n")), 8);

    // The detection runs in the window's own waits: its messages are sampled as they stand.
    QStringList messages;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (w.progress().progressShown() && (messages.isEmpty() || messages.last() != w.progress().message()))
            messages << w.progress().message();
    });
    sampler.start(20);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return messages.size() >= 2; }));
    EXPECT_EQ(messages.value(0),
              QStringLiteral("Stelmarin Firmware Upload Utility is detecting the connected unit's configuration..."));
    EXPECT_EQ(messages.value(1), QStringLiteral("Patch File to be sent:\n") + kPatch);
    EXPECT_TRUE(filters.isEmpty());
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.sending(); }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(w.dialogue().sentData(), QStringLiteral("Done.\r\n"));
    EXPECT_EQ(recordsReceived(), 12 + 2);
    EXPECT_TRUE(filters.isEmpty()) << "the patch goes without a dialog";
    EXPECT_EQ(MsgBoxScript::records().size(), 1);
}

TEST_F(UploadWindow, DetectionWithoutRebootInTheReplyReportsAndLeavesTheButtons)
{
    SimOptions options = loader(3);
    options.identity.bootLoader = true;
    ASSERT_TRUE(startUnit(options));
    // The patch is there, so the detection runs.
    firmwareFile(kPatch, firmwareLines(3, 12), folder.path());
    MsgBoxScript::push(MsgBoxResult::Ok);
    ASSERT_TRUE(open(settings(QStringLiteral("REBOOT")), quickDetection(2000)));
    frmUpload& w = *window;
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return MsgBoxScript::records().size() >= 2; }));
    EXPECT_EQ(MsgBoxScript::records().at(1).message, patchDetectionErrorMessage());
    EXPECT_EQ(MsgBoxScript::records().at(1).message,
              QStringLiteral("Error detecting the unit's configuration.\r\nPlease exit and try again, OR select the correct patch file manually."));
    ASSERT_TRUE(pumpWait(5000, [&] { return w.butSend[0]->isEnabled(); }));
    EXPECT_TRUE(w.butExit->isEnabled());
    EXPECT_EQ(recordsReceived(), 0);
}

TEST_F(UploadWindow, FirmwareFileNamedByTheSettingsGoesAtOnceOrIsRefused)
{
    ASSERT_TRUE(startUnit(loader(3), true));
    firmwareFile(kPatch, firmwareLines(3, 8), folder.path());
    ASSERT_TRUE(open(settings(kPatch, true)));
    frmUpload& w = *window;
    EXPECT_EQ(w.dialogue().replyTimeout(), 20000);
    EXPECT_TRUE(w.presetFile().isEmpty()) << "taken at the connect";
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(w.dialogue().sentData(), QStringLiteral("Done.\r\n"));
    EXPECT_EQ(recordsReceived(), 8 + 2);
    EXPECT_TRUE(filters.isEmpty());
    window.reset();

    // A name that reaches out of the program's folder: refused, nothing sent.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !sim.unit().isRebooting(); }));
    QTest::qWait(500);
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    const QString outside = QStringLiteral("../") + QFileInfo(dir.path()).fileName() + QStringLiteral("/KRVSYS0202.txt");
    firmwareFile(QStringLiteral("KRVSYS0202.txt"), firmwareLines(3, 8));
    ASSERT_TRUE(open(settings(outside, true)));
    QTest::qWait(500);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("File <") + outside + QStringLiteral("> does not exist.")});
    EXPECT_EQ(recordsReceived(), 0);
    EXPECT_FALSE(window->sending());
}

TEST_F(UploadWindow, TurnaroundEntryTakesFiveToFiftyMilliseconds)
{
    ASSERT_TRUE(startUnit(SimOptions()));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"))));
    frmUpload& w = *window;
    w.chk485->click();
    EXPECT_FALSE(w.chk485->isEnabled());
    ASSERT_TRUE(pumpWait(5000, [&] { return w.vcDelay->isEnabled(); }));
    EXPECT_TRUE(w.chk485->isEnabled());
    EXPECT_TRUE(w.lblDelay->isEnabled());
    EXPECT_TRUE(w.butSend[0]->isEnabled());
    EXPECT_TRUE(w.turnaroundEnabled());
    EXPECT_EQ(w.vcDelay->Value(), 5);
    EXPECT_EQ(w.vcDelay->Unit(), QStringLiteral("miliseconds"));

    struct Case { const char* typed; int value; bool refused; };
    const Case cases[] = {{"60", 5, true}, {"4", 5, true}, {"50", 50, false}, {"12", 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MsgBoxScript::clearRecords();
        QLineEdit* txt = w.vcDelay->Txt_Ctr();
        txt->setFocus();
        txt->selectAll();
        QTest::keyClicks(txt, QString::fromLatin1(c.typed));
        QTest::keyClick(txt, Qt::Key_Return);
        EXPECT_EQ(w.vcDelay->Value(), c.value);
        EXPECT_EQ(!MsgBoxScript::records().isEmpty(), c.refused);
    }
    w.chk485->click();
    EXPECT_FALSE(w.vcDelay->isEnabled());
    EXPECT_FALSE(w.turnaroundEnabled());
}

TEST_F(UploadWindow, PrintingTwoHundredLinesAsksAboutFourPages)
{
    ASSERT_TRUE(load(QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01,0,9600,N,8,1,,0,")));
    frmUpload& w = *window;
    QString text;
    for (int i = 1; i <= 200; ++i)
        text += QStringLiteral("line %1\r").arg(i);
    w.dialogue().appendReceived(text);
    EXPECT_EQ(w.txtRec->document()->blockCount(), 201);
    MsgBoxScript::push(MsgBoxResult::Yes);
    w.mnuFile_Click(0);
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_TRUE(MsgBoxScript::records().first().message.startsWith(
        QStringLiteral("With the current selection, a total of  4 pages will be printed.")));
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

// Made as small as it lets itself be, the window still shows each box and label whole, one
// under the other, each control the widget under its own centre.
TEST_F(UploadWindow, AtItsMinimumSizeNoPartCoversAnother)
{
    ASSERT_TRUE(startUnit(loader(7)));
    ASSERT_TRUE(open(settings(QStringLiteral("KP"))));
    frmUpload& w = *window;
    w.resize(w.minimumSize().expandedTo(w.minimumSizeHint()));
    QTest::qWait(50);
    QApplication::processEvents();
    const QList<QWidget*> parts{w.imgLogo, w.lblCompany, w.butSend[0], w.fr485, w.lblRec,
                                static_cast<QWidget*>(w.txtRec), w.lblSend, static_cast<QWidget*>(w.txtSend)};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QRect a(parts[i]->mapTo(&w, QPoint(0, 0)), parts[i]->size());
        EXPECT_TRUE(w.rect().contains(a)) << qPrintable(parts[i]->objectName() + parts[i]->metaObject()->className());
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            const QRect b(parts[j]->mapTo(&w, QPoint(0, 0)), parts[j]->size());
            EXPECT_FALSE(a.intersects(b)) << i << " and " << j << " at " << w.width() << " x " << w.height();
        }
    }
    for (QWidget* control : {static_cast<QWidget*>(w.txtRec), static_cast<QWidget*>(w.txtSend),
                             static_cast<QWidget*>(w.butExit), static_cast<QWidget*>(w.chk485)}) {
        QWidget* under = w.childAt(control->mapTo(&w, control->rect().center()));
        EXPECT_TRUE(under == control || control->isAncestorOf(under)) << qPrintable(control->objectName());
    }
}

TEST_F(UploadWindow, CtrlTShowsAndHidesTheTerminal)
{
    ASSERT_TRUE(load(QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01,0,9600,N,8,1,,0,")));
    frmUpload& w = *window;
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_FALSE(w.terminal()->isVisible());
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(w.terminal()->isVisible());
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(w.terminal()->isVisible());
    // Without a unit only "Exit" is there; it closes the window.
    EXPECT_FALSE(w.butSend[0]->isEnabled());
    ASSERT_TRUE(w.butExit->isEnabled());
    w.butExit->click();
    EXPECT_TRUE(w.isUnloaded());
}
