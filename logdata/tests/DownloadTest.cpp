// The logged data window against the simulated unit: the peak/valley download over TCP and a
// pseudo-terminal, its faults, merging into an opened file, closing during a download, and the
// delete of the unit's history.
#include "logdata/tests/DownloadFixture.h"

#include "common/logfile/LoggedRecord.h"
#include "common/controls/window/UiScript.h"
#include "common/testsupport/ProgramRun.h"
#include "logdata/PvDownload.h"
#include "unitsim/SimPvHistory.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

using namespace logdl;
using logwin::crlf;
using logwin::readBytes;

class PvDownload : public LogDownloadFixture
{
protected:
    PvDownload() : LogDownloadFixture(QStringLiteral("KRVLOG0202"), LogDataProfile::edition202(), 20202, QStringLiteral("1.1")) {}

    // Whether the unit received (or sent) a piece holding text.
    bool unitLogHas(bool received, const QByteArray& text)
    {
        for (const SimLogEntry& e : sim.unit().log())
            if (e.received == received && e.bytes.contains(text))
                return true;
        return false;
    }
};

#ifdef Q_OS_UNIX
// Starts a logged data program as a process in run's folders, its messages to the test's error
// stream, and hands it the window steps (one a line) once it is up.
void startProgram(QProcess& program, const QTemporaryDir& run, const QProcessEnvironment& env, const char* path,
                  const QString& settings, const QByteArray& steps)
{
    const QString script = run.filePath(QStringLiteral("ui.txt"));
    QProcessEnvironment withScript = env;
    withScript.insert(QString::fromLatin1(kUiScriptVariable), script);
    program.setProcessEnvironment(withScript);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QString::fromLocal8Bit(path), {settings});
    ASSERT_TRUE(program.waitForStarted(30000));
    {
        QFile file(script + QStringLiteral(".new"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(steps);
    }
    ASSERT_TRUE(QFile::rename(script + QStringLiteral(".new"), script));
}

// Sends signal to a running program and waits for its end (killing it when it never comes):
// whether it ended by itself.
bool endBySignal(QProcess& program, int signal)
{
    EXPECT_EQ(::kill(pid_t(program.processId()), signal), 0);
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    return ended;
}
#endif

TEST_F(PvDownload, ThreeRecordsOverTcpAndAPseudoTerminal)
{
    struct Case
    {
        const char* name;
        bool pty;
        int revision;
        QStringList frames;
    };
    const Case cases[] = {
        {"tcp", false, 2, {":01QDDV,502,", ":01QDDG,487,", ":01REC,P&V,665,"}},
        {"tcp, revision 3", false, 3, {":01QDDV,502,", ":01KV,", ":01QDDG,487,", ":01KG,", ":01REC,P&V,665,"}},
        {"pseudo-terminal", true, 2, {":01QDDV,502,", ":01QDDG,487,", ":01REC,P&V,665,"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimIdentity identity;
        identity.revision = c.revision;
        startSim(identity, c.pty);
        // Records slower than the state machine's tick, so that they come once the echo is off.
        pv->setPacing(60);
        std::optional<ComMap> map;
        QString settings = tcpSettings(c.revision);
        if (c.pty) {
            map.emplace(QStringLiteral("COM3=") + ptyPath);
            settings = QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 3,115200,N,8,1,,0,");
        }
        MsgBoxScript::clearRecords();
        finalMessages.clear();
        sounds.clear();
        frmLog& w = makeWindow(settings);
        ASSERT_TRUE(request(w));

        EXPECT_EQ(frames(), c.frames);
        EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join('|'));
        EXPECT_EQ(w.data().rawList.texts(), kThree);
        EXPECT_EQ(w.tabText(), QStringLiteral("\r\n") + kThree.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + kClosing);
        EXPECT_EQ(legends(w), (QStringList{"Top Oil Temp <Peak>", "Top Oil Temp <Valley>", "Power Failures"}));
        EXPECT_EQ(w.graph->SeriesCount(), 3);
        EXPECT_EQ(w.data().pointList.ListCount(), 11);
        EXPECT_EQ(w.data().headerLine, QStringLiteral("DATE: 03/07/2014   TIME: 09:05:03"));
        EXPECT_TRUE(w.data().unsavedData);
        EXPECT_TRUE(finalMessages.contains(QStringLiteral("Peaks & Valleys received and processed.")));
        EXPECT_EQ(sounds, QStringList{"SystemExclamation"});
        for (int i = 1; i <= 4; ++i)
            EXPECT_TRUE(w.mnuFile[size_t(i)]->isEnabled()) << i;
        for (QToolButton* b : {w.butReceive, w.butClear, w.butPV, w.butExit})
            EXPECT_TRUE(b->isEnabled()) << qPrintable(b->objectName());
        EXPECT_TRUE(w.tabCtl->isEnabled());
        // The terminal saw the requests and the end of the stream, not every record.
        const QString terminal = w.terminal()->log().text();
        EXPECT_TRUE(terminal.contains(QStringLiteral("ACK=OK, Command Executed"))) << qPrintable(terminal);
        EXPECT_FALSE(terminal.contains(QStringLiteral("128,2013,04,24,05,00,00,412"))) << qPrintable(terminal);

        expectThreeSavedAndExported(w);
        ASSERT_TRUE(waitIdle(w));
        windows.clear();
        sim.stop();
    }
}

TEST_F(PvDownload, FaultsInTheStream)
{
    const QString fourth = QStringLiteral("005,2013,04,24,16,00,00,310");
    const QString ignoredTwo = QStringLiteral("Peaks & Valleys received and processed.\r\n"
                                              "Although,  2 records were ignored due to invalid or corrupted data.");
    struct Case
    {
        const char* name;
        std::function<void(SimPvHistory&)> plant;
        QStringList rawList;
        QStringList boxes;
        int series;              // graph series after the download (0: nothing converted)
        bool timedOut;
        QString lost = {};       // the note on a stream shorter than its count line
    };
    const Case cases[] = {
        {"a bad checksum and a date in 1999",
         [&](SimPvHistory& h) {
             h.setRecords(kThree + QStringList{fourth});
             SimPvFaults f;
             f.badChecksumLine = 2;
             f.badDateLine = 3;
             h.setFaults(f);
         },
         {kThree[0], fourth}, {ignoredTwo}, 2, false},
        {"year 2256 and day 32",
         [&](SimPvHistory& h) {
             h.setRecords(kThree + QStringList{fourth});
             SimPvFaults f;
             f.badDateLine = 1;
             f.badDate = QStringLiteral("2256");
             h.setFaults(f);
         },
         {fourth, kThree[1], kThree[2]}, {QStringLiteral("Peaks & Valleys received and processed.\r\n"
                                                         "Although,  1 records were ignored due to invalid or corrupted data.")},
         3, false},
        {"silence after two records",
         [](SimPvHistory& h) {
             SimPvFaults f;
             f.silenceAfter = 2;
             h.setFaults(f);
         },
         {kThree[0], kThree[1]}, {shortNote(3, 2)}, 2, true, shortNote(3, 2)},
        // A link that loses writes: the closing line comes, only the count line tells.
        {"two lines lost in the middle",
         [&](SimPvHistory& h) {
             h.setRecords(kThree + QStringList{fourth});
             SimPvFaults f;
             f.lostFrom = 2;
             f.lostCount = 2;
             h.setFaults(f);
         },
         {kThree[0], fourth}, {shortNote(4, 2)}, 2, false, shortNote(4, 2)},
        // An ignored line arrived all the same.
        {"a bad checksum and a line lost",
         [&](SimPvHistory& h) {
             h.setRecords(kThree + QStringList{fourth});
             SimPvFaults f;
             f.badChecksumLine = 1;
             f.lostFrom = 3;
             f.lostCount = 1;
             h.setFaults(f);
         },
         {fourth, kThree[1]},
         {QStringLiteral("Peaks & Valleys received and processed.\r\n"
                         "Although,  1 records were ignored due to invalid or corrupted data."),
          shortNote(4, 3)},
         2, false, shortNote(4, 3)},
        {"no records", [](SimPvHistory& h) { h.setRecords({}); }, {}, {}, 0, false},
        // A line of a field more, its checksum right over all of it: ignored, not kept unreadable.
        {"a field more",
         [&](SimPvHistory& h) { h.setRecords({kThree[0] + QStringLiteral(",5"), kThree[1], kThree[2]}); },
         {kThree[1], kThree[2]},
         {QStringLiteral("Peaks & Valleys received and processed.\r\n"
                         "Although,  1 records were ignored due to invalid or corrupted data.")},
         2, false},
        {"split across writes",
         [](SimPvHistory& h) {
             SimPvFaults f;
             f.splitBytes = 5;
             h.setFaults(f);
         },
         kThree, {}, 3, false},
        {"no announcement", [](SimPvHistory& h) {
             SimPvFaults f;
             f.noAnnouncement = true;
             h.setFaults(f);
         },
         {}, {}, 0, true},
    };
    startSim();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pv->setFaults(SimPvFaults());
        pv->setRecords(kThree);
        c.plant(*pv);
        MsgBoxScript::clearRecords();
        finalMessages.clear();
        frmLog& w = makeWindow(tcpSettings());
        ASSERT_TRUE(request(w));
        EXPECT_EQ(w.data().rawList.texts(), c.rawList);
        EXPECT_EQ(messages(), c.boxes);
        EXPECT_EQ(w.graph->SeriesCount(), c.series);
        // Nothing converted: the file entries stay as they were.
        EXPECT_EQ(w.mnuFile[1]->isEnabled(), c.series > 0);
        EXPECT_EQ(w.tabText().contains(kTimeoutText), c.timedOut) << qPrintable(w.tabText());
        EXPECT_EQ(w.terminal()->log().text().contains(kTimeoutText), c.timedOut);
        if (!c.lost.isEmpty()) {
            EXPECT_TRUE(w.tabText().endsWith(c.lost + QStringLiteral("\r\n"))) << qPrintable(w.tabText());
            EXPECT_TRUE(w.terminal()->log().text().contains(c.lost.left(c.lost.indexOf('\r'))));
            EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Exclamation);
            EXPECT_TRUE(finalMessages.contains(c.lost.left(c.lost.indexOf('\r')))) << qPrintable(finalMessages.join('|'));
            EXPECT_FALSE(finalMessages.contains(QStringLiteral("Peaks & Valleys received and processed.")));
        }
        if (c.timedOut) {
            EXPECT_TRUE(finalMessages.contains(kTimeoutText));
        } else if (c.lost.isEmpty()) {
            EXPECT_TRUE(w.tabText().endsWith(kClosing)) << qPrintable(w.tabText());
            EXPECT_TRUE(finalMessages.contains(QStringLiteral("Peaks & Valleys received and processed.")));
        }
        EXPECT_TRUE(w.butReceive->isEnabled());
        windows.clear();
    }
}

// A unit that does not know the download answers "ACK=ERR, Command Unknown": the window says
// the unit refused it (not that the records timed out), and Exit has nothing to offer for
// saving, none having come.
TEST_F(PvDownload, AUnitThatRefusesTheRequestIsSaidToHaveRefusedIt)
{
    startSim();
    sim.unit().addFault(simFault(QStringLiteral("REC"), SimFaultKind::Unknown, -1));
    frmLog& w = makeWindow(tcpSettings());
    w.show();
    QTest::mouseClick(w.butReceive, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(w));
    const QString refused = QStringLiteral("The unit refused the request for its peaks and valleys (ERR, Command Unknown).");
    EXPECT_EQ(messages(), QStringList{refused});
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
    EXPECT_TRUE(w.tabText().endsWith(refused + QStringLiteral("\r\n"))) << qPrintable(w.tabText());
    EXPECT_FALSE(w.tabText().contains(kTimeoutText));
    EXPECT_TRUE(w.terminal()->log().text().contains(refused));
    EXPECT_TRUE(finalMessages.contains(refused)) << qPrintable(finalMessages.join('|'));
    EXPECT_EQ(w.data().rawList.ListCount(), 0);
    EXPECT_FALSE(w.mnuFile[1]->isEnabled());
    for (QToolButton* b : {w.butReceive, w.butClear, w.butPV, w.butExit})
        EXPECT_TRUE(b->isEnabled()) << qPrintable(b->objectName());

    MsgBoxScript::clearRecords();
    QTest::mouseClick(w.butExit, Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join('|'));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PvDownload, MergesIntoAnOpenedFileAndRefusesToCloseMeanwhile)
{
    startSim();
    frmLog& w = makeWindow(tcpSettings());
    const QString path = dir.filePath(QStringLiteral("unit.log"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(crlf({"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 2", "TYPE: P&V", "TITLE 01: Top Oil Temp",
                  "TITLE 02: Off", "TITLE 03: Off", "005,2013,04,24,16,00,00,310", "133,2013,04,24,03,00,00,12"}));
    f.close();
    dialogPaths << path;
    w.mnuFile[0]->trigger();
    ASSERT_TRUE(waitIdle(w));
    ASSERT_EQ(w.data().rawList.ListCount(), 2);

    // Cancel at the merge question: nothing is asked of the unit.
    MsgBoxScript::push(MsgBoxResult::Cancel);
    ASSERT_TRUE(request(w));
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("Logged Data Utility already contain Peak & Valley values. Data will be merged. Proceed anyway?"));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::OkCancel | MsgBoxFlags::Question);
    EXPECT_TRUE(frames().isEmpty());

    // OK, with the records slow enough to try closing in the middle.
    pv->setPacing(300);
    MsgBoxScript::push(MsgBoxResult::Ok);
    w.butReceive->click();
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.downloadState() == frmLog::Receiving; }));
    EXPECT_TRUE(w.progress().progressShown());
    EXPECT_TRUE(w.progress().disableCancel());
    EXPECT_FALSE(w.progress().requestClose());
    EXPECT_FALSE(w.unloadWindow());
    for (QToolButton* b : {w.butReceive, w.butClear, w.butPV, w.butExit})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    EXPECT_FALSE(w.tabCtl->isEnabled());
    // The serial port reports a receive buffer overflow meanwhile: the download goes on and
    // says so at its end.
    w.context().commLink.serialEventOccurred(1008);
    ASSERT_TRUE(waitIdle(w));
    const QString overflow = QStringLiteral("There was a buffer overflow during communication.\r\n"
                                            "Data may have been lost. Repeat request using a slower baud rate!\r\n");
    EXPECT_TRUE(w.tabText().endsWith(kClosing + overflow)) << qPrintable(w.tabText());
    EXPECT_TRUE(w.terminal()->log().text().contains(QStringLiteral("There was a buffer overflow during communication.")));
    EXPECT_EQ(w.data().rawList.texts(),
              (QStringList{kThree[0], "005,2013,04,24,16,00,00,310", kThree[1], "133,2013,04,24,03,00,00,12", kThree[2]}));
    EXPECT_EQ(w.graph->SeriesCount(), 5);

    // Once the download is over the window closes (after the question on the unsaved data).
    MsgBoxScript::push(MsgBoxResult::No);
    EXPECT_TRUE(w.unloadWindow());
}

TEST_F(PvDownload, AMonitorLogIsClearedBeforeTheUnitsRecordsComeIn)
{
    startSim();
    const QString path = dir.filePath(QStringLiteral("session.log"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QStringList monitored{"000,2013,04,24,16,00,00,310", "005,2013,04,24,16,00,00,12"};
    f.write(crlf(QStringList{"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 2", "TYPE: MON", "TITLE 01: Top Oil Temp",
                             "TITLE 02: Off", "TITLE 03: Off"}
                 + monitored));
    f.close();
    struct Case
    {
        const char* name;
        int answer;
        bool downloaded;
    };
    const Case cases[] = {{"cleared", MsgBoxResult::Ok, true}, {"kept", MsgBoxResult::Cancel, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmLog& w = makeWindow(tcpSettings());
        dialogPaths << path;
        w.mnuFile[0]->trigger();
        ASSERT_TRUE(waitIdle(w));
        ASSERT_FALSE(w.data().pvMode);
        ASSERT_EQ(w.data().rawList.texts(), monitored);

        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        MsgBoxScript::push(c.answer);
        ASSERT_TRUE(request(w));
        ASSERT_FALSE(MsgBoxScript::records().isEmpty());
        EXPECT_TRUE(MsgBoxScript::records().first().message.contains(QStringLiteral("cannot be merged")))
            << qPrintable(MsgBoxScript::records().first().message);
        EXPECT_EQ(MsgBoxScript::records().first().flags, MsgBoxFlags::OkCancel | MsgBoxFlags::Question);
        if (!c.downloaded) {
            EXPECT_TRUE(frames().isEmpty());
            EXPECT_EQ(w.data().rawList.texts(), monitored);
            EXPECT_FALSE(w.data().pvMode);
            continue;
        }
        // The unit's records alone, read as peaks and valleys: the valley is 41.2, not 412.
        EXPECT_EQ(w.data().rawList.texts(), kThree);
        EXPECT_TRUE(w.data().pvMode);
        EXPECT_EQ(legends(w), (QStringList{"Top Oil Temp <Peak>", "Top Oil Temp <Valley>", "Power Failures"}));
        expectThreeSavedAndExported(w);
    }
}

TEST_F(PvDownload, AnotherUnitAtTheConfigurationReadGetsNothingSent)
{
    SimIdentity other;
    other.unitId = QStringLiteral("02");
    startSim(other);
    frmLog& w = makeWindow(tcpSettings());
    ASSERT_TRUE(request(w));
    EXPECT_EQ(w.tabText(), QStringLiteral(" No response from connected unit. Check communication link and try again.\r\n"));
    for (const SimLogEntry& line : sim.unit().receivedLines())
        EXPECT_FALSE(line.bytes.contains("REC")) << line.bytes.toStdString();
    EXPECT_EQ(w.data().rawList.ListCount(), 0);
    EXPECT_TRUE(w.butReceive->isEnabled());
    EXPECT_TRUE(w.butExit->isEnabled());
    EXPECT_TRUE(w.tabCtl->isEnabled());
}

// The configuration read before a download takes G only whole: two fields short (its checksum
// right for what it holds), it is asked again five times, the communication message shows and
// nothing is requested. (A G with fields after its layout is read, its extra fields kept.)
TEST_F(PvDownload, ConfigurationOfAnotherFieldCountGetsNothingSent)
{
    startSim();
    for (const auto& [kind, fields] : {std::pair{SimFaultKind::ShortRecord, 2}}) {
        SCOPED_TRACE("short");
        sim.unit().clearLog();
        sim.unit().addFault(simFault(QStringLiteral("QDDG"), kind, 5, fields));
        MsgBoxScript::clearRecords();
        frmLog& w = makeWindow(tcpSettings());
        ASSERT_TRUE(request(w));
        int asked = 0;
        for (const SimLogEntry& line : sim.unit().receivedLines()) {
            EXPECT_FALSE(line.bytes.contains("REC")) << line.bytes.toStdString();
            asked += line.bytes.contains("QDDG") ? 1 : 0;
        }
        EXPECT_EQ(asked, 5);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Communication error on <QDDG> command. Check connection and try again.")});
        EXPECT_EQ(w.data().rawList.ListCount(), 0);
        EXPECT_TRUE(w.butReceive->isEnabled());
    }
}

TEST_F(PvDownload, DeleteHistory)
{
    struct Case
    {
        const char* name;
        int revision;
        SimPvFaults::Delete reply;
        QStringList frames;         // after the question
        QStringList boxes;          // after the question
        QString progress;           // the progress window's last message
        bool emptied;
    };
    const QString sent = QStringLiteral(":01CR,11111,637,");
    const Case cases[] = {
        {"wait, then OK", 2, SimPvFaults::Delete::WaitThenOk, {sent}, {}, "OK", true},
        {"revision 3: the final reply acknowledged", 3, SimPvFaults::Delete::WaitThenOk, {sent, ":01KA,"}, {}, "OK", true},
        {"the final reply alone", 2, SimPvFaults::Delete::FinalOnly, {sent}, {}, "OK", true},
        {"ACK=ERR", 2, SimPvFaults::Delete::Err, {sent}, {"ERR"}, "ERR", false},
        {"a garbled head", 2, SimPvFaults::Delete::Garbled, {sent}, {"Unit reply not recognised... Send command again"},
         "Unit reply not recognised... Send command again", false},
        {"silence", 2, SimPvFaults::Delete::Silent, {sent}, {"Unit not responding... Send command again"},
         "Unit not responding... Send command again", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimIdentity identity;
        identity.revision = c.revision;
        startSim(identity);
        SimPvFaults f;
        f.deleteReply = c.reply;
        pv->setFaults(f);
        MsgBoxScript::clearRecords();
        finalMessages.clear();
        frmLog& w = makeWindow(tcpSettings(c.revision));

        // No at the question: nothing is sent.
        MsgBoxScript::push(MsgBoxResult::No);
        w.butPV->click();
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(MsgBoxScript::lastRecord().message, kDeleteQuestion);
        EXPECT_EQ(MsgBoxScript::lastRecord().flags,
                  MsgBoxFlags::YesNo | MsgBoxFlags::Exclamation | MsgBoxFlags::DefaultButton2);
        EXPECT_TRUE(frames().isEmpty());

        MsgBoxScript::clearRecords();
        MsgBoxScript::push(MsgBoxResult::Yes);
        // The progress window's messages as they change (the delete waits inside one tick, and
        // a final reply that came on the heels of the first replaces the message at once).
        QStringList shown{w.progress().message()};
        QObject watching;   // the watch ends with this scope
        QObject::connect(&w.progress(), &frmBgraph::messageChanged, &watching, [&](const QString& m) { shown << m; });
        w.butPV->click();
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(frames(), c.frames);
        EXPECT_EQ(messages().mid(1), c.boxes);
        for (const MsgBoxRecord& r : MsgBoxScript::records().mid(1))
            EXPECT_EQ(r.flags, MsgBoxFlags::Critical);
        ASSERT_FALSE(finalMessages.isEmpty());
        EXPECT_EQ(finalMessages.last(), c.progress);
        if (c.reply == SimPvFaults::Delete::WaitThenOk)
            EXPECT_TRUE(shown.contains(QStringLiteral("Command Received. Please wait for execution..."))) << qPrintable(shown.join('|'));
        EXPECT_EQ(pv->records().isEmpty(), c.emptied);
        EXPECT_TRUE(w.butPV->isEnabled());
        EXPECT_TRUE(w.tabCtl->isEnabled());

        // A download afterwards announces what is left.
        if (c.emptied) {
            ASSERT_TRUE(request(w));
            EXPECT_TRUE(w.terminal()->log().text().contains(QStringLiteral("000000000  Records")));
            EXPECT_EQ(w.tabText(), kClosing);
            EXPECT_EQ(w.data().rawList.ListCount(), 0);
        }
        windows.clear();
        sim.stop();
    }
}

// The memory running out during a download: the message counts the record lines that came,
// neither the count line nor the unit's closing line. Planted where the link reports it as it
// takes the records in, and where the processing after the closing line meets it (the window's
// clock, read as the processing begins).
TEST_F(PvDownload, TheOutOfMemoryMessageCountsTheRecordsThatCame)
{
    QStringList records;
    const qint64 start = *secondsFromFields(2014, 1, 1, 0, 0, 0);
    for (int i = 0; i < 200; ++i)
        records << loggedRecordLine(i % 2 ? 128 : 0, start + 60 * qint64(i), QString::number(300 + i));
    for (const bool afterClosing : {false, true}) {
        SCOPED_TRACE(afterClosing ? "after the closing line" : "during the records");
        startSim();
        pv->setRecords(records);
        pv->setPacing(afterClosing ? 0 : 40);
        MsgBoxScript::clearRecords();
        frmLog& w = makeWindow(tcpSettings());
        qint64 received = qint64(records.size());
        if (afterClosing) {
            // Once the configuration read (which reads the clock too) is over.
            w.butReceive->click();
            ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.downloadState() != frmLog::Idle; }));
            clockOutOfMemory = true;
        } else {
            w.butReceive->click();
            const auto lines = [&] { return w.receivedText().count(QStringLiteral("\r\n")); };
            ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.downloadState() == frmLog::Receiving && lines() >= 5; }));
            received = lines();
            EXPECT_LT(received, records.size());
            w.context().commLink.outOfMemory();
        }
        ASSERT_TRUE(waitIdle(w));
        EXPECT_FALSE(clockOutOfMemory);
        EXPECT_EQ(messages(), QStringList{pvtext::outOfMemory(received)});
        EXPECT_EQ(w.data().rawList.ListCount(), 0);
        EXPECT_FALSE(w.data().unsavedData);
        windows.clear();
        sim.stop();
    }
}

#ifdef Q_OS_UNIX
// KRVLOG0202 and KRVLOG0201 run as programs, ended by SIGTERM, SIGHUP or SIGINT in the middle of a download
// the unit paces (30,000 records 5 ms apart, minutes of stream): it ends as its close box would
// end it, without a question and long before the stream could, its link closed; the records
// that came are kept in "Logged Data (unsaved).LOG", each one a record the unit sent, in the
// unit's order. (The bound on the end is the program's liveness, not its speed.)
TEST_F(PvDownload, ASignalDuringADownloadEndsItAndKeepsTheRecordsThatCame)
{
    QStringList records;
    const qint64 start = *secondsFromFields(2014, 1, 1, 0, 0, 0);
    for (int i = 0; i < 30000; ++i)
        records << loggedRecordLine(0, start + 60 * qint64(i), QString::number(300 + i % 400));
    struct Case
    {
        const char* program;
        int firmware;
        int revision;
        const char* protocol;
        int signal;
    };
    const Case cases[] = {
        {KRV_LOGDATA_PROGRAM, 20202, 2, "1.1", SIGTERM},
        {KRV_LOGDATA_PROGRAM, 20202, 2, "1.1", SIGHUP},
        {KRV_LOGDATA_PROGRAM, 20202, 2, "1.1", SIGINT},
        {KRV_LOGDATA201_PROGRAM, 20201, 5, "1.0", SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(QFileInfo(QString::fromLocal8Bit(c.program)).fileName().toStdString()) + " signal "
                     + std::to_string(c.signal));
        QTemporaryDir run;
        ASSERT_TRUE(run.isValid());
        SimIdentity identity;
        identity.firmware = c.firmware;
        identity.revision = c.revision;
        startSim(identity);
        pv->setRecords(records);
        pv->setPacing(5);
        const auto sentLines = [&] {
            qsizetype lines = 0;
            for (const SimLogEntry& e : sim.unit().log())
                lines += e.received ? 0 : e.bytes.count('\r');
            return lines;
        };

        QProcess program;
        startProgram(program, run, programEnvironment(run), c.program,
                     QStringLiteral("USTD, 4,0,KP, %1, %2,%3,01, 0,115200,N,8,1,127.0.0.1,%4,")
                         .arg(c.firmware)
                         .arg(c.revision)
                         .arg(QLatin1String(c.protocol))
                         .arg(sim.tcpPort()),
                     "click butReceive\n");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntil([&] { return sentLines() >= 1000 || program.state() != QProcess::Running; }, kGenerousMs));
        ASSERT_EQ(program.state(), QProcess::Running) << "the program ended by itself";

        const bool ended = endBySignal(program, c.signal);
        const qsizetype sent = sentLines();
        ASSERT_TRUE(ended) << "the program waited for the download's end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_LT(sent, records.size());

        QStringList kept;
        for (QDirIterator it(run.filePath(QStringLiteral("root")), {QStringLiteral("*(unsaved*")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            kept << it.next();
        ASSERT_EQ(kept.size(), 1) << qPrintable(kept.join(QLatin1Char('|')));
        EXPECT_EQ(QFileInfo(kept.first()).fileName(), QStringLiteral("Logged Data (unsaved).LOG"));
        QStringList lines = QString::fromLatin1(readBytes(kept.first())).split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 7);
        EXPECT_EQ(lines.takeLast(), QString());
        EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("DATE: "))) << qPrintable(lines.at(0));
        const int count = lines.at(1).mid(9).toInt();
        EXPECT_EQ(lines.mid(1, 5), (QStringList{QStringLiteral("RECORDS: %1").arg(count), "TYPE: P&V",
                                                "TITLE 01: Top Oil Temp", "TITLE 02: Off", "TITLE 03: Off"}));
        const QStringList saved = lines.mid(6);
        EXPECT_GT(saved.size(), 0);
        EXPECT_LE(saved.size(), sent);
        EXPECT_EQ(saved.size(), count);
        QStringList sentRecords;
        for (const QString& record : records.mid(0, saved.size()))
            sentRecords << QString::fromLatin1(SimPvHistory::recordLine(record, false)).chopped(1);
        EXPECT_EQ(saved, sentRecords);
        // No question held the end.
        for (const MsgBoxRecord& box : readMsgBoxLog(run.filePath(QStringLiteral("boxes.log"))))
            EXPECT_TRUE(box.message.contains(QStringLiteral("Procedure: loadOemOptions"))) << qPrintable(box.message);
        sim.stop();
    }
}
#endif

#ifdef Q_OS_UNIX
// Delete P&V History in KRVLOG0202 run as a program, against a unit that never answers the
// delete (each reply is waited for up to 24 s, twice): SIGTERM while it waits ends the program
// as the close box would, its link closed, without waiting for the unit. (The bound on the end
// is the program's liveness, not its speed.)
TEST_F(PvDownload, ASignalDuringTheDeleteOfTheHistoryEndsTheProgram)
{
    QTemporaryDir run;
    ASSERT_TRUE(run.isValid());
    startSim();
    SimPvFaults faults;
    faults.deleteReply = SimPvFaults::Delete::Silent;
    pv->setFaults(faults);
    const auto deleteAsked = [&] { return unitLogHas(true, "R,11111,"); };

    QProcessEnvironment env = programEnvironment(run);
    // "Yes" to the question whether to delete the history.
    env.insert(QStringLiteral("KRV_MSGBOX_SCRIPT"), QString::number(MsgBoxResult::Yes));
    QProcess program;
    startProgram(program, run, env, KRV_LOGDATA_PROGRAM,
                 tcpSettings(),
                 "click butPV\n");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return deleteAsked() || program.state() != QProcess::Running; }, kGenerousMs));
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended by itself";

    ASSERT_TRUE(endBySignal(program, SIGTERM)) << "the program waited for the unit's reply";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    sim.stop();
}
#endif

#ifdef Q_OS_UNIX
// Request P&V in KRVLOG0202 run as a program, ended by SIGTERM once the configuration read before
// the download has its reply (while the window waits out the progress window after it): the
// link the signal closed is left closed. The request once went out on it, and its failure was
// logged and shown as a program error (sendCommData, error 40006) at every such end.
TEST_F(PvDownload, ASignalAfterTheConfigurationReadSendsNoRequestOnTheClosedLink)
{
    QTemporaryDir run;
    ASSERT_TRUE(run.isValid());
    startSim();
    const auto configurationAnswered = [&] { return unitLogHas(false, "AG,"); };
    QProcess program;
    startProgram(program, run, programEnvironment(run), KRV_LOGDATA_PROGRAM,
                 tcpSettings(),
                 "click butReceive\n");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return configurationAnswered() || program.state() != QProcess::Running; }, kGenerousMs));
    ASSERT_EQ(program.state(), QProcess::Running) << "the program ended by itself";
    // The reply on its way in and read (a signal that comes sooner meets the read itself).
    QTest::qWait(300);

    ASSERT_TRUE(endBySignal(program, SIGTERM));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    for (const MsgBoxRecord& box : readMsgBoxLog(run.filePath(QStringLiteral("boxes.log"))))
        EXPECT_FALSE(box.message.contains(QStringLiteral("Procedure: sendCommData"))) << qPrintable(box.message);
    for (QDirIterator it(run.filePath(QStringLiteral("root")), {QStringLiteral("appErr.log")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        EXPECT_FALSE(readBytes(it.next()).contains("sendCommData")) << readBytes(it.filePath()).constData();
    sim.stop();
}
#endif

#ifdef Q_OS_UNIX
// KRVLOG0202 run as a program: the unit's three records downloaded, then Save Log File to a file
// that is there, and SIGTERM while "File already exists. Overwrite?" waits for its answer. The
// box answers as its close box would, the file stays as it was, and the records are kept under
// the window's own name, "Logged Data (unsaved).LOG": the file the user did not overwrite was
// once taken as the window's file ("other (unsaved).LOG", and every later save, export and
// print offered its name). The save is asked for during the download's last countdown: a
// question that stood open when the download's last step came held that step's wait for the
// countdown, which held the question, and the program never ended.
TEST_F(PvDownload, ASignalAtTheOverwriteQuestionKeepsTheDownloadUnderTheWindowsOwnName)
{
    // A few rounds: the save is asked for as soon as the entry is enabled, and now and then the
    // question stood open when the download's last step came.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir run;
        ASSERT_TRUE(run.isValid());
        startSim();
        const QString other = run.filePath(QStringLiteral("other.log"));
        {
            QFile file(other);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("kept as it is\r\n");
        }
        QProcess program;
        startProgram(program, run, programEnvironment(run), KRV_LOGDATA_PROGRAM,
                     tcpSettings(),
                     "click butReceive\nshow boxes\ntrigger Save Log File\ntype fileNameEdit " + other.toLocal8Bit()
                         + "\nclick Save\nbox open\n");
        if (HasFatalFailure())
            return;
        const QString done = run.filePath(QStringLiteral("ui.txt.done"));
        // Every step reported (the report is written a line at a time).
        const auto reported = [&] { return readBytes(done).count('\n') >= 6; };
        ASSERT_TRUE(waitUntil([&] { return reported() || program.state() != QProcess::Running; }, kGenerousMs));
        ASSERT_EQ(program.state(), QProcess::Running) << "the program ended by itself";
        ASSERT_EQ(readBytes(done), QByteArray("ok\nok\nok\nok\nok\nok\n"));

        ASSERT_TRUE(endBySignal(program, SIGTERM)) << "the question held the end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(readBytes(other), QByteArray("kept as it is\r\n"));
        QStringList kept;
        for (QDirIterator it(run.filePath(QStringLiteral("root")), {QStringLiteral("*(unsaved*")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            kept << QFileInfo(it.next()).fileName();
        EXPECT_EQ(kept, QStringList{QStringLiteral("Logged Data (unsaved).LOG")});
        sim.stop();
    }
}
#endif

#ifdef Q_OS_LINUX
// "Request P&V" in a program whose address space is limited to what it holds at rest and 120 MB
// more (as "ulimit -v" does), against a unit holding 1,000,000 records, more than that room takes:
// the download ends with a message and none of its records, the window lives with what it held
// (nothing, or an opened log), and Save Log File writes that. 2,000 records fit the same room
// and are saved whole. (Runs in a build without AddressSanitizer, whose reserved address space
// no such limit leaves room for.)
//
// Under this limit a run now and then never ended: a paint needed a thread that could no longer
// be started ("QThread::start: Thread creation error") and the window waited for it for ever, at
// the start of the download or in the Save Log File after it.
TEST_F(PvDownload, ALargeDownloadUnderAnAddressSpaceLimitIsAMessageAndTheWindowLives)
{
    KRV_SKIP_UNDER_ADDRESS_SANITIZER();
    const QString opened = dir.filePath(QStringLiteral("opened.log"));
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(crlf({"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 3", "TYPE: P&V", "TITLE 01: Top Oil Temp",
                     "TITLE 02: Off", "TITLE 03: Off"})
               + crlf(kThree));
    file.close();
    const QString kOutOfMemory = QStringLiteral(
        "The unit's peaks and valleys took more memory than this program can have: the download was ended after ");
    struct Case
    {
        const char* name;
        int records;
        QString log;
        QByteArray alive;
        int savedRecords;   // -1: no file saved
    };
    const Case cases[] = {
        {"1,000,000 records", 1000000, QString(), "alive 0 1 0", -1},
        {"1,000,000 records into an opened log", 1000000, opened, "alive 3 1 0", 3},
        {"2,000 records", 2000, QString(), "alive 2000 1 1", 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startSim();
        QStringList records;
        const qint64 start = *secondsFromFields(2014, 1, 1, 0, 0, 0);
        for (int i = 0; i < c.records; ++i)
            records << loggedRecordLine(i % 2 ? 128 : 0, start + 60 * qint64(i), QString::number(300 + i % 400));
        pv->setRecords(records);
        pv->setPacing(0);
        const QString boxesLog = dir.filePath(QStringLiteral("boxes.log"));
        const QString saved = dir.filePath(QStringLiteral("saved.log"));
        QFile::remove(boxesLog);
        QFile::remove(saved);

        QProcess host;
        host.setProcessEnvironment(programEnvironment(dir));
        QStringList args{QStringLiteral("download"), QString::number(sim.tcpPort()), QStringLiteral("120"), saved};
        if (!c.log.isEmpty())
            args << c.log;
        host.start(QStringLiteral(KRV_LOGDATA_OPEN_HOST), args);
        ASSERT_TRUE(host.waitForStarted(30000));
        const bool finished = host.waitForFinished(600000);
        const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
        ASSERT_TRUE(finished) << qPrintable(errors) << host.readAllStandardOutput().constData();
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << qPrintable(errors);
        EXPECT_EQ(host.exitCode(), 0) << qPrintable(errors);
        EXPECT_EQ(host.readAllStandardOutput().trimmed(), c.alive);
        QStringList boxes;
        for (const MsgBoxRecord& box : readMsgBoxLog(boxesLog))
            boxes << box.message;
        // The merge question (answered Ok) when the window held records, and the missing logo of
        // a program run from its build folder, are not this test's.
        boxes.removeIf([](const QString& box) {
            return box.contains(QStringLiteral("Data will be merged.")) || box.contains(QStringLiteral("Procedure: loadOemOptions"));
        });
        if (c.records == 2000) {
            EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(QLatin1Char('|')));
        } else {
            ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QLatin1Char('|')));
            EXPECT_TRUE(boxes.first().startsWith(kOutOfMemory)) << qPrintable(boxes.first());
        }
        if (c.savedRecords < 0) {
            EXPECT_FALSE(QFileInfo::exists(saved));
        } else {
            const QList<QByteArray> lines = readBytes(saved).split('\n');
            EXPECT_EQ(lines.value(1), "RECORDS: " + QByteArray::number(c.savedRecords) + '\r');
            EXPECT_EQ(lines.size(), 6 + c.savedRecords + 1);
        }
        sim.stop();
    }
}

// A window painted in a process whose address space has room for the window but not for another
// thread (the room a large download leaves): Qt's painting shares its fills among the threads of
// a pool and waits for them, so a paint whose thread could not be started waited for ever (the
// hang the download above found now and then). The window paints, and the program goes on.
TEST(PaintUnderAnAddressSpaceLimit, NeedsNoThreadStartedLater)
{
    KRV_SKIP_UNDER_ADDRESS_SANITIZER();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess host;
    host.setProcessEnvironment(programEnvironment(dir));
    host.start(QStringLiteral(KRV_LOGDATA_OPEN_HOST), {QStringLiteral("paint"), QStringLiteral("8")});
    ASSERT_TRUE(host.waitForStarted(30000));
    const bool finished = host.waitForFinished(300000);
    const QString errors = QString::fromLocal8Bit(host.readAllStandardError());
    // A process stuck in its paint reads no signal to end: it is killed (by the QProcess).
    ASSERT_TRUE(finished) << "the window waits in its paint: " << qPrintable(errors);
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << qPrintable(errors);
    EXPECT_EQ(host.exitCode(), 0) << qPrintable(errors);
    EXPECT_EQ(host.readAllStandardOutput().trimmed(), "painted") << qPrintable(errors);
}
#endif

} // namespace
