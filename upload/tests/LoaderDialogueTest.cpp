// The boot-loader dialogue end to end: the test host (standing in for the upload window)
// drives the dialogue over a real link, to the simulated unit's boot loader on TCP loopback
// and on a pseudo-terminal.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/SystemSound.h"
#include "common/record/ProgramSettings.h"
#include "common/testsupport/ScopedEnv.h"
#include "upload/FlashCompatibility.h"
#include "upload/testhost/FirmwareFileMaker.h"
#include "upload/testhost/UploadTestHost.h"
#include "unitsim/SimBootLoader.h"
#include "upload/tests/SimUploadLog.h"
#include "unitsim/SimUnitThread.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// An upper bound only: the waits end as soon as their condition holds.
constexpr int kGenerousMs = 60000;
// The loader receives this after "U" when it wants the date, and it follows from the fixed date
// source set in Rig::start.
const QByteArray kDateRecord = "X50900000D070F0C22386D\r";   // the test's clock: 15 July 2013 12:34:56

enum class Via { Tcp, Pty };

// The family selects how the simulated loader behaves. 20202 is also the default firmware of
// uploadTestSettings.
SimOptions loaderOptions(int family)
{
    SimOptions o;
    o.loader.family = family;
    o.loader.newFirmware = 20202;
    return o;
}

// One simulated unit, one host talking to it, one folder for the files, and a clock that
// runs with the steady one but can be moved on.
class Rig
{
public:
    // Boxes are answered by the script and recorded for boxTexts, and played sounds are collected
    // in `sounds` instead of being heard.
    Rig()
    {
        m_steady.start();
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        setSystemSoundRecorder([this](const QString& alias) { sounds << alias; });
    }
    // The host goes first so that its destructor closes the link while the unit is still running.
    // The recorder and script are then cleared so the next test starts without them.
    ~Rig()
    {
        host.reset();
        sim.stop();
        setSystemSoundRecorder({});
        MsgBoxScript::reset();
    }

    bool start(SimOptions options, Via via, int baud = 9600, LaunchSettings settings = uploadTestSettings())
    {
        // With port 0 the simulator picks its own port, and the one it picked is read back through
        // tcpPort() after start.
        if (via == Via::Tcp) {
            options.tcpPort = 0;
        } else {
            // The pseudo-terminal lives in the temporary folder, and the simulator listens at the
            // given speed.
            options.ptyPath = dir.filePath(QStringLiteral("com3"));
            options.baud = baud;
        }
        QString error;
        // A failed start is reported together with the simulator's error text, and false makes the
        // caller's ASSERT stop the test.
        if (!sim.start(options, &error)) {
            ADD_FAILURE() << qPrintable(error);
            return false;
        }
        if (via == Via::Tcp) {
            settings.tcpHost = QStringLiteral("127.0.0.1");
            settings.tcpPort = sim.tcpPort();
        } else {
            // COM3 is mapped to the simulator's pty link. The map is kept as a member so the
            // mapping lasts as long as the rig.
            settings.commPort = 3;
            settings.serialSettings = QString::number(baud) + QStringLiteral(",N,8,1");
            comMap = std::make_unique<ComMap>(QStringLiteral("COM3=") + sim.ptyLinkPath());
        }
        // The host gets the settings as the same formatted string the launch pad passes on the
        // command line.
        host = std::make_unique<UploadTestHost>(formatLaunchSettings(settings));
        // The link's clock is the steady time plus clockOffsetMs, so a test can push the dialogue
        // past a time-out at once by raising the offset instead of waiting.
        host->context.link.setClock([this] { return m_steady.elapsed() + clockOffsetMs; });
        // A fixed date makes the date record sent to date-wanting loaders predictable
        // (kDateRecord).
        host->dialogue.setDateTimeSource([] { return QDateTime(QDate(2013, 7, 15), QTime(12, 34, 56)); });
        // A failed open returns false without its own message; the caller's ASSERT reports it.
        if (!host->open())
            return false;
        // Only what the upload sends counts.
        if (!UploadTestHost::waitFor([this] { return !sim.unit().receivedLines().isEmpty(); }, 5000))
            return false;
        // The first line the unit received comes from opening the link; clearing the log here
        // leaves received() and the record counts with upload traffic only.
        sim.unit().clearLog();
        return true;
    }

    QString file(const QString& name, const QStringList& lines)
    {
        const QString path = dir.filePath(name);
        // A failed write is a non-fatal failure, so the path is still returned and the test goes
        // on.
        EXPECT_TRUE(writeFirmwareFile(path, lines));
        return path;
    }

    QList<QByteArray> received() { return simReceivedLines(sim.unit()); }
    int recordsReceived() { return simRecordsReceived(sim.unit()); }
    QList<QByteArray> afterLastRecord() { return simAfterLastRecord(sim.unit()); }
    // Counts the host's uploadEnded calls. Pass 2 when a second upload follows on its own, as
    // after a loader upgrade.
    bool waitForEnd(int uploads = 1, int ms = kGenerousMs)
    {
        return UploadTestHost::waitFor([&] { return host->uploadsEnded >= uploads; }, ms);
    }
    // The unit is back from a reboot once it takes a TCP connection again (it listens again a
    // moment after its reboot time is over).
    bool unitListens()
    {
        // A unit that says it is rebooting counts as down without a probe.
        if (sim.unit().isRebooting())
            return false;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, sim.tcpPort());
        // Waits up to one second for the connection; abort drops the probe at once so it does not
        // hold the unit's only connection.
        const bool up = probe.waitForConnected(1000);
        probe.abort();
        return up;
    }
    // The message of every box recorded since the script was reset, in the order the boxes were
    // shown.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const MsgBoxRecord& r : MsgBoxScript::records())
            texts << r.message;
        return texts;
    }

    QTemporaryDir dir;
    SimUnitThread sim;
    std::unique_ptr<ComMap> comMap;
    std::unique_ptr<UploadTestHost> host;
    QStringList sounds;
    // Added to the link's clock; tests raise it to jump over the dialogue's waits.
    qint64 clockOffsetMs = 0;

private:
    QElapsedTimer m_steady;
};

// Each file line as the unit receives it, ended by a single CR even though the file itself uses CR
// LF.
QList<QByteArray> withCr(const QStringList& lines)
{
    QList<QByteArray> bytes;
    for (const QString& line : lines)
        bytes << line.toLatin1() + "\r";
    return bytes;
}

// One link to upload over, and whether the simulated loader echoes what it receives.
struct UploadCase
{
    const char* name;
    Via via;
    bool echo;
};

class LoaderUpload : public testing::TestWithParam<UploadCase>
{
};

void PrintTo(const UploadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The case name becomes the test-name suffix, so it may hold only letters, digits and underscores.
std::string uploadCaseName(const testing::TestParamInfo<UploadCase>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(LoaderUpload, TypeFiveFileToAFamilySevenLoaderThatWantsTheDate)
{
    const UploadCase& c = GetParam();
    Rig rig;
    SimOptions options = loaderOptions(7);
    options.loader.wantsDate = true;
    options.loader.echo = c.echo;
    ASSERT_TRUE(rig.start(options, c.via));
    const QStringList lines = firmwareLines(5, 24);
    QStringList shown;
    // Records every view of "Sent Data", so the progress, spinner and final lines can be checked
    // in order afterwards.
    rig.host->onSentChanged = [&] { shown << rig.host->dialogue.sentData(); };
    ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("KRVSYS0202_NewFlash.txt"), lines)));
    ASSERT_TRUE(rig.waitForEnd());
    rig.host->onSentChanged = nullptr;

    // The unit first gets a bare CR, the upload command and "U" to enter the loader, then the
    // date, then every line of the file: header, 24 records and termination.
    QList<QByteArray> expected{"\r", ":01UPL\r", "U\r", kDateRecord};
    expected += withCr(lines);
    EXPECT_EQ(rig.received(), expected);
    EXPECT_EQ(rig.host->dialogue.sentData(), QStringLiteral("Done.\r\n"));
    EXPECT_TRUE(rig.sounds.contains(QStringLiteral("SystemExclamation")));
    EXPECT_TRUE(rig.boxTexts().isEmpty()) << qPrintable(rig.boxTexts().join(QLatin1Char('|')));
    // The generation comes from the family-7 loader that was met.
    EXPECT_EQ(rig.host->context.record.firmwareGeneration, 7);
    // Progress from the first record to the last, the spinner every third record, then the end.
    shown.removeAll(QString());
    ASSERT_GE(shown.size(), 4);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Uploading firmware... 4%\r\nElapsed   time: 00:0"))) << qPrintable(shown.first());
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& t) { return t.endsWith(QStringLiteral("  -\r\n")); }));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& t) { return t.startsWith(QStringLiteral("Uploading firmware... 100%")); }));
    EXPECT_EQ(shown.mid(shown.size() - 2),
              QStringList({QStringLiteral("Upload finished. Waiting for System Reboot...\r\n"), QStringLiteral("Done.\r\n")}));
    EXPECT_TRUE(rig.host->terminal.control.contains(QStringLiteral("Done.\r\n")));
    EXPECT_TRUE(rig.host->terminal.control.contains(QStringLiteral("Upload finished. Waiting for System Reboot...\r\n")));
    // The records went to the terminal's buffer view only, not into its log.
    EXPECT_FALSE(rig.host->terminal.sentData.contains(lines.at(3)));
    EXPECT_TRUE(rig.host->terminal.sentData.contains(QStringLiteral(":01UPL")));
    EXPECT_TRUE(rig.host->dialogue.receivedData().contains(QStringLiteral("REBOOT")));
    EXPECT_FALSE(rig.host->dialogue.uploading());
}

// The same upload over TCP loopback, over a pseudo-terminal at 9600, and over a pseudo-terminal
// whose loader echoes each line back.
INSTANTIATE_TEST_SUITE_P(Links, LoaderUpload,
                         testing::Values(UploadCase{"Tcp", Via::Tcp, false}, UploadCase{"Pty9600", Via::Pty, false},
                                         UploadCase{"PtyEchoingLoader", Via::Pty, true}),
                         uploadCaseName);

TEST(LoaderDialogue, UnitInItsLoaderStartsOnABareCr)
{
    Rig rig;
    SimOptions options = loaderOptions(3);
    // The unit is already in its loader, so the expected traffic has no upload command and no "U":
    // only a bare CR and then the file.
    options.identity.bootLoader = true;
    LaunchSettings settings = uploadTestSettings(0);
    // Protocol 0.9 sets the binary checksum flag, as the assert below checks, and meeting the
    // loader clears it again (checked at the end).
    settings.protocolVersion = 0.9f;   // binary checksums, until the loader is met
    ASSERT_TRUE(rig.start(options, Via::Tcp, 0, settings));
    ASSERT_TRUE(rig.host->context.program.binaryCsFlag);

    bool prompted = false;
    int recordsAtPrompt = -1;
    rig.host->onReceivedChanged = [&] {
        // The prompt is seen once, and the records counted at that moment must be zero: the
        // dialogue waits for the prompt before it sends the header.
        if (!prompted && rig.host->dialogue.receivedData() == QStringLiteral("send S-records now...      ")) {
            prompted = true;
            recordsAtPrompt = rig.recordsReceived();
        }
    };
    const QStringList lines = firmwareLines(3, 6);
    ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("fw_NewFlash.txt"), lines)));
    ASSERT_TRUE(rig.waitForEnd());
    rig.host->onReceivedChanged = nullptr;

    EXPECT_TRUE(prompted);
    EXPECT_EQ(recordsAtPrompt, 0);
    QList<QByteArray> expected{"\r"};
    expected += withCr(lines);
    EXPECT_EQ(rig.received(), expected);
    EXPECT_FALSE(rig.host->context.program.binaryCsFlag);
    EXPECT_EQ(rig.host->dialogue.sentData(), QStringLiteral("Done.\r\n"));
}

TEST(LoaderDialogue, LoaderErrorAtRecordTenEndsTheUploadWithAdvice)
{
    // Each case gives a loader fault at record 10, whether RS 422/485 is ticked, the advice that
    // should follow "Error during upload process. ", and the focus requests expected.
    struct Case { SimLoaderFaultKind fault; bool rs485; QString advice; QList<bool> focus; };
    const Case cases[] = {
        {SimLoaderFaultKind::NotSRecord, false,
         QStringLiteral("If RS 422/485 communication is being performed, you may need to enable the <RS 422/485 Connection> settings."),
         {false}},
        {SimLoaderFaultKind::NotSRecord, true,
         QStringLiteral("<RS 422/485 Connection> is already enabled. You may try to adjust the Turnaround delay."), {true}},
        {SimLoaderFaultKind::ReloadAgain, false, QStringLiteral("See <Received Data> for details."), {}},
    };
    for (const Case& c : cases) {
        Rig rig;
        SimOptions options = loaderOptions(7);
        options.loader.fault = {c.fault, 10};
        ASSERT_TRUE(rig.start(options, Via::Tcp));
        rig.host->rs485 = c.rs485;
        const QStringList lines = firmwareLines(5, 20);
        ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("fw_NewFlash.txt"), lines)));
        ASSERT_TRUE(rig.waitForEnd()) << c.rs485;
        // Gives any late send time to arrive, so the checks below would see it.
        QTest::qWait(300);   // anything more would come now

        EXPECT_EQ(rig.boxTexts(), QStringList{QStringLiteral("Error during upload process. ") + c.advice}) << c.rs485;
        EXPECT_EQ(rig.recordsReceived(), 10) << c.rs485;
        // After the fault the unit receives no further record, only one CR.
        EXPECT_EQ(rig.afterLastRecord(), QList<QByteArray>{"\r"}) << c.rs485;
        // With RS 422/485 ticked the dialogue asks for focus on the turnaround delay entry (true);
        // without it, on the box (false). ReloadAgain asks for neither.
        EXPECT_EQ(rig.host->focusRequests, c.focus) << c.rs485;
        // Turnaround delays are counted only while rs485 is set, so any count at all shows the
        // dialogue applied them.
        EXPECT_EQ(rig.host->turnarounds > 0, c.rs485);
        EXPECT_TRUE(rig.host->dialogue.sentData().isEmpty());
    }
}

TEST(LoaderDialogue, LoaderUpgradeAndTheFirmwareAfterIt)
{
    // On a serial line the speed goes to 115200 for the new loader and back afterwards; over
    // TCP the line has no speed, but the firmware after the upgrade ends the same way.
    for (Via via : {Via::Pty, Via::Tcp}) {
        const bool serial = via == Via::Pty;
        Rig rig;
        SimOptions options = loaderOptions(7);
        options.loader.end = SimLoaderEnd::LoaderUpgrade;
        ASSERT_TRUE(rig.start(options, via, 19200));
        if (serial) {
            EXPECT_EQ(rig.sim.ptyLineSettings().baud, 19200);
        }

        int baudAtBox = 0;
        // The handler reads the pty's speed at the moment the "Bootloader upgrade done." box shows
        // and answers Ok.
        MsgBoxScript::setHandler([&](const MsgBoxRequest& request) {
            if (serial && request.message.startsWith(QStringLiteral("Bootloader upgrade done.")))
                baudAtBox = rig.sim.ptyLineSettings().baud;
            return MsgBoxResult::Ok;
        });
        // The queued firmware is what the dialogue's press of "Send Firmware" after the upgrade
        // picks up, so there are two uploads but only one sendFirmware call.
        rig.host->queuedFiles << rig.file(QStringLiteral("KRVSYS0202_rev2B_NewFlash.txt"), firmwareLines(5, 6));
        ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("KRVUPG0202_NewFlash.txt"), firmwareLines(5, 6))));
        // Two ends are expected: the loader upgrade and the firmware that follows it.
        ASSERT_TRUE(rig.waitForEnd(2)) << serial;
        ASSERT_TRUE(UploadTestHost::waitFor([&] { return !rig.host->dialogue.uploading(); }, kGenerousMs));

        const QList<MsgBoxRecord> boxes = MsgBoxScript::records();
        ASSERT_EQ(boxes.size(), 1) << serial;
        EXPECT_EQ(boxes.first().message, QStringLiteral("Bootloader upgrade done.\r\nNow, send new firmware file...\r\n"));
        EXPECT_EQ(boxes.first().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Exclamation);
        // The dialogue pressed "Send Firmware" exactly once, after the upgrade box.
        EXPECT_EQ(rig.host->sendPresses, 1);
        // The firmware for the new loader started with a bare CR and ended on its countdown.
        EXPECT_EQ(rig.host->context.record.firmwareCode, 0);
        EXPECT_EQ(rig.sim.unit().loader().downloads, 2);
        EXPECT_TRUE(rig.host->dialogue.receivedData().contains(QStringLiteral("starting in")));
        EXPECT_EQ(rig.host->dialogue.sentData(), QStringLiteral("Done.\r\n")) << serial;
        // Nothing saved is left over, because the line's own settings were put back after the
        // upgrade.
        EXPECT_TRUE(rig.host->dialogue.savedSerialSettings().isEmpty());
        if (serial) {
            // It went at 115200 (the unit heard no other speed then), and the line is back at
            // its speed before.
            EXPECT_EQ(baudAtBox, 115200);
            EXPECT_EQ(rig.host->context.link.serialPort().settingsText(), QStringLiteral("19200,N,8,1"));
            EXPECT_EQ(rig.sim.ptyLineSettings().baud, 19200);
        }
        MsgBoxScript::setHandler({});
    }
}

TEST(LoaderDialogue, DamagedFileIsRefusedBeforeAnythingIsSent)
{
    Rig rig;
    ASSERT_TRUE(rig.start(loaderOptions(7), Via::Tcp));
    QStringList lines = firmwareLines(5, 12);
    // Flips the last checksum digit of the seventh line between 0 and 1, so only that line's
    // checksum fails.
    lines[6].replace(lines[6].size() - 1, 1, lines[6].endsWith(QLatin1Char('0')) ? QStringLiteral("1") : QStringLiteral("0"));
    const QString damaged = rig.file(QStringLiteral("fw_NewFlash.txt"), lines);
    // Both files are refused at the check, before anything reaches the unit.
    EXPECT_FALSE(rig.host->sendFirmware(damaged));
    const QString missing = rig.dir.filePath(QStringLiteral("none.txt"));
    EXPECT_FALSE(rig.host->sendFirmware(missing));
    QTest::qWait(300);

    const QString damagedText = QStringLiteral(
        "Selected file does not contain a firmware update or it is currupted in line < 7>. Select a valid file.");
    const QString missingText = QStringLiteral("File <") + missing + QStringLiteral("> does not exist.");
    EXPECT_EQ(rig.boxTexts(), QStringList({damagedText, missingText}));
    for (const MsgBoxRecord& box : MsgBoxScript::records())
        EXPECT_EQ(box.flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
    const QStringList& control = rig.host->terminal.control;
    // The last three red lines are the file name of the damaged file, its refusal, and the missing
    // file's refusal with no file name line before it.
    EXPECT_EQ(control.mid(control.size() - 3),
              QStringList({QStringLiteral("File to send: \r\n") + damaged + QStringLiteral("\r\n"), damagedText + QStringLiteral("\r\n"),
                           missingText + QStringLiteral("\r\n")}));
    EXPECT_TRUE(rig.received().isEmpty());
    EXPECT_FALSE(rig.host->dialogue.uploading());
}

TEST(LoaderDialogue, AcceptedResetWarningSetsTheModelAfterDone)
{
    Rig rig;
    // Family 1 with a type-2 file raises the reset warning, which the pushed Ok accepts; the unit
    // then ends with a system reboot after 300 ms.
    SimOptions options = loaderOptions(1);
    options.loader.end = SimLoaderEnd::SystemReboot;
    options.rebootMs = 300;
    ASSERT_TRUE(rig.start(options, Via::Tcp));
    MsgBoxScript::push(MsgBoxResult::Ok);
    ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("fw_OldFlash.txt"), firmwareLines(2, 6))));
    // The older file types wait 5 s after their end mark; the test's clock moves them on.
    ASSERT_TRUE(UploadTestHost::waitFor(
        [&] { return rig.host->dialogue.receivedData().contains(QStringLiteral("System reboot.")); }, kGenerousMs));
    // Moving the clock by the settle time ends the five-second wait after the end mark at once.
    rig.clockOffsetMs += LoaderDialogue::kSettleMs;
    ASSERT_TRUE(rig.waitForEnd());
    EXPECT_EQ(rig.host->dialogue.sentData(), QStringLiteral("Done.\r\n"));

    const QByteArray setModel = ":01CT,5,4,0,635,\r";
    // Once "Done." is shown, the dialogue sends a command to set the model; the unit gets it as
    // the only line after the last record.
    ASSERT_TRUE(UploadTestHost::waitFor([&] { return rig.received().contains(setModel); }, kGenerousMs));
    EXPECT_EQ(rig.afterLastRecord(), QList<QByteArray>{setModel});
    EXPECT_EQ(rig.sim.unit().serviceCommands(), QStringList{QStringLiteral("T,5,4,0,")});

    const QList<MsgBoxRecord> boxes = MsgBoxScript::records();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().message,
              QStringLiteral("WARNING!!!\r\n\r\nUploading this file may cause the connected unit to reset to DEFAULT parameter values.\r\n"
                             "Make sure you have a copy of the current parameters to reload after the firmware update.\r\n\r\n"
                             "Click <OK> to proceed with firmware upload or <Cancel> to interrupt the process."));
    // OK/Cancel with an exclamation icon, and the second button (Cancel) as the default.
    EXPECT_EQ(boxes.first().flags, MsgBoxFlags::OkCancel + MsgBoxFlags::Exclamation + MsgBoxFlags::DefaultButton2);

    // Setting the model reboots the unit, which ends its TCP connection: the next upload
    // connects again.
    ASSERT_TRUE(UploadTestHost::waitFor([&] { return rig.host->context.link.socket().peerClosed(); }, kGenerousMs));
    // The second upload starts only once the unit takes connections again, so the dialogue has to
    // connect anew.
    ASSERT_TRUE(UploadTestHost::waitFor([&] { return rig.unitListens(); }, kGenerousMs));
    // Clears the first upload's traffic so the record count below covers the second upload only.
    rig.sim.unit().clearLog();
    ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("fw1_OldFlash.txt"), firmwareLines(1, 3))));
    ASSERT_TRUE(UploadTestHost::waitFor(
        [&] { return rig.host->dialogue.receivedData().contains(QStringLiteral("System reboot.")); }, kGenerousMs));
    rig.clockOffsetMs += LoaderDialogue::kSettleMs;
    ASSERT_TRUE(rig.waitForEnd(2));
    EXPECT_EQ(rig.host->dialogue.sentData(), QStringLiteral("Done.\r\n"));
    // Three data records plus the header and the termination record make 5.
    EXPECT_EQ(rig.recordsReceived(), 5);
}

TEST(LoaderDialogue, RefusedFileSendsNoRecord)
{
    // Each case gives the loader family, the file type, the error text expected (empty when only
    // the reset warning shows), the suffix offered for another file, and the exact traffic the
    // unit receives.
    struct Case { int family; qint32 type; QString message; QString offered; QList<QByteArray> lines; };
    const Case cases[] = {
        // Into the loader, and out again with two CRs (family 2): not one record.
        {2, 1, QStringLiteral("The selected file is too old for the connected unit.\r\n"), QString(),
         {"\r", ":01UPL\r", "U\r", "\r", "\r"}},
        {4, -2, QStringLiteral("The selected file was created for another type of flash memory.\r\n"
                               "For the connected unit, you must select a file ending with <*_NewFlash.txt>.\r\n"),
         QStringLiteral("NewFlash"), {"\r", ":01UPL\r", "U\r", "\r"}},
        // Family 1 and a type-2 file, the reset warning answered Cancel: the upload stops
        // without a word of its own.
        {1, 2, QString(), QString(), {"\r", ":01UPL\r", "U\r", "\r", "\r"}},
    };
    for (const Case& c : cases) {
        Rig rig;
        ASSERT_TRUE(rig.start(loaderOptions(c.family), Via::Tcp));
        // Every box is answered Cancel, which turns down the reset warning in the third case.
        MsgBoxScript::setHandler([](const MsgBoxRequest&) { return MsgBoxResult::Cancel; });
        ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("fw.txt"), firmwareLines(c.type, 6))));
        ASSERT_TRUE(rig.waitForEnd()) << c.family;
        QTest::qWait(300);
        MsgBoxScript::setHandler({});
        if (c.message.isEmpty()) {
            EXPECT_EQ(rig.boxTexts(), QStringList{defaultResetWarningText()});
            EXPECT_TRUE(rig.host->dialogue.sentData().isEmpty());
            EXPECT_FALSE(rig.host->dialogue.defaultResetAccepted());
        } else {
            // Refusals are wrapped in "ERROR!" and end with notice of the cancel, with a critical
            // icon.
            EXPECT_EQ(rig.boxTexts(), QStringList{QStringLiteral("ERROR!\r\n\r\n") + c.message + QStringLiteral("\r\nUpload will be cancelled.")});
            EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
        }
        // Each case enters the loader (bare CR, upload command, "U"). It then leaves with one or
        // two CRs depending on family, and no record is sent.
        EXPECT_EQ(rig.received(), c.lines) << c.family;
        EXPECT_EQ(rig.host->dialogue.offeredSuffix(), c.offered);
        EXPECT_FALSE(rig.host->dialogue.uploading());
    }
}

TEST(LoaderDialogue, CancelSendsNoFurtherRecord)
{
    // Each case gives the loader family, the file type and how many CRs the unit receives after
    // the last record once cancelled.
    struct Case { int family; qint32 type; int returns; };
    for (const Case& c : {Case{1, 1, 2}, Case{7, 5, 1}}) {
        Rig rig;
        ASSERT_TRUE(rig.start(loaderOptions(c.family), Via::Tcp));
        qsizetype sentAtCancel = 0;
        rig.host->onSentChanged = [&] {
            // The check on sentAtCancel makes the cancel happen only once, at the first "Sent
            // Data" change with five or more lines sent.
            if (sentAtCancel == 0 && rig.host->dialogue.linesSent() >= 5) {
                sentAtCancel = rig.host->dialogue.linesSent();
                rig.host->dialogue.cancelByUser();
            }
        };
        ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("fw.txt"), firmwareLines(c.type, 200))));
        ASSERT_TRUE(rig.waitForEnd()) << c.family;
        rig.host->onSentChanged = nullptr;
        QTest::qWait(300);
        ASSERT_GE(sentAtCancel, 5);
        // The unit received exactly the lines sent up to the cancel, so the cancel stopped the
        // next record.
        EXPECT_EQ(rig.recordsReceived(), sentAtCancel) << c.family;
        EXPECT_EQ(rig.afterLastRecord(), QList<QByteArray>(c.returns, "\r")) << c.family;
        EXPECT_TRUE(rig.boxTexts().isEmpty()) << c.family;
        EXPECT_EQ(rig.host->dialogue.sentData(), QStringLiteral("Upload canceled by user.\r\n"));
    }
}

// The loader stops answering after record 6; the upload must wait, with no box, until the silence
// limit has passed.
TEST(LoaderDialogue, SilentLoaderEndsAfterSixtySeconds)
{
    Rig rig;
    SimOptions options = loaderOptions(7);
    options.loader.fault = {SimLoaderFaultKind::Silence, 6};
    ASSERT_TRUE(rig.start(options, Via::Tcp));
    ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("fw.txt"), firmwareLines(5, 20))));
    ASSERT_TRUE(UploadTestHost::waitFor([&] { return rig.recordsReceived() == 6; }, kGenerousMs));
    // Half a second of real time is far below the limit, so the upload must still be running.
    QTest::qWait(500);
    EXPECT_TRUE(rig.host->dialogue.uploading());
    EXPECT_TRUE(rig.boxTexts().isEmpty());

    // One millisecond past the silence limit, on the moved clock, ends the upload.
    rig.clockOffsetMs += LoaderDialogue::kSilenceMs + 1;
    ASSERT_TRUE(rig.waitForEnd());
    const QString message = QStringLiteral(" No response from connected unit. Check communication link and try again.");
    EXPECT_EQ(rig.boxTexts(), QStringList{message});
    EXPECT_TRUE(rig.host->dialogue.receivedData().endsWith(QStringLiteral("\r\n") + message));
    EXPECT_TRUE(rig.host->dialogue.sentData().isEmpty());
    // The last red line is still a progress line, so no "Done." was shown.
    EXPECT_TRUE(rig.host->terminal.control.last().startsWith(QStringLiteral("Uploading firmware... ")));
    EXPECT_EQ(rig.recordsReceived(), 6);
}

// Each jump below is 50 s, which stays under the minute the loader is allowed, so none of them may
// end the upload.
TEST(LoaderDialogue, SlowLoaderWithinTheMinuteIsNotCutOff)
{
    // A record's own exchange would time out after a third of a second, and a reply that goes
    // on without a CR after twice its time-out: neither may end an upload whose loader answers
    // within the minute.
    Rig rig;
    ASSERT_TRUE(rig.start(loaderOptions(7), Via::Tcp));
    int jumps = 0;
    qsizetype jumpedAt = 0;
    // Once a record: the progress line may change twice for one record (its count, the spinner).
    rig.host->onSentChanged = [&] {
        const qsizetype sent = rig.host->dialogue.linesSent();
        // jumpedAt keeps one record from getting two jumps. The jumps begin at the third line and
        // stop after four.
        if (sent >= 3 && sent != jumpedAt && jumps < 4) {
            jumpedAt = sent;
            ++jumps;
            rig.clockOffsetMs += 50000;   // the loader takes 50 s over this record
        }
    };
    ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("fw.txt"), firmwareLines(5, 12))));
    ASSERT_TRUE(rig.waitForEnd());
    rig.host->onSentChanged = nullptr;
    EXPECT_EQ(jumps, 4);
    EXPECT_EQ(rig.host->dialogue.sentData(), QStringLiteral("Done.\r\n"));
    EXPECT_TRUE(rig.boxTexts().isEmpty()) << qPrintable(rig.boxTexts().join(QLatin1Char('|')));
    // The header, 12 data records and the termination record make 14.
    EXPECT_EQ(rig.recordsReceived(), 14);
}

TEST(LoaderDialogue, JoinedCutOrOversizedFileIsRefusedBeforeAnythingIsSent)
{
    // Two good files one after the other: the loader would end its download at the first
    // one's termination record. A file cut after a record: the loader would wait for ever.
    // A good file grown past any firmware's size: refused before it is read.
    const QStringList one = firmwareLines(5, 6);
    struct Case { const char* name; QStringList lines; qint64 size; QString message; };
    const Case cases[] = {
        {"joined", one + firmwareLines(5, 9), 0, firmwareFileDamagedMessage(one.size() + 1)},
        {"cut", one.mid(0, one.size() - 1), 0, firmwareFileCutShortMessage(one.size() - 1)},
        {"oversized", one, kMaxFirmwareFileBytes + 1, firmwareFileTooLargeMessage(kMaxFirmwareFileBytes + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        ASSERT_TRUE(rig.start(loaderOptions(7), Via::Tcp));
        const QString path = rig.file(QStringLiteral("fw_NewFlash.txt"), c.lines);
        if (c.size != 0)
            ASSERT_TRUE(QFile::resize(path, c.size));   // sparse: nothing to write
        EXPECT_FALSE(rig.host->sendFirmware(path));
        QTest::qWait(300);
        EXPECT_EQ(rig.boxTexts(), QStringList{c.message});
        EXPECT_TRUE(rig.received().isEmpty());
        EXPECT_FALSE(rig.host->dialogue.uploading());
    }
}

// The simulated loader treats record 5 as the file's end.
TEST(LoaderDialogue, LoaderThatEndsBeforeTheFileIsAFailureNamingWhatItTook)
{
    // The loader takes record 5 for the file's end, says the download is over and reboots:
    // nothing more goes, and the upload is no success.
    Rig rig;
    SimOptions options = loaderOptions(7);
    options.loader.fault = {SimLoaderFaultKind::EarlyEnd, 5};
    ASSERT_TRUE(rig.start(options, Via::Tcp));
    // Twenty data records plus header and termination make the 22 records named in the error box.
    const QStringList lines = firmwareLines(5, 20);
    ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("fw_NewFlash.txt"), lines)));
    ASSERT_TRUE(rig.waitForEnd());
    QTest::qWait(500);   // a record that still went would be here now

    // The unit received exactly the five records it took before ending; the dialogue sent nothing
    // after the loader's end.
    EXPECT_EQ(rig.recordsReceived(), 5);
    EXPECT_EQ(rig.boxTexts(), QStringList{QStringLiteral(
        "Error during upload process. The unit ended the download after 5 of the file's 22 records; the rest of the "
        "file was not sent. See <Received Data> for details.")});
    EXPECT_NE(rig.host->dialogue.sentData(), QStringLiteral("Done.\r\n"));
    EXPECT_FALSE(rig.host->terminal.control.contains(QStringLiteral("Done.\r\n")));
    // The success sound is not played for an early end.
    EXPECT_FALSE(rig.sounds.contains(QStringLiteral("SystemExclamation")));
    EXPECT_FALSE(rig.host->dialogue.uploading());
}

TEST(LoaderDialogue, UnitThatClosesRightAfterItsRebootLineIsDone)
{
    // The unit's last lines and the end of its connection come while the program is busy
    // elsewhere: no step reads between the termination record and the close. The lines are
    // there to be read, and the upload is complete.
    Rig rig;
    // The simulated unit closes its connection right after its reboot line.
    SimOptions options = loaderOptions(7);
    options.loader.rebootDropsLine = true;
    ASSERT_TRUE(rig.start(options, Via::Tcp));
    const QStringList lines = firmwareLines(5, 12);
    // The link's receive timer is stopped once all 14 lines are sent, so nothing reads while the
    // unit sends its last lines and closes.
    QTimer& receive = rig.host->context.link.commTimer();
    bool held = false;
    rig.host->onSentChanged = [&] {
        if (!held && rig.host->dialogue.linesSent() == lines.size()) {
            held = true;
            receive.stop();
        }
    };
    ASSERT_TRUE(rig.host->sendFirmware(rig.file(QStringLiteral("fw_NewFlash.txt"), lines)));
    QTcpSocket& socket = rig.host->context.link.socket().socket();
    // The wait ends only when the socket is closed and the timer is held, so the lines can only
    // still be in the socket's buffer.
    ASSERT_TRUE(UploadTestHost::waitFor([&] { return held && socket.state() == QAbstractSocket::UnconnectedState; }, kGenerousMs));
    ASSERT_TRUE(rig.host->dialogue.uploading());
    // Unread bytes after the close prove the last lines are still waiting in the buffer.
    ASSERT_GT(socket.bytesAvailable(), 0);
    rig.host->onSentChanged = nullptr;
    // Restarting the timer lets the dialogue read the buffered lines after the close; the upload
    // has to end as a success from them.
    receive.start();
    ASSERT_TRUE(rig.waitForEnd());

    EXPECT_TRUE(rig.boxTexts().isEmpty()) << qPrintable(rig.boxTexts().join(QLatin1Char('|')));
    EXPECT_EQ(rig.host->dialogue.sentData(), QStringLiteral("Done.\r\n"));
    EXPECT_TRUE(rig.host->dialogue.receivedData().contains(QStringLiteral("REBOOT")));
    // The header, 12 data records and the termination record make 14.
    EXPECT_EQ(rig.recordsReceived(), 14);
}
