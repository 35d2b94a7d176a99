// The older configurators' document: save, save as, open, recent files and the questions
// before opening and closing, with scripted dialogs and boxes.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/EndRequests.h"
#include "common/report/RecentFiles.h"
#include "common/services/AppFolders.h"
#include "common/testsupport/TestFolders.h"
#include "gen1/common/DataStringFile.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/NoteDocument.h"
#include "tests/J5wDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The degree sign lies outside ASCII, so the saved-file check compares it through its Latin-1
// byte.
const QString kList = QStringLiteral("TEMPERATURE UNIT: \u00b0C\r\nALARM 1: ENABLED\r\nEND\r\n");
const QString kTitle = QStringLiteral("J5W Configuration");

// A file that cannot be opened reads as empty bytes rather than failing, so a missing file simply
// compares unequal.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Document : public testing::Test
{
protected:
    // The context is set up as a KPZ unit with firmware 5205 at level 6 with the J5W level-6
    // records, so an open checks files against that unit.
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        ctx.programTitle = kTitle;
        ctx.unit.firmware = 5205;
        ctx.unit.modelType = 5;
        ctx.unit.modelText = QStringLiteral("KPZ");
        ctx.cfgLevel = 6;
        ctx.modelNames = gen1ModelNames();
        ctx.records = recordLayoutsOf(kJ5wLevel6, QStringLiteral("WCDEFGIJ"));
        ctx.note.dataString.setText(kJ5wLevel6);
        ctx.note.settingList.setText(kList);
        recent.load();
        NoteDocument::Hooks hooks;
        // Each dialog call is logged as "open:" or "save:" plus the offered name. The queued
        // answers are taken in order, and an empty answer, also given once the queue runs out,
        // stands for a cancelled dialog.
        hooks.fileDialog = [this](const QString& defaultName, bool forOpen) {
            dialogCalls << (forOpen ? QStringLiteral("open:") : QStringLiteral("save:")) + defaultName;
            return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
        };
        hooks.setCaption = [this](const QString& c) { caption = c; };
        hooks.recentFilesChanged = [this] { ++recentUpdates; };
        hooks.refresh = [this] { ++refreshes; };
        doc = std::make_unique<NoteDocument>(ctx, recent, hooks);
        // This sets the caption to "<title> - Untitled", which the first test checks before any
        // save.
        doc->setUntitled();
    }
    void TearDown() override { MsgBoxScript::reset(); }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Setting the W record to -3 marks the document changed, and a saved file then starts with
    // "W,-3,".
    void change() { setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QStringLiteral("-3"), 1); }
    // A changed untitled document; the next box gets answer.
    void changedUntitled(int answer)
    {
        // Each round restarts from the same untitled text before the edit, so earlier rounds leave
        // nothing behind.
        ctx.note.dataString.setText(kJ5wLevel6);
        doc->setUntitled();
        change();
        MsgBoxScript::clearRecords();
        // The pushed answer is what the next message box returns.
        MsgBoxScript::push(answer);
    }

    TestFolders folders;
    QTemporaryDir dir;
    Gen1Context ctx;
    RecentFiles recent;
    std::unique_ptr<NoteDocument> doc;
    QStringList dialogAnswers;
    QStringList dialogCalls;
    QString caption;
    int recentUpdates = 0;
    int refreshes = 0;
};
} // namespace

TEST_F(Document, SavedFileHoldsTheNoteAndOpensUnchangedInAFreshHost)
{
    EXPECT_EQ(caption, kTitle + QStringLiteral(" - Untitled"));
    const QString file = path(QStringLiteral("MixedCase.txt"));
    dialogAnswers << file;
    ASSERT_TRUE(doc->FileSave());
    EXPECT_EQ(dialogCalls, QStringList{QStringLiteral("save:")});
    // A saved file holds the data string in Latin-1, then the byte F9 as separator, then the
    // setting list, then CR LF.
    EXPECT_EQ(bytesOf(file), kJ5wLevel6.toLatin1() + "\xF9" + kList.toLatin1() + "\r\n");
    // The caption names the file as it is spelt: in capitals it would name another file.
    EXPECT_EQ(caption, kTitle + QStringLiteral(" - ") + file);
    EXPECT_EQ(recent.entry(1), file);

    // A second save writes the same file, not an upper-cased one.
    change();
    ASSERT_TRUE(doc->FileSave());
    // The second save reuses the known path, so no new dialog is opened.
    EXPECT_EQ(dialogCalls.size(), 1);
    EXPECT_TRUE(bytesOf(file).startsWith("W,-3,"));
    // Only the mixed-case file exists, which shows that no second, upper-cased file was written.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("MixedCase.txt")});

    // Two rounds of open and save in fresh hosts leave both texts as they were.
    for (int round = 0; round < 2; ++round) {
        Gen1Context fresh;
        fresh.programTitle = kTitle;
        fresh.unit = ctx.unit;
        fresh.modelNames = ctx.modelNames;
        fresh.records = ctx.records;
        // This document gets no hooks, so its opens and saves call back to nothing.
        NoteDocument other(fresh, recent, {});
        ASSERT_TRUE(other.openNoteFile(file)) << round;
        EXPECT_EQ(fresh.note.dataString.text(), ctx.note.dataString.text()) << round;
        EXPECT_EQ(fresh.note.settingList.text(), kList) << round;
        EXPECT_FALSE(other.changed());
        // Each round saves over the same file, so the second round reads what the first one wrote.
        ASSERT_TRUE(other.SaveFileAs(file));
    }
}

TEST_F(Document, RefusedAndUnreadableFilesChangeNothing)
{
    const QString bigFile = path(QStringLiteral("big.txt"));
    {
        QFile f(bigFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file of 65001 bytes is refused as too large before its content is examined.
        f.write(QByteArray(65001, 'x'));
    }
    const QString otherModel = path(QStringLiteral("j8w.txt"));
    {
        QFile f(otherModel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This file has the separator byte but is refused as not compatible with the context's KPZ
        // unit.
        f.write("W,-1,\r\nF,1,\r\nH,1,\r\nI,0,0,\r\nJ,1,\r\n\xF9" "END\r\n");
    }
    const QString noSeparator = path(QStringLiteral("nosep.txt"));
    {
        QFile f(noSeparator);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The data string and setting list are here joined without the F9 byte.
        f.write(kJ5wLevel6.toLatin1() + "END\r\n");
    }
    const struct { QString file; QString message; } cases[] = {
        {path(QStringLiteral("none.txt")), QStringLiteral("Can't open file: ") + path(QStringLiteral("none.txt"))},
        {bigFile, QStringLiteral("The file is too large to open.")},
        {otherModel, QStringLiteral("This configuration file is not compatible with your Stelmarin KPZ.")},
        {noSeparator, QStringLiteral("This configuration file cannot be opened.\r\nIt has no separator byte")},
    };
    // Every refusal shows exactly one critical box and leaves both texts, the caption, the refresh
    // count and the empty recent list as they were.
    for (const auto& c : cases) {
        MsgBoxScript::clearRecords();
        EXPECT_FALSE(doc->openNoteFile(c.file));
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << c.file.toStdString();
        EXPECT_TRUE(MsgBoxScript::lastRecord().message.startsWith(c.message)) << c.file.toStdString();
        EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
        EXPECT_EQ(ctx.note.dataString.text(), kJ5wLevel6);
        EXPECT_EQ(ctx.note.settingList.text(), kList);
        EXPECT_EQ(caption, kTitle + QStringLiteral(" - Untitled"));
        EXPECT_EQ(refreshes, 0);
        EXPECT_FALSE(recent.hasAny());
    }
}

TEST_F(Document, FailedSaveKeepsTheOldFileAndTheDocumentState)
{
    const QString file = path(QStringLiteral("kept.txt"));
    // This first save sets the document's path and makes the file the first recent entry.
    ASSERT_TRUE(doc->SaveFileAs(file));
    const QByteArray before = bytesOf(file);
    const QString captionBefore = caption;
    change();
    // Failed saves must not notify recentFilesChanged, so the count is compared against this
    // value.
    const int updates = recentUpdates;

    // Targets no one can write: a missing folder, a folder in the file's place.
    QDir(dir.path()).mkdir(QStringLiteral("folder.txt"));
    // The first target's parent folder does not exist, and the second target names a folder.
    for (const QString& target : {path(QStringLiteral("missing/new.txt")), path(QStringLiteral("folder.txt"))}) {
        MsgBoxScript::clearRecords();
        EXPECT_FALSE(doc->SaveFileAs(target));
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        // The program's own words first, then the system's reason.
        EXPECT_TRUE(MsgBoxScript::lastRecord().message.startsWith(QStringLiteral("File write error! (")))
            << qPrintable(MsgBoxScript::lastRecord().message);
        EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Exclamation);
        EXPECT_EQ(caption, captionBefore);
        EXPECT_TRUE(doc->changed());
        EXPECT_EQ(doc->path(), file);
        // The recent list still starts with the saved file and has gained no second entry.
        EXPECT_EQ(recent.entries().first(), file);
        EXPECT_EQ(recent.entry(2), QString());
        EXPECT_EQ(recentUpdates, updates);
    }

    // Folders that cannot be written (permissions only bind a user without full rights):
    // the old file stays whole.
    QDir(dir.path()).mkdir(QStringLiteral("locked"));
    const QString locked = path(QStringLiteral("locked"));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // The test folder itself is made read-only as well, so saving over the existing file must fail
    // too.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(locked).isWritable()) {
        MsgBoxScript::clearRecords();
        EXPECT_FALSE(doc->SaveFileAs(locked + QStringLiteral("/new.txt")));
        EXPECT_FALSE(doc->SaveFileAs(file));
        // Both failed saves report one box each.
        EXPECT_EQ(MsgBoxScript::records().size(), 2);
        EXPECT_EQ(doc->path(), file);
        EXPECT_TRUE(doc->changed());
    }
    // Write rights are restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // After every failed attempt the old file is still byte for byte what the first save wrote.
    EXPECT_EQ(bytesOf(file), before);
}

TEST_F(Document, CloseQuestionAnswers)
{
    // The staysOpen field is what smnQueryUnload returns, where true means the window must not
    // close.
    const struct {
        const char* name;
        int answer;
        QString dialog;     // the save dialog's answer
        bool staysOpen;
        bool saved;
    } cases[] = {
        {"Cancel", MsgBoxResult::Cancel, QString(), true, false},
        {"No", MsgBoxResult::No, QString(), false, false},
        {"Yes, dialog cancelled", MsgBoxResult::Yes, QString(), true, false},
        {"another box open", MsgBoxResult::Refused, QString(), true, false},
        {"Yes, saved", MsgBoxResult::Yes, QStringLiteral("closed.txt"), false, true},
    };
    for (const auto& c : cases) {
        changedUntitled(c.answer);
        dialogCalls.clear();
        // Only the last case answers the save dialog, and every other case cancels it.
        dialogAnswers = c.dialog.isEmpty() ? QStringList{} : QStringList{path(c.dialog)};
        EXPECT_EQ(doc->smnQueryUnload(), c.staysOpen) << c.name;
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << c.name;
        const MsgBoxRecord box = MsgBoxScript::lastRecord();
        EXPECT_EQ(box.message, QStringLiteral("The text in [Untitled] has changed.\r\nDo you want to save the changes?"));
        EXPECT_EQ(box.title, kTitle + QStringLiteral(" - Untitled"));
        // The question uses the exclamation icon with Yes, No and Cancel buttons, under the
        // caption that names the document.
        EXPECT_EQ(box.flags, MsgBoxFlags::Exclamation + MsgBoxFlags::YesNoCancel);
        if (c.answer == MsgBoxResult::Yes) {
            // The close question's save dialog offers the lower-case name "untitled.txt", unlike
            // Save As in the last test.
            EXPECT_EQ(dialogCalls, QStringList{QStringLiteral("save:untitled.txt")}) << c.name;
        }
        // closed.txt exists only once the last case has saved, because that case comes last.
        EXPECT_EQ(QFile::exists(path(QStringLiteral("closed.txt"))), c.saved) << c.name;
    }
    // Saved: nothing more to save, no question.
    MsgBoxScript::clearRecords();
    // After the saved case the document holds no changes, so closing asks nothing and is allowed.
    EXPECT_FALSE(doc->smnQueryUnload());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

// The system ends the program (a logout) with changes no one saved: no question, nothing
// written over, the changes kept in a new file of the user folder and the error log says where.
TEST_F(Document, SystemEndKeepsTheChangesInANewFileWithoutAQuestion)
{
    // The destructor clears the end request even when an assertion returns early, so later tests
    // do not see a system end.
    struct Forget
    {
        ~Forget() { EndRequests::forgetRequest(); }
    } forget;
    // Emitting the signal stands for the system ending the program, which EndRequests::requested
    // then reports.
    emit EndRequests::instance().endRequested();
    ASSERT_TRUE(EndRequests::requested());
    const QString first = getPathUser() + QStringLiteral("untitled (unsaved).txt");
    // The first kept file already exists when the second round runs, so its changes go to a name
    // numbered 2.
    const QString second = getPathUser() + QStringLiteral("untitled (unsaved 2).txt");
    QByteArray firstBytes;
    for (const QString& kept : {first, second}) {
        changedUntitled(MsgBoxResult::Cancel);
        if (kept == second)
            setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QStringLiteral("-4"), 1);
        // The expected bytes are built the way the document writes its own files, including its
        // sLine.
        const QByteArray expected = dataStringFileBytes(ctx.unit, doc->sLine, ctx.note.dataString.text(),
                                                        ctx.note.settingList.text());
        if (firstBytes.isEmpty())
            firstBytes = expected;
        EXPECT_FALSE(doc->smnQueryUnload()) << "the window closes";
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
        EXPECT_TRUE(dialogCalls.isEmpty());
        EXPECT_EQ(bytesOf(kept), expected);
        // The error log records the kept file's path.
        EXPECT_TRUE(bytesOf(getPathLog() + QStringLiteral("appErr.log")).contains(kept.toLocal8Bit()));
    }
    EXPECT_NE(bytesOf(second), firstBytes);
    EXPECT_EQ(bytesOf(first), firstBytes) << "the first kept file is not written over";
}

TEST_F(Document, AppendedLinesCountAsAChange)
{
    // Inserting at the very end with zero length appends a line, and that too must mark the
    // document changed.
    ctx.note.dataString.replaceRange(ctx.note.dataString.text().size(), 0, QStringLiteral("H,1,2,\r\n"));
    EXPECT_TRUE(doc->changed());
}

TEST_F(Document, OpenAsksToSaveAChangedDocumentFirst)
{
    const QString other = path(QStringLiteral("other.txt"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // W,-7 marks the opened text, so the checks can tell whether the open replaced the note.
        f.write(dataStringFileBytes(ctx.unit, QString(), QString(kJ5wLevel6).replace(QStringLiteral("W,-1,"), QStringLiteral("W,-7,")), kList));
    }
    const struct { const char* name; int answer; QStringList dialogs; bool opened; } cases[] = {
        {"Yes, save dialog cancelled", MsgBoxResult::Yes, {}, false},
        {"another box open", MsgBoxResult::Refused, {}, false},
        {"No", MsgBoxResult::No, {other}, true},
    };
    // Only the No case reaches the file dialog and opens the other file, while Yes with a
    // cancelled save and a refused box both stop the open.
    for (const auto& c : cases) {
        changedUntitled(c.answer);
        dialogAnswers = c.dialogs;
        EXPECT_EQ(doc->smnFileOpen(), c.opened) << c.name;
        ASSERT_GE(MsgBoxScript::records().size(), 1);
        EXPECT_EQ(MsgBoxScript::records().first().message, QStringLiteral("Do you want to save the file before open a new one?"));
        EXPECT_EQ(MsgBoxScript::records().first().flags, MsgBoxFlags::Critical + MsgBoxFlags::YesNo);
        EXPECT_EQ(ctx.note.dataString.text().startsWith(QStringLiteral("W,-7,")), c.opened) << c.name;
    }
    // Only the successful open refreshed the window.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(caption, kTitle + QStringLiteral(" - ") + other);

    // A recent item reopens the document by its real path.
    ctx.note.dataString.setText(kJ5wLevel6);
    // With the modified flag cleared, opening the recent file asks no question.
    ctx.note.noteModified = false;
    // The first recent entry is the file opened in the No case.
    EXPECT_TRUE(doc->smnFileRecent(recent.entry(1)));
    EXPECT_EQ(doc->path(), other);
    EXPECT_TRUE(ctx.note.dataString.text().startsWith(QStringLiteral("W,-7,")));
}

TEST_F(Document, SaveAsOffersTheDocumentsName)
{
    dialogAnswers << QString();
    EXPECT_FALSE(doc->smnFileSaveAs());
    const QString file = path(QStringLiteral("Named.txt"));
    // The second Save As saves to Named.txt, and the third is cancelled.
    dialogAnswers << file << QString();
    EXPECT_TRUE(doc->smnFileSaveAs());
    EXPECT_FALSE(doc->smnFileSaveAs());
    // Untitled, the dialog offers "Untitled.txt", and once saved it offers the file's full path.
    EXPECT_EQ(dialogCalls, (QStringList{QStringLiteral("save:Untitled.txt"), QStringLiteral("save:Untitled.txt"),
                                        QStringLiteral("save:") + file}));
    // The suffix is compared in lower case, so its spelling in the filter does not matter.
    EXPECT_EQ(noteFileFilter().defaultSuffix.toLower(), QStringLiteral("txt"));
}
