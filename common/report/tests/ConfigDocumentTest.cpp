/*
 * Tests ConfigDocument, the save, open and close flow of a configurator, against its effects on
 * the window's state and on disk. The fixture owns the record, file name, changed flag and recent
 * list and hands them to the document in a DocumentState, so the tests can read the fixture's own
 * fields afterwards and see them changed in place. The hooks stand in for the window: the file
 * dialog answers from a queue and logs each call, the report text comes from a fixture field, and
 * menu and caption updates are recorded. Message boxes answer from MsgBoxScript, which each test
 * fills before the call that asks.
 */
#include "common/report/ConfigDocument.h"
#include "common/codec/CfgEncoder.h"
#include "common/codec/IntegritySum.h"
#include "common/record/EditionProfile.h"
#include "common/report/ConfigReport.h"
#include "common/report/RecentFiles.h"
#include "common/report/tests/ReportTestSupport.h"
#include "common/services/ConfigKeys.h"
#include "common/testsupport/TestFolders.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using namespace reporttest;

// Expected captions are the file name, " - ", then this title, which is what the default
// ConfigFileContext{} used here gives.
const QString kTitle = QStringLiteral("Stelmarin Configuration");

// A configurator's document state around a record, with scripted dialogs.
class Document : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The recent list is loaded from the fresh settings file, so every test starts with all
        // entries empty, as UpgradedFileOpensAsUntitledAndStaysOffTheRecentList checks with four
        // empty strings.
        recent.load();
        ConfigDocument::Hooks hooks;
        // Each call is logged as "open:<name>" or "save:<name>" and answered with the next queued
        // path; an empty queue answers an empty string, which the document takes as a cancelled
        // dialog.
        hooks.fileDialog = [this](const QString& defaultName, bool forOpen) {
            dialogCalls << QStringLiteral("%1:%2").arg(forOpen ? QStringLiteral("open") : QStringLiteral("save"), defaultName);
            return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
        };
        hooks.reportText = [this] { return reportText; };
        // Rebuilding reportText from the record keeps the text that a later save writes in step
        // with a record an open has just replaced. AcceptedFileBecomesTheDocument still expects
        // the flag false after an open, so the document must clear it after calling this hook.
        hooks.updateMenu = [this] {
            ++menuUpdates;
            reportText = buildConfigReport(record).text;
            doc->setReportChanged(true); // the rebuilt report changes the box's text
        };
        hooks.setCaption = [this](const QString& c) { caption = c; };
        hooks.recentFilesChanged = [this] { ++recentUpdates; };
        // The lambdas above use doc through this, which is safe because they only run from calls
        // on the document made after this assignment.
        doc = std::make_unique<ConfigDocument>(DocumentState{record, fileName, reportChanged, recent}, ConfigFileContext{},
                                               hooks);
        // The starting report is built from the starting record, so a save with no edits writes
        // that record's report.
        reportText = buildConfigReport(record).text;
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes a file exactly as save() does, the record's report in Latin-1 with one CR LF at the
    // end, so the report text doubles as a file that openFile reads back.
    QString saveFileOf(const QString& name, const CfgRecord& r)
    {
        const QString p = path(name);
        EXPECT_TRUE(writeBytes(p, latin1Bytes(buildConfigReport(r).text + kCrLf)));
        return p;
    }

    // Declared before recent so that, by member order, the settings file exists before the recent
    // list is built and loaded.
    TestFolders folders; // a fresh settings file for every test
    QTemporaryDir dir;
    ScriptedBoxes boxes;
    // A model KP record; tests that want the model question open a file built from a record of
    // another model.
    CfgRecord record = filesOnlyRecord(4, false, QStringLiteral("KP"));
    QString fileName = QStringLiteral("Untitled");
    bool reportChanged = false;
    RecentFiles recent;
    std::unique_ptr<ConfigDocument> doc;
    QString reportText;
    QStringList dialogAnswers;
    QStringList dialogCalls;
    // Matches the caption of an untitled document, so a test can check that a refused open never
    // set a new one.
    QString caption = QStringLiteral("Untitled - Stelmarin Configuration");
    int menuUpdates = 0;
    int recentUpdates = 0;
};

// An untitled document is saved through the dialog even onto an existing file, with no overwrite
// question; only Save As asks.
TEST_F(Document, SaveOfAnUntitledDocumentAsksForAPathNotForOverwriting)
{
    const QString target = path(QStringLiteral("cfg.txt"));
    ASSERT_TRUE(writeBytes(target, "old content"));
    doc->setReportChanged(true);
    dialogAnswers << target;
    // The dialog is offered "Untitled" as the default name, the file takes the report with a final
    // CR LF, and the name, flag, caption and first recent entry all follow the new path.
    ASSERT_TRUE(doc->save(false));
    EXPECT_EQ(dialogCalls, QStringList{QStringLiteral("save:Untitled")});
    EXPECT_EQ(MsgBoxScript::records().size(), 0);
    EXPECT_EQ(readBytes(target), latin1Bytes(reportText + kCrLf));
    EXPECT_EQ(doc->fileName(), target);
    EXPECT_EQ(fileName, target); // the window's own state, changed in place
    EXPECT_FALSE(reportChanged);
    EXPECT_EQ(caption, target + QStringLiteral(" - ") + kTitle);
    EXPECT_EQ(doc->caption(), caption);
    EXPECT_FALSE(doc->reportChanged());
    EXPECT_EQ(recent.entry(1), target);
    EXPECT_EQ(recentUpdates, 1);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("cfg.txt")});

    // Save of a named document writes without a dialog.
    reportText = QStringLiteral("line 1\nline 2");
    ASSERT_TRUE(doc->save(false));
    EXPECT_EQ(dialogCalls.size(), 1);
    EXPECT_EQ(readBytes(target), QByteArray("line 1\r\nline 2\r\n"));
}

// Save As onto an existing file asks first. Cancel and Refused (no answer at all) both leave the
// file's bytes, the name, the flag and the recent list as they were.
TEST_F(Document, SaveAsOntoAnExistingFileAsksFirst)
{
    const QString target = path(QStringLiteral("exists.txt"));
    ASSERT_TRUE(writeBytes(target, "keep me"));
    doc->setReportChanged(true);
    // Cancel, and no answer at all (another box open), both keep the file.
    for (int answer : {MsgBoxResult::Cancel, MsgBoxResult::Refused}) {
        MsgBoxScript::clearRecords();
        MsgBoxScript::push(answer);
        dialogAnswers << target;
        EXPECT_FALSE(doc->save(true));
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("File already exists. Overwrite?"));
        EXPECT_EQ(MsgBoxScript::lastRecord().flags, 32 + 1);
        EXPECT_EQ(readBytes(target), QByteArray("keep me"));
        EXPECT_EQ(doc->fileName(), QStringLiteral("Untitled"));
        EXPECT_TRUE(doc->reportChanged());
        EXPECT_EQ(recent.entry(1), QString());
    }
    // Ok overwrites; the dialog was still offered "Untitled", since the name only changes after a
    // write succeeds.
    MsgBoxScript::push(MsgBoxResult::Ok);
    dialogAnswers << target;
    EXPECT_TRUE(doc->save(true));
    EXPECT_EQ(readBytes(target), latin1Bytes(reportText + kCrLf));
    EXPECT_EQ(dialogCalls.last(), QStringLiteral("save:Untitled"));

    // A cancelled dialog changes nothing.
    doc->setReportChanged(true);
    // With no queued answer the dialog is cancelled, save returns false, and both the name and the
    // changed flag stay.
    EXPECT_FALSE(doc->save(true));
    EXPECT_EQ(doc->fileName(), target);
    EXPECT_TRUE(doc->reportChanged());
}

// Two paths that cannot be written: a folder named like a file, and a path below a plain file.
// Each gives one critical box made of the program's words, the path, the system's reason in
// parentheses and "Please try again." after a blank line. Nothing about the document changes.
TEST_F(Document, FailedSaveSaysSoAndKeepsTheChangedFlag)
{
    // A folder cannot be written as a file, and a file cannot hold one.
    const QString folder = path(QStringLiteral("folder.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString plain = path(QStringLiteral("plain.txt"));
    ASSERT_TRUE(writeBytes(plain, "unchanged"));
    for (const QString& target : {folder, plain + QStringLiteral("/inside.txt")}) {
        SCOPED_TRACE(target.toStdString());
        MsgBoxScript::clearRecords();
        doc->setReportChanged(true);
        dialogAnswers << target;
        EXPECT_FALSE(doc->save(false));
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        // The program's own words, the system's reason after the file's name.
        const QString message = MsgBoxScript::lastRecord().message;
        EXPECT_TRUE(message.startsWith(QStringLiteral("There was an error while saving file ") + target + QStringLiteral(" (")))
            << qPrintable(message);
        EXPECT_TRUE(message.endsWith(QStringLiteral(")\r\n\r\nPlease try again."))) << qPrintable(message);
        EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
        EXPECT_TRUE(doc->reportChanged());
        EXPECT_EQ(doc->fileName(), QStringLiteral("Untitled"));
        EXPECT_EQ(recent.entry(1), QString());
    }
    // The folder is still a folder and the plain file still holds its bytes, so a failed write
    // neither removed nor replaced what was there.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(readBytes(plain), QByteArray("unchanged"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plain.txt")});
}

TEST_F(Document, RefusedFileChangesNothing)
{
    // One recent entry gives the comparison at the end something to lose, both in memory and in
    // the settings store.
    recent.put(QStringLiteral("/a.txt"));
    const CfgRecord before = record;
    const QStringList recentBefore = recent.entries();
    doc->setReportChanged(true);
    // A valid report whose VER line is raised from 02.02 to 02.03, so the file is refused for its
    // version.
    QStringList lines = buildConfigReport(filesOnlyRecord(4, false, QStringLiteral("KP"))).text.split(kCrLf);
    lines[lines.indexOf(QStringLiteral("VER = 02.02"))] = QStringLiteral("VER = 02.03");
    const QString bad = path(QStringLiteral("bad.txt"));
    ASSERT_TRUE(writeText(bad, lines));
    const QString nvb = saveFileOf(QStringLiteral("nvb.txt"), filesOnlyRecord(6, false, QStringLiteral("NVB")));

    // Four refusals follow: the version, a model question answered Cancel, the same question left
    // unanswered, and a file that does not exist.
    EXPECT_FALSE(doc->openFile(bad));
    MsgBoxScript::push(MsgBoxResult::Cancel); // the model question
    EXPECT_FALSE(doc->openFile(nvb));
    MsgBoxScript::push(MsgBoxResult::Refused);
    EXPECT_FALSE(doc->openFile(nvb));
    EXPECT_FALSE(doc->openFile(path(QStringLiteral("missing.txt"))));

    // None of them touched the record, the recent list, its settings key, the caption, the name or
    // the flag, and the menu was never rebuilt.
    EXPECT_EQ(record, before);
    EXPECT_EQ(recent.entries(), recentBefore);
    EXPECT_EQ(getConfigKey(RecentFiles::keyName(1)), recentBefore.first());
    EXPECT_EQ(caption, QStringLiteral("Untitled - Stelmarin Configuration"));
    EXPECT_EQ(doc->fileName(), QStringLiteral("Untitled"));
    EXPECT_TRUE(doc->reportChanged());
    EXPECT_EQ(menuUpdates, 0);
}

// The other record differs in its notes and one alarm setpoint, so the test can see that the
// file's values replaced the record.
TEST_F(Document, AcceptedFileBecomesTheDocument)
{
    CfgRecord other = record;
    other.notes = QStringLiteral("Other notes");
    other.alarms[5].Setpoint = 1234;
    const QString p = saveFileOf(QStringLiteral("other.txt"), other);
    doc->setReportChanged(true);
    MsgBoxScript::push(MsgBoxResult::No); // do not save the current report
    dialogAnswers << p;
    // Because the report has changed, fileOpenProc first asks whether to save; No skips the save,
    // and the open dialog is offered an empty default name.
    ASSERT_TRUE(doc->fileOpenProc());
    EXPECT_EQ(MsgBoxScript::records().first().message,
              QStringLiteral("Do you want to save the current file before opening a new one?"));
    EXPECT_EQ(MsgBoxScript::records().first().flags, 36);
    EXPECT_EQ(dialogCalls, QStringList{QStringLiteral("open:")});
    EXPECT_EQ(record.notes, QStringLiteral("Other notes"));
    EXPECT_EQ(record.alarms[5].Setpoint, 1234);
    EXPECT_EQ(doc->fileName(), p);
    EXPECT_EQ(caption, p + QStringLiteral(" - ") + kTitle);
    EXPECT_EQ(recent.entry(1), p);
    EXPECT_EQ(menuUpdates, 1);
    EXPECT_FALSE(doc->reportChanged());
}

TEST_F(Document, OpenAsksToSaveUnsavedChangesFirst)
{
    const QString p = saveFileOf(QStringLiteral("next.txt"), record);
    doc->setReportChanged(true);

    // Yes, then a cancelled save dialog: nothing is opened, not even the open dialog.
    MsgBoxScript::push(MsgBoxResult::Yes);
    EXPECT_FALSE(doc->fileOpenProc());
    EXPECT_EQ(dialogCalls, QStringList{QStringLiteral("save:Untitled")});
    // No answer at all: the unsaved report is not thrown away.
    MsgBoxScript::push(MsgBoxResult::Refused);
    EXPECT_FALSE(doc->fileOpenProc());
    EXPECT_EQ(dialogCalls.size(), 1);
    // No, then a cancelled open dialog: nothing changes.
    MsgBoxScript::push(MsgBoxResult::No);
    EXPECT_FALSE(doc->fileOpenProc());
    EXPECT_EQ(dialogCalls.last(), QStringLiteral("open:"));
    EXPECT_TRUE(doc->reportChanged());

    // A recent entry asks its own question; Yes saves first, then opens the entry.
    const QString saved = path(QStringLiteral("saved.txt"));
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Yes);
    dialogAnswers << saved;
    ASSERT_TRUE(doc->openRecent(p));
    EXPECT_EQ(MsgBoxScript::records().first().message, QStringLiteral("Do you want to save the file before opening a new one?"));
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(doc->fileName(), p);
    EXPECT_EQ(recent.entries(), (QStringList{p, saved, QString(), QString()}));
}

// The lines of an edition 2.01 file (layout 1.0) of a record. Layout 1.0 has no insulation-life
// values in F and another J: only the lines both layouts read alike are kept (F with withF).
QStringList olderLayoutLines(CfgRecord old, bool withF)
{
    // The report is built from a record carrying the older firmware code, so the file reads as one
    // written by that edition.
    old.firmwareCode = 20201;
    QStringList lines = buildConfigReport(old).text.split(kCrLf);
    lines[lines.indexOf(QStringLiteral("TXT = 1.1"))] = QStringLiteral("TXT = 1.0");
    // Remove-erase keeps every line except J lines and, unless withF is set, F lines.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [withF](const QString& l) {
                                   return (!withF && l.startsWith(QLatin1String("CFG = F,")))
                                       || l.startsWith(QLatin1String("CFG = J,"));
                               }),
                lines.end());
    return lines;
}

// An older file is upgraded on open: the record takes the present firmware code and revision, but
// the document stays Untitled with its caption unchanged, and the recent list is neither changed
// nor reported as changed.
TEST_F(Document, UpgradedFileOpensAsUntitledAndStaysOffTheRecentList)
{
    const QString p = path(QStringLiteral("old.txt"));
    ASSERT_TRUE(writeText(p, olderLayoutLines(record, false)));
    ASSERT_TRUE(doc->openFile(p));
    EXPECT_EQ(doc->fileName(), QStringLiteral("Untitled"));
    EXPECT_EQ(caption, QStringLiteral("Untitled - Stelmarin Configuration"));
    EXPECT_EQ(recent.entries(), (QStringList{QString(), QString(), QString(), QString()}));
    EXPECT_EQ(recentUpdates, 0);
    EXPECT_EQ(record.firmwareCode, 20202);
    EXPECT_EQ(record.revision, 2);
}

// An older file whose F record holds fields after its layout: upgraded, the fields are named
// once and kept as they came, written after the present layout's, in a Save As and for a unit.
TEST_F(Document, UpgradedFileKeepsTheFieldsAfterALayoutAsTheyCame)
{
    const QString p = path(QStringLiteral("old.txt"));
    QStringList lines = olderLayoutLines(record, true);
    const CfgRecord old = record;
    // F in layout 1.0 (no insulation-life values), then two fields after it.
    const QString olderF = encodeCfgString(QLatin1Char('F'), old, false, 0, EditionProfile::edition201());
    const QString extra = QStringLiteral("7,x,");
    for (QString& line : lines)
        if (line.startsWith(QLatin1String("CFG = F,")))
            line = QStringLiteral("CFG = ") + olderF + extra + integrityField(olderF + extra);
    ASSERT_TRUE(writeText(p, lines));
    MsgBoxScript::clearRecords();
    ASSERT_TRUE(doc->openFile(p));
    EXPECT_EQ(doc->fileName(), QStringLiteral("Untitled"));
    QStringList boxes;
    for (const MsgBoxRecord& box : MsgBoxScript::records())
        boxes << box.message;
    // Joined across all boxes, the note about the extra fields appears exactly once, so it is
    // neither lost nor repeated.
    EXPECT_EQ(boxes.join(QLatin1Char('|')).count(QStringLiteral("Record F: 2 fields after its layout (\"7,x\")")), 1)
        << qPrintable(boxes.join(QLatin1Char('|')));
    const QString presentF = encodeCfgString(QLatin1Char('F'), record, false);
    EXPECT_TRUE(presentF.endsWith(QStringLiteral(",") + extra)) << qPrintable(presentF);
    // Re-encoded in the present layout, F has the present fields plus the two kept ones: two more
    // commas than the same record without them.
    EXPECT_EQ(presentF.count(QLatin1Char(',')), encodeCfgString(QLatin1Char('F'), old, false).count(QLatin1Char(',')) + 2)
        << "the present layout's fields, then the two as they came";
}

TEST_F(Document, RoundTripThroughAFileGivesTheSameRecordAndReport)
{
    record.notes = QStringLiteral("Round trip");
    record.alarms[0].Source = SrcWinding1Temp;
    record.alarms[0].oprat = 2;
    record.alarms[0].sFail = cfg::kTrue;
    record.alarms[7].enabled = cfg::kFalse;
    record.relays[1].cneqp = RelayONAF;
    record.relays[1].seqnc = cfg::kTrue;
    record.relays[11].enabled = cfg::kFalse;
    record.windings[0].maxCurrent = 1200;
    record.windings[0].rating[StageONAN] = 2500;
    record.windings[0].gradient[StageONAN] = 205;
    record.rtx[2].Source = SrcWinding1Current;
    record.rtx[2].Full_Read = 2400;
    record.setbackCurrent = 300;
    record.setbackTemperature = -50;
    record.schedules[TriggerDaily] = {cfg::kTrue, 1, 1, 6, 15, 31, 12, 22, 45};
    reportText = buildConfigReport(record).text;
    dialogAnswers << path(QStringLiteral("trip.txt"));
    // Saving through the dialog writes trip.txt from the rebuilt reportText, which holds every
    // change made above.
    ASSERT_TRUE(doc->save(false));

    // A fresh program of the same model opens it.
    CfgRecord fresh = filesOnlyRecord(4, false, QStringLiteral("KP"));
    QString freshName = QStringLiteral("Untitled");
    bool freshChanged = false;
    RecentFiles freshRecent;
    // A second document with no hooks set and its own state, standing for a fresh program of the
    // same model.
    ConfigDocument other({fresh, freshName, freshChanged, freshRecent}, ConfigFileContext{}, {});
    ASSERT_TRUE(other.openFile(path(QStringLiteral("trip.txt"))));
    // Opening shows no box at all: no model question, no upgrade note, no integrity error.
    EXPECT_EQ(MsgBoxScript::records().size(), 0);
    EXPECT_EQ(buildConfigReport(fresh).text, buildConfigReport(record).text);
    EXPECT_EQ(buildConfigReport(fresh).missingParameters, buildConfigReport(record).missingParameters);
    // Every field the file carries.
    EXPECT_EQ(fresh.alarms, record.alarms);
    EXPECT_EQ(fresh.relays, record.relays);
    EXPECT_EQ(fresh.windings, record.windings);
    EXPECT_EQ(fresh.schedules, record.schedules);
    EXPECT_EQ(fresh.pyrx, record.pyrx);
    EXPECT_EQ(fresh.sourceEnabled, record.sourceEnabled);
    EXPECT_EQ(fresh.sourceDisplayed, record.sourceDisplayed);
    EXPECT_EQ(fresh.inputFunction, record.inputFunction);
    EXPECT_EQ(fresh.notes, record.notes);
    EXPECT_EQ(fresh.date, record.date);
    EXPECT_EQ(fresh.identification, record.identification);
    EXPECT_EQ(fresh.modelName, record.modelName);
}

TEST_F(Document, ClosingWithUnsavedChanges)
{
    // An unchanged report closes at once, with no question.
    EXPECT_TRUE(doc->confirmClose(caption));
    EXPECT_EQ(MsgBoxScript::records().size(), 0);
    doc->setReportChanged(true);
    // One answer is queued per following call: Cancel, Refused, Yes, No.
    MsgBoxScript::push({MsgBoxResult::Cancel, MsgBoxResult::Refused, MsgBoxResult::Yes, MsgBoxResult::No});
    EXPECT_FALSE(doc->confirmClose(caption));
    const MsgBoxRecord box = MsgBoxScript::lastRecord();
    EXPECT_EQ(box.message, QStringLiteral("The text in [Untitled] has changed.\r\nDo you want to save the changes?"));
    EXPECT_EQ(box.title, caption);
    // The question names the file in brackets and takes its title from the caption it is given.
    EXPECT_EQ(box.flags, 48 + 3);
    EXPECT_FALSE(doc->confirmClose(caption));
    // Yes starts a save whose dialog has no queued answer; that cancel keeps the window open.
    EXPECT_FALSE(doc->confirmClose(caption)); // Yes, but the save dialog was cancelled
    // No discards the changes, and the close goes ahead.
    EXPECT_TRUE(doc->confirmClose(caption));
}

} // namespace
