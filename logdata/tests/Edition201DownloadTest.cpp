// KRVLOG0201 against the simulated unit: the download from a unit of protocol 1.0 (firmware
// 20201) over TCP and a pseudo-terminal and its faults, the bare-line download of a unit of
// protocol 0.9 (firmware 8211), and the delete of the history of both.
#include "logdata/tests/DownloadFixture.h"

#include <QRegularExpression>

namespace {

using namespace logdl;

// Final text of the progress window after a download that ends normally, and the first part of
// every "records ignored" box.
const QString kProcessed = QStringLiteral("Peaks & Valleys received and processed.");

// Builds the box text expected when records are dropped: for example, ignoredBox(2) gives
// kProcessed, a CRLF, then "Although,  2 records were ignored…", with the double space kept
// because the window's text is compared exactly.
QString ignoredBox(int count)
{
    return kProcessed + QStringLiteral("\r\nAlthough,  %1 records were ignored due to invalid or corrupted data.").arg(count);
}

// A frame as the unit sees it (without its CR): ":01" + body + the checksum's two bytes + ",".
QString binaryFrame(const QString& body, int high, int low)
{
    // QChar(high) and QChar(low) put each checksum byte in as one raw character, so a protocol 0.9
    // frame is compared byte for byte and not as digits, unlike the protocol 1.0 frames such as
    // ":01QDDV,502,".
    return QStringLiteral(":01") + body + QChar(high) + QChar(low) + QLatin1Char(',');
}

// Ties the download fixture to KRVLOG0201, the edition201 profile, firmware 20201 and protocol
// "1.0"; every test here builds its windows through it.
class Log201 : public LogDownloadFixture
{
protected:
    Log201() : LogDownloadFixture(QStringLiteral("KRVLOG0201"), LogDataProfile::edition201(), 20201, QStringLiteral("1.0")) {}

    // Revision 5 matches the revision field of the pseudo-terminal settings line used in the first
    // test.
    static SimIdentity unit201()
    {
        SimIdentity id;
        id.firmware = 20201;
        id.revision = 5;
        return id;
    }

    static SimIdentity unit8211()
    {
        SimIdentity id;
        id.firmware = 8211;
        id.revision = 2;
        return id;
    }

    QString settings201() const { return tcpSettings(5); }
    QString settings09() const
    {
        // A settings line for the 0.9 unit; only the TCP port is filled in at run time from the
        // running simulator, so this must be called after startSim.
        return QStringLiteral("USTD, 4,0,KP, 8211, 2,0.9,01, 0,115200,N,8,1,127.0.0.1,%1,").arg(sim.tcpPort());
    }

    // Record lines received so far in the record stage.
    static int linesIn(const QString& received) { return int(received.count(QStringLiteral("\r\n"))); }

    // Until the download waits in the record stage with at least lines lines, then past the
    // reply time-out.
    bool silenceAfter(frmLog& w, int lines)
    {
        // The wait's result is returned, but the time-out is run out either way, so a caller's
        // failed assertion still leaves the window past its reply time-out.
        const bool reached = pumpWait(kGenerousMs, [&] {
            return w.downloadState() == frmLog::Receiving && linesIn(w.receivedText()) >= lines;
        });
        runOutTimeout();
        return reached;
    }
};

TEST_F(Log201, ThreeRecordsOverTcpAndAPseudoTerminal)
{
    // Each pass starts its own simulator and stops it at the end of the pass, so the
    // pseudo-terminal pass never sees the TCP pass's link or windows.
    for (bool pty : {false, true}) {
        SCOPED_TRACE(pty ? "pseudo-terminal" : "tcp");
        startSim(unit201(), pty);
        pv->setPacing(60);
        std::optional<ComMap> map;
        QString settings = settings201();
        if (pty) {
            // Over the pseudo-terminal the window reaches the unit as COM3, so the settings line
            // names port 3 and leaves host and TCP port empty.
            map.emplace(QStringLiteral("COM3=") + ptyPath);
            settings = QStringLiteral("USTD, 4,0,KP, 20201, 5,1.0,01, 3,115200,N,8,1,,0,");
        }
        // Boxes and final messages are cleared on each pass so one transport's messages cannot
        // satisfy the other's checks.
        MsgBoxScript::clearRecords();
        finalMessages.clear();
        frmLog& w = makeWindow(settings);
        ASSERT_TRUE(request(w));
        // No acknowledge ever goes to the unit.
        EXPECT_EQ(frames(), (QStringList{":01QDDV,502,", ":01QDDG,487,", ":01REC,P&V,665,"}));
        EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join('|'));
        EXPECT_EQ(w.data().rawList.texts(), kThree);
        // The tab holds a leading CRLF, each record followed by CRLF, then the closing text.
        EXPECT_EQ(w.tabText(), QStringLiteral("\r\n") + kThree.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + kClosing);
        EXPECT_EQ(legends(w), (QStringList{"Top Oil Temp <Peak>", "Top Oil Temp <Valley>", "Power Failures"}));
        EXPECT_TRUE(w.data().unsavedData);
        EXPECT_TRUE(finalMessages.contains(kProcessed));
        const QString terminal = w.terminal()->log().text();
        EXPECT_TRUE(terminal.contains(QStringLiteral("ACK=OK, Command Executed"))) << qPrintable(terminal);
        // The ACK line reaches the terminal but the record lines do not.
        EXPECT_FALSE(terminal.contains(kThree[1])) << qPrintable(terminal);
        expectThreeSavedAndExported(w);
        ASSERT_TRUE(waitIdle(w));
        windows.clear();
        sim.stop();
    }
}

// Records that come in the same piece as the count line, before the window's next step, are
// not shown on the terminal either: it shows up to the count line and then the closing.
TEST_F(Log201, RecordsThatComeWithTheCountLineAreNotShown)
{
    startSim(unit201());
    // With no pacing the count line and the records arrive in one piece, which is the case this
    // test covers.
    pv->setPacing(0);
    frmLog& w = makeWindow(settings201());
    ASSERT_TRUE(request(w));
    EXPECT_EQ(w.data().rawList.texts(), kThree);
    const QString terminal = w.terminal()->log().text();
    EXPECT_TRUE(terminal.contains(QStringLiteral("000000003  Records"))) << qPrintable(terminal);
    EXPECT_TRUE(terminal.contains(QStringLiteral("ACK=OK, Command Executed"))) << qPrintable(terminal);
    for (const QString& record : kThree)
        EXPECT_FALSE(terminal.contains(record)) << qPrintable(terminal);
    // Cleared so closing the window at teardown does not offer to save.
    w.data().unsavedData = false;
}

// The simulated unit's history holds the windings' expended life (471 to 473) once a day:
// those series are named and titled as in the other edition, none is a nameless "<Valley>".
TEST_F(Log201, ExpendedLifeRecordsOfTheHistoryAreNamed)
{
    startSim(unit201());
    const QStringList history = SimPvHistory::generate(1, 80, QString());
    // Guards the premise: the generated 80-record history must contain exactly one record each for
    // codes 471, 472 and 473.
    ASSERT_EQ(history.filter(QRegularExpression(QStringLiteral("^47[123],"))).size(), 3);
    pv->setRecords(history);
    frmLog& w = makeWindow(settings201());
    ASSERT_TRUE(request(w));
    ASSERT_EQ(w.data().rawList.ListCount(), 80);
    QStringList lifeSeries;
    for (const auto& series : w.data().series) {
        // A legend that starts with a space is a nameless one such as " <Valley>".
        EXPECT_FALSE(series->legend.startsWith(QLatin1Char(' '))) << qPrintable(series->legend);
        // The series tag holds the record code, so 471 to 473 pick out the expended-life series.
        const int code = series->tag.toInt();
        if (code >= 471 && code <= 473)
            lifeSeries << series->legend + QLatin1Char('|') + series->yTitle;
    }
    EXPECT_EQ(lifeSeries, (QStringList{"Winding 1 LOL|Hours", "Winding 2 LOL|Hours", "Winding 3 LOL|Hours"}));
    w.data().unsavedData = false;
}

TEST_F(Log201, FaultsInTheStream)
{
    const QString fourth = QStringLiteral("005,2013,04,24,16,00,00,310");
    // Each case plants its faults, says how the stream ends, and lists the raw records, boxes,
    // series count and tab ending that must result.
    struct Case
    {
        const char* name;
        std::function<void(SimUnit&, SimPvHistory&)> plant;
        int silenceAfter;        // -1: the stream ends by itself; else lines before the time-out
        QStringList rawList;
        QStringList boxes;
        int series;
        QString tabEnd;
    };
    // A download ended by a time-out shows the closing, then the time-out text and a CRLF.
    const QString timedOutEnd = kClosing + kTimeoutText + QStringLiteral("\r\n");
    const QString noResponse = QStringLiteral(" No response from connected unit. Check communication link and try again.");
    const QString refused = QStringLiteral("The unit refused the request for its peaks and valleys (ERR, Command Unknown).");
    const Case cases[] = {
        {"a bad checksum and a date in 1999",
         [&](SimUnit&, SimPvHistory& h) {
             h.setRecords(kThree + QStringList{fourth});
             SimPvFaults f;
             f.badChecksumLine = 2;
             f.badDateLine = 3;
             h.setFaults(f);
         },
         -1, {kThree[0], fourth}, {ignoredBox(2)}, 2, kClosing},
        {"silence after two records: the first time-out completes it",
         [](SimUnit&, SimPvHistory& h) {
             SimPvFaults f;
             f.silenceAfter = 2;
             h.setFaults(f);
         },
         2, {kThree[0], kThree[1]}, {shortNote(3, 2)}, 2, timedOutEnd + shortNote(3, 2) + QStringLiteral("\r\n")},
        // A link that loses writes: the closing line comes, only the count line tells.
        {"two lines lost in the middle",
         [&](SimUnit&, SimPvHistory& h) {
             h.setRecords(kThree + QStringList{fourth});
             SimPvFaults f;
             f.lostFrom = 2;
             f.lostCount = 2;
             h.setFaults(f);
         },
         -1, {kThree[0], fourth}, {shortNote(4, 2)}, 2, kClosing + shortNote(4, 2) + QStringLiteral("\r\n")},
        // Not converted, so kept as received.
        {"one record announced", [&](SimUnit&, SimPvHistory& h) { h.setRecords({kThree[0]}); }, -1,
         {kThree[0] + QStringLiteral(",1361,")}, {}, 0, kClosing},
        {"split across writes",
         [](SimUnit&, SimPvHistory& h) {
             SimPvFaults f;
             f.splitBytes = 5;
             h.setFaults(f);
         },
         -1, kThree, {}, 3, kClosing},
        {"no answer to the request", [](SimUnit& u, SimPvHistory&) { u.addFault(simFault(QStringLiteral("REC"), SimFaultKind::NoReply)); },
         0, {}, {noResponse}, 0, noResponse + QStringLiteral("\r\n")},
        // A unit that does not know the download: said so, not taken for a silence.
        {"the request refused", [](SimUnit& u, SimPvHistory&) { u.addFault(simFault(QStringLiteral("REC"), SimFaultKind::Unknown)); },
         -1, {}, {refused}, 0, refused + QStringLiteral("\r\n")},
    };
    // One simulator serves every case; faults and records are reset before each plant so nothing
    // carries over from the case before.
    startSim(unit201());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pv->setFaults(SimPvFaults());
        pv->setRecords(kThree);
        sim.unit().clearFaults();
        c.plant(sim.unit(), *pv);
        MsgBoxScript::clearRecords();
        finalMessages.clear();
        frmLog& w = makeWindow(settings201());
        // A click and not request(): several cases end only when the test runs out the time-out
        // itself.
        w.butReceive->click();
        if (c.silenceAfter > 0) {
            ASSERT_TRUE(silenceAfter(w, c.silenceAfter));
        } else if (c.silenceAfter == 0) {
            // Nothing at all: the first time-out waits once more, the second gives up.
            ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return frames().contains(QStringLiteral(":01REC,P&V,665,")); }));
            // After the first time-out the window must still be busy; only the second one ends it.
            runOutTimeout();
            ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.timeoutSeen(); }));
            EXPECT_NE(w.downloadState(), frmLog::Idle);
            runOutTimeout();
        }
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(w.data().rawList.texts(), c.rawList);
        EXPECT_EQ(messages(), c.boxes);
        // Boxes are sorted by flag. The refused text also starts with "The unit", so it must be
        // matched as Critical before the Exclamation test.
        for (const MsgBoxRecord& r : MsgBoxScript::records())
            EXPECT_EQ(r.flags, r.message == noResponse || r.message == refused ? MsgBoxFlags::Critical
                               : r.message.startsWith(QLatin1String("The unit")) ? MsgBoxFlags::Exclamation
                                                                                  : MsgBoxFlags::Information);
        EXPECT_EQ(w.graph->SeriesCount(), c.series);
        // The second File entry is enabled only when at least one series was drawn.
        EXPECT_EQ(w.mnuFile[1]->isEnabled(), c.series > 0);
        EXPECT_TRUE(w.tabText().endsWith(c.tabEnd)) << qPrintable(w.tabText());
        EXPECT_TRUE(w.butReceive->isEnabled());
        EXPECT_TRUE(w.butExit->isEnabled());
        EXPECT_TRUE(w.tabCtl->isEnabled());
        // Only records that came are offered for saving at Exit.
        EXPECT_EQ(w.data().unsavedData, !c.rawList.isEmpty());
        windows.clear();
    }
}

TEST_F(Log201, MergesIntoAnOpenedFileAndRefusesToCloseMeanwhile)
{
    startSim(unit201());
    frmLog& w = makeWindow(settings201());
    const QString path = dir.filePath(QStringLiteral("unit.log"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An opened file of two P&V records, so the download that follows must merge into existing
    // data.
    f.write(logwin::crlf({"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 2", "TYPE: P&V", "TITLE 01: Top Oil Temp",
                          "TITLE 02: Off", "TITLE 03: Off", "005,2013,04,24,16,00,00,310", "133,2013,04,24,03,00,00,12"}));
    f.close();
    // Queued as the path the open dialog returns when the first File entry is triggered.
    dialogPaths << path;
    w.mnuFile[0]->trigger();
    ASSERT_TRUE(waitIdle(w));

    // Slow pacing keeps the download in the record stage long enough to try closing the window
    // during it.
    pv->setPacing(300);
    // Answers the merge prompt that the click raises.
    MsgBoxScript::push(MsgBoxResult::Ok);
    w.butReceive->click();
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.downloadState() == frmLog::Receiving; }));
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("Logged Data Utility already contain Peak & Valley values. Data will be merged. Proceed anyway?"));
    EXPECT_FALSE(w.unloadWindow());
    ASSERT_TRUE(waitIdle(w));
    // The file's two records end up between the downloaded ones rather than appended at the end.
    EXPECT_EQ(w.data().rawList.texts(),
              (QStringList{kThree[0], "005,2013,04,24,16,00,00,310", kThree[1], "133,2013,04,24,03,00,00,12", kThree[2]}));
    // Five series: three from the download and two from the file.
    EXPECT_EQ(w.graph->SeriesCount(), 5);
    // Answers "No" to the save offer so the window can close.
    MsgBoxScript::push(MsgBoxResult::No);
    EXPECT_TRUE(w.unloadWindow());
}

TEST_F(Log201, BareLinesOfAProtocol09Unit)
{
    startSim(unit8211());
    // The line with first field 0 is the one dropped (one ignored). The others are rewritten, for
    // example "5,9000,7,15,2013,12,36,00" becomes "005,2013,07,15,12,36,00,9000".
    pv->setBareLines(QStringList{"9,652,7,15,2013,12,34,56", "0,9000,7,15,2013,12,35,00", "5,9000,7,15,2013,12,36,00"});
    pv->setPacing(300);
    frmLog& w = makeWindow(settings09());
    w.butReceive->click();
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.downloadState() == frmLog::Receiving; }));
    // The program's own count line stands for the 24 slots.
    if (linesIn(w.receivedText()) == 0) {
        // This holds only before any line arrives, so it is checked only when the wait caught that
        // moment.
        EXPECT_EQ(w.progress().barMaximum(), 25);
    }
    ASSERT_TRUE(silenceAfter(w, 3));
    ASSERT_TRUE(waitIdle(w));

    // The 0.9 unit gets binary-checksum frames and a bare "P&V," request, not ":01REC,P&V,665,".
    EXPECT_EQ(frames(), (QStringList{binaryFrame(QStringLiteral("QDDV,"), 1, 246), binaryFrame(QStringLiteral("QDDG,"), 1, 231),
                                     binaryFrame(QStringLiteral("P&V,"), 1, 147)}));
    EXPECT_EQ(w.data().rawList.texts(), (QStringList{"005,2013,07,15,12,36,00,9000", "010,2013,07,15,12,34,56,652"}));
    EXPECT_EQ(messages(), QStringList{ignoredBox(1)});
    // The time-out that ends a bare-line download is its normal end, not reported as a time-out.
    EXPECT_FALSE(w.tabText().contains(kTimeoutText)) << qPrintable(w.tabText());
    ASSERT_EQ(legends(w).size(), 2);
    EXPECT_EQ(legends(w).first(), QStringLiteral("Current 1 <Peak>"));
    EXPECT_TRUE(w.mnuFile[1]->isEnabled());

    // A unit that sends nothing: the first time-out ends the download with nothing to show.
    windows.clear();
    MsgBoxScript::clearRecords();
    finalMessages.clear();
    pv->setBareLines(QStringList());
    frmLog& silent = makeWindow(settings09());
    silent.butReceive->click();
    // Zero lines: the helper only waits for the record stage and then runs out the time-out.
    ASSERT_TRUE(silenceAfter(silent, 0));
    ASSERT_TRUE(waitIdle(silent));
    EXPECT_EQ(silent.data().rawList.ListCount(), 0);
    EXPECT_EQ(silent.graph->SeriesCount(), 0);
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join('|'));
    // An empty bare-line download still ends with the processed message and no box.
    EXPECT_TRUE(finalMessages.contains(kProcessed)) << qPrintable(finalMessages.join('|'));
    EXPECT_FALSE(silent.tabText().contains(kTimeoutText));
    EXPECT_FALSE(silent.mnuFile[1]->isEnabled());
}

TEST_F(Log201, DeleteHistory)
{
    struct Case
    {
        const char* name;
        bool protocol09;
        SimPvFaults::Delete reply;
        QString frame;
        QStringList boxes;
        // An empty string skips the check, as in the 0.9 case, where no reply is read.
        QString progress;     // the progress window's last message ("" none checked)
        bool emptied;
    };
    const QString sent = QStringLiteral(":01CR,11111,637,");
    const QString notResponding = QStringLiteral("Unit not responding... Send command again");
    const Case cases[] = {
        {"OK, executed", false, SimPvFaults::Delete::WaitThenOk, sent, {}, "OK, Command Executed ", true},
        {"ACK=ERR", false, SimPvFaults::Delete::Err, sent, {"ERR"}, "ERR", false},
        {"silence", false, SimPvFaults::Delete::Silent, sent, {notResponding}, notResponding, false},
        {"a garbled head", false, SimPvFaults::Delete::Garbled, sent, {notResponding}, notResponding, false},
        {"protocol 0.9: the reply is not read", true, SimPvFaults::Delete::WaitThenOk,
         binaryFrame(QStringLiteral("CR,11111,"), 2, 125), {}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh simulator per case, since the delete empties its history.
        startSim(c.protocol09 ? unit8211() : unit201());
        SimPvFaults f;
        f.deleteReply = c.reply;
        pv->setFaults(f);
        if (c.protocol09)
            pv->setBareLines(QStringList{"0,652,7,15,2013,12,34,56"});
        MsgBoxScript::clearRecords();
        finalMessages.clear();
        frmLog& w = makeWindow(c.protocol09 ? settings09() : settings201());
        // Confirms the delete. This first box is why the box checks below skip one record.
        MsgBoxScript::push(MsgBoxResult::Yes);
        // The delete waits for its reply inside one tick: the link's clock moves on from a timer.
        QTimer skew;
        // Only the silent case needs it: once the delete frame has gone out, the timer runs out
        // the reply time-out and stops itself.
        QObject::connect(&skew, &QTimer::timeout, [&] {
            if (c.reply == SimPvFaults::Delete::Silent && frames().contains(sent)) {
                runOutTimeout();
                skew.stop();
            }
        });
        skew.start(20);
        w.butPV->click();
        ASSERT_TRUE(waitIdle(w));
        skew.stop();
        EXPECT_EQ(frames(), QStringList{c.frame});
        EXPECT_EQ(messages().mid(1), c.boxes);
        for (const MsgBoxRecord& r : MsgBoxScript::records().mid(1))
            EXPECT_EQ(r.flags, MsgBoxFlags::Critical);
        ASSERT_FALSE(finalMessages.isEmpty());
        if (!c.progress.isEmpty()) {
            EXPECT_EQ(finalMessages.last(), c.progress);
        }
        if (c.protocol09) {
            // value_or turns an unset list into {"kept"}, so this passes only when the bare lines
            // are set and empty.
            EXPECT_EQ(pv->bareLines().value_or(QStringList{"kept"}), QStringList());
        } else {
            EXPECT_EQ(pv->records().isEmpty(), c.emptied);
        }
        EXPECT_TRUE(w.butPV->isEnabled());
        EXPECT_TRUE(w.tabCtl->isEnabled());

        // A download afterwards announces what is left.
        if (c.emptied && !c.protocol09) {
            // After a successful delete, a download finds the count line "000000000  Records" and
            // stores nothing.
            ASSERT_TRUE(request(w));
            EXPECT_TRUE(w.terminal()->log().text().contains(QStringLiteral("000000000  Records")));
            EXPECT_EQ(w.data().rawList.ListCount(), 0);
        }
        windows.clear();
        sim.stop();
    }
}

} // namespace
