/*
 * Google Test checks of the scripted answers given to boxes. The tests cover answers queued in
 * MsgBoxScript, "d" entries, handlers, a fixed default answer and the record of each box. They
 * also check the log's line format and file, loading the script from environment variables, and
 * the probe program run as a separate process. The script's state and the environment are shared
 * by the whole process, so the fixture resets the script before and after each test and clears the
 * three variables afterwards.
 */
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/FileSizeLimit.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace MsgBoxFlags;

namespace {

class MsgBoxScriptTest : public ::testing::Test
{
protected:
    void SetUp() override { MsgBoxScript::reset(); }
    void TearDown() override
    {
        MsgBoxScript::reset();
        qunsetenv("KRV_MSGBOX_SCRIPT");
        qunsetenv("KRV_MSGBOX_DEFAULT");
        qunsetenv("KRV_MSGBOX_LOG");
    }
};

} // namespace

// The two queued codes answer the first two boxes, and the pushed default ("d") presses the third
// box's default button.
TEST_F(MsgBoxScriptTest, QueuedAnswersThenTheDefaultButton)
{
    MsgBoxScript::push({MsgBoxResult::Yes, MsgBoxResult::No});
    MsgBoxScript::pushDefault();
    EXPECT_TRUE(MsgBoxScript::active());
    EXPECT_EQ(myMsgBox("Proceed?", YesNo | DefaultButton2, "T"), 6);
    EXPECT_EQ(myMsgBox("Proceed?", YesNo | DefaultButton2, "T"), 7);
    // With YesNoCancel and DefaultButton3, the default is Cancel.
    EXPECT_EQ(myMsgBox("Save?", YesNoCancel | DefaultButton3, "T"), 2);   // "d": the default button
    EXPECT_EQ(MsgBoxScript::pending(), 0);
    // The list has run out: each box gets its default button, or 2 without buttons.
    EXPECT_EQ(myMsgBox("Send?", 292, "T"), 7);
    // A box with a time-out is recorded with no buttons, so its default answer is 2.
    EXPECT_EQ(myMsgBox("Note", Information, "T", 1), 2);
    EXPECT_EQ(myMsgBox("Done.", OkOnly, "T"), 1);
    // From here on, a fixed answer replaces the default button: 6 even though 292 (DefaultButton2
    // | Question | YesNo) would give 7.
    MsgBoxScript::setDefaultAnswer(6);
    EXPECT_EQ(myMsgBox("Send?", 292, "T"), 6);
    EXPECT_FALSE(msgBoxOpen());

    const QList<MsgBoxRecord> recs = MsgBoxScript::records();
    ASSERT_EQ(recs.size(), 7);
    EXPECT_EQ(recs[0].message, "Proceed?");
    EXPECT_EQ(recs[0].buttons, (QStringList{"Yes", "No"}));
    EXPECT_TRUE(recs[0].scripted);
    EXPECT_EQ(recs[3].flags, 292);
    EXPECT_EQ(recs[4].timeOutSeconds, 1);
    EXPECT_TRUE(recs[4].buttons.isEmpty());

    MsgBoxScript::reset();
    EXPECT_FALSE(MsgBoxScript::active());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

TEST_F(MsgBoxScriptTest, HandlerSeesTheWholeBox)
{
    MsgBoxRequest seen;
    // The handler is asked first, so the queued 1 stays pending until the handler is removed.
    MsgBoxScript::push(1);   // a handler comes before queued answers
    MsgBoxScript::setHandler([&](const MsgBoxRequest& r) {
        seen = r;
        EXPECT_TRUE(msgBoxOpen());
        // A box asked for while this one is answered is refused.
        EXPECT_EQ(myMsgBox("Nested"), 0);
        return r.buttonCodes.at(1);
    });
    // 563 is DefaultButton3 | Exclamation | YesNoCancel. The captions replace the texts of Yes, No
    // and Cancel but keep the codes 6, 7 and 2, so buttonCodes.at(1) is 7.
    const int r = myMsgBox("Line 1\r\nLine 2", 563, "KRVCFG0202", 0, "Arial", "Change", "Keep", "Cancel");
    EXPECT_EQ(r, 7);
    EXPECT_EQ(seen.message, "Line 1\r\nLine 2");
    EXPECT_EQ(seen.title, "KRVCFG0202");
    EXPECT_EQ(seen.flags, 563);
    EXPECT_EQ(seen.fontName, "Arial");
    EXPECT_EQ(seen.buttons, (QStringList{"Change", "Keep", "Cancel"}));
    EXPECT_EQ(seen.buttonCodes, (QList<int>{6, 7, 2}));
    EXPECT_EQ(seen.defaultAnswer, 2);
    EXPECT_EQ(MsgBoxScript::pending(), 1);

    const QList<MsgBoxRecord> recs = MsgBoxScript::records();
    // The refused nested box finishes first, so it is recorded before the outer one.
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs[0].message, "Nested");
    EXPECT_EQ(recs[0].answer, 0);
    EXPECT_EQ(recs[1].answer, 7);

    MsgBoxScript::setHandler({});
    EXPECT_EQ(myMsgBox("Ok?"), 1);   // the queued answer
}

TEST_F(MsgBoxScriptTest, LogLinesKeepTheTextExactly)
{
    MsgBoxRecord rec;
    rec.title = "KRVCFG0202";
    rec.message = QString::fromLatin1("Tab\there\r\nback\\slash 25\xb0" "C \xe9\n");
    rec.flags = 563;
    rec.timeOutSeconds = 3;
    rec.buttons = {"Change", "Keep", "Cancel"};
    rec.answer = 7;
    const QByteArray line = msgBoxLogLine(rec);
    // The line holds the answer, flags, time-out, title, message and captions, tab-separated and
    // ended by a newline. Tab, CR, LF and backslash in the message are escaped, while the degree
    // sign and é stay single Latin-1 bytes.
    EXPECT_EQ(line, QByteArray("7\t563\t3\tKRVCFG0202\tTab\\there\\r\\nback\\\\slash 25\xb0" "C \xe9\\n\tChange\tKeep\tCancel\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath("boxes.log");
    appendMsgBoxLog(path, rec);
    MsgBoxRecord note;
    note.title = "T";
    note.message = "";
    note.answer = 2;
    note.flags = 64;
    appendMsgBoxLog(path, note);
    const QList<MsgBoxRecord> back = readMsgBoxLog(path);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].message, rec.message);
    EXPECT_EQ(back[0].buttons, rec.buttons);
    EXPECT_EQ(back[0].answer, 7);
    EXPECT_EQ(back[0].timeOutSeconds, 3);
    EXPECT_EQ(back[1].message, "");
    EXPECT_TRUE(back[1].buttons.isEmpty());
    // A log that does not exist reads as an empty list.
    EXPECT_TRUE(readMsgBoxLog(dir.filePath("missing.log")).isEmpty());
}

TEST_F(MsgBoxScriptTest, EnvironmentInProcess)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("boxes.log");
    // Semicolons and blanks both separate entries, so there are four: 7, 6, "d" and an unreadable
    // entry.
    qputenv("KRV_MSGBOX_SCRIPT", "7; 6 d bogus");
    qputenv("KRV_MSGBOX_LOG", log.toLocal8Bit());
    MsgBoxScript::loadFromEnvironment();
    EXPECT_EQ(MsgBoxScript::pending(), 4);
    EXPECT_EQ(myMsgBox("a", YesNo), 7);
    EXPECT_EQ(myMsgBox("b", YesNo), 6);
    // "d" on RetryCancel with no default flag presses the first button, Retry (4).
    EXPECT_EQ(myMsgBox("c", RetryCancel), 4);
    // OkCancel | DefaultButton2 makes Cancel (2) the default.
    EXPECT_EQ(myMsgBox("d", OkCancel | DefaultButton2), 2);   // an unreadable token: the default button
    qputenv("KRV_MSGBOX_DEFAULT", "1");
    qputenv("KRV_MSGBOX_SCRIPT", "");
    // An empty script with KRV_MSGBOX_DEFAULT set still leaves scripting on. Every box answers 1,
    // even a Yes/No box that has no Ok.
    MsgBoxScript::loadFromEnvironment();
    EXPECT_TRUE(MsgBoxScript::active());
    EXPECT_EQ(myMsgBox("e", YesNo), 1);
    const QList<MsgBoxRecord> recs = readMsgBoxLog(log);
    // Every box above was appended to the log; the fifth line is the "e" box.
    ASSERT_EQ(recs.size(), 5);
    EXPECT_EQ(recs[4].message, "e");
    EXPECT_EQ(recs[4].answer, 1);
}

#ifdef Q_OS_UNIX
// Under a file-size limit (ulimit -f) a box's line that does not fit is not logged at all: a
// line cut short would run on into the next box's line, which another program may append.
TEST_F(MsgBoxScriptTest, ALineCutByAFileSizeLimitIsTakenBack)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("boxes.log");
    qputenv("KRV_MSGBOX_SCRIPT", "7; 7; 7");
    qputenv("KRV_MSGBOX_LOG", log.toLocal8Bit());
    MsgBoxScript::loadFromEnvironment();
    EXPECT_EQ(myMsgBox("a", YesNo), 7);
    const qint64 before = QFileInfo(log).size();
    ASSERT_GT(before, 0);
    {
        // The limit allows only 10 more bytes, too few for a line with a 200-character message.
        const ScopedFileSizeLimit limit(rlim_t(before + 10));
        ASSERT_TRUE(limit.set());
        EXPECT_EQ(myMsgBox(QString(200, QLatin1Char('b')), YesNo), 7);
    }
    // The log is back to its size before, and the next box's line follows on cleanly.
    EXPECT_EQ(QFileInfo(log).size(), before);
    EXPECT_EQ(myMsgBox("c", YesNo), 7);
    const QList<MsgBoxRecord> recs = readMsgBoxLog(log);
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs[0].message, "a");
    EXPECT_EQ(recs[1].message, "c");
}
#endif

TEST_F(MsgBoxScriptTest, EnvironmentForAProgramRunAsAProcess)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("boxes.log");

    // Each run starts the probe offscreen with its own script and an optional default answer, both
    // runs appending to the same log.
    const auto run = [&](const QString& script, const QString& defaultAnswer) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KRV_MSGBOX_SCRIPT", script);
        env.insert("KRV_MSGBOX_LOG", log);
        if (!defaultAnswer.isEmpty())
            env.insert("KRV_MSGBOX_DEFAULT", defaultAnswer);
        p.setProcessEnvironment(env);
        p.start(KRV_MSGBOX_PROBE, {});
        // A probe that hangs fails the test after 60 seconds instead of blocking the suite.
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    };

    // The probe answers 6 to the first box. "d" presses the second box's third button (Cancel, 2).
    // With the list run out, the time-out box answers 2 and the Ok box 1.
    EXPECT_EQ(run("6,d", ""), (QStringList{"6", "2", "2", "1"}));
    EXPECT_EQ(run("", "7"), (QStringList{"7", "7", "7", "7"}));

    const QList<MsgBoxRecord> recs = readMsgBoxLog(log);
    // Eight records: four from each run, since both append to the same log.
    ASSERT_EQ(recs.size(), 8);
    EXPECT_EQ(recs[0].title, "KRVCFG0202");
    EXPECT_EQ(recs[0].message, "Proceed sending the data?");
    EXPECT_EQ(recs[0].flags, YesNo | Exclamation | DefaultButton2);
    EXPECT_EQ(recs[0].answer, 6);
    EXPECT_EQ(recs[1].message, QString::fromLatin1("Firmware differs.\r\nTemperature 25\xb0" "C\tcolumn \\ end"));
    EXPECT_EQ(recs[1].buttons, (QStringList{"Change", "Keep", "Cancel"}));
    EXPECT_EQ(recs[1].answer, 2);
    EXPECT_EQ(recs[2].timeOutSeconds, 1);
    EXPECT_EQ(recs[3].message, "Done.");
    EXPECT_EQ(recs[7].answer, 7);

    // The file is Latin-1: the degree sign is one byte.
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("25\xb0" "C"));
}
