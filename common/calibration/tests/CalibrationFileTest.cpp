// The calibration file written from a configuration and read back by the configuration-file
// reader, as the calibration tables window does it.
#include "common/calibration/CalibrationFile.h"
#include "common/calibration/CalibrationTables.h"
#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/report/ConfigDocument.h"
#include "common/report/ConfigFileOpen.h"
#include "common/report/tests/ReportTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using namespace reporttest;

// Every file in these tests is written with this one date, so the first line of the saved text can
// be predicted as "DATE: " followed by it.
const QString kDate = QStringLiteral("3/7/2014 9:05:03 AM");

// A KP/NVB unit as read: three RTD tables, output 1 calibrated.
CfgRecord calibratedUnit()
{
    // The helper's KP/NVB record is the starting point. Identification, all three RTD tables and
    // the outputs are then overwritten, so every test sees the same calibration data.
    CfgRecord r = filesOnlyRecord(ModelKPNVB, false, QStringLiteral("KP/NVB"));
    r.identification = QStringLiteral("T-104 NORTH");
    for (int j = 0; j < 3; ++j) {
        RtdTable& t = r.rtdTables[j];
        for (int k = 0; k < cfg::kRtdPoints; ++k) {
            // Table j, point k gets x = 6000 + 1000k + j and y = -900 + 300k. For example, table 2
            // point 0 holds 6001 and -900, so the tables differ in their x values only.
            t.x[k] = 6000 + 1000 * k + j;
            t.y[k] = -900 + 300 * k;
        }
        t.present = cfg::kTrue;
        // Not a user table here; in the PYRX test a table with userTable set is encoded with
        // ",U,".
        t.userTable = cfg::kFalse;
    }
    // Only output 1 is calibrated, and its factors are not neutral, so the M record shows them as
    // 1.010101 and 0.997500 in the saved text.
    r.rtx[0].calibrated = cfg::kTrue;
    r.rtx[0].calFactorA = 1.010101f;
    r.rtx[0].calFactorB = 0.9975f;
    // Every output is enabled; the load tests enable the outputs of their fresh configuration the
    // same way.
    for (RtxCfg& x : r.rtx)
        x.enabled = cfg::kTrue;
    return r;
}

// Each test gets its own temporary directory, and SetUp stops the test at once if it could not be
// created. The message boxes a test causes are read back through MsgBoxScript, which the load and
// failed-save tests check.
class CalibrationFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Saved as the window saves it: through saveStrFileAs and its dialog.
    QString save(const CfgRecord& r, const QString& name = QStringLiteral("cal.txt"))
    {
        // The path starts as the untitled name and is passed by reference. The failed-save test
        // relies on it still holding that name when the save fails.
        QString path = untitledName();
        const QString target = dir.filePath(name);
        // The chooser callback ignores both its arguments and always answers with target. The text
        // is the one calibrationFileText builds with the fixed date and default options.
        EXPECT_TRUE(saveStrFileAs([&](const QString&, bool) { return target; }, true, path,
                                  calibrationFileText(r, kDate, QStringLiteral("KP/NVB"), ReportOptions()),
                                  QStringLiteral("Stelmarin Configuration")));
        return target;
    }

    // Loaded as the window loads it: into a copy of work without its calibration data.
    QString load(const QString& path, const CfgRecord& current, CfgRecord& work)
    {
        // The load goes into target, and work is replaced only when openCfgFile returns an empty
        // string. A refused file leaves work exactly as it was, which the changed-character test
        // checks.
        CfgRecord target = calibrationLoadTarget(work);
        // openCfgFile gets a local copy of the path rather than the caller's const string.
        QString opened = path;
        const QString result = openCfgFile(opened, current, target, ConfigFileContext());
        if (result.isEmpty()) {
            work = target;
            // Settling is applied only after a successful load, to the data that was just copied
            // into work.
            settleLoadedCalibration(work);
        }
        return result;
    }

    QTemporaryDir dir;
    ScriptedBoxes boxes;
};

} // namespace

// The file is the expected lines joined with CRLF, plus a final CRLF. Because the list ends with
// an empty line, the file ends with a blank line. The records come in this order: I, G, V, one K
// per present RTD table (1 to 3), then M only for output 1, the one calibrated output.
TEST_F(CalibrationFile, SavedLinesInTheirOrder)
{
    const CfgRecord r = calibratedUnit();
    const QByteArray bytes = readBytes(save(r));
    // The star rows are 84 characters long. The title row is 3 + 22 + 33 + 22 + 3 = 83 characters,
    // which the last assertion checks.
    const QString stars(84, QLatin1Char('*'));
    const QString title = QStringLiteral("***") + QString(22, QLatin1Char(' ')) + QStringLiteral("TRANSFORMER STELMARIN CALIBRATION")
        + QString(22, QLatin1Char(' ')) + QStringLiteral("***");
    const QStringList expected{
        QStringLiteral("DATE: ") + kDate,
        QStringLiteral("."),
        stars,
        title,
        QStringLiteral("***                         DO NOT MODIFY THIS FILE                              ***"),
        stars,
        QStringLiteral("***    Any changes made to the configuration parameters below will generate a    ***"),
        QStringLiteral("*** Data Integrity error, leading the configuration program to reject the file.  ***"),
        stars,
        QString(),
        QStringLiteral("MODEL: KP/NVB"),
        QStringLiteral("TXT = 1.1"),
        QStringLiteral("VER = 02.02"),
        QStringLiteral("CFG = ") + encodeCfgString(QLatin1Char('I'), r, true),
        QStringLiteral("CFG = ") + encodeCfgString(QLatin1Char('G'), r, true),
        QStringLiteral("CFG = ") + encodeCfgString(QLatin1Char('V'), r, true),
        QStringLiteral("CFG = ") + encodeCfgString(QLatin1Char('K'), r, true, 1),
        QStringLiteral("CFG = ") + encodeCfgString(QLatin1Char('K'), r, true, 2),
        QStringLiteral("CFG = ") + encodeCfgString(QLatin1Char('K'), r, true, 3),
        QStringLiteral("CFG = ") + encodeCfgString(QLatin1Char('M'), r, true, 1),
        QString(),
    };
    EXPECT_EQ(bytes, latin1Bytes(expected.join(kCrLf) + kCrLf));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    EXPECT_TRUE(expected.at(16).startsWith("CFG = K,1,1,14,"));
    EXPECT_TRUE(expected.at(19).startsWith("CFG = M,1,1,1.010101,0.997500,"));
    // The title line is framed like the others: 22 blanks on each side of the 33 characters.
    EXPECT_EQ(calibrationBannerTitle(QStringLiteral("Transformer Stelmarin")), title);
    EXPECT_EQ(title.size(), 83);
}

TEST_F(CalibrationFile, VersionLinesComeFromTheProgram)
{
    // A layoutTenths of 10 gives "TXT = 1.0". Major 2 and minor 1 give "VER = 02.01", with the
    // minor number padded to two digits. The default options give 1.1 and 02.02, as the first test
    // shows.
    ReportOptions older;
    older.layoutTenths = 10;
    older.versionMajor = 2;
    older.versionMinor = 1;
    older.productText = QStringLiteral("Enhanced Stelmarin");
    const QStringList lines = calibrationFileLines(calibratedUnit(), kDate, QStringLiteral("KP"), older);
    // The product text is upper-cased ahead of CALIBRATION. Its 30 characters are framed by 24
    // blanks on each side.
    EXPECT_EQ(lines.at(3), QStringLiteral("***") + QString(24, QLatin1Char(' ')) + "ENHANCED STELMARIN CALIBRATION"
                               + QString(24, QLatin1Char(' ')) + "***");
    // The MODEL line carries the model text passed to calibrationFileLines, "KP", not the record's
    // own KP/NVB name.
    EXPECT_EQ(lines.at(10), "MODEL: KP");
    EXPECT_EQ(lines.at(11), "TXT = 1.0");
    EXPECT_EQ(lines.at(12), "VER = 02.01");
}

TEST_F(CalibrationFile, TablesOfTheModuleAndOutputsThatAreNotCalibrated)
{
    // The PYRX case: RTD table 1 is absent, PYRX table 3 is present as a user table on an
    // installed input, and PYRX table 4 is present on an input that is not installed. Only output
    // 3 is calibrated.
    CfgRecord r = filesOnlyRecord(ModelKP, true, QStringLiteral("KP with PYRX"));
    r.rtdTables[0].present = cfg::kFalse;
    r.pyrx[2].installed = cfg::kTrue;
    r.pyrxTables[2].present = cfg::kTrue;
    r.pyrxTables[2].userTable = cfg::kTrue;
    r.pyrx[3].installed = cfg::kFalse;
    r.pyrxTables[3].present = cfg::kTrue;  // its channel is not installed
    for (RtxCfg& x : r.rtx)
        x.calibrated = cfg::kFalse;
    r.rtx[2].calibrated = cfg::kTrue;
    const QStringList lines = calibrationFileLines(r, kDate, QStringLiteral("KP with PYRX"), ReportOptions());
    QStringList records;
    for (const QString& line : lines)
        if (line.startsWith("CFG = "))
            records << line.mid(6, 2);
    // No K record is written. There is one L record, for PYRX table 3 only (the table of the
    // uninstalled input 4 is left out), and one M record, for output 3 only.
    EXPECT_EQ(records, (QStringList{"I,", "G,", "V,", "L,", "M,"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("CFG = ") + encodeCfgString(QLatin1Char('L'), r, true, 3)));
    EXPECT_TRUE(lines.contains(QStringLiteral("CFG = ") + encodeCfgString(QLatin1Char('M'), r, true, 3)));
    EXPECT_TRUE(encodeCfgString(QLatin1Char('L'), r, true, 3).contains(",U,"));
}

TEST_F(CalibrationFile, LoadedAndAppliedGivesTheSameTables)
{
    const CfgRecord saved = calibratedUnit();
    const QString path = save(saved);

    // A fresh configuration of the same model: nothing calibrated, other tables.
    CfgRecord current = filesOnlyRecord(ModelKPNVB, false, QStringLiteral("KP/NVB"));
    for (RtxCfg& x : current.rtx)
        x.enabled = cfg::kTrue;
    CfgRecord work = current;
    // On success load returns an empty string. The streamed text is only there to show the last
    // box message if the load fails.
    ASSERT_TRUE(load(path, current, work).isEmpty()) << qPrintable(MsgBoxScript::lastRecord().message);
    // A successful load shows no message box at all.
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());

    CfgRecord applied = current;
    // The merge brings the loaded tables, identification and outputs into a copy of the current
    // configuration.
    mergeCalibrationData(applied, work);
    EXPECT_EQ(applied.rtdTables, saved.rtdTables);
    EXPECT_EQ(applied.identification, saved.identification);
    EXPECT_EQ(applied.rtx[0], saved.rtx[0]);
    // Outputs the file did not calibrate are applied as not calibrated, with neutral factors.
    EXPECT_EQ(applied.rtx[1].calibrated, cfg::kFalse);
    // Output 2 comes over with calibrated false and calFactorA of 1.0, even though the file holds
    // no M record for it.
    EXPECT_EQ(applied.rtx[1].calFactorA, 1.0f);
    // Nothing but calibration data came over.
    CfgRecord rest = applied;
    rest.rtdTables = current.rtdTables;
    rest.rtx = current.rtx;
    rest.identification = current.identification;
    EXPECT_EQ(rest, current);
}

TEST_F(CalibrationFile, OneChangedCharacterIsRefusedAndChangesNothing)
{
    const QString path = save(calibratedUnit());
    QByteArray bytes = readBytes(path);
    // This finds the K record of RTD table 2. It cannot be at offset 0, because the DATE line
    // comes first.
    const qsizetype k = bytes.indexOf("CFG = K,1,2,");
    ASSERT_GT(k, 0);
    // The search starts 10 characters into "CFG = K,1,2,", at the table number. The first '6' from
    // there on is raised to '7', so a single character of that record changes.
    const qsizetype digit = bytes.indexOf("6", k + 10);
    bytes[digit] = '7';
    ASSERT_TRUE(writeBytes(path, bytes));

    const CfgRecord current = filesOnlyRecord(ModelKPNVB, false, QStringLiteral("KP/NVB"));
    CfgRecord work = current;
    const QString result = load(path, current, work);
    EXPECT_TRUE(result.startsWith("There is a data integrity error on one line of the Configuration File."));
    EXPECT_EQ(MsgBoxScript::lastRecord().message, result);
    // The refused file leaves work equal to current, because load copies over only on success.
    EXPECT_EQ(work, current);
}

TEST_F(CalibrationFile, AFailedSaveKeepsTheEarlierFile)
{
    // A file whose name leaves no room for the temporary file beside it: the folder cannot
    // take the new file (whoever runs the test), the earlier one is there.
    const QString path = save(calibratedUnit(), QString(255, QLatin1Char('c')));
    // The first save, under the same long name, must have produced a file, so there is earlier
    // content to protect.
    const QByteArray before = readBytes(path);
    ASSERT_FALSE(before.isEmpty());

    CfgRecord changed = calibratedUnit();
    // One changed point makes the new text differ from the earlier file, so an overwrite would be
    // visible.
    changed.rtdTables[0].x[0] = 1;
    QString name = untitledName();
    EXPECT_FALSE(saveStrFileAs([&](const QString&, bool) { return path; }, true, name,
                               calibrationFileText(changed, kDate, "KP/NVB", ReportOptions()), "Title"));
    // The failure message names the path, gives a reason in parentheses, and ends with a blank
    // line and "Please try again.".
    EXPECT_TRUE(MsgBoxScript::lastRecord().message.startsWith(QStringLiteral("There was an error while saving file ") + path + " ("))
        << qPrintable(MsgBoxScript::lastRecord().message);
    EXPECT_TRUE(MsgBoxScript::lastRecord().message.endsWith(")\r\n\r\nPlease try again."));
    EXPECT_EQ(readBytes(path), before);
    // On failure the name passed by reference is not replaced by the chosen path.
    EXPECT_EQ(name, untitledName());
}

namespace {

// A KP/NVB unit of firmware 20201 as edition 2.01 reads it, with the tables of calibratedUnit.
CfgRecord olderCalibratedUnit()
{
    ProgramSettings program;
    program.edition = EditionProfile::edition201();
    CfgRecord r;
    // decodeSettings reads the settings line under edition 2.01 and returns the model name. The
    // line carries firmware 20201, which the test asserts before it uses the record.
    r.modelName = decodeSettings(QStringLiteral("USTD, 8,0,KP/NVB, 20201, 5,1.0,00, 0,115200,N,8,1,,0,"), program, r);
    const CfgRecord tables = calibratedUnit();
    r.identification = tables.identification;
    r.rtdTables = tables.rtdTables;
    // Only the identification, the RTD tables and the outputs are taken from calibratedUnit.
    // Everything else comes from the decoded settings.
    r.rtx = tables.rtx;
    return r;
}

ReportOptions olderOptions()
{
    ReportOptions o;
    o.edition = EditionProfile::edition201();
    // The layout and version are copied from the 2.01 profile, so the file's TXT and VER lines
    // read 1.0 and 02.01.
    o.layoutTenths = o.edition.layoutTenths;
    o.versionMajor = o.edition.versionMajor;
    o.versionMinor = o.edition.versionMinor;
    return o;
}

} // namespace

// Edition 2.01 writes its own layout line, version and record strings; every table line
// passes the integrity check of its reader, and the file loads back into the same tables.
// A file of edition 2.02 is refused by edition 2.01.
TEST_F(CalibrationFile, OlderEditionWritesItsLayoutAndReadsItBack)
{
    const EditionProfile older = EditionProfile::edition201();
    const CfgRecord saved = olderCalibratedUnit();
    ASSERT_EQ(saved.firmwareCode, 20201);
    const QStringList lines = calibrationFileLines(saved, kDate, QStringLiteral("KP/NVB"), olderOptions());
    EXPECT_EQ(lines.at(11), "TXT = 1.0");
    EXPECT_EQ(lines.at(12), "VER = 02.01");
    QStringList cfg;
    for (const QString& line : lines)
        if (line.startsWith("CFG = "))
            cfg << line.mid(6);
    // Seven records: I, G and V, three K records, and one M record for the one calibrated output.
    // Indexes 2, 3 and 6 are compared with encodeCfgString called with the older edition.
    ASSERT_EQ(cfg.size(), 7);   // I, G, V, K 1..3, M 1
    EXPECT_EQ(cfg.at(2), encodeCfgString(QLatin1Char('V'), saved, true, 0, older));
    EXPECT_EQ(cfg.at(3), encodeCfgString(QLatin1Char('K'), saved, true, 1, older));
    EXPECT_EQ(cfg.at(6), encodeCfgString(QLatin1Char('M'), saved, true, 1, older));
    for (const QString& record : cfg) {
        CfgRecord check = saved;
        // A result of 1 means the older decoder accepts the record. It decodes into a fresh copy
        // on each pass so the records do not affect one another.
        EXPECT_EQ(decodeCfgString(record, check, true, older), 1) << qPrintable(record);
        // A changed digit in the middle of the data fails the integrity check.
        QString spoiled = record;
        // This takes the first digit from 0 to 8 at or after the middle of the record. Raising it
        // by one keeps it a digit (9 is left out because it would become ':'); for example, '3'
        // becomes '4'.
        const qsizetype digit = spoiled.indexOf(QRegularExpression(QStringLiteral("[0-8]")), spoiled.size() / 2);
        ASSERT_GT(digit, 0);
        spoiled[digit] = QChar(spoiled.at(digit).unicode() + 1);
        EXPECT_EQ(decodeCfgString(spoiled, check, true, older), 0) << qPrintable(spoiled);
    }

    // Saved and loaded as the 2.01 window does it, into a fresh 2.01 configuration.
    const QString path = dir.filePath(QStringLiteral("cal201.txt"));
    // The text is written directly rather than through the dialog path, with a CRLF appended after
    // it. This matches the byte layout the first test checks.
    ASSERT_TRUE(writeBytes(path, latin1Bytes(calibrationFileText(saved, kDate, QStringLiteral("KP/NVB"), olderOptions())
                                             + kCrLf)));
    ProgramSettings program;
    program.edition = older;
    CfgRecord current;
    current.modelName =
        decodeSettings(QStringLiteral("USTD, 8,0,KP/NVB, 20201, 5,1.0,00, 0,115200,N,8,1,,0,"), program, current);
    for (RtxCfg& x : current.rtx)
        x.enabled = cfg::kTrue;
    // These are the same steps as the fixture's load, done by hand because the reader needs the
    // 2.01 context from ConfigFileContext::forEdition.
    CfgRecord work = calibrationLoadTarget(current);
    QString opened = path;
    ASSERT_TRUE(openCfgFile(opened, current, work, ConfigFileContext::forEdition(older)).isEmpty())
        << qPrintable(MsgBoxScript::lastRecord().message);
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    settleLoadedCalibration(work);
    CfgRecord applied = current;
    mergeCalibrationData(applied, work);
    EXPECT_EQ(applied.rtdTables, saved.rtdTables);
    EXPECT_EQ(applied.rtx[0], saved.rtx[0]);
    EXPECT_EQ(applied.identification, saved.identification);

    // A file of edition 2.02 is refused with the version message (the window then keeps its data).
    const QString newer = save(calibratedUnit(), QStringLiteral("cal202.txt"));
    CfgRecord scratch = calibrationLoadTarget(current);
    opened = newer;
    const QString refused = openCfgFile(opened, current, scratch, ConfigFileContext::forEdition(older));
    EXPECT_TRUE(refused.startsWith("Version of Configuration File is not compatible. Operation cannot be completed."))
        << qPrintable(refused);
    EXPECT_EQ(MsgBoxScript::lastRecord().message, refused);
}
