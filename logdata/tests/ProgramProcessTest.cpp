// KRVLOG0202 run as a program.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LogDataProgram, RefusesToRunWithoutTheSettingsString)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("boxes.log"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KRV_MSGBOX_SCRIPT"), QString());
    env.insert(QStringLiteral("KRV_MSGBOX_LOG"), log);
    env.insert(QStringLiteral("KRV_FOLDER_ROOT"), dir.filePath(QStringLiteral("root")));

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KRV_LOGDATA_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForFinished(120000)) << qPrintable(program.errorString());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();

    const QList<MsgBoxRecord> boxes = readMsgBoxLog(log);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first().message, QStringLiteral("Use Launch Pad to start the application."));
    EXPECT_EQ(boxes.first().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(boxes.first().title, QStringLiteral("Stelmarin Logged Data Utility"));
}
