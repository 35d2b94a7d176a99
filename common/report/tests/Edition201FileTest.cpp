// Configuration files opened by a program of edition 2.01: its own files, older ones that are
// upgraded, newer ones that are refused, and the open flow's guarantees.
#include "common/codec/CfgEncoder.h"
#include "common/codec/IntegritySum.h"
#include "common/record/EditionProfile.h"
#include "common/report/ConfigDocument.h"
#include "common/report/ConfigFileOpen.h"
#include "common/report/RecentFiles.h"
#include "common/report/tests/ReportTestSupport.h"
#include "common/services/ErrorHandler.h"
#include "common/testsupport/TestFolders.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

namespace {
using namespace reporttest;

// The 2.01 profile used to build the context, to encode the records and to decode the settings;
// ContextOfTheEdition pins it to version 2.1 and layout "1.0".
const EditionProfile kOlder = EditionProfile::edition201();

// The record of a 2.01 configurator started for files only with a KP.
CfgRecord olderRecord()
{
    ProgramSettings program;
    program.edition = kOlder;
    CfgRecord r;
    // decodeSettings fills r from the settings line for a 2.01 program and returns the model name,
    // which the record keeps (OwnFileIsReadBackWithoutAQuestion expects "KP").
    r.modelName = decodeSettings(QStringLiteral("USTD, 4,0,KP, 20201, 5,1.0,00, 0,115200,N,8,1,,0,"), program, r);
    return r;
}

// The record string plus its integrity field, so a line written by hand passes the sum check.
QString cfgLine(const QString& recordString) { return QStringLiteral("CFG = ") + recordString + integrityField(recordString); }

// The machine part of a file as edition 2.01 writes it, with its record lines.
QStringList olderFileLines(const CfgRecord& r, const QString& layout = QStringLiteral("1.0"),
                           const QString& version = QStringLiteral("02.01"))
{
    // The header lines come first; layout and version can be set so that a test writes a file that
    // claims another layout or another program version.
    QStringList lines{QStringLiteral("."), QStringLiteral("Stelmarin Configuration"), QStringLiteral("TXT = ") + layout,
                      QStringLiteral("VER = ") + version, QStringLiteral("DATE: ") + r.date,
                      QStringLiteral("NOTES: ") + r.notes};
    // These encoded lines already end with their sum, which
    // ShortLineAndQuotedFieldAreNamedReadably strips before it edits a line.
    for (const QChar letter : QStringLiteral("CDEFGHJTVWIU"))
        lines << QStringLiteral("CFG = ") + encodeCfgString(letter, r, true, 0, kOlder);
    lines << QStringLiteral("CFG = ") + encodeCfgString(QChar('K'), r, true, 1, kOlder);
    return lines;
}

// The texts of all recorded boxes in the order they were shown, for comparing whole sequences.
QStringList messages()
{
    QStringList out;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        out << r.message;
    return out;
}

class Edition201File : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved.notes = QStringLiteral("Yard 2");
        setTriggerValue(saved.alarms[2].trigger, 3);
        saved.alarms[2].oprat = 4;
        // A daily window that several tests read back to see that the schedule survived the file.
        setDailyWindow(saved, {23, 0, 2, 0});
        saved.schedules[TriggerCalendar] = {0, 1, 6, 8, 0, 31, 8, 17, 30};
        settleCalendarWindow(saved.schedules[TriggerCalendar]);
    }

    QString write(const QString& name, const QStringList& lines)
    {
        const QString p = dir.filePath(name);
        EXPECT_TRUE(writeText(p, lines));
        return p;
    }

    static CfgRecord scratch() { return openScratch(); }

    QTemporaryDir dir;
    ScriptedBoxes boxes;
    // Each test opens against this 2.01 context; Edition201Document also gives it a program title.
    ConfigFileContext context = ConfigFileContext::forEdition(kOlder);
    CfgRecord current = olderRecord();
    // current is the program's record the file is checked against; saved is the one the file is
    // written from.
    CfgRecord saved = olderRecord();
};

TEST_F(Edition201File, ContextOfTheEdition)
{
    EXPECT_EQ(context.versionMajor, 2);
    EXPECT_EQ(context.versionMinor, 1);
    EXPECT_EQ(context.edition, kOlder);
    EXPECT_EQ(kOlder.layoutText(), QStringLiteral("1.0"));
    EXPECT_EQ(EditionProfile::edition202().layoutText(), QStringLiteral("1.1"));
}

TEST_F(Edition201File, OwnFileIsReadBackWithoutAQuestion)
{
    QString p = write(QStringLiteral("own.txt"), olderFileLines(saved));
    CfgRecord loaded = scratch();
    // openCfgFile returns an empty string on success. It takes the path by reference, which stays
    // unchanged for a file of the program's own layout.
    EXPECT_EQ(openCfgFile(p, current, loaded, context), QString());
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
    EXPECT_EQ(p, dir.filePath(QStringLiteral("own.txt")));
    EXPECT_EQ(loaded.modelName, QStringLiteral("KP"));
    EXPECT_EQ(loaded.firmwareCode, 20201);
    EXPECT_FLOAT_EQ(loaded.protocolVersion, 1.0f);
    EXPECT_EQ(loaded.alarms, saved.alarms);
    EXPECT_EQ(loaded.schedules, saved.schedules);
    EXPECT_EQ(dailyWindow(loaded), (DailyWindow{23, 0, 2, 0}));
    EXPECT_EQ(loaded.sourceEnabled, saved.sourceEnabled);
    EXPECT_EQ(loaded.sourceDisplayed, saved.sourceDisplayed);
    EXPECT_EQ(loaded.notes, saved.notes);
}

// A file of protocol 0.9 holding only V and P lines is upgraded: one exclamation box with the
// older-file message, the edition's firmware, revision and protocol, the password from P, and the
// path set to "Untitled" so a save cannot overwrite the old file.
TEST_F(Edition201File, OlderFileIsUpgradedToTheEditionsFirmware)
{
    // A file of protocol 0.9: its V and P lines in the layouts of that protocol.
    QString p = write(QStringLiteral("old.txt"),
                      {QStringLiteral("TXT = 0.9"), QStringLiteral("VER = 01.11"),
                       cfgLine(QStringLiteral("V,8211,1,10,0,0,1,0,0,0,0,0,0,")), cfgLine(QStringLiteral("P,1234,"))});
    CfgRecord loaded = scratch();
    EXPECT_EQ(openCfgFile(p, current, loaded, context), QString());
    EXPECT_EQ(messages(), QStringList{kOlderFileMessage});
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Exclamation);
    EXPECT_EQ(loaded.firmwareCode, 20201);
    EXPECT_EQ(loaded.revision, 5);
    EXPECT_FLOAT_EQ(loaded.protocolVersion, 1.0f);
    EXPECT_EQ(loaded.userPassword, 1234);
    EXPECT_EQ(loaded.modelName, QStringLiteral("KP"));
    EXPECT_EQ(p, QStringLiteral("Untitled"));
}

TEST_F(Edition201File, LayoutsAtOrAboveTheEditionsAreNotOlder)
{
    // The edition's own layout and a newer one both read without a question and keep their path;
    // only lower layouts count as older.
    for (const QString& layout : {QStringLiteral("1.0"), QStringLiteral("1.1")}) {
        MsgBoxScript::clearRecords();
        QString p = write(QStringLiteral("layout.txt"), olderFileLines(saved, layout));
        CfgRecord loaded = scratch();
        EXPECT_EQ(openCfgFile(p, current, loaded, context), QString()) << qPrintable(layout);
        EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
        EXPECT_EQ(dailyWindow(loaded), (DailyWindow{23, 0, 2, 0})) << qPrintable(layout);
        EXPECT_NE(p, QStringLiteral("Untitled"));
    }
}

TEST_F(Edition201File, NewerProgramsFileGetsTheVersionMessage)
{
    // A newer program version is refused even though layout 1.1 would be read; the message is both
    // returned and shown.
    QString p = write(QStringLiteral("newer.txt"), olderFileLines(saved, QStringLiteral("1.1"), QStringLiteral("02.02")));
    CfgRecord loaded = scratch();
    EXPECT_EQ(openCfgFile(p, current, loaded, context), kVersionMismatchMessage);
    EXPECT_EQ(messages(), QStringList{kVersionMismatchMessage});
}

TEST_F(Edition201File, NLineIsANonSupportedLineAndReadingGoesOn)
{
    saved.moduleReserved = 77;
    QStringList lines = olderFileLines(saved);
    const QString n = QStringLiteral("N,20202,2,06/15/2012,10:30,0,0,0,0,");
    // Inserted before the T line, so the records after N show whether reading went on.
    lines.insert(lines.indexOf(QStringLiteral("CFG = ") + encodeCfgString(QChar('T'), saved, true, 0, kOlder)), cfgLine(n));
    QString p = write(QStringLiteral("n.txt"), lines);
    CfgRecord loaded = scratch();
    EXPECT_EQ(openCfgFile(p, current, loaded, context), QString());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("There is a non supported line on the Configuration File. It will be ignored.\r\n")
                                      + cfgLine(n)});
    // The N record stays at its default: the line is reported and skipped, not loaded.
    EXPECT_EQ(loaded.nRecord, NRecordData{});
    EXPECT_EQ(loaded.alarms, saved.alarms);
    EXPECT_EQ(loaded.moduleReserved, 77) << "the lines after N were read";
}

TEST_F(Edition201File, DamagedLineIsQuotedAndNothingLoads)
{
    QStringList lines = olderFileLines(saved);
    const int at = int(lines.indexOf(QRegularExpression(QStringLiteral("CFG = J,.*"))));
    ASSERT_GE(at, 0);
    // A field of the J line is changed while its sum is kept, so only the integrity check can
    // catch it.
    lines[at].replace(QStringLiteral(",1380,"), QStringLiteral(",1381,"));
    QString p = write(QStringLiteral("damaged.txt"), lines);
    CfgRecord loaded = scratch();
    const QString expected = QStringLiteral("There is a data integrity error on one line of the Configuration File. "
                                            "Operation cannot be completed.\r\n")
        + lines[at];
    EXPECT_EQ(openCfgFile(p, current, loaded, context), expected);
    EXPECT_EQ(messages(), QStringList{expected});
}

// The open flow of a 2.01 program: the record, caption and recent files change only when the
// whole file was accepted.
class Edition201Document : public Edition201File
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so saved is filled before any test writes it.
        Edition201File::SetUp();
        recent.load();
        ConfigDocument::Hooks hooks;
        hooks.setCaption = [this](const QString& c) { caption = c; };
        hooks.updateMenu = [this] { ++menuUpdates; };
        // Set before the document is built from the context; accepted files show this title after
        // the path.
        context.programTitle = QStringLiteral("Stelmarin Configuration 2.01");
        doc = std::make_unique<ConfigDocument>(DocumentState{record, fileName, reportChanged, recent}, context, hooks);
    }

    // An empty caption means setCaption was never called.
    void expectUnchanged()
    {
        EXPECT_EQ(record, before);
        EXPECT_EQ(fileName, QStringLiteral("Untitled"));
        EXPECT_TRUE(caption.isEmpty());
        EXPECT_EQ(recent.entries(), recentBefore);
        EXPECT_EQ(menuUpdates, 0);
    }

    TestFolders folders;
    CfgRecord record = olderRecord();
    // Copied at construction, before any open can change record.
    const CfgRecord before = record;
    QString fileName = QStringLiteral("Untitled");
    bool reportChanged = false;
    RecentFiles recent;
    // Left empty by SetUp; each test fills it after the recent list has loaded.
    QStringList recentBefore;
    QString caption;
    int menuUpdates = 0;
    std::unique_ptr<ConfigDocument> doc;
};

TEST_F(Edition201Document, DamagedFileChangesNothing)
{
    recentBefore = recent.entries();
    QStringList lines = olderFileLines(saved);
    QString& last = lines.last();
    // Replaces the K line's last field before its trailing comma: for "K,...,a,S," the search from
    // the second-last character finds the comma before S, giving "K,...,a,1,".
    last = last.left(last.lastIndexOf(QLatin1Char(','), -2) + 1) + QStringLiteral("1,");
    EXPECT_FALSE(doc->openFile(write(QStringLiteral("damaged.txt"), lines)));
    expectUnchanged();
}

TEST_F(Edition201Document, ModelQuestionAnsweredWithNothingIsACancel)
{
    recentBefore = recent.entries();
    CfgRecord other = olderRecord();
    setModel(6, other, kOlder);
    // Answer 0, counted as no answer, is taken as a cancel: one question is shown and the open
    // stops.
    MsgBoxScript::push(0);
    EXPECT_FALSE(doc->openFile(write(QStringLiteral("nvb.txt"), olderFileLines(other))));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_TRUE(MsgBoxScript::lastRecord().message.startsWith(QStringLiteral("The file you are about to open was created for a NVB model")));
    expectUnchanged();
}

TEST_F(Edition201Document, AcceptedFileReplacesTheRecord)
{
    const QString p = write(QStringLiteral("good.txt"), olderFileLines(saved));
    EXPECT_TRUE(doc->openFile(p));
    EXPECT_EQ(record.alarms, saved.alarms);
    EXPECT_EQ(dailyWindow(record), (DailyWindow{23, 0, 2, 0}));
    EXPECT_EQ(fileName, p);
    EXPECT_EQ(caption, p + QStringLiteral(" - Stelmarin Configuration 2.01"));
    EXPECT_EQ(recent.entries().value(0), p);
    EXPECT_EQ(menuUpdates, 1);
}

} // namespace

// A line cut two fields short, its sum right, is refused with its field count named and no
// error box before; a field holding a quote is quoted so that the quote shows.
TEST_F(Edition201File, ShortLineAndQuotedFieldAreNamedReadably)
{
    const QStringList own = olderFileLines(saved);
    // For "CFG = C,a,b,S," it splits "C,a,b,S," into C, a, b, S and an empty last entry, drops the
    // last two, applies the change, then rewrites the line with a trailing comma and a fresh sum.
    auto changed = [&](QChar letter, const std::function<void(QStringList&)>& change) {
        QStringList lines = own;
        for (QString& line : lines) {
            if (!line.startsWith(QStringLiteral("CFG = ") + letter + QLatin1Char(',')))
                continue;
            QStringList fields = line.mid(6).split(QLatin1Char(','));
            fields.removeLast();   // after the last ","
            fields.removeLast();   // the sum
            change(fields);
            line = cfgLine(fields.join(QLatin1Char(',')) + QLatin1Char(','));
        }
        return lines;
    };
    // Two fields fewer with a correct sum, so the field count alone makes the line wrong.
    const auto cutTwo = [](QStringList& f) { f.removeLast(); f.removeLast(); };
    for (const QChar letter : QStringLiteral("CEFGHW")) {
        SCOPED_TRACE(std::string(1, char(letter.unicode())));
        const QStringList lines = changed(letter, cutTwo);
        // Checks that nothing reaches the error handler: the count message is the only report of
        // the fault.
        ErrorCapture errors;
        MsgBoxScript::clearRecords();
        QString p = write(QStringLiteral("short.txt"), lines);
        CfgRecord loaded = scratch();
        const QString result = openCfgFile(p, current, loaded, context);
        EXPECT_TRUE(result.startsWith(QStringLiteral("A line of the Configuration File has the wrong number of fields: record ")
                                      + letter + QStringLiteral(" has ")))
            << qPrintable(result);
        EXPECT_EQ(messages(), QStringList{result});
        // A short line must not raise an error of its own before the count message.
        EXPECT_TRUE(errors.entries().isEmpty()) << qPrintable(errors.entries().value(0).error.description);
    }

    // Field 4 of C begins with a quote; the expected text shows the quote as "<34>" so that it can
    // be seen.
    const QStringList quoted = changed(QLatin1Char('C'), [](QStringList& f) { f[4] = QStringLiteral("\"1"); });
    QString p = write(QStringLiteral("quote.txt"), quoted);
    CfgRecord loaded = scratch();
    MsgBoxScript::clearRecords();
    const QString result = openCfgFile(p, current, loaded, context);
    EXPECT_TRUE(result.startsWith(QStringLiteral("A line of the Configuration File holds a value that is not a number in its "
                                                 "range: record C, field 4 (\"<34>1\"). Operation cannot be completed.")))
        << qPrintable(result);
}
