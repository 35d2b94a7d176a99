/*
 * Drives openCfgFile end to end through files written into a temporary directory. A report the
 * program saved is read back unchanged, while damaged, foreign, newer, older, edited or
 * other-model files are refused, warned about, asked about or upgraded. Each test builds a file
 * from buildConfigReport, edits its lines or writes raw bytes, then opens it into a scratch record
 * against the current document and a ConfigFileContext. ScriptedBoxes stands in for the message
 * boxes: answers are pushed before the open, and the recorded message, flags, title and buttons
 * are checked afterwards. The path is passed by reference, so tests also check whether it is left
 * alone or becomes "Untitled".
 */
#include "common/codec/IntegritySum.h"
#include "common/report/ConfigFileOpen.h"
#include "common/report/ConfigReport.h"
#include "common/report/tests/ReportTestSupport.h"

#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {
using namespace reporttest;

// The title that every critical box in these tests is expected to carry.
const QString kTitle = QStringLiteral("Stelmarin Configuration");

// Each test gets a fresh temporary directory, a scripted-box scope, a default context and a
// files-only model 4 KP record as the currently open document.
class OpenCfgFile : public ::testing::Test
{
protected:
    // Without a valid temporary directory no file could be written, so the test stops before any
    // open.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes the report as the program saves it: Latin-1 bytes with a final CR LF. Default options
    // give the current edition's TXT and VER lines.
    QString saveReport(const QString& name, const CfgRecord& r, const ReportOptions& options = {})
    {
        const QString p = path(name);
        EXPECT_TRUE(writeBytes(p, latin1Bytes(buildConfigReport(r, options).text + kCrLf)));
        return p;
    }

    // The lines of a file, one of them replaced.
    QString saveEdited(const QString& name, const CfgRecord& r, const std::function<void(QStringList&)>& edit)
    {
        // The report is built with default options and split at CR LF. The edit therefore sees
        // bare lines, and writeText writes them back.
        QStringList lines = buildConfigReport(r).text.split(kCrLf);
        edit(lines);
        const QString p = path(name);
        EXPECT_TRUE(writeText(p, lines));
        return p;
    }

    // Each open reads into a record of its own from openScratch, so what a test sees there comes
    // from the file.
    static CfgRecord scratch() { return openScratch(); }

    QTemporaryDir dir;
    ScriptedBoxes boxes;
    ConfigFileContext context;
    // The document that is open when a file is read; its model and firmware are what the file is
    // compared against.
    CfgRecord current = filesOnlyRecord(4, false, QStringLiteral("KP"));
};

// A record string as a file line carries it: the integrity field appended.
QString fileLine(const QString& recordString) { return QStringLiteral("CFG = ") + recordString + integrityField(recordString); }

TEST_F(OpenCfgFile, OwnFileIsReadBackWithoutAQuestion)
{
    // Values away from the defaults are set in notes, alarms, relays, windings, RTX and schedules.
    // If the reader dropped any of these fields, the comparisons below would differ.
    CfgRecord saved = current;
    saved.notes = QStringLiteral("North yard");
    saved.alarms[2].Source = SrcWinding1Temp;
    saved.alarms[2].oprat = 3;
    saved.alarms[2].trigger[TriggerMonthly] = cfg::kTrue;
    saved.relays[2].cneqp = RelayONAF;
    saved.windings[0].maxCurrent = 800;
    saved.rtx[1].Source = SrcWinding1Current;
    saved.schedules[TriggerCalendar] = {cfg::kTrue, 1, 6, 8, 0, 31, 8, 17, 30};
    saved.date = QStringLiteral("3/7/2024 2:05:09 PM");
    QString p = saveReport(QStringLiteral("own.txt"), saved);

    CfgRecord loaded = scratch();
    // An empty result means the open went through. The program's own current-edition file raises
    // no box, and the path stays as given.
    EXPECT_EQ(openCfgFile(p, current, loaded, context), QString());
    EXPECT_EQ(MsgBoxScript::records().size(), 0);
    EXPECT_EQ(p, path(QStringLiteral("own.txt")));
    EXPECT_EQ(buildConfigReport(loaded).text, buildConfigReport(saved).text);
    EXPECT_EQ(loaded.date, saved.date);
    EXPECT_EQ(loaded.notes, saved.notes);
    EXPECT_EQ(loaded.modelName, QStringLiteral("KP"));
    EXPECT_EQ(loaded.alarms, saved.alarms);
    EXPECT_EQ(loaded.relays, saved.relays);
    EXPECT_EQ(loaded.windings, saved.windings);
    EXPECT_EQ(loaded.schedules, saved.schedules);
    EXPECT_EQ(loaded.sourceEnabled, saved.sourceEnabled);
    // Reading also leaves the record's protocol version at 1.1.
    EXPECT_FLOAT_EQ(loaded.protocolVersion, 1.1f);
}

TEST_F(OpenCfgFile, NewerProgramsFileIsRefused)
{
    const CfgRecord before = current;
    // Only the VER line is raised to 02.03. The record lines and their sums are untouched, so the
    // version alone causes the refusal.
    QString p = saveEdited(QStringLiteral("newer.txt"), current, [](QStringList& lines) {
        lines[lines.indexOf(QStringLiteral("VER = 02.02"))] = QStringLiteral("VER = 02.03");
    });
    CfgRecord loaded = scratch();
    const QString result = openCfgFile(p, current, loaded, context);
    const QString message = QStringLiteral("Version of Configuration File is not compatible. Operation cannot be completed.\r\n"
                                           "Select correct firmware version from Launch Pad!");
    EXPECT_EQ(result, message);
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message, message);
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(MsgBoxScript::lastRecord().title, kTitle);
    // A refused open leaves the current document as it was.
    EXPECT_EQ(current, before);

    // A program of edition 2.01 refuses a 2.02 file as well.
    context.versionMinor = 1;
    // The same record saved with default options carries VER = 02.02, which is newer than a
    // context with minor version 1 accepts.
    p = saveReport(QStringLiteral("own.txt"), current);
    CfgRecord again = scratch();
    EXPECT_EQ(openCfgFile(p, current, again, context), message);
}

TEST_F(OpenCfgFile, FileWithoutLayoutLineIsRefused)
{
    QString p = saveEdited(QStringLiteral("notxt.txt"), current, [](QStringList& lines) {
        // The VER line stays in the file, so the refusal is the version message and not the
        // not-a-configuration-file message of the next test.
        lines.removeAll(QStringLiteral("TXT = 1.1"));
        // Without the layout version the record strings cannot be read: keep only the rest.
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QLatin1String("CFG = ")); }),
                    lines.end());
    });
    CfgRecord loaded = scratch();
    EXPECT_TRUE(openCfgFile(p, current, loaded, context).startsWith(QStringLiteral("Version of Configuration File")));
}

// Files that are no configuration file at all are told apart from configuration files of
// another version: the message says so and names the file, and the open is refused.
TEST_F(OpenCfgFile, FileWithoutAnyVersionLineIsNoConfigurationFile)
{
    // The length 20 is given explicitly so the embedded zero bytes stay in the buffer. 2048
    // generated bytes follow.
    QByteArray picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);
    for (int i = 0; i < 2048; ++i)
        picture += char((i * 61 + 7) % 256);
    // A report cut off before its machine part.
    const QStringList report = buildConfigReport(current).text.split(kCrLf);
    // The report is cut off before the line just above "TXT = 1.1", so neither version line nor
    // any record line remains. The assertion below guards that.
    const QByteArray truncated =
        latin1Bytes(report.mid(0, report.indexOf(QStringLiteral("TXT = 1.1")) - 1).join(kCrLf) + kCrLf);
    ASSERT_FALSE(truncated.contains("TXT = ") || truncated.contains("VER = "));
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {{"picture.txt", picture}, {"empty.txt", QByteArray()}, {"truncated.txt", truncated}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString p = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeBytes(p, c.bytes));
        MsgBoxScript::clearRecords();
        CfgRecord loaded = scratch();
        // The message names the path, so each case builds its own.
        const QString message = QStringLiteral("The file is not a Stelmarin Configuration File: ") + p
                                + QStringLiteral("\r\nOperation cannot be completed.");
        EXPECT_EQ(openCfgFile(p, current, loaded, context), message);
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        EXPECT_EQ(MsgBoxScript::lastRecord().message, message);
        EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
        EXPECT_EQ(MsgBoxScript::lastRecord().title, kTitle);
        // A refused open leaves the path as given.
        EXPECT_EQ(p, path(QString::fromLatin1(c.name)));
    }
}

TEST_F(OpenCfgFile, OneChangedDigitOfAnIntegrityFieldRefusesTheFile)
{
    QString changedLine;
    QString p = saveEdited(QStringLiteral("tampered.txt"), current, [&](QStringList& lines) {
        for (QString& line : lines) {
            if (line.startsWith(QLatin1String("CFG = D,"))) {
                // The sum is the last field: change its last digit.
                const qsizetype at = line.size() - 2;
                // A 9 becomes 0 and any other digit goes up by one (4 becomes 5), so the digit
                // always changes.
                line[at] = line[at] == QLatin1Char('9') ? QLatin1Char('0') : QChar(line[at].unicode() + 1);
                changedLine = line;
            }
        }
    });
    ASSERT_FALSE(changedLine.isEmpty());
    CfgRecord loaded = scratch();
    const QString result = openCfgFile(p, current, loaded, context);
    // The message ends, after a CR LF, with the changed line as the file holds it.
    const QString message = QStringLiteral("There is a data integrity error on one line of the Configuration File. "
                                           "Operation cannot be completed.\r\n")
                            + changedLine;
    EXPECT_EQ(result, message);
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message, message);
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);

    // A changed value with the old sum is caught the same way.
    p = saveEdited(QStringLiteral("value.txt"), current, [](QStringList& lines) {
        for (QString& line : lines) {
            // Changes 700 to 750 in the C line the default KP record writes, leaving the sum as
            // saved.
            if (line.startsWith(QLatin1String("CFG = C,24,1,43009,700,")))
                line.replace(QStringLiteral("CFG = C,24,1,43009,700,"), QStringLiteral("CFG = C,24,1,43009,750,"));
        }
    });
    CfgRecord again = scratch();
    EXPECT_TRUE(openCfgFile(p, current, again, context).startsWith(QStringLiteral("There is a data integrity error")));
}

TEST_F(OpenCfgFile, UnsupportedLineIsWarnedAndSkipped)
{
    CfgRecord saved = current;
    saved.alarms[0].Setpoint = 950;
    QString p = saveEdited(QStringLiteral("unknown.txt"), saved, [](QStringList& lines) {
        // X is a letter the reader does not take. It goes right after VER, ahead of every record
        // line, so the setpoint check shows that reading carries on past it.
        lines.insert(lines.indexOf(QStringLiteral("VER = 02.02")) + 1, QStringLiteral("CFG = X,1,2,"));
    });
    CfgRecord loaded = scratch();
    EXPECT_EQ(openCfgFile(p, current, loaded, context), QString());
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("There is a non supported line on the Configuration File. It will be ignored.\r\nCFG = X,1,2,"));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Exclamation);
    EXPECT_EQ(loaded.alarms[0].Setpoint, 950); // the lines after it were read
}

// W derives the current-input Pyrx channels (1 to 3) from the source flags. A file whose W
// line is missing or stands before H gives, once opened, the record its own saved file gives
// back: saving and opening again changes nothing.
TEST_F(OpenCfgFile, RecordIsTheOneItsSavedFileGivesBack)
{
    // A model 4 record with the Pyrx module. The assertions confirm the option and source flag 1
    // that the W derivation of channel 1 depends on.
    current = filesOnlyRecord(4, true, QStringLiteral("KP with PYRX"));
    ASSERT_NE(current.pyrxOption, 0);
    ASSERT_NE(current.sourceEnabled[1], 0);
    CfgRecord saved = current;
    // The saved file has channel 1 off and without current input. In both edited files the open
    // turns it back on.
    saved.pyrx[0].enabled = cfg::kFalse;
    saved.pyrx[0].currentInput = cfg::kFalse;

    // Builds a predicate for record lines of one letter. The comma after the letter means only
    // lines of exactly that letter match.
    auto isLine = [](const QString& letter) {
        return [letter](const QString& line) { return line.startsWith(QStringLiteral("CFG = ") + letter + QLatin1Char(',')); };
    };
    const struct {
        const char* name;
        std::function<void(QStringList&)> edit;
    } cases[] = {
        {"without a W line", [&](QStringList& lines) { lines.removeIf(isLine(QStringLiteral("W"))); }},
        {"W before H",
         [&](QStringList& lines) {
             // The W line is taken out first, then H is found in the shortened list and W is
             // inserted at H's index, which puts it just before H.
             const qsizetype w = std::find_if(lines.cbegin(), lines.cend(), isLine(QStringLiteral("W"))) - lines.cbegin();
             const QString wLine = lines.takeAt(w);
             const qsizetype h = std::find_if(lines.cbegin(), lines.cend(), isLine(QStringLiteral("H"))) - lines.cbegin();
             lines.insert(h, wLine);
         }},
    };
    for (const auto& c : cases) {
        QString p = saveEdited(QStringLiteral("edited.txt"), saved, c.edit);
        CfgRecord loaded = scratch();
        ASSERT_EQ(openCfgFile(p, current, loaded, context), QString()) << c.name;
        EXPECT_EQ(loaded.pyrx[0].enabled, cfg::kTrue) << c.name << ": channel 1 takes its current input from W";

        // Saving the opened record and opening that file again must give the same record and the
        // same report.
        QString again = saveReport(QStringLiteral("again.txt"), loaded);
        CfgRecord reopened = scratch();
        ASSERT_EQ(openCfgFile(again, current, reopened, context), QString()) << c.name;
        EXPECT_TRUE(reopened == loaded) << c.name;
        EXPECT_EQ(buildConfigReport(reopened).text, buildConfigReport(loaded).text) << c.name;
    }
}

// A file with the identity (V) but without the module record (T): PYRX 1 showed "Enabled",
// and "Current" once the program had saved and opened the file again, its saved T line giving
// the channels the WTA flags the first open never set. The record opened is the one its saved
// file gives back.
TEST_F(OpenCfgFile, FileWithoutTheModuleRecordReadsAsItsSavedFile)
{
    current = filesOnlyRecord(4, true, QStringLiteral("KP with PYRX"));
    // The file holds only the layout line and this V line with its sum. It has no VER line, and
    // the open still succeeds.
    const QString v = QStringLiteral("V,20202,2,2084,4,8,1,0,0,0,0,0,0,0,");
    QString p = path(QStringLiteral("no-t.txt"));
    ASSERT_TRUE(writeBytes(p, latin1Bytes(QStringLiteral("TXT = 1.1\r\n") + fileLine(v) + kCrLf)));
    CfgRecord loaded = scratch();
    ASSERT_EQ(openCfgFile(p, current, loaded, context), QString());
    EXPECT_NE(loaded.pyrx[0].installed, 0) << "the V line installs channel 1";
    EXPECT_EQ(loaded.pyrx[1].installed, 0);
    const QString report = buildConfigReport(loaded).text;

    QString again = saveReport(QStringLiteral("again.txt"), loaded);
    CfgRecord reopened = scratch();
    // Opening against loaded as the current document keeps model and firmware the same on both
    // sides.
    ASSERT_EQ(openCfgFile(again, loaded, reopened, context), QString());
    EXPECT_EQ(buildConfigReport(reopened).text.toStdString(), report.toStdString());
    EXPECT_TRUE(reopened == loaded);
    EXPECT_EQ(reopened.pyrx[0].currentInput, loaded.pyrx[0].currentInput);
}

TEST_F(OpenCfgFile, OlderFileIsUpgradedToUntitled)
{
    // An edition 2.01 file: layout 1.0, firmware 20201, Daily schedule as start and length.
    const QStringList lines = {
        QStringLiteral("TRANSFORMER STELMARIN CONFIGURATION"),
        QStringLiteral("NOTES:  two blanks"),
        QStringLiteral("TXT = 1.0"),
        QStringLiteral("VER = 02.01"),
        fileLine(QStringLiteral("V,20201,3,2052,4,8,0,0,0,0,0,0,0,0,")),
        fileLine(QStringLiteral("C,1,3,3,700,10,0,0,0,")),
        fileLine(QStringLiteral("J,0,0,1,1,0,1,1,0,1380,120,1,1,0,1,1,0,")),
        QStringLiteral("IFG = K,1,1,14,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,F,1234,"),
    };
    QString p = path(QStringLiteral("old.txt"));
    ASSERT_TRUE(writeText(p, lines));
    CfgRecord loaded = scratch();
    EXPECT_EQ(openCfgFile(p, current, loaded, context), QString());
    // An upgraded file is not tied to its old path. The path becomes "Untitled" and one
    // exclamation box tells the user.
    EXPECT_EQ(p, QStringLiteral("Untitled"));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("This Configuration File was created with an older version of the KRVCFG software.\r\n"
                             "Configuration parameters will be upgraded and an <Untitled> file will be created."));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Exclamation);
    EXPECT_FLOAT_EQ(loaded.protocolVersion, 1.1f);
    // Firmware and revision are raised to the current 20202, revision 2.
    EXPECT_EQ(loaded.firmwareCode, 20202);
    EXPECT_EQ(loaded.revision, 2);
    // The notes keep the text after "NOTES:" less one blank, so "NOTES:  two blanks" gives " two
    // blanks".
    EXPECT_EQ(loaded.notes, QStringLiteral(" two blanks"));
    EXPECT_EQ(loaded.modelName, QStringLiteral("KP"));
    // Read with the older layouts.
    EXPECT_TRUE(loaded.alarms[2].enabled != 0);
    EXPECT_EQ(loaded.alarms[2].oprat, 1);
    const AlarmTimeCfg& daily = loaded.schedules[TriggerDaily];
    EXPECT_TRUE(daily.enabled != 0);
    // The J line's 1380 minutes is 23:00, and 120 minutes later is 01:00 on the next day, the two
    // hours checked here.
    EXPECT_EQ(daily.startHour, 23);
    EXPECT_EQ(daily.stopHour, 1);
    EXPECT_EQ(daily.stopMonth, 12);
    // "IFG = " lines are not read back.
    EXPECT_EQ(loaded.rtdTables[0].present, 0);
}

TEST_F(OpenCfgFile, OtherModelAsksAndCancelOrNoAnswerRefuses)
{
    // A model 6 NVB file is opened while a model 4 KP document is current. Every answer produces
    // exactly one question.
    const CfgRecord other = filesOnlyRecord(6, false, QStringLiteral("NVB"));
    const QString saved = saveReport(QStringLiteral("nvb.txt"), other);
    const QString question = QStringLiteral(
        "The file you are about to open was created for a NVB model, which is not the same as the KP model that is "
        "currently opened. This is not recommended, and should be avoided. Click <Cancel> to abort or <OK> to open the "
        "file anyway.");
    // OK opens the file. Cancel and a refused box both return "New Model Loaded.", yet loaded
    // holds model 6 in every case, so callers must go by the returned text.
    struct Case
    {
        int answer;
        QString result;
    } cases[] = {{MsgBoxResult::Ok, QString()},
                 {MsgBoxResult::Cancel, QStringLiteral("New Model Loaded.")},
                 {MsgBoxResult::Refused, QStringLiteral("New Model Loaded.")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        MsgBoxScript::clearRecords();
        MsgBoxScript::push(c.answer);
        QString p = saved;
        CfgRecord loaded = scratch();
        EXPECT_EQ(openCfgFile(p, current, loaded, context), c.result);
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        EXPECT_EQ(MsgBoxScript::lastRecord().message, question);
        EXPECT_EQ(MsgBoxScript::lastRecord().flags, 48 + 1 + 256);
        EXPECT_EQ(loaded.modelType, 6);
    }
}

TEST_F(OpenCfgFile, OlderFirmwareAsksChangeKeepOrCancel)
{
    // The file's firmware 20201, revision 1 and UNIT-A differ from the current document's 20202,
    // revision 3 and SUB-7.
    CfgRecord fileRecord = current;
    fileRecord.firmwareCode = 20201;
    fileRecord.revision = 1;
    fileRecord.identification = QStringLiteral("UNIT-A");
    const QString saved = saveReport(QStringLiteral("fw20201.txt"), fileRecord);
    current.revision = 3;
    current.identification = QStringLiteral("SUB-7");

    // Only the start and the end of the question are pinned. Its middle describes the three
    // options.
    const QString question = firmwareQuestionText(QStringLiteral("KRVSYS0201, Rev 1"), QStringLiteral("KRVSYS0202, Rev 3"));
    EXPECT_TRUE(question.startsWith(QStringLiteral(
        "The configuration file you are about to open was created for KRVSYS0201, Rev 1 firmware, but the\r\n"
        "firmware that is declared or has been detected on a connected unit, is KRVSYS0202, Rev 3 firmware.\r\n\r\n"
        "Please select an option to proceed:\r\n\r\n<Change>\r\n")));
    EXPECT_TRUE(question.endsWith(QStringLiteral("<Cancel>\r\nAborts opening the new configuration file.")));

    struct Case
    {
        int answer;
        QString result;
        qint16 firmware;
        qint16 revision;
        QString identification;
    } cases[] = {
        {MsgBoxResult::Yes, QString(), 20202, 3, QStringLiteral("SUB-7")},      // Change
        {MsgBoxResult::No, QString(), 20201, 1, QStringLiteral("UNIT-A")},      // Keep
        {MsgBoxResult::Refused, QString(), 20201, 1, QStringLiteral("UNIT-A")}, // no answer: as Keep
        {MsgBoxResult::Cancel, QStringLiteral("New Version/Revision Loaded."), 20201, 1, QStringLiteral("UNIT-A")},
    };
    // Change takes the current document's firmware, revision and identification. Keep, no answer
    // and Cancel leave the file's values, and only Cancel returns a refusal text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        MsgBoxScript::clearRecords();
        MsgBoxScript::push(c.answer);
        QString p = saved;
        CfgRecord loaded = scratch();
        EXPECT_EQ(openCfgFile(p, current, loaded, context), c.result);
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        const MsgBoxRecord box = MsgBoxScript::lastRecord();
        EXPECT_EQ(box.message, question);
        EXPECT_EQ(box.flags, 32 + 3 + 256);
        EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("Change"), QStringLiteral("Keep"), QStringLiteral("Cancel")}));
        EXPECT_EQ(loaded.firmwareCode, c.firmware);
        EXPECT_EQ(loaded.revision, c.revision);
        EXPECT_EQ(loaded.identification, c.identification);
        // The open never changes the current document.
        EXPECT_EQ(current.firmwareCode, 20202);
        EXPECT_EQ(current.identification, QStringLiteral("SUB-7"));
    }
}

TEST_F(OpenCfgFile, MissingFileAndFileWithoutRecords)
{
    QString p = path(QStringLiteral("nowhere.txt"));
    CfgRecord loaded = scratch();
    // A missing file is refused with its path, in a critical box.
    EXPECT_EQ(openCfgFile(p, current, loaded, context), QStringLiteral("Can't open file: ") + p);
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("Can't open file: ") + p);

    // Only the layout line: an otherwise zeroed record, after the model and firmware questions.
    p = path(QStringLiteral("bare.txt"));
    ASSERT_TRUE(writeText(p, {QStringLiteral("TXT = 1.1"), QStringLiteral("VER = 02.02")}));
    MsgBoxScript::clearRecords();
    // The two answers serve the model question (OK) and then the firmware question (No, which
    // keeps the file's values), since the bare record's empty model and firmware 0 differ from the
    // current document's.
    MsgBoxScript::push({MsgBoxResult::Ok, MsgBoxResult::No});
    CfgRecord bare = scratch();
    EXPECT_EQ(openCfgFile(p, current, bare, context), QString());
    ASSERT_EQ(MsgBoxScript::records().size(), 2);
    EXPECT_EQ(bare.modelName, QString());
    EXPECT_EQ(bare.modelType, 0);
    EXPECT_EQ(bare.firmwareCode, 0);
}

} // namespace

namespace {
using namespace reporttest;

// Each damaged file is opened into a default record with a default context. The case passes when
// the open returns and its result is empty or not as expected.
TEST(OpenCfgFileHostile, DamagedFilesAreRefusedWithoutHarm)
{
    QTemporaryDir dir;
    ScriptedBoxes boxes;
    const CfgRecord current = filesOnlyRecord(4, false, QStringLiteral("KP"));
    // 400 nines are far more digits than any built-in integer holds.
    const QString digits(400, QLatin1Char('9'));
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 37 + 11) % 256);
    // A huge layout and lone CR line ends still open. A huge version, binary bytes, an empty file
    // and a V record without fields are refused.
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool refused;
    } cases[] = {
        {"huge version", latin1Bytes(QStringLiteral("TXT = 1.1\r\nVER = ") + digits + kCrLf), true},
        {"huge layout", latin1Bytes(QStringLiteral("TXT = ") + digits + QStringLiteral("\r\nVER = 02.02\r\n")), false},
        {"binary", garbage, true},
        {"empty", QByteArray(), true},
        {"lone CR line ends", QByteArray("TXT = 1.1\rVER = 02.02\rCFG = X,1,2,\r"), false},
        {"record without fields", QByteArray("TXT = 1.1\nCFG = V,\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString p = dir.filePath(QStringLiteral("damaged.txt"));
        ASSERT_TRUE(writeBytes(p, c.bytes));
        MsgBoxScript::clearRecords();
        // Every question is answered OK, so the outcome depends on the file alone.
        MsgBoxScript::setDefaultAnswer(MsgBoxResult::Ok);
        CfgRecord loaded;
        const QString result = openCfgFile(p, current, loaded, ConfigFileContext{});
        EXPECT_EQ(!result.isEmpty(), c.refused) << qPrintable(result);
    }
}

} // namespace

namespace {

// The record string of a file's line of that letter with its fields changed, as a line with a
// right sum: only its field count can refuse it.
QString lineWithFields(const QStringList& lines, QChar letter, const std::function<void(QStringList&)>& change)
{
    const QString head = QStringLiteral("CFG = ") + letter + QLatin1Char(',');
    const auto it = std::find_if(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.startsWith(head); });
    if (it == lines.cend())
        return QString();
    // Split after the prefix, the line ends in an empty item (from the trailing comma) with the
    // sum before it. Removing both leaves the letter and the data fields for change.
    QStringList fields = it->mid(6).split(QLatin1Char(','));
    fields.removeLast();   // after the last ","
    fields.removeLast();   // the sum
    change(fields);
    // The fields are joined with a trailing comma and fileLine appends a freshly computed sum, so
    // the integrity check passes.
    return fileLine(fields.join(QLatin1Char(',')) + QLatin1Char(','));
}

} // namespace

// A line whose sum is right but whose field count is not its layout's (a text split at a
// comma, a line cut two short) is refused with the count named: one box, and nothing loads.
// (A number record with fields after its layout is read, its extra fields kept.)
TEST_F(OpenCfgFile, LineWithAnotherFieldCountIsRefusedNamingTheCount)
{
    // The report with default options; each case swaps one of its lines for the changed one.
    const QStringList own = buildConfigReport(current).text.split(kCrLf);
    // U's one text field becomes two when a quoted text is split at its comma. Dropping two of J's
    // 36 fields leaves 34. C's length follows from counts among its own fields, so a short C is
    // named against those counts.
    const struct
    {
        QChar letter;
        std::function<void(QStringList&)> change;
        const char* named;
    } cases[] = {
        {QLatin1Char('U'), [](QStringList& f) { f = QStringList{QStringLiteral("U"), QStringLiteral("\"1"), QStringLiteral("2\"")}; },
         "record U has 2 fields where its layout has 1"},
        {QLatin1Char('J'), [](QStringList& f) { f.removeLast(); f.removeLast(); },
         "record J has 34 fields where its layout has 36"},
        {QLatin1Char('C'), [](QStringList& f) { f.removeLast(); f.removeLast(); },
         "record C has 167 fields, fewer than its counts call for"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, char(c.letter.unicode())));
        const QString changed = lineWithFields(own, c.letter, c.change);
        ASSERT_FALSE(changed.isEmpty());
        const QString p = saveEdited(QStringLiteral("count.txt"), current, [&](QStringList& lines) {
            // changed.left(8) is "CFG = " plus the letter and its comma, so only lines of that
            // letter are replaced.
            for (QString& line : lines)
                if (line.startsWith(changed.left(8)))
                    line = changed;
        });
        MsgBoxScript::clearRecords();
        CfgRecord loaded = scratch();
        QString opened = p;
        const QString message = QStringLiteral("A line of the Configuration File has the wrong number of fields: ")
                                + QLatin1String(c.named) + QStringLiteral(". Operation cannot be completed.\r\n") + changed;
        EXPECT_EQ(openCfgFile(opened, current, loaded, context), message);
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        EXPECT_EQ(MsgBoxScript::lastRecord().message, message);
    }
}

namespace {
// The lines from "TXT = " to the end: the machine part of a report or file.
std::string machinePart(const QStringList& lines)
{
    // The text is joined with '\n' into a std::string, so a mismatch prints as readable lines.
    const auto at = std::find_if(lines.cbegin(), lines.cend(),
                                 [](const QString& line) { return line.startsWith(QLatin1String("TXT = ")); });
    return QStringList(at, lines.cend()).join(QLatin1Char('\n')).toStdString();
}
} // namespace

// "IFG = " lines (tables written with "Save Calibration Tables on file" unchecked, or put there
// by hand) are not read: they never become tables of the record. The record keeps them as they
// came, and its report writes them back in their places among the other lines, whichever way
// the option stands: before every record line, after one line, between two lines of a letter,
// after the last one.
TEST_F(OpenCfgFile, UnreadTableLinesGoBackAsTheyCameInTheirPlaces)
{
    // An NVB model 6 record with RTD tables 1 and 2 present and RTX 1 calibrated. Saved with the
    // tables option checked, its own tables go out as CFG K and M lines.
    current = filesOnlyRecord(6, false, QStringLiteral("NVB"));
    current.rtdTables[0].present = cfg::kTrue;
    current.rtdTables[1].present = cfg::kTrue;
    current.rtdTables[1].x.fill(7);
    current.rtx[0].calibrated = cfg::kTrue;
    ReportOptions checked;
    checked.saveCalibrationTables = true;
    // Four lines in their file form, to be placed after VER, after the C line, after the first K
    // line and at the end.
    const QString kept[] = {
        QStringLiteral("IFG = K,1,3,2,6000,-800,7000,-300,F,0000000999,"),
        QStringLiteral("IFG = M,1,2,0.980000,1.010000,"),
        QStringLiteral("IFG = K,1,2,1,5,5,U,"),
        QStringLiteral("IFG = L,1,1,1,0,500,0,470,F,12,"),
    };
    QStringList file = buildConfigReport(current, checked).text.split(kCrLf);
    const auto indexOf = [&file](const QString& head) {
        return std::find_if(file.cbegin(), file.cend(), [&head](const QString& line) { return line.startsWith(head); })
               - file.cbegin();
    };
    // Each position is looked up after the earlier insertions, so every line lands next to the
    // line it was meant for.
    file.insert(indexOf(QStringLiteral("VER = ")) + 1, kept[0]);
    file.insert(indexOf(QStringLiteral("CFG = C,")) + 1, kept[1]);
    file.insert(indexOf(QStringLiteral("CFG = K,")) + 1, kept[2]);
    file.append(kept[3]);
    // The record writes two K lines, so kept[2] stands between two lines of that letter.
    ASSERT_EQ(file.filter(QStringLiteral("CFG = K,")).size(), 2);
    QString p = path(QStringLiteral("kept.txt"));
    ASSERT_TRUE(writeText(p, file));

    CfgRecord loaded = scratch();
    ASSERT_EQ(openCfgFile(p, current, loaded, context), QString());
    EXPECT_EQ(MsgBoxScript::records().size(), 0);
    // No table appears beyond the record's own, and table 2 keeps the record's values.
    EXPECT_EQ(loaded.rtdTables[2].present, 0);
    EXPECT_EQ(loaded.rtx[1].calibrated, 0);
    EXPECT_EQ(loaded.pyrxTables[0].present, 0);
    EXPECT_EQ(loaded.rtdTables[1], current.rtdTables[1]);
    // Written again, the machine part equals the edited file's, with the kept lines in their
    // places.
    EXPECT_EQ(machinePart(buildConfigReport(loaded, checked).text.split(kCrLf)), machinePart(file));
    // Unchecked, the record's own tables are written as "IFG = " lines; the kept ones stay put.
    QStringList unchecked = file;
    // The expected unchecked file: the record's own CFG K and M lines become IFG lines in place,
    // by replacing the first three characters.
    for (QString& line : unchecked)
        if (line.startsWith(QLatin1String("CFG = K,")) || line.startsWith(QLatin1String("CFG = M,")))
            line.replace(0, 3, QStringLiteral("IFG"));
    EXPECT_EQ(machinePart(buildConfigReport(loaded).text.split(kCrLf)), machinePart(unchecked));

    // The unit's tables of a letter replace the file's lines of that letter only.
    CfgRecord readK = loaded;
    // Dropping the kept K lines stands for reading the unit's K tables. kept[0] and kept[2] go,
    // while the M and L lines stay.
    dropKeptLines(readK, QLatin1Char('K'));
    const QStringList afterRead = buildConfigReport(readK, checked).text.split(kCrLf);
    EXPECT_FALSE(afterRead.contains(kept[0]));
    EXPECT_FALSE(afterRead.contains(kept[2]));
    EXPECT_TRUE(afterRead.contains(kept[1]));
    EXPECT_TRUE(afterRead.contains(kept[3]));
    // A new document holds none.
    CfgRecord defaults = loaded;
    // setModel makes a new document, and it carries no kept lines.
    setModel(6, defaults, context.edition);
    EXPECT_EQ(buildConfigReport(defaults, checked).text.split(kCrLf).filter(QStringLiteral("IFG = ")), QStringList());
}
