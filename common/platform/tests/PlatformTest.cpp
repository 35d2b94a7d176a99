#include "common/platform/AppIdentity.h"
#include "common/platform/ComPortMap.h"
#include "common/platform/CpuTime.h"
#include "common/platform/KnownFolders.h"
#include "common/platform/SerialDeviceAccess.h"
#include "common/platform/SystemSound.h"
#include "common/platform/Twips.h"
#include "common/testsupport/TestFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(KnownFolders, RedirectedBelowOneRoot)
{
    TestFolders folders;
    EXPECT_EQ(knownFolderPath(KnownFolder::Documents), folders.root() + "/Documents");
    EXPECT_EQ(knownFolderPath(KnownFolder::LocalAppData), folders.root() + "/LocalAppData");
    EXPECT_EQ(knownFolderPath(KnownFolder::CommonAppData), folders.root() + "/CommonAppData");
    EXPECT_TRUE(QDir(folders.root() + "/CommonAppData").exists());
    setKnownFoldersUnavailable(true);
    EXPECT_EQ(knownFolderPath(KnownFolder::Documents), "");
    setKnownFoldersUnavailable(false);
}

// Qt's file dialog keeps its history in Qt's own settings as it closes: with the folders
// redirected (the test program redirects them before its application object is made), that
// file lands below the root, never in the user's configuration folder.
TEST(KnownFolders, QtOwnSettingsStayBelowTheRoot)
{
    const QString root = QDir::fromNativeSeparators(qEnvironmentVariable("KRV_FOLDER_ROOT"));
    ASSERT_FALSE(root.isEmpty());
    const QString qtSettings = QSettings(QSettings::UserScope, "QtProject").fileName();
    ASSERT_TRUE(qtSettings.startsWith(root + "/LocalAppData/")) << qPrintable(qtSettings);
    QFile::remove(qtSettings);
    {
        QFileDialog dialog(nullptr, "Open", root);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    }
    EXPECT_TRUE(QFile::exists(qtSettings));
}

// The benchmarks' cost figures: this process's and this thread's CPU time grow with work.
TEST(CpuTime, OwnProcessAndThread)
{
    const double processBefore = processCpuSeconds(QCoreApplication::applicationPid());
    const double threadBefore = threadCpuSeconds();
    ASSERT_GE(processBefore, 0);
    ASSERT_GE(threadBefore, 0);
    volatile double sum = 0;
    for (int i = 0; i < 50000000; ++i)
        sum = sum + i * 0.5;
    EXPECT_GT(processCpuSeconds(QCoreApplication::applicationPid()), processBefore);
    EXPECT_GT(threadCpuSeconds(), threadBefore);
    EXPECT_EQ(processCpuSeconds(-1), -1);
}

TEST(ComPortMap, DefaultsFileAndEnvironment)
{
    TestFolders folders;
#ifndef Q_OS_WIN
    EXPECT_EQ(comPortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(comPortDevice(5), "/dev/ttyUSB0");
    EXPECT_EQ(comPortDevice(16), "/dev/ttyACM3");
#endif
    EXPECT_EQ(comPortDevice(0), "");
    EXPECT_EQ(comPortDevice(17), "");

    const QString dir = knownFolderPath(KnownFolder::LocalAppData) + "/" + companyName();
    QDir().mkpath(dir);
    QFile f(dir + "/comports.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("COM3 = /dev/ttyUSB9\r\nCOM4=/tmp/four\r\nbad line\r\nCOM99 = /x\r\n");
    f.close();
    EXPECT_EQ(comPortDevice(3), "/dev/ttyUSB9");
    EXPECT_EQ(comPortDevice(4), "/tmp/four");

    qputenv("KRV_COM_MAP", "COM3=/tmp/pty1;com7=/tmp/pty7");
    EXPECT_EQ(comPortDevice(3), "/tmp/pty1");
    EXPECT_EQ(comPortDevice(7), "/tmp/pty7");
    EXPECT_EQ(comPortNumber("/tmp/pty7"), 7);
    EXPECT_EQ(comPortNumber("/nowhere"), 0);
    qunsetenv("KRV_COM_MAP");
    EXPECT_EQ(comPortName(5), "COM5");
}

TEST(SystemSound, RecorderSeesAliases)
{
    QStringList heard;
    setSystemSoundRecorder([&](const QString& a) { heard << a; });
    playSystemSound("SystemHand");
    playSystemSound("DeviceConnect");
    setSystemSoundRecorder({});
    EXPECT_EQ(heard, (QStringList{"SystemHand", "DeviceConnect"}));
}

TEST(Twips, ToPixels)
{
    EXPECT_EQ(twipsToPixels(1440), 96);
    EXPECT_EQ(twipsToPixels(15), 1);
    EXPECT_EQ(twipsToPixels(1440, 120), 120);
    EXPECT_EQ(pixelsToTwips(96), 1440);
}

TEST(SerialDeviceAccess, ExistencePermissionAndOwningGroup)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ttyFake");
    EXPECT_FALSE(serialDeviceAccess(path).exists);
    EXPECT_FALSE(serialDeviceAccess("").exists);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SerialDeviceAccess access = serialDeviceAccess(path);
    EXPECT_TRUE(access.exists);
    EXPECT_TRUE(access.permitted);
#ifdef Q_OS_UNIX
    EXPECT_FALSE(access.group.isEmpty());
    EXPECT_FALSE(access.user.isEmpty());
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                 | QFileDevice::WriteGroup));
    EXPECT_TRUE(serialDeviceAccess(path).groupMayOpen);
    // No rights for anyone: only the super-user may still open it.
    ASSERT_TRUE(f.setPermissions({}));
    access = serialDeviceAccess(path);
    EXPECT_TRUE(access.exists);
    EXPECT_EQ(access.permitted, access.user == "root");
    EXPECT_FALSE(access.groupMayOpen);
#endif
}
