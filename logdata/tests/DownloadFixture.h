#pragma once
// The fixture of the logged data window's tests against the simulated unit, for either edition:
// a unit on TCP (or a pseudo-terminal) holding three records, windows built with fixed clocks and
// scripted dialogs, and the link's clock that a test moves on to run out a reply time-out.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/graph/HbkGraphic.h"
#include "common/platform/SystemSound.h"
#include "common/services/PumpWait.h"
#include "common/terminal/frmTerminal.h"
#include "common/testsupport/ProgramUnderTest.h"
#include "common/testsupport/ScopedEnv.h"
#include "logdata/LogDataProfile.h"
#include "logdata/frmLog.h"
#include "logdata/tests/LogTestHelpers.h"
#include "unitsim/SimUnitThread.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <memory>
#include <new>
#include <optional>
#include <utility>


namespace logdl {

using logwin::crlf;
using logwin::readBytes;

inline constexpr int kGenerousMs = 90000;
inline const QStringList kThree{"000,2013,04,24,15,35,07,723", "128,2013,04,24,05,00,00,412", "470,2013,04,25,02,10,00,0"};
inline const QString kClosing = QStringLiteral(":01ACK=OK, Command Executed \r\n");
inline const QString kTimeoutText = QStringLiteral("Records receiving ended by timeout in communication.");
// The note on a stream with fewer lines than its count line announced.
inline QString shortNote(int announced, int arrived)
{
    return QStringLiteral("The unit announced %1 records, but only %2 arrived.\r\n"
                          "The other records were lost in communication. Repeat request to receive them all.")
        .arg(announced)
        .arg(arrived);
}
inline const QString kDeleteQuestion = QStringLiteral(
    "CAUTION!!!\r\n\r\nThis action will delete all peak and valley data that is stored in Stelmarin memory. "
    "Do you want to continue?");


// What follows a file's first line (the DATE line, which carries the time of the run).
inline QByteArray afterFirstLine(const QByteArray& bytes)
{
    return bytes.mid(bytes.indexOf("\r\n") + 2);
}


class LogDownloadFixture : public testing::Test
{
protected:
    LogDownloadFixture(const QString& programName, const LogDataProfile& profile, int firmware, const QString& protocol)
        : program(programName), profile(profile), firmware(firmware), protocol(protocol)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        linkClock.start();
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        setSystemSoundRecorder([this](const QString& alias) { sounds << alias; });
        fastTicks.setInterval(2);
        QObject::connect(&fastTicks, &QTimer::timeout, [this] {
            for (const auto& w : windows) {
                w->progress().tickUnload();
                w->progress().tickPicture();
            }
        });
        fastTicks.start();
    }

    void TearDown() override
    {
        fastTicks.stop();
        windows.clear();
        sim.stop();
        setSystemSoundRecorder({});
        MsgBoxScript::reset();
    }

    void startSim(SimIdentity identity = SimIdentity(), bool pty = false)
    {
        if (identity.firmware == SimIdentity().firmware)
            identity.firmware = firmware;
        SimOptions options;
        options.identity = identity;
        options.tcpPort = 0;
        if (pty) {
            ptyPath = dir.filePath(QStringLiteral("com3"));
            options.ptyPath = ptyPath;
        }
        QString error;
        ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
        // A unit started again for the next case forgets the last one's traffic and faults.
        sim.unit().clearLog();
        sim.unit().clearFaults();
        pv = sim.unit().pvHistory();
        pv->setFaults(SimPvFaults());
        pv->setRecords(kThree);
        pv->setPacing(1);
        pv->setDeleteDelay(400);
    }

    QString tcpSettings(int revision = 2) const
    {
        return QStringLiteral("USTD, 4,0,KP, %1, %2,%3,01, 0,115200,N,8,1,127.0.0.1,%4,")
            .arg(firmware)
            .arg(revision)
            .arg(protocol)
            .arg(sim.tcpPort());
    }

    frmLog& makeWindow(const QString& settings)
    {
        LogOptions options;
        options.progressTicks = frmBgraph::Ticks::Manual;
        options.clock = [this] {
            if (std::exchange(clockOutOfMemory, false))
                throw std::bad_alloc();
            return QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3));
        };
        options.profile = profile;
        options.fileDialog = [this](const QString&, bool, const FileFilter&) {
            return dialogPaths.isEmpty() ? QString() : dialogPaths.takeFirst();
        };
        windows.push_back(std::make_unique<frmLog>(options));
        frmLog& w = *windows.back();
        // The link's time runs as the machine's plus what a test adds to run out a time-out.
        w.context().commLink.setClock([this] { return linkClock.elapsed() + linkSkewMs; });
        EXPECT_TRUE(w.Form_Load(settings));
        // The progress window's messages as each countdown begins.
        QObject::connect(&w.progress(), &frmBgraph::countdownStarted, [this, &w] { finalMessages << w.progress().message(); });
        return w;
    }

    bool idle(frmLog& w) const
    {
        return !w.tmrReceive->isActive() && !w.tmrPV->isActive() && w.downloadState() == frmLog::Idle && !w.linkBusy()
            && !w.progress().progressShown();
    }
    bool waitIdle(frmLog& w) { return pumpWait(kGenerousMs, [&] { return idle(w); }); }

    bool request(frmLog& w)
    {
        w.butReceive->click();
        return waitIdle(w);
    }

    QStringList messages() const { return logwin::boxMessages(); }

    // The frames the unit received, without their CR.
    QStringList frames()
    {
        QStringList out;
        for (const QByteArray& f : sim.unit().receivedFrames())
            out << QString::fromLatin1(f).remove(QLatin1Char('\r'));
        return out;
    }

    QStringList legends(frmLog& w) const
    {
        QStringList out;
        for (const auto& s : w.data().series)
            out << s->legend;
        return out;
    }

    // Moves the link's clock past any reply time-out of a download.
    void runOutTimeout() { linkSkewMs += 60000; }

    // Saved and exported as the conversion of the three records gives them.
    void expectThreeSavedAndExported(frmLog& w)
    {
        const QString log = dir.filePath(QStringLiteral("kp.log"));
        const QString logCsv = dir.filePath(QStringLiteral("kp-log.csv"));
        const QString dataCsv = dir.filePath(QStringLiteral("kp-data.csv"));
        dialogPaths << log << logCsv << dataCsv;
        ASSERT_TRUE(w.fileSave(1));
        ASSERT_TRUE(w.fileSave(2));
        ASSERT_TRUE(w.fileSave(3));
        using logwin::crlf;
        using logwin::readBytes;
        EXPECT_EQ(afterFirstLine(readBytes(log)),
                  crlf({"RECORDS: 3", "TYPE: P&V", "TITLE 01: Top Oil Temp", "TITLE 02: Off", "TITLE 03: Off"}) + crlf(kThree));
        EXPECT_EQ(afterFirstLine(readBytes(logCsv)),
                  crlf({"TYPE: Peak && Valley", "Field ID, Date/Time, Value", "000,04/24/2013 15:35:07,72.30",
                        "Field ID, Date/Time, Value", "128,04/24/2013 05:00:00,41.20", "Field ID, Date/Time, Value",
                        "470,04/25/2013 02:10:00,0.00"}));
        EXPECT_EQ(afterFirstLine(readBytes(dataCsv)),
                  crlf({"TYPE: Peak && Valley", "Date/Time,Top Oil Temp <Peak>,Top Oil Temp <Valley>,Power Failures",
                        "04/24/2013 04:59:59,0.00,0.00,100.00", "04/24/2013 05:00:00,0.00,41.20,100.00",
                        "04/24/2013 15:35:07,72.30,41.20,100.00", "04/25/2013 02:09:59,72.30,41.20,100.00",
                        "04/25/2013 02:10:00,0.00,0.00,0.00"}));
    }

    ProgramUnderTest program;
    LogDataProfile profile;
    int firmware;
    QString protocol;
    QElapsedTimer linkClock;
    qint64 linkSkewMs = 0;
    SimUnitThread sim;
    std::shared_ptr<SimPvHistory> pv;
    QTemporaryDir dir;
    QString ptyPath;
    std::vector<std::unique_ptr<frmLog>> windows;
    QTimer fastTicks;
    QStringList dialogPaths;
    // The window's next look at its clock finds the memory gone (as the processing of a
    // download begins, say).
    bool clockOutOfMemory = false;
    QStringList sounds;
    QStringList finalMessages;
};

} // namespace logdl
