#pragma once
// Shared pieces of the tests that talk to the simulated unit: what the unit heard and what
// the message boxes said.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/link/CommLink.h"
#include "common/record/CfgRecord.h"
#include "common/record/OemOptions.h"
#include "common/record/ProgramSettings.h"
#include "common/unitio/ReadCfg.h"
#include "unitsim/SimUnitThread.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace unitiotest {

// "QDDV", "KV", ... for every frame the unit received.
inline QStringList frameHeads(const QList<QByteArray>& frames)
{
    QStringList heads;
    for (const QByteArray& f : frames) {
        const QString text = QString::fromLatin1(f);
        if (text.size() < 4 || text.at(0) != QLatin1Char(':'))
            continue;
        heads << text.mid(3).section(QLatin1Char(','), 0, 0);
    }
    return heads;
}

// "QDD" + letter for each letter.
inline QStringList queries(const QString& letters)
{
    QStringList out;
    for (const QChar c : letters)
        out << QStringLiteral("QDD") + c;
    return out;
}

// The texts of every message box shown so far.
inline QStringList messages()
{
    QStringList out;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        out << r.message;
    return out;
}

// The clock the read tests give the program: the date a retrieve stamps.
inline const QDateTime kNow(QDate(2014, 3, 7), QTime(9, 5, 3));

// A program talking to a simulated unit over TCP loopback, its settings read from a settings
// string that names the unit; configureLink sets the program's link up before it connects.
class UnitOverTcp : public testing::Test
{
protected:
    void startOverTcp(const SimIdentity& identity, const QString& settingsHead, const QString& programFile,
                      const std::function<void(CommLink&)>& configureLink)
    {
        SimOptions options;
        options.identity = identity;
        options.tcpPort = 0;
        QString error;
        ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
        const QString settings = settingsHead + QStringLiteral("127.0.0.1,%1,").arg(sim.tcpPort());
        record.modelName = decodeSettings(settings, program, record);
        program.oem = oemTextsFor(programFile);
        configureLink(link);
        link.setCommSettings(program.link.settings);
        link.connected = program.link.connected;
        ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);
        sim.unit().waitForLog([](const QList<SimLogEntry>& log) { return !log.isEmpty(); }, 5000);
        sim.unit().clearLog();
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
    }

    void TearDown() override
    {
        link.closeComm();
        sim.stop();
        MsgBoxScript::reset();
    }

    UnitIo io() { return UnitIo{link, program, &progress, [] { return kNow; }}; }
    QStringList heads() { return frameHeads(sim.unit().receivedFrames()); }

    SimUnitThread sim;
    CommLink link;
    ProgramSettings program;
    CfgRecord record;
    frmBgraph progress{nullptr, frmBgraph::Ticks::Manual};
};

} // namespace unitiotest
