// The logged data window offscreen: start-up with and without a unit, files, the series
// list, closing and opening with unsaved data, the terminal shortcut and printing.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/graph/HbkGraphic.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/logfile/LoggedRecord.h"
#include "common/logfile/tests/LogTestSupport.h"
#include "common/controls/textview/LineTextView.h"
#include "common/report/tests/PdfText.h"
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramUnderTest.h"
#include "common/terminal/frmTerminal.h"
#include "common/testsupport/FileSizeLimit.h"
#include "common/testsupport/RecordedErrors.h"
#include "logdata/frmLog.h"
#include "logdata/tests/LogTestHelpers.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>
#include <QToolButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using logwin::crlf;
using logwin::readBytes;

const QString kFilesOnly = logwin::LogEdition::edition202().filesOnly;
const QString kWithUnit = logwin::LogEdition::edition202().withUnit;
const QString kUnsavedExit = QStringLiteral("Received data has not been saved. Save before exiting?");
const QString kUnsavedOpen = QStringLiteral("Received data has not been saved. Save before opening a file?");
// A file dialog answered by Return: the name it offers.
const QString kReturn = QStringLiteral("<Return>");



class LogWindow : public testing::Test
{
protected:
    explicit LogWindow(const logwin::LogEdition& edition = logwin::LogEdition::edition202())
        : edition(edition), program(edition.programName)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        fastTicks.setInterval(2);
        QObject::connect(&fastTicks, &QTimer::timeout, [this] {
            for (const auto& w : windows)
                w->progress().tickUnload();
        });
        fastTicks.start();
    }

    void TearDown() override
    {
        fastTicks.stop();
        windows.clear();
        MsgBoxScript::reset();
    }

    frmLog& makeWindow(const QString& settings)
    {
        LogOptions options;
        options.progressTicks = frmBgraph::Ticks::Manual;
        options.clock = [] { return QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3)); };
        options.profile = edition.profile;
        options.eventsEveryMs = eventsEveryMs;
        options.memoryRoom = memoryRoom;
        options.fileDialog = [this](const QString& name, bool forOpen, const FileFilter& filter) {
            dialogCalls << (forOpen ? QStringLiteral("open:") : QStringLiteral("save:")) + name + QLatin1Char('|')
                               + filter.filter;
            const QString answer = dialogPaths.isEmpty() ? QString() : dialogPaths.takeFirst();
            return answer == kReturn ? name : answer;
        };
        options.printerDialog = [this](QPrinter& printer, bool selectionOffered) {
            printDialogs << selectionOffered;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        windows.push_back(std::make_unique<frmLog>(options));
        frmLog& w = *windows.back();
        EXPECT_TRUE(w.Form_Load(settings));
        return w;
    }

    // Until no progress window is up.
    bool waitIdle(frmLog& w) { return pumpWait(60000, [&] { return !w.progress().progressShown(); }); }

    QString writeLog(const QString& name, const QStringList& lines)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(crlf(lines));
        return path;
    }

    // A P&V log of a KP: peaks and valleys of channel 1, currents, expended life, a failure.
    QString pvLog()
    {
        return writeLog(QStringLiteral("unit.log"),
                        {"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 7", "TYPE: P&V", "TITLE 01: Top Oil Temp",
                         "TITLE 02: Off", "TITLE 03: Off", "000,2013,04,24,15,35,07,723", "005,2013,04,24,16,00,00,310",
                         "128,2013,04,24,05,00,00,412", "133,2013,04,24,03,00,00,12", "470,2013,04,25,02,10,00,0",
                         "471,2013,04,25,00,00,00,17", "471,2013,04,25,01,00,00,18"});
    }

    // A P&V log of 3000 records, large enough that a file-size limit of 16 KB cuts its save.
    QString largePvLog(const QString& name)
    {
        QStringList lines{"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 3000", "TYPE: P&V", "TITLE 01: Top Oil Temp"};
        for (int i = 0; i < 3000; ++i)
            lines << loggedRecordLine(i % 2 ? 0 : 128, *secondsFromFields(2013, 4, 24, 0, 0, 0) + 3600 * i,
                                      QString::number(300 + i % 500));
        return writeLog(name, lines);
    }

    bool openFile(frmLog& w, const QString& path)
    {
        dialogPaths << path;
        w.mnuFile[0]->trigger();
        return waitIdle(w);
    }

    QStringList messages() const { return logwin::boxMessages(); }

    QStringList rows(frmLog& w) const
    {
        QStringList out;
        for (int i = 0; i < w.lstPv->count(); ++i)
            out << w.lstPv->item(i)->text() + (w.lstPv->item(i)->checkState() == Qt::Checked ? "[x]" : "[ ]");
        return out;
    }

    void tick(frmLog& w, const QString& legend, bool on)
    {
        const QList<QListWidgetItem*> found = w.lstPv->findItems(legend, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(legend);
        found.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        QCoreApplication::processEvents();
    }

    logwin::LogEdition edition;
    ProgramUnderTest program;
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    std::vector<std::unique_ptr<frmLog>> windows;
    QTimer fastTicks;
    QStringList dialogPaths;
    QStringList dialogCalls;
    QList<bool> printDialogs;
    int eventsEveryMs = 40;
    std::function<qint64()> memoryRoom = [] { return qint64(-1); };
};

// The tests that hold for both editions of the program.
class LogWindowEditions : public LogWindow, public testing::WithParamInterface<logwin::LogEdition>
{
protected:
    LogWindowEditions() : LogWindow(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Editions, LogWindowEditions,
                         testing::Values(logwin::LogEdition::edition202(), logwin::LogEdition::edition201()),
                         [](const testing::TestParamInfo<logwin::LogEdition>& info) { return std::string(info.param.name); });

TEST_F(LogWindow, StartsWithoutAUnitOnTheGraphicsTabAndWorksOnFiles)
{
    frmLog& w = makeWindow(kFilesOnly);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stelmarin Logged Data Utility"));
    EXPECT_EQ(w.tabCtl->currentIndex(), frmLog::TabGraphics);
    EXPECT_FALSE(w.data().pvMode);
    const auto captions = [](const auto& actions) {
        QStringList out;
        for (QAction* a : actions)
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    EXPECT_EQ(captions(w.mnuFile), (QStringList{"&Open Log File", "&Save Log File", "Export &Log (.csv)",
                                                "&Export Data (.csv)", "&Print", "-", "E&xit"}));
    EXPECT_EQ(w.mnuAbout->text(), QStringLiteral("&About"));
    EXPECT_EQ(w.butReceive->text(), QStringLiteral("Request P&&V"));
    EXPECT_EQ(w.butPV->text(), QStringLiteral("Delete P&&V History"));
    EXPECT_EQ(w.butClear->toolTip(), QStringLiteral("Clear Logged Data"));
    EXPECT_EQ(w.tabCtl->tabText(0), QStringLiteral("Logged Data"));
    EXPECT_EQ(w.tabCtl->tabText(1), QStringLiteral("Graphics"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(w.mnuFile[size_t(i)]->isEnabled()) << i;
    EXPECT_TRUE(w.mnuFile[0]->isEnabled());
    // The unit buttons stay off on both tabs.
    for (int tab : {frmLog::TabLoggedData, frmLog::TabGraphics, frmLog::TabLoggedData}) {
        w.tabCtl->setCurrentIndex(tab);
        EXPECT_FALSE(w.butReceive->isEnabled()) << tab;
        EXPECT_FALSE(w.butPV->isEnabled()) << tab;
        EXPECT_TRUE(w.butExit->isEnabled());
        EXPECT_TRUE(w.butClear->isEnabled());
    }

    const QString log = pvLog();
    ASSERT_TRUE(openFile(w, log));
    EXPECT_TRUE(dialogCalls.last().startsWith(QStringLiteral("open:|Logged Data Files (*.log)")));
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
    EXPECT_TRUE(w.data().pvMode);
    EXPECT_EQ(w.data().rawList.ListCount(), 7);
    EXPECT_TRUE(w.tabText().startsWith(log + QStringLiteral("\r\nDATE: 04/25/2013   TIME: 09:12:45\r\n")));
    EXPECT_TRUE(w.tabText().endsWith(QStringLiteral("471,2013,04,25,01,00,00,18\r\nEnd of File.")));
    EXPECT_TRUE(w.txtData->toPlainText().contains(QStringLiteral("128,2013,04,24,05,00,00,412")));
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(w.mnuFile[size_t(i)]->isEnabled()) << i;
    EXPECT_FALSE(w.butReceive->isEnabled());
    EXPECT_FALSE(w.butPV->isEnabled());
    EXPECT_EQ(w.graph->SeriesCount(), 6);
    EXPECT_EQ(rows(w), (QStringList{"Top Oil Temp <Peak>[ ]", "Winding 1 Current <Peak>[ ]", "Top Oil Temp <Valley>[ ]",
                                    "Winding 1 Current <Valley>[ ]", "Power Failures[ ]", "Winding 1 LOL[ ]"}));
    EXPECT_FALSE(w.data().unsavedData);

    // Both exports, named after the log, into the log's folder.
    const QString logCsv = dir.filePath(QStringLiteral("unit-log.csv"));
    const QString dataCsv = dir.filePath(QStringLiteral("unit-data.csv"));
    dialogPaths << logCsv;
    w.mnuFile[2]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(dialogCalls.last(), QStringLiteral("save:") + dir.filePath(QStringLiteral("unit.csv"))
                                      + QStringLiteral("|Exported Data Files (*.csv)"));
    dialogPaths << dataCsv;
    w.mnuFile[3]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(readBytes(logCsv).startsWith("DATE: 04/25/2013   TIME: 09:12:45\r\nTYPE: Peak && Valley\r\n"));
    EXPECT_TRUE(readBytes(dataCsv).contains("Date/Time,Top Oil Temp <Peak>,Winding 1 Current <Peak>"));
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));

    // Clear Window empties everything and turns the file entries off again.
    QTest::mouseClick(w.butClear, Qt::LeftButton);
    EXPECT_EQ(w.data().rawList.ListCount(), 0);
    EXPECT_EQ(w.lstPv->count(), 0);
    EXPECT_EQ(w.graph->SeriesCount(), 0);
    EXPECT_TRUE(w.txtData->toPlainText().isEmpty());
    EXPECT_FALSE(w.data().pvMode);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(w.mnuFile[size_t(i)]->isEnabled()) << i;

    QSignalSpy ended(&w, &frmLog::programEnded);
    QTest::mouseClick(w.butExit, Qt::LeftButton);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(LogWindowEditions, NamesAFileGivesAreItsOwn)
{
    // A RECCODE line names a code for the records of its file: the next file, or anything
    // after Clear Window, has the unit's names again.
    const QStringList head{"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 2", "TYPE: P&V", "TITLE 01: Top Oil Temp"};
    const QString named = writeLog(QStringLiteral("named.log"), head + QStringList{"RECCODE 001: Hot Spot One",
                                                                                  "000,2013,04,24,15,35,07,723",
                                                                                  "001,2013,04,24,16,00,00,800"});
    const QString plain = writeLog(QStringLiteral("plain.log"), head + QStringList{"001,2013,04,24,16,00,00,800",
                                                                                  "001,2013,04,24,17,00,00,810"});
    const QString monitor = writeLog(QStringLiteral("monitor.log"),
                                     {"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 2", "TYPE: MON",
                                      "001,2013,04,24,16,00,00,800", "001,2013,04,24,16,00,01,801"});
    struct Step
    {
        const char* name;
        QString file;
        bool clearFirst;
        QStringList legends;
    };
    const Step steps[] = {
        {"the named file", named, false, {"Top Oil Temp <Peak>", "Hot Spot One <Peak>"}},
        {"a file without the name", plain, false, {"Winding 1 Temp <Peak>"}},
        {"the named file again", named, false, {"Top Oil Temp <Peak>", "Hot Spot One <Peak>"}},
        {"a monitor file after Clear Window", monitor, true, {"Winding 1 Temp"}},
    };
    frmLog& w = makeWindow(edition.filesOnly);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.clearFirst)
            QTest::mouseClick(w.butClear, Qt::LeftButton);
        ASSERT_TRUE(openFile(w, step.file));
        QStringList legends;
        for (const auto& series : w.data().series)
            legends << series->legend;
        EXPECT_EQ(legends, step.legends);
    }
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
}

TEST_F(LogWindow, StartsWithAUnitOnTheLoggedDataTab)
{
    frmLog& w = makeWindow(kWithUnit);
    EXPECT_EQ(w.tabCtl->currentIndex(), frmLog::TabLoggedData);
    EXPECT_TRUE(w.data().pvMode);
    EXPECT_TRUE(w.context().commLink.connected);
    EXPECT_TRUE(w.context().commLink.tcpMode || w.context().program.link.tcpMode);
    EXPECT_EQ(w.context().commLink.retries, 20);
    EXPECT_EQ(w.context().commLink.minTimeoutMs, 300);
    EXPECT_EQ(w.context().commLink.commTimer().interval(), 10);
    EXPECT_TRUE(w.context().commLink.logRx);
    EXPECT_EQ(w.terminal()->tag(), QStringLiteral("Log Splice"));
    for (int tab : {frmLog::TabGraphics, frmLog::TabLoggedData}) {
        w.tabCtl->setCurrentIndex(tab);
        EXPECT_TRUE(w.butReceive->isEnabled()) << tab;
        EXPECT_TRUE(w.butPV->isEnabled()) << tab;
    }
    // The delete asks first; No leaves the unit alone.
    MsgBoxScript::push(MsgBoxResult::No);
    QTest::mouseClick(w.butPV, Qt::LeftButton);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().value(0).startsWith(QStringLiteral("CAUTION!!!")));
    EXPECT_FALSE(w.tmrPV->isActive());
    EXPECT_FALSE(w.progress().progressShown());
    MsgBoxScript::clearRecords();

    // A monitor file switches the mode to the file's.
    ASSERT_TRUE(openFile(w, writeLog(QStringLiteral("mon.log"), {"DATE: 01/02/2014   TIME: 09:02:00", "RECORDS: 2",
                                                                 "TYPE: MON", "000,2014,01,02,09,00,00,451",
                                                                 "000,2014,01,02,09,01,00,455"})));
    EXPECT_FALSE(w.data().pvMode);
    EXPECT_TRUE(w.butReceive->isEnabled());
    // Clear Window takes the mode back to the unit's.
    w.butClear_Click();
    EXPECT_TRUE(w.data().pvMode);
}

TEST_F(LogWindow, ListKeepsTwoUnitsOnTheAxes)
{
    frmLog& w = makeWindow(kFilesOnly);
    ASSERT_TRUE(openFile(w, pvLog()));
    const QString degrees = QStringLiteral("Temperature ") + QChar(186) + QLatin1Char('C');

    tick(w, QStringLiteral("Top Oil Temp <Peak>"), true);
    EXPECT_EQ(w.graph->Axis(1).Title, degrees);
    EXPECT_TRUE(w.graph->Axis(2).Title.isEmpty());
    EXPECT_EQ(w.lstPv->count(), 6);
    tick(w, QStringLiteral("Winding 1 Current <Peak>"), true);
    EXPECT_EQ(w.graph->Axis(2).Title, QStringLiteral("Amps"));
    // Only the series of the two units on the axes are listed now.
    EXPECT_EQ(rows(w), (QStringList{"Top Oil Temp <Peak>[x]", "Winding 1 Current <Peak>[x]", "Top Oil Temp <Valley>[ ]",
                                    "Winding 1 Current <Valley>[ ]", "Power Failures[ ]"}));
    // A third unit cannot be ticked: its series is not even listed; forced on, it stays off.
    EXPECT_TRUE(w.lstPv->findItems(QStringLiteral("Winding 1 LOL"), Qt::MatchExactly).isEmpty());
    w.data().series[5]->visible = true;
    w.reloadList();
    w.lstPv_ItemCheck();
    EXPECT_FALSE(w.data().series[5]->visible);
    EXPECT_EQ(w.lstPv->count(), 5);
    EXPECT_TRUE(w.data().series[1]->onY2);
    EXPECT_TRUE(w.data().series[0]->visible);

    // Every row cleared: both axis titles empty, every series listed again.
    for (const QString& legend : {QStringLiteral("Top Oil Temp <Peak>"), QStringLiteral("Winding 1 Current <Peak>")})
        tick(w, legend, false);
    EXPECT_TRUE(w.graph->Axis(1).Title.isEmpty());
    EXPECT_TRUE(w.graph->Axis(2).Title.isEmpty());
    EXPECT_EQ(w.lstPv->count(), 6);

    // The graph stands beside the list; a double click puts it over the list and back.
    EXPECT_FALSE(w.graphFullWidth());
    const int beside = w.graph->width();
    EXPECT_LT(w.graph->geometry().right(), w.lstPv->geometry().left());
    QTest::mouseDClick(w.graph, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(w.graphFullWidth());
    EXPECT_GT(w.graph->width(), beside);
    w.resizeGraphic(true);
    EXPECT_EQ(w.graph->width(), beside);
    EXPECT_EQ(w.graph->height(), w.lstPv->height());
}

TEST_P(LogWindowEditions, ClosingWithUnsavedDataSavesFirst)
{
    frmLog& w = makeWindow(edition.filesOnly);
    ASSERT_TRUE(openFile(w, pvLog()));
    // As a download leaves it.
    w.data().unsavedData = true;
    const int lines = w.data().rawList.ListCount();

    QSignalSpy ended(&w, &frmLog::programEnded);
    MsgBoxScript::push(MsgBoxResult::Cancel);
    EXPECT_FALSE(w.unloadWindow());
    EXPECT_EQ(MsgBoxScript::lastRecord().message, kUnsavedExit);
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::YesNoCancel | MsgBoxFlags::Question);

    // Yes, then a save into a folder that cannot be written: the window stays with its data.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile(plain).open(QIODevice::WriteOnly);
    RecordedErrors errors;
    MsgBoxScript::push(MsgBoxResult::Yes);
    dialogPaths << plain + QStringLiteral("/inside.log");
    EXPECT_FALSE(w.unloadWindow());
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("File write error!"));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(errors.boxes.size(), 1);
    EXPECT_TRUE(w.data().unsavedData);
    EXPECT_EQ(w.data().rawList.ListCount(), lines);
    EXPECT_EQ(ended.count(), 0);
    ASSERT_TRUE(waitIdle(w));

    // Yes, then a cancelled dialog: still open.
    MsgBoxScript::push(MsgBoxResult::Yes);
    EXPECT_FALSE(w.unloadWindow());
    EXPECT_EQ(ended.count(), 0);

    // Yes and a good file: saved, then closed.
    const QString saved = dir.filePath(QStringLiteral("saved.log"));
    MsgBoxScript::push(MsgBoxResult::Yes);
    dialogPaths << saved;
    EXPECT_TRUE(w.unloadWindow());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(readBytes(saved).contains("RECORDS: 7\r\nTYPE: P&V\r\n"));

    // No closes without writing.
    frmLog& other = makeWindow(edition.filesOnly);
    other.data().unsavedData = true;
    MsgBoxScript::push(MsgBoxResult::No);
    const int dialogs = int(dialogCalls.size());
    EXPECT_TRUE(other.unloadWindow());
    EXPECT_EQ(int(dialogCalls.size()), dialogs);
}

TEST_P(LogWindowEditions, OpeningWithUnsavedDataAsksFirst)
{
    frmLog& w = makeWindow(edition.filesOnly);
    ASSERT_TRUE(openFile(w, pvLog()));
    w.data().unsavedData = true;
    const QString other = writeLog(QStringLiteral("other.log"), {"DATE: 01/02/2014   TIME: 09:02:00", "RECORDS: 2",
                                                                 "TYPE: MON", "000,2014,01,02,09,00,00,451",
                                                                 "000,2014,01,02,09,01,00,455"});
    const int dialogs = int(dialogCalls.size());

    // Cancel: nothing asked further, the data stays.
    MsgBoxScript::push(MsgBoxResult::Cancel);
    EXPECT_FALSE(w.fileOpen());
    EXPECT_EQ(MsgBoxScript::lastRecord().message, kUnsavedOpen);
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::YesNoCancel | MsgBoxFlags::Question);
    EXPECT_EQ(int(dialogCalls.size()), dialogs);
    EXPECT_EQ(w.data().rawList.ListCount(), 7);
    EXPECT_TRUE(w.data().unsavedData);

    // Yes and a cancelled save: nothing opened.
    MsgBoxScript::push(MsgBoxResult::Yes);
    EXPECT_FALSE(w.fileOpen());
    EXPECT_TRUE(dialogCalls.last().startsWith(QStringLiteral("save:")));
    EXPECT_EQ(w.data().rawList.ListCount(), 7);

    // Yes, saved, then the other file opens.
    const QString saved = dir.filePath(QStringLiteral("kept.log"));
    MsgBoxScript::push(MsgBoxResult::Yes);
    dialogPaths << saved << other;
    EXPECT_TRUE(w.fileOpen());
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(w.data().rawList.ListCount(), 2);
    EXPECT_FALSE(w.data().unsavedData);

    // No discards.
    w.data().unsavedData = true;
    MsgBoxScript::push(MsgBoxResult::No);
    dialogPaths << pvLog();
    EXPECT_TRUE(w.fileOpen());
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(w.data().rawList.ListCount(), 7);
}

TEST_P(LogWindowEditions, FormatErrorOverwriteQuestionAndFailedExport)
{
    frmLog& w = makeWindow(edition.filesOnly);
    ASSERT_TRUE(openFile(w, writeLog(QStringLiteral("bad.log"), {"DATE: 01/02/2014   TIME: 10:00:00", "Records: 2",
                                                                "TYPE: MON", "000,2014,01,02,09,00,00,451"})));
    EXPECT_EQ(messages(), QStringList{"File format error!"});
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(w.data().rawList.ListCount(), 0);
    EXPECT_EQ(w.graph->SeriesCount(), 0);
    // Nothing to save over the file that was refused.
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(w.mnuFile[size_t(i)]->isEnabled()) << i;
    EXPECT_TRUE(w.butExit->isEnabled());
    EXPECT_TRUE(w.butClear->isEnabled());

    ASSERT_TRUE(openFile(w, pvLog()));
    const QString target = dir.filePath(QStringLiteral("exists.csv"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier");
    f.close();
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Cancel);
    dialogPaths << target;
    EXPECT_FALSE(w.fileSave(3));
    EXPECT_EQ(messages(), QStringList{"File already exists. Overwrite?"});
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::OkCancel | MsgBoxFlags::Question);
    EXPECT_EQ(readBytes(target), QByteArray("earlier"));
    MsgBoxScript::push(MsgBoxResult::Ok);
    dialogPaths << target;
    EXPECT_TRUE(w.fileSave(3));
    EXPECT_TRUE(readBytes(target).startsWith("DATE: 04/25/2013"));
    ASSERT_TRUE(waitIdle(w));

    // An export into a folder's place fails and leaves the folder.
    const QString folder = dir.filePath(QStringLiteral("folder.csv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    RecordedErrors errors;
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Ok);
    dialogPaths << folder;
    EXPECT_FALSE(w.fileSave(2));
    EXPECT_EQ(messages(), (QStringList{"File already exists. Overwrite?", "File write error!"}));
    EXPECT_EQ(errors.boxes.size(), 1);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ASSERT_TRUE(waitIdle(w));
}

// The monitor's Save Logged Data of three sources polled at the same instants (34 polls across
// midnight), opened and exported: one row per instant, each cell the value measured then. The
// monitor writes series by series; a row per series per instant, with times starting over and
// cells from other instants, is what the table must not become.
TEST_P(LogWindowEditions, DataExportOfAMonitorLogHasOneRowPerInstant)
{
    const QDateTime first(QDate(2014, 3, 6), QTime(23, 58, 25));
    constexpr int kPolls = 34;
    const auto series = [&](auto value) {
        auto s = std::make_shared<CLS_Series>();
        s->DataClear();
        s->setDataCount(kPolls);
        for (int i = 0; i < kPolls; ++i) {
            s->setData(i, value(i));
            s->setTimeStamp(i, first.addSecs(3 * i));
        }
        return s;
    };
    const auto topOil = [](int i) { return float(650 + i % 5) / 10; };
    const auto current = [](int i) { return float(100 + i); };
    const auto bottomOil = [](int i) { return float(500 + 2 * i) / 10; };
    std::vector<std::shared_ptr<CLS_Series>> main(13);
    for (auto& s : main) {
        s = std::make_shared<CLS_Series>();
        s->DataClear();
    }
    main[0] = series(topOil);
    main[6] = series(current);
    main[9] = series(bottomOil);
    std::vector<const CLS_Series*> mainView;
    for (const auto& s : main)
        mainView.push_back(s.get());
    QStringList names = loadSourceNames();
    names[0] = QStringLiteral("Top Oil Temp");
    names[9] = QStringLiteral("Bottom Oil Temp");
    const QString log = dir.filePath(QStringLiteral("monitor.log"));
    ASSERT_TRUE(saveMonitorLog(log, first.addSecs(3600), names, mainView, {}));

    frmLog& w = makeWindow(edition.filesOnly);
    ASSERT_TRUE(openFile(w, log));
    ASSERT_EQ(w.data().series.size(), 3u);
    const QString dataCsv = dir.filePath(QStringLiteral("monitor.csv"));
    dialogPaths << dataCsv;
    w.mnuFile[3]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));

    QStringList expected{"TYPE: Monitor", "Date/Time,Top Oil Temp," + w.data().series[1]->legend + ",Bottom Oil Temp"};
    for (int i = 0; i < kPolls; ++i)
        expected << first.addSecs(3 * i).toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) + QLatin1Char(',')
                        + QString::number(topOil(i), 'f', 2) + QLatin1Char(',') + QString::number(current(i), 'f', 2)
                        + QLatin1Char(',') + QString::number(bottomOil(i), 'f', 2);
    QStringList rows = QString::fromLatin1(readBytes(dataCsv)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.takeLast(), QString());
    EXPECT_EQ(rows.mid(1), expected);
}

// The monitor's Save Logged Data at 02:49 after the clock went back at 03:00 (a point every 6 s
// from 02:00 to 02:59:54, then again from 02:00 to 02:48:54), opened here and exported: the log
// and both exports say the time of the save, not the first pass's last point.
TEST_F(LogWindow, AMonitorLogSavedAfterTheClockWentBackSaysTheTimeOfTheSave)
{
    auto topOil = std::make_shared<CLS_Series>();
    topOil->DataClear();
    const QDateTime hour(QDate(2024, 10, 27), QTime(2, 0, 0));
    QList<QDateTime> times;
    for (int s = 0; s < 3600; s += 6)
        times << hour.addSecs(s);
    for (int s = 0; s < 49 * 60; s += 6)
        times << hour.addSecs(s);
    topOil->setDataCount(int(times.size()));
    for (int i = 0; i < times.size(); ++i) {
        topOil->setData(i, 65.0f + float(i % 10) / 10);
        topOil->setTimeStamp(i, times.at(i));
    }
    std::vector<std::shared_ptr<CLS_Series>> main(13);
    std::vector<const CLS_Series*> mainView;
    for (auto& series : main) {
        if (!series) {
            series = std::make_shared<CLS_Series>();
            series->DataClear();
        }
    }
    main[0] = topOil;
    for (const auto& series : main)
        mainView.push_back(series.get());
    const QString log = dir.filePath(QStringLiteral("monitor.log"));
    ASSERT_TRUE(saveMonitorLog(log, QDateTime(QDate(2024, 10, 27), QTime(2, 49, 0, 300)), loadSourceNames(), mainView, {}));

    frmLog& w = makeWindow(kFilesOnly);
    ASSERT_TRUE(openFile(w, log));
    const QString logCsv = dir.filePath(QStringLiteral("monitor-log.csv"));
    const QString dataCsv = dir.filePath(QStringLiteral("monitor-data.csv"));
    for (const auto& [entry, path] : {std::pair{2, logCsv}, std::pair{3, dataCsv}}) {
        dialogPaths << path;
        w.mnuFile[size_t(entry)]->trigger();
        ASSERT_TRUE(waitIdle(w));
    }
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
    for (const QString& path : {log, logCsv, dataCsv})
        EXPECT_TRUE(readBytes(path).startsWith("DATE: 10/27/2024   TIME: 02:49:00\r\n"))
            << qPrintable(path) << ": " << readBytes(path).left(40).constData();
}

// A disk that fills up part-way through a save or an export: the window says the file could
// not be written, and no part of it is left in the folder.
TEST_P(LogWindowEditions, AWriteThatRunsOutOfSpaceSaysSoAndLeavesNoFile)
{
    const QString log = largePvLog(QStringLiteral("large.log"));
    frmLog& w = makeWindow(edition.filesOnly);
    ASSERT_TRUE(openFile(w, log));
    w.data().unsavedData = true;
    for (int entry : {1, 2, 3}) {
        SCOPED_TRACE(entry);
        const QString target = dir.filePath(QStringLiteral("out.csv"));
        RecordedErrors errors;
        MsgBoxScript::clearRecords();
        dialogPaths << target;
        {
            const logtest::FileSizeLimit limit(16 * 1024);
            w.mnuFile[size_t(entry)]->trigger();
        }
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(messages(), QStringList{"File write error!"});
        ASSERT_EQ(errors.boxes.size(), 1);
        EXPECT_TRUE(errors.boxes.first().contains(QStringLiteral("File too large"))) << qPrintable(errors.boxes.first());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"large.log"});
        EXPECT_TRUE(w.data().unsavedData);
    }
    w.data().unsavedData = false;
}

// Save Log File to a name the dialog gave in upper case ("NEW.LOG"), in a folder that cannot be
// written (a file stands in its place) or under a file-size limit: "File write error!", and the
// window keeps its title, its file's name (the next save offers that one) and its unsaved state.
TEST_P(LogWindowEditions, AFailedSaveLeavesTheWindowsFileAsItWas)
{
    const QString log = largePvLog(QStringLiteral("unit.log"));
    const QString plain = dir.filePath(QStringLiteral("PLAIN"));
    QFile(plain).open(QIODevice::WriteOnly);
    struct Case
    {
        const char* name;
        QString target;
        rlim_t sizeLimit;   // 0: none
    };
    const Case cases[] = {
        {"a folder that cannot be written", plain + QStringLiteral("/NEW.LOG"), 0},
        {"a file-size limit", dir.filePath(QStringLiteral("NEW.LOG")), 16 * 1024},
    };
    for (const Case& c : cases) {
        for (const bool unsaved : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (unsaved ? ", unsaved" : ", saved"));
            frmLog& w = makeWindow(edition.filesOnly);
            ASSERT_TRUE(openFile(w, log));
            w.data().unsavedData = unsaved;
            const QString title = w.windowTitle();
            RecordedErrors errors;
            MsgBoxScript::clearRecords();
            dialogCalls.clear();
            dialogPaths << c.target;
            {
                std::optional<logtest::FileSizeLimit> limit;
                if (c.sizeLimit > 0)
                    limit.emplace(c.sizeLimit);
                w.mnuFile[1]->trigger();
            }
            ASSERT_TRUE(waitIdle(w));
            EXPECT_EQ(messages(), QStringList{"File write error!"});
            EXPECT_EQ(errors.boxes.size(), 1);
            EXPECT_FALSE(QFileInfo::exists(c.target));
            EXPECT_EQ(w.windowTitle(), title);
            EXPECT_EQ(w.logPath, log);
            EXPECT_EQ(w.data().unsavedData, unsaved);

            // The next save offers the window's own file, and writes it.
            dialogPaths << kReturn;
            MsgBoxScript::push(MsgBoxResult::Ok);
            w.mnuFile[1]->trigger();
            ASSERT_TRUE(waitIdle(w));
            ASSERT_EQ(dialogCalls.size(), 2);
            EXPECT_EQ(dialogCalls.last(), QStringLiteral("save:") + log + QStringLiteral("|Logged Data Files (*.log)"));
            EXPECT_FALSE(w.data().unsavedData);
            EXPECT_TRUE(readBytes(log).startsWith("DATE: 04/25/2013   TIME: 09:12:45\r\nRECORDS: 3000\r\n"));
            windows.clear();
        }
    }
}

// What was on the way when a window painted: which window, and the progress window's message
// and bar at that moment.
struct PaintSeen
{
    bool mainWindow = false;
    QString message;
    int value = 0;
    int maximum = 0;
};

class PaintRecorder : public QObject
{
public:
    PaintRecorder(frmLog& w) : m_window(w) { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }
    bool recording = false;
    QList<PaintSeen> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (recording && event->type() == QEvent::Paint && widget) {
            frmBgraph& progress = m_window.progress();
            if (widget->window() == &m_window || widget->window() == &progress)
                seen << PaintSeen{widget->window() == &m_window, progress.message(), progress.barValue(),
                                  progress.barMaximum()};
        }
        return false;
    }

private:
    frmLog& m_window;
};

TEST_F(LogWindow, BothWindowsRepaintThroughoutALongOpen)
{
    // Events are let through at every step of the work, so the test needs no clock.
    eventsEveryMs = 0;
    frmLog& w = makeWindow(kFilesOnly);
    w.tabCtl->setCurrentIndex(frmLog::TabLoggedData);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Peaks, currents and valleys in time order per code, a power failure among them every
    // 20 hours: their steps are merged into the points at the end of the conversion.
    QStringList lines{"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 600", "TYPE: P&V", "TITLE 01: Top Oil Temp"};
    const qint64 start = *secondsFromFields(2013, 1, 1, 0, 0, 0);
    for (int code : {0, 5, 128, 470})
        for (int i = 0; i < 150; ++i)
            lines << loggedRecordLine(code, start + qint64(i) * 3600 * (code == 470 ? 20 : 1) + code,
                                      QString::number(code == 470 ? i % 2 : 300 + i % 50));
    const QString log = writeLog(QStringLiteral("long.log"), lines);

    // Whatever lies over the windows while they work: each turn of events finds them to be
    // painted again.
    PaintRecorder recorder(w);
    QTimer damage;
    QObject::connect(&damage, &QTimer::timeout, [&] {
        if (!recorder.recording)
            return;
        w.txtData->viewport()->update();
        w.progress().update();
    });
    damage.start(0);
    dialogPaths << log;
    recorder.recording = true;
    w.mnuFile[0]->trigger();
    recorder.recording = false;
    ASSERT_TRUE(waitIdle(w));
    ASSERT_EQ(w.data().rawList.ListCount(), 600);

    // Each pass over the records: both windows painted, the bar moving in small steps from the
    // pass's start to its end.
    const QString reading = QStringLiteral("Loading Log File records...");
    const QString converting = QStringLiteral("Loading graphics with Peak & Valley records...");
    for (const QString& pass : {reading, converting}) {
        QList<int> mainValues;
        int progressPaints = 0;
        for (const PaintSeen& p : recorder.seen) {
            if (p.message != pass)
                continue;
            if (p.mainWindow)
                mainValues << p.value;
            else
                ++progressPaints;
        }
        ASSERT_GE(mainValues.size(), 20) << qPrintable(pass);
        EXPECT_GE(progressPaints, 20) << qPrintable(pass);
        EXPECT_LE(mainValues.first(), 1) << qPrintable(pass);
        EXPECT_GE(*std::max_element(mainValues.begin(), mainValues.end()), 599) << qPrintable(pass);
        for (int i = 1; i < mainValues.size(); ++i)
            ASSERT_LE(mainValues.at(i) - mainValues.at(i - 1), 100) << qPrintable(pass) << " at " << mainValues.at(i - 1);
    }
    // The conversion's last work, the power-failure steps merged into the points, lets them
    // through too: the main window paints with the bar full before the conversion is done.
    int fullBarPaints = 0;
    for (const PaintSeen& p : recorder.seen)
        fullBarPaints += p.mainWindow && p.message == converting && p.value == p.maximum ? 1 : 0;
    EXPECT_GE(fullBarPaints, 3);
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
}

TEST_P(LogWindowEditions, ALogTooLargeForTheMemoryIsRefusedUnread)
{
    const QString log = pvLog();
    const qint64 bytes = QFileInfo(log).size();
    // Room for a log of one byte less than this one.
    memoryRoom = [bytes] { return logOpenMemoryBytes(bytes - 1); };
    frmLog& tight = makeWindow(edition.filesOnly);
    ASSERT_TRUE(openFile(tight, log));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("The file is too large to open: unit.log (0 MB) would take "
                                                             "about ")))
        << qPrintable(messages().first());
    EXPECT_TRUE(messages().first().endsWith(QStringLiteral(" MB are free for this program.")));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(tight.data().rawList.ListCount(), 0);
    EXPECT_EQ(tight.graph->SeriesCount(), 0);
    EXPECT_TRUE(tight.tabText().isEmpty());
    EXPECT_TRUE(tight.butExit->isEnabled());
    EXPECT_TRUE(tight.butClear->isEnabled());

    // Where it fits, the same file opens.
    MsgBoxScript::clearRecords();
    memoryRoom = [bytes] { return logOpenMemoryBytes(bytes); };
    frmLog& roomy = makeWindow(edition.filesOnly);
    ASSERT_TRUE(openFile(roomy, log));
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
    EXPECT_EQ(roomy.data().rawList.ListCount(), 7);
}

// File > Open of a file that is refused (too large for the memory, not a log), then File >
// Save Log File answered by Return twice, and the exports and the save to new names: the
// refused file stays as it was and nothing is written. A window that held a log before keeps
// it, under that log's name.
TEST_P(LogWindowEditions, ARefusedOpenLeavesNothingToSaveOverTheFile)
{
    QStringList lines{"DATE: 10/27/2024   TIME: 03:00:00", "RECORDS: 400", "TYPE: MON", "TITLE 01: Top Oil Temp"};
    for (int i = 0; i < 400; ++i)
        lines << loggedRecordLine(0, *secondsFromFields(2024, 10, 1, 0, 0, 0) + i, QString::number(200 + i));
    struct Case
    {
        const char* name;
        QStringList lines;
        bool tooLarge;
        QString message;
    };
    const Case cases[] = {
        {"too large for the memory", lines, true, QStringLiteral("The file is too large to open: refused.log (0 MB) ")},
        {"not a log", QStringList{"DATE: 10/27/2024   TIME: 03:00:00", "Records: 400", "TYPE: MON"} + lines.mid(3), false,
         QStringLiteral("File format error!")},
    };
    for (const Case& c : cases) {
        for (const bool logBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (logBefore ? ", a log open before" : ", a new window"));
            const QString refused = writeLog(QStringLiteral("refused.log"), c.lines);
            const QByteArray refusedBytes = readBytes(refused);
            const qint64 bytes = QFileInfo(refused).size();
            memoryRoom = [&] { return c.tooLarge ? logOpenMemoryBytes(bytes - 1) : qint64(-1); };
            frmLog& w = makeWindow(edition.filesOnly);
            const QString earlier = pvLog();
            if (logBefore)
                ASSERT_TRUE(openFile(w, earlier));
            MsgBoxScript::clearRecords();
            dialogCalls.clear();

            ASSERT_TRUE(openFile(w, refused));
            ASSERT_EQ(messages().size(), 1);
            EXPECT_TRUE(messages().first().startsWith(c.message)) << qPrintable(messages().first());
            EXPECT_EQ(w.data().rawList.ListCount(), logBefore ? 7 : 0);
            EXPECT_EQ(w.graph->SeriesCount(), logBefore ? 6 : 0);
            EXPECT_EQ(w.tabText().startsWith(earlier + QStringLiteral("\r\n")), logBefore);
            EXPECT_EQ(w.logPath, logBefore ? earlier : QString());
            for (int i = 1; i <= 4; ++i)
                EXPECT_EQ(w.mnuFile[size_t(i)]->isEnabled(), logBefore) << i;
            EXPECT_TRUE(w.butExit->isEnabled());
            EXPECT_TRUE(w.butClear->isEnabled());

            // Save Log File, Return ("File already exists. Overwrite?" answered by its default, Ok).
            MsgBoxScript::clearRecords();
            dialogCalls.clear();
            dialogPaths << kReturn;
            w.mnuFile[1]->trigger();
            ASSERT_TRUE(waitIdle(w));
            // Export Data, Export Log and Save Log File to new names.
            const QStringList newNames{dir.filePath(QStringLiteral("new-data.csv")), dir.filePath(QStringLiteral("new-log.csv")),
                                       dir.filePath(QStringLiteral("new.log"))};
            int n = 0;
            for (const int entry : {3, 2, 1}) {
                if (logBefore)
                    MsgBoxScript::clearRecords();
                dialogPaths << newNames.at(n++);
                w.mnuFile[size_t(entry)]->trigger();
                ASSERT_TRUE(waitIdle(w));
            }
            EXPECT_EQ(readBytes(refused), refusedBytes);
            if (logBefore) {
                // The window's own log, offered under its own name.
                EXPECT_EQ(dialogCalls.first(),
                          QStringLiteral("save:") + earlier + QStringLiteral("|Logged Data Files (*.log)"));
                for (const QString& name : newNames)
                    EXPECT_TRUE(readBytes(name).startsWith("DATE: 04/25/2013   TIME: 09:12:45\r\n")) << qPrintable(name);
            } else {
                EXPECT_TRUE(dialogCalls.isEmpty()) << qPrintable(dialogCalls.join(QLatin1Char('|')));
                EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
                for (const QString& name : newNames)
                    EXPECT_FALSE(QFileInfo::exists(name)) << qPrintable(name);
            }
            dialogPaths.clear();
            windows.clear();
            for (const QString& name : newNames)
                QFile::remove(name);
        }
    }
}

TEST_P(LogWindowEditions, TerminalShortcut)
{
    frmLog& w = makeWindow(edition.filesOnly);
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_FALSE(w.terminal()->isVisible());
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(w.terminal()->isVisible());
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(w.terminal()->isVisible());
    EXPECT_EQ(w.terminal()->tag(), edition.profile.terminalTag);
}

TEST_F(LogWindow, PrintsTheTextAndTheGraph)
{
    frmLog& w = makeWindow(kFilesOnly);
    ASSERT_TRUE(openFile(w, pvLog()));
    w.tabCtl->setCurrentIndex(frmLog::TabLoggedData);
    ASSERT_TRUE(w.mnuFile[4]->isEnabled());
    w.mnuFile[4]->trigger();
    ASSERT_EQ(printDialogs, QList<bool>{true});
    ASSERT_TRUE(QFileInfo::exists(pdf));
    if (havePdfToText()) {
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("000,2013,04,24,15,35,07,723"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("DATE: 04/25/2013   TIME: 09:12:45"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
    }
    QFile::remove(pdf);

    w.tabCtl->setCurrentIndex(frmLog::TabGraphics);
    tick(w, QStringLiteral("Top Oil Temp <Peak>"), true);
    w.mnuFile[4]->trigger();
    ASSERT_EQ(printDialogs, (QList<bool>{true, false}));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    if (havePdfToText()) {
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Stelmarin Logged Data Utility"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Top Oil Temp <Peak>"))) << text.toStdString();
    }
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
}

#ifdef Q_OS_UNIX
// Print to File under a file-size limit (ulimit -f), the text's and the graph's: the file
// printed over keeps its bytes, nothing is left beside it, and the box says why.
TEST_F(LogWindow, PrintToFileUnderAFileSizeLimitLeavesTheFileAsItWas)
{
    frmLog& w = makeWindow(kFilesOnly);
    ASSERT_TRUE(openFile(w, pvLog()));
    tick(w, QStringLiteral("Top Oil Temp <Peak>"), true);
    const QByteArray earlier = "the file printed earlier\n";
    for (const int tab : {int(frmLog::TabLoggedData), int(frmLog::TabGraphics)}) {
        SCOPED_TRACE(tab);
        {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        w.tabCtl->setCurrentIndex(tab);
        RecordedErrors errors;
        {
            const ScopedFileSizeLimit limit(2048);
            ASSERT_TRUE(limit.set());
            w.mnuFile[4]->trigger();
        }
        // Before, the printer cut the file at the limit and no one heard of it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), earlier);
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*print.pdf*")}, QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("print.pdf")});
        ASSERT_EQ(errors.boxes.size(), 1);
        EXPECT_TRUE(errors.boxes.first().contains(QStringLiteral("There was an error while printing to file ")
                                                  + QDir::toNativeSeparators(pdf) + QStringLiteral(" (File too large)")))
            << qPrintable(errors.boxes.first());
    }
}
#endif

} // namespace

TEST_P(LogWindowEditions, UnreadableLinesStayInTheListButNotInTheGraphOrExports)
{
    frmLog& w = makeWindow(edition.filesOnly);
    RecordedErrors errors;
    const QStringList unreadable{"000,2013,04,24,16", "0x0,2013,04,24,16,00,00,700", "512,2013,04,24,16,00,00,700",
                                 "000,2013,02,30,16,00,00,700", "000,2013,04,24,17,00,00,7e2"};
    ASSERT_TRUE(openFile(w, writeLog(QStringLiteral("spoilt.log"),
                                     QStringList{"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 7", "TYPE: P&V",
                                                 "TITLE 01: Top Oil Temp", "TITLE 02: Off", "TITLE 03: Off",
                                                 "000,2013,04,24,15,35,07,723", "128,2013,04,24,05,00,00,412"}
                                         + unreadable)));
    // Reported once for the conversion, kept in the record list and in a saved log.
    EXPECT_EQ(errors.boxes.size(), 1);
    EXPECT_EQ(w.data().rawList.ListCount(), 7);
    EXPECT_EQ(w.data().pointList.ListCount(), 2);
    EXPECT_EQ(w.graph->SeriesCount(), 2);
    const QString log = dir.filePath(QStringLiteral("kept.log"));
    const QString logCsv = dir.filePath(QStringLiteral("kept-log.csv"));
    const QString dataCsv = dir.filePath(QStringLiteral("kept-data.csv"));
    dialogPaths << log << logCsv << dataCsv;
    ASSERT_TRUE(w.fileSave(1));
    ASSERT_TRUE(w.fileSave(2));
    ASSERT_TRUE(w.fileSave(3));
    for (const QString& line : unreadable)
        EXPECT_TRUE(readBytes(log).contains(line.toLatin1())) << qPrintable(line);
    EXPECT_EQ(readBytes(logCsv).count("\r\n"), 6);    // header, type, two headings, two rows
    EXPECT_EQ(readBytes(dataCsv).count("\r\n"), 5);   // header, type, headings, two times
    ASSERT_TRUE(waitIdle(w));
}

// The older edition's own start-up and conversion.
class LogWindow201 : public LogWindow
{
protected:
    LogWindow201() : LogWindow(logwin::LogEdition::edition201()) {}
};

TEST_F(LogWindow201, StartsWithoutAUnitAndConvertsWithTheOlderCodes)
{
    frmLog& w = makeWindow(edition.filesOnly);
    EXPECT_EQ(w.windowTitle(), w.programTitle());
    EXPECT_EQ(w.tabCtl->currentIndex(), frmLog::TabGraphics);
    EXPECT_EQ(w.terminal()->tag(), QStringLiteral("Log Splice r201"));
    EXPECT_EQ(w.graph->features(), GraphFeatures::edition201());
    EXPECT_EQ(w.context().commLink.retries, 20);
    EXPECT_EQ(w.context().commLink.commTimer().interval(), 10);
    for (int tab : {frmLog::TabLoggedData, frmLog::TabGraphics}) {
        w.tabCtl->setCurrentIndex(tab);
        EXPECT_FALSE(w.butReceive->isEnabled()) << tab;
        EXPECT_FALSE(w.butPV->isEnabled()) << tab;
    }

    // Two identical records in a row, a deviation extreme and the expended life of a winding,
    // which a unit of this edition never sends but a log may hold.
    ASSERT_TRUE(openFile(w, writeLog(QStringLiteral("pv.log"),
                                     {"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 6", "TYPE: P&V",
                                      "TITLE 01: Top Oil Temp", "TITLE 02: Off", "TITLE 03: Off",
                                      "000,2013,04,24,15,35,07,723", "000,2013,04,24,15,35,07,723",
                                      "005,2013,04,24,16,00,00,310", "139,2013,04,24,05,00,00,-12",
                                      "471,2013,04,25,00,00,00,17"})));
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join('|'));
    EXPECT_EQ(w.tabText().count(QStringLiteral("000,2013,04,24,15,35,07,723")), 1);
    EXPECT_EQ(w.data().pointList.ListCount(), 5);
    const QString twelve = w.data().sourceNames.value(12);
    EXPECT_FALSE(twelve.isEmpty());
    QStringList legends;
    for (const auto& series : w.data().series)
        legends << series->legend + QLatin1Char('|') + series->yTitle;
    const QString degrees = QStringLiteral("Temperature ") + QChar(186) + QLatin1Char('C');
    EXPECT_EQ(legends, (QStringList{"Top Oil Temp <Peak>|" + degrees, "Current 1 <Peak>|Amps",
                                    twelve + " <Valley>|" + degrees, "Winding 1 LOL|Hours"}));
    EXPECT_EQ(w.data().series[2]->data(0), -1.2f);

    // Exported.
    const QString dataCsv = dir.filePath(QStringLiteral("pv-data.csv"));
    dialogPaths << dataCsv;
    ASSERT_TRUE(w.fileSave(3));
    EXPECT_TRUE(readBytes(dataCsv).contains("Date/Time,Top Oil Temp <Peak>,Current 1 <Peak>,"));
    ASSERT_TRUE(waitIdle(w));

    // A monitor file of the older monitor: its unit-title line names the Y axis of its input.
    ASSERT_TRUE(openFile(w, writeLog(QStringLiteral("mon.log"),
                                     {"DATE: 01/02/2014   TIME: 09:02:00", "RECORDS: 4", "TYPE: MON",
                                      "TITLE 01: Top Oil Temp", "TITLE 02: Off", "TITLE 03: Off",
                                      "000,2014,01,02,09,00,00,451", "005,2014,01,02,09,00,00,120",
                                      "013, YTITLE: Volts AC", "013,2014,01,02,09,00,00,1.500",
                                      "013,2014,01,02,09,01,00,1.750"})));
    ASSERT_EQ(w.graph->SeriesCount(), 3);
    EXPECT_EQ(w.data().series[2]->yTitle, QStringLiteral("Volts AC"));
    // Temperatures and amperes on the axes: the Pyrx input's volts cannot be ticked on.
    tick(w, QStringLiteral("Top Oil Temp"), true);
    tick(w, w.data().series[1]->legend, true);
    w.data().series[2]->visible = true;
    w.reloadList();
    w.lstPv_ItemCheck();
    EXPECT_FALSE(w.data().series[2]->visible);
    EXPECT_TRUE(w.data().series[0]->visible);
    EXPECT_TRUE(w.data().series[1]->visible);
}

// The graph of logs over hours, across midnight, a week and weeks, with the temperatures
// alone (the last tick's labels then end right of it) and with a current on the second axis,
// at the window's size, with the graph over the list, at the window's least size and wide:
// the labels of each line of the time axis keep apart and stand inside the graph's frame,
// and the legends stand on the graph beside the frame, which keeps two thirds of its width.
TEST_P(LogWindowEditions, GraphLabelsAndLegendsKeepApart)
{
    frmLog& w = makeWindow(kFilesOnly);
    w.show();
    w.tabCtl->setCurrentIndex(frmLog::TabGraphics);
    const QSize designed = w.size();

    // Channel 1's peaks and valleys and winding 1's current peaks: three series, two units.
    const auto spanLog = [this](int days, int hoursApart) {
        QStringList lines{"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 0", "TYPE: P&V", "TITLE 01: Top Oil Temp",
                          "TITLE 02: Off", "TITLE 03: Off"};
        const QDateTime first(QDate(2013, 3, 10), QTime(15, 35, 7));
        for (const int code : {0, 128, 5})
            for (QDateTime t = first; t < first.addDays(days); t = t.addSecs(3600 * hoursApart))
                lines << QStringLiteral("%1,%2,%3")
                             .arg(code, 3, 10, QLatin1Char('0'))
                             .arg(t.toString(QStringLiteral("yyyy,MM,dd,HH,mm,ss")))
                             .arg(300 + code + t.time().hour());
        lines[1] = QStringLiteral("RECORDS: %1").arg(lines.size() - 6);
        return writeLog(QStringLiteral("span.log"), lines);
    };
    const auto checkGraph = [&w] {
        const GraphLayout& l = w.graph->layout();
        const FontTextMetrics metrics(graphFont(), &w.graph->surface());
        const QRectF surface(QPointF(0, 0), w.graph->pixelsToTwips(QPointF(w.graph->width(), w.graph->height())));
        EXPECT_TRUE(surface.contains(l.frame));
        const QRectF inside = l.frame.adjusted(45, 45, -45, -45);
        // The time axis' two label lines, each from the left.
        std::vector<QRectF> times, dates;
        for (const GraphText& t : l.texts) {
            const QRectF box(t.topLeft, QSizeF(metrics.textWidth(t.text), metrics.textHeight()));
            EXPECT_TRUE(inside.contains(box)) << t.text.toStdString() << " leaves the frame";
            if (t.topLeft.y() == l.plot.bottom() + l.th / 2)
                times.push_back(box);
            else if (t.topLeft.y() == l.plot.bottom() + 1.5 * l.th)
                dates.push_back(box);
        }
        // A graph too low for the time labels shows none (its axis is hidden).
        if (w.graph->Axis(0).visible) {
            EXPECT_GE(times.size(), 2u);
            EXPECT_GE(dates.size(), 1u);
        }
        for (const auto* line : {&times, &dates})
            for (size_t k = 1; k < line->size(); ++k)
                EXPECT_LT((*line)[k - 1].right(), (*line)[k].left()) << "labels " << k - 1 << " and " << k << " overlap";
        int shown = 0;
        for (int i = 0; i < w.lstPv->count(); ++i)
            shown += w.lstPv->item(i)->checkState() == Qt::Checked;
        EXPECT_EQ(int(l.legends.size()), shown);
        // The legends beside the frame, on the graph, and the frame wide enough for the axes.
        for (const GraphLegend& g : l.legends) {
            const QRectF box = QRectF(g.textTopLeft, QSizeF(metrics.textWidth(g.text), metrics.textHeight()))
                                   .united(QRectF(g.line.p1(), g.line.p2()))
                                   .united(g.hitBox);
            EXPECT_TRUE(surface.contains(box)) << g.text.toStdString() << " leaves the graph";
            EXPECT_GT(box.left(), l.frame.right()) << g.text.toStdString() << " stands on the frame";
        }
        EXPECT_GE(l.frame.width(), (surface.width() - 300) * 2 / 3 - 1e-6);
    };

    struct Span
    {
        const char* name;
        int days;
        int hoursApart;
    };
    for (const Span& span : {Span{"hours", 1, 2}, Span{"across midnight", 2, 9}, Span{"a week", 7, 24},
                             Span{"weeks", 40, 24}}) {
        ASSERT_TRUE(openFile(w, spanLog(span.days, span.hoursApart))) << span.name;
        for (const bool withCurrent : {false, true}) {
            for (int i = 0; i < w.lstPv->count(); ++i) {
                QListWidgetItem* row = w.lstPv->item(i);
                row->setCheckState(withCurrent || !row->text().contains(QStringLiteral("Current")) ? Qt::Checked
                                                                                                  : Qt::Unchecked);
            }
            for (const char* size : {"designed", "over the list", "least", "wide"}) {
                const QString name = QString::fromLatin1(size);
                w.resize(name == QStringLiteral("least") ? w.minimumSize()
                         : name == QStringLiteral("wide") ? designed * 3 / 2
                                                          : designed);
                if (name == QStringLiteral("over the list"))
                    w.resizeGraphic(true);
                QApplication::processEvents();
                SCOPED_TRACE(QStringLiteral("%1%2, %3, graph %4 wide")
                                 .arg(QString::fromLatin1(span.name), withCurrent ? QStringLiteral(" with a current") : QString(),
                                      name)
                                 .arg(w.graph->width())
                                 .toStdString());
                checkGraph();
                if (name == QStringLiteral("over the list"))
                    w.resizeGraphic(true);
            }
        }
        w.resize(designed);
    }
}
