// The launch pad and the upload utility together: a unit whose firmware date is before the
// rebooting fault's repair is found on COM5, the launch pad starts the installed KRVUPL0202
// with the model name "REBOOT", and the utility asks its question (answered Cancel, which
// ends it).
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/AppIdentity.h"
#include "common/platform/ProcessLauncher.h"
#include "common/services/PumpWait.h"
#include "common/testsupport/ScopedEnv.h"
#include "launchpad/AppList.h"
#include "launchpad/frmLpd.h"
#include "unitsim/SimUnitThread.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

TEST(LaunchPadAndUploadUtility, OldFirmwareDateStartsTheUtilityInRebootModeWhichAsks)
{
    const QString suite = qEnvironmentVariable("KRV_SUITE_DIR");
    ASSERT_TRUE(QFile::exists(programFilePath(suite, QStringLiteral("KRVUPL0202"))));
    QTemporaryDir dir;
    const QString startFolder = QDir::currentPath();

    SimOptions options;
    options.identity.unitId = QStringLiteral("00");
    options.ptyPath = dir.filePath(QStringLiteral("com5"));
    options.baud = 9600;
    options.firmwareDate = QStringLiteral("06/30/2011 10:00");
    SimUnitThread sim;
    QString error;
    ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
    QStringList ports;
    for (int n = 1; n <= 16; ++n)
        ports << QStringLiteral("COM%1=%2").arg(n).arg(n == 5 ? sim.ptyLinkPath() : dir.filePath(QStringLiteral("none%1").arg(n)));
    ComMap comMap(ports.join(QLatin1Char(';')));
    // The started utility answers its boxes from these; the launch pad's own are scripted here.
    const QString boxLog = dir.filePath(QStringLiteral("boxes.log"));
    ScopedEnv script("KRV_MSGBOX_SCRIPT", QStringLiteral("2"));
    ScopedEnv log("KRV_MSGBOX_LOG", boxLog);
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    overrideProgramName(QStringLiteral("KRVRZL0202"));
    overrideProgramFolder(suite);

    SystemProcessLauncher system;
    LaunchPadOptions lpd;
    lpd.folder = suite;
    lpd.launcher = &system;
    lpd.shiftHeld = [] { return false; };
    {
        frmLpd w(lpd);
        ASSERT_TRUE(w.loaded());
        std::optional<UnitSearch::Outcome> outcome;
        QObject::connect(&w, &frmLpd::searchEnded, [&](UnitSearch::Outcome o) { outcome = o; });
        w.lstUnitID_Click(0);
        ASSERT_TRUE(pumpWait(120000, [&] { return outcome.has_value(); }));
        ASSERT_EQ(*outcome, UnitSearch::Outcome::Found);
        ASSERT_TRUE(pumpWait(60000, [&] { return !w.launchedPrograms().programs().isEmpty(); }));
        EXPECT_EQ(w.launchedPrograms().programs().at(0).description, QStringLiteral("Firmware Update -> KRVUPL0202"));
        // The utility connects, asks, and ends on Cancel.
        ASSERT_TRUE(pumpWait(120000, [&] { return w.runningPrograms().isEmpty(); }));
    }
    QList<MsgBoxRecord> utility;
    for (const MsgBoxRecord& r : readMsgBoxLog(boxLog))
        if (r.title == QStringLiteral("Stelmarin Firmware Upload Utility"))
            utility << r;
    ASSERT_EQ(utility.size(), 1);
    EXPECT_EQ(utility.first().buttons, (QStringList{QStringLiteral("Continue"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(utility.first().message.startsWith(QStringLiteral("The configuration software has detected a version")));
    EXPECT_EQ(utility.first().answer, MsgBoxResult::Cancel);

    MsgBoxScript::reset();
    overrideProgramName(QString());
    overrideProgramFolder(QString());
    QDir::setCurrent(startFolder);
    sim.stop();
}
