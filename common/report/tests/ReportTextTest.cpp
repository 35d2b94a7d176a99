/*
 * Tests the text report built from a record: the summary of values still marked "Change", the red
 * colouring of those marks once the text is put in a document, the report box's cursor and CRLF
 * round trip, and the machine lines whose letters depend on options and firmware. Most tests start
 * from the files-only defaults of model 4 without the module, alter a few fields and compare exact
 * strings. A change in a column width or a label of the report builder therefore shows up here.
 * The last test answers the reminder box from the scripted message-box queue.
 */
#include "common/codec/CfgDecoder.h"
#include "common/report/ConfigReport.h"
#include "common/report/ReportView.h"
#include "common/report/tests/ReportTestSupport.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {
using namespace reporttest;

// A fresh files-only record of model 4 without the module, built on each call so that a test may
// change it freely.
CfgRecord model4() { return filesOnlyRecord(4, false, QStringLiteral("KP")); }

// Keeps the report's machine lines, the ones opening with "CFG = " or "IFG = ", in the order the
// report writes them.
QStringList machineLines(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(kCrLf)) {
        if (line.startsWith(QLatin1String("CFG = ")) || line.startsWith(QLatin1String("IFG = ")))
            out << line;
    }
    return out;
}

// Joins the character at index 6 of each line, the first one after the six-character prefix. Lines
// starting "CFG = C," and "IFG = K," give "CK".
QString letters(const QStringList& lines)
{
    QString s;
    for (const QString& line : lines)
        s += line.at(6);
    return s;
}

// The defaults leave three winding-1 values and the CNEQP of all twelve relays at Change. The
// expected summary is the winding header followed by one row for each of them.
TEST(ReportText, MissingParametersOfTheDefaults)
{
    const ConfigReport report = buildConfigReport(model4());
    QString want = QStringLiteral("|                            WINDING 1") + kCrLf
                   + QStringLiteral("| Maximum Current             Change") + kCrLf
                   + QStringLiteral("| ONAN Power Rating           Change") + kCrLf
                   + QStringLiteral("| ONAN Gradient               Change") + kCrLf;
    // Relay numbers below 10 get one extra blank so that "CNEQP:" stays in one column: "Relay #9 "
    // and "Relay #10" are both nine characters.
    for (int n = 1; n <= 12; ++n)
        want += QStringLiteral("| Relay #%1%2     CNEQP: Change").arg(n).arg(n < 10 ? QStringLiteral(" ") : QString()) + kCrLf;
    EXPECT_EQ(report.missingParameters, want);
}

// With winding 2 measured and every other Change value filled in, only winding 2's maximum current
// is left. The summary keeps both winding columns but holds just that one row. The same row
// appears in the report padded to 83 characters and closed by '|'.
TEST(ReportText, SecondWindingStillToBeSetIsReportedOnce)
{
    CfgRecord r = model4();
    r.sourceEnabled[SrcWinding2Temp] = cfg::kTrue; // winding 2 measured
    for (WindingCfg& w : r.windings) {
        // Ratings and gradients are stored scaled: 2500 is shown as 25.00 MVA and 150 as 15.0
        // degrees, as the last two checks expect.
        w.rating[StageONAN] = 2500;
        w.gradient[StageONAN] = 150;
    }
    r.windings[0].maxCurrent = 600;
    r.windings[1].maxCurrent = cfg::kChange;
    for (RelayCfg& rl : r.relays)
        rl.cneqp = 1;
    const ConfigReport report = buildConfigReport(r);
    EXPECT_EQ(report.missingParameters,
              QStringLiteral("|                            WINDING 1           WINDING 2") + kCrLf
                  + QStringLiteral("| Maximum Current             600 A               Change") + kCrLf);
    EXPECT_TRUE(report.text.contains(
        QStringLiteral("| Maximum Current             600 A               Change").leftJustified(83) + QLatin1Char('|')));
    // Winding 3 is not measured: its column stays empty.
    EXPECT_FALSE(report.text.contains(QStringLiteral("WINDING 3")));
    EXPECT_TRUE(report.text.contains(QStringLiteral("| ONAN Power Rating           25.00 MVA           25.00 MVA")));
    EXPECT_TRUE(report.text.contains(QStringLiteral("| ONAN Gradient               15.0  ") + QChar(0xBA) + QLatin1Char('C')));
}

// findChangeMarks is case-sensitive and steps past each mark it finds, so "ChangeChange change"
// gives 0 and 6 and skips the lowercase word. The second half checks that the marks survive
// setReportDocument with their colour.
TEST(ReportText, EveryChangeIsMarkedOnce)
{
    const ConfigReport report = buildConfigReport(model4());
    const QList<int> marks = findChangeMarks(report.text);
    // Three winding values and twelve relays.
    ASSERT_EQ(marks.size(), 15);
    for (int at : marks)
        EXPECT_EQ(report.text.mid(at, kChangeMarkLength), QStringLiteral("Change"));
    EXPECT_EQ(findChangeMarks(QStringLiteral("ChangeChange change")), (QList<int>{0, 6}));

    QTextDocument doc;
    setReportDocument(doc, report.text);
    const QString shown = doc.toPlainText();
    const QList<int> shownMarks = findChangeMarks(shown);
    ASSERT_EQ(shownMarks.size(), 15);
    QTextCursor cursor(&doc);
    for (int at : shownMarks) {
        // A cursor's charFormat is that of the character before its position. So at + 1 tests the
        // mark's first letter, and at + kChangeMarkLength + 1 tests the first character after the
        // mark, which must be back to the plain colour.
        cursor.setPosition(at + 1);
        EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 0, 0)) << at;
        cursor.setPosition(at + kChangeMarkLength + 1);
        EXPECT_NE(cursor.charFormat().foreground().color(), QColor(255, 0, 0)) << at;
    }
    // A point near the start of the document, before any mark, must not be red.
    cursor.setPosition(5);
    EXPECT_NE(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
}

// A selection from 300 to 310 is set and the report is shown again. The rebuild must leave the
// cursor at 310, the selection's end, with no selection. reportBoxText must then give the built
// text back exactly, with CRLF line ends.
TEST(ReportText, ReportBoxKeepsCursorAndGivesCrLfText)
{
    QTextEdit box;
    const ConfigReport report = buildConfigReport(model4());
    showReport(box, report.text);
    QTextCursor c = box.textCursor();
    c.setPosition(300);
    c.setPosition(310, QTextCursor::KeepAnchor);
    box.setTextCursor(c);
    showReport(box, report.text);
    EXPECT_EQ(box.textCursor().position(), 310);
    EXPECT_FALSE(box.textCursor().hasSelection());
    EXPECT_EQ(reportBoxText(box), report.text);

    // Every Latin-1 character of the notes comes back as it went in.
    CfgRecord r = model4();
    // Characters from the upper half of Latin-1, up to 0xFF, must pass through the box unchanged.
    r.notes = QStringLiteral("no-break") + QChar(0xA0) + QStringLiteral("blank ") + QChar(0xB0) + QChar(0xFF);
    const QString withNotes = buildConfigReport(r).text;
    showReport(box, withNotes);
    EXPECT_EQ(reportBoxText(box), withNotes);
}

// One RTD table is made present and user-made, with x running from 1000 in steps of 100 and y from
// -400 in steps of 250, and output 2 is calibrated. Without saveCalibrationTables the K and M
// lines are still written, but with the "IFG = " prefix. With the option every line is "CFG = ".
// Their content after the prefix is the same either way.
TEST(ReportText, CalibrationTablesAreReadBackOnlyWhenChosen)
{
    CfgRecord r = model4();
    r.rtdTables[0].present = cfg::kTrue;
    r.rtdTables[0].userTable = cfg::kTrue;
    for (int i = 0; i < cfg::kRtdPoints; ++i) {
        r.rtdTables[0].x[i] = 1000 + 100 * i;
        r.rtdTables[0].y[i] = -400 + 250 * i;
    }
    r.rtx[1].calibrated = cfg::kTrue;
    r.rtx[1].calFactorA = 1.0f;
    r.rtx[1].calFactorB = 0.5f;

    ReportOptions options;
    const QStringList ifg = machineLines(buildConfigReport(r, options).text);
    EXPECT_EQ(letters(ifg), QStringLiteral("CDEFGHJTVWIUKMN"));
    options.saveCalibrationTables = true;
    const QStringList cfgLines = machineLines(buildConfigReport(r, options).text);
    EXPECT_EQ(letters(cfgLines), QStringLiteral("CDEFGHJTVWIUKMN"));
    for (int i = 0; i < cfgLines.size(); ++i) {
        const QChar letter = cfgLines[i].at(6);
        const bool table = letter == QLatin1Char('K') || letter == QLatin1Char('M');
        EXPECT_EQ(ifg[i].left(6), table ? QStringLiteral("IFG = ") : QStringLiteral("CFG = ")) << ifg[i].toStdString();
        EXPECT_EQ(cfgLines[i].left(6), QStringLiteral("CFG = "));
        EXPECT_EQ(ifg[i].mid(6), cfgLines[i].mid(6));
    }
    // In "CDEFGHJTVWIUKMN" index 13 is M, the line for output 2. Its factors 1.0 and 0.5 are
    // written with six decimals.
    EXPECT_TRUE(cfgLines[13].startsWith(QStringLiteral("CFG = M,1,2,1.000000,0.500000,")));

    // Every line is a sound file-mode record string.
    for (const QString& line : cfgLines) {
        CfgRecord back = r;
        // Each line, without its prefix, must decode onto a copy of the record in file mode.
        EXPECT_EQ(decodeCfgString(line.mid(6), back, true), CfgDecoded) << line.toStdString();
    }
}

// Model 8 with the module has every RTD table present, PYRX tables 3 and 7, and outputs 1 and 3
// calibrated. Channel 7 is not fitted, so only one L line is written. The letters give K at 12 to
// 14, L at 15 and M at 16 and 17. The third K carries table 3, and the second M carries output 3.
TEST(ReportText, FirmwareWithEveryTableWritesTheLettersInOrder)
{
    CfgRecord r = filesOnlyRecord(8, true, QStringLiteral("KP/NVB with PYRX"));
    for (int i = 0; i < cfg::kRtdInputCount; ++i)
        r.rtdTables[i].present = cfg::kTrue;
    r.pyrxTables[2].present = cfg::kTrue;
    r.pyrxTables[6].present = cfg::kTrue;
    r.pyrx[6].installed = cfg::kFalse; // a table of a channel that is not fitted stays out
    r.rtx[0].calibrated = cfg::kTrue;
    r.rtx[2].calibrated = cfg::kTrue;
    ReportOptions options;
    options.saveCalibrationTables = true;
    const QStringList lines = machineLines(buildConfigReport(r, options).text);
    EXPECT_EQ(letters(lines), QStringLiteral("CDEFGHJTVWIUKKKLMMN"));
    EXPECT_TRUE(lines[14].startsWith(QStringLiteral("CFG = K,1,3,14,")));
    EXPECT_TRUE(lines[15].startsWith(QStringLiteral("CFG = L,1,3,8,")));
    EXPECT_TRUE(lines[17].startsWith(QStringLiteral("CFG = M,1,3,")));

    // Older firmware reads fewer letters, and the file says so.
    r.firmwareCode = 20200;
    r.revision = 5;
    EXPECT_EQ(letters(machineLines(buildConfigReport(r, options).text)), QStringLiteral("CDEFGHJTVWIN"));
}

// Setting versionMinor to 1 gives "VER = 02.01", and layoutTenths 10 gives "TXT = 1.0". The row
// helper pads the label to 30 characters, appends the value, pads the whole to 62 and closes it
// with '|'. In the weekly schedule the pair 5,3 is written "03/05", with the second value first.
// The pair 7,30 is written "07:30", in order.
TEST(ReportText, HeaderLinesAndOptions)
{
    CfgRecord r = model4();
    r.notes = QStringLiteral("Substation 4, bay 2");
    r.pvHourly = cfg::kFalse;
    r.scale250 = cfg::kTrue;
    r.daylightSaving = cfg::kFalse;
    r.sourceDisplayed[SrcWinding1Temp] = cfg::kTrue;
    r.sourceDisplayed[SrcWinding1Lol] = cfg::kTrue;
    r.schedules[TriggerWeekly] = {cfg::kTrue, 5, 3, 7, 30, 20, 11, 19, 5};
    ReportOptions options;
    options.versionMinor = 1;
    options.layoutTenths = 10;
    const QString text = buildConfigReport(r, options).text;
    const QStringList lines = text.split(kCrLf);
    EXPECT_TRUE(lines.contains(QStringLiteral("NOTES: Substation 4, bay 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("TXT = 1.0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("VER = 02.01")));
    const auto row = [](const QString& label, const QString& value) {
        return (label + QString(30 - label.size(), QLatin1Char(' ')) + value).leftJustified(62) + QLatin1Char('|');
    };
    EXPECT_TRUE(lines.contains(row(QStringLiteral("|  Peak/Valley Event"), QStringLiteral("Continuous"))));
    EXPECT_TRUE(lines.contains(row(QStringLiteral("|  Scale Range"), QStringLiteral("250.0 ") + QChar(0xBA) + QLatin1Char('C'))));
    EXPECT_TRUE(lines.contains(row(QStringLiteral("|  Daylight Saving"), QStringLiteral("Disabled"))));
    // Displayed sources in code order, the RTD channel under its input's name.
    const qsizetype top = lines.indexOf(row(QStringLiteral("|  Top Oil Temp"), QStringLiteral("Enabled ")));
    ASSERT_GT(top, 0);
    EXPECT_EQ(lines[top + 1], row(QStringLiteral("|  Winding 1 Temp"), QStringLiteral("Enabled ")));
    EXPECT_EQ(lines[top + 2], row(QStringLiteral("|  Winding 1 LOL"), QStringLiteral("Enabled ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("| Weekly               03/05            07:30            11/20            19:05    |")));
}

// Every relay and every alarm but the seventh is disabled, and outputs 1 and 3 are switched off.
// The relay table and its CNEQP marks vanish from both the text and the summary. Alarm rows are
// the 100-character lines starting "|  " that contain "None", and exactly one must remain. Only
// output 2's row remains.
TEST(ReportText, TablesOfDisabledItemsAreLeftOut)
{
    CfgRecord r = model4();
    for (AlarmCfg& a : r.alarms)
        a.enabled = cfg::kFalse;
    for (RelayCfg& rl : r.relays)
        rl.enabled = cfg::kFalse;
    r.alarms[6].enabled = cfg::kTrue;
    r.rtx[0].enabled = r.rtx[2].enabled = cfg::kFalse;
    const ConfigReport report = buildConfigReport(r);
    EXPECT_FALSE(report.text.contains(QStringLiteral("RELAY PARAMETERS:")));
    EXPECT_FALSE(report.text.contains(QStringLiteral("CNEQP")));
    EXPECT_FALSE(report.missingParameters.contains(QStringLiteral("Relay #")));
    const QStringList lines = report.text.split(kCrLf);
    int alarmRows = 0;
    int rtxRows = 0;
    for (const QString& line : lines) {
        if (line.size() == 100 && line.startsWith(QLatin1String("|  ")) && line.contains(QStringLiteral("None")))
            ++alarmRows;
        if (line.startsWith(QLatin1String("|  2     None")))
            ++rtxRows;
    }
    EXPECT_EQ(alarmRows, 1);
    EXPECT_EQ(rtxRows, 1);
    EXPECT_TRUE(report.text.contains(QStringLiteral("|  7   None              100.0 ")));
    // Still five pages.
    EXPECT_EQ(lines.count(QStringLiteral(".")), 5);
}

// The queue answers Yes, No and Refused in turn. A refused box counts as keeping the reminder, so
// the third call returns true, like Yes. The first recorded box is checked for its flags, title,
// button texts and full CRLF message.
TEST(ReportText, RequiredParametersReminder)
{
    ScriptedBoxes boxes;
    const QString missing = QStringLiteral("| Relay #1      CNEQP: Change") + kCrLf;
    MsgBoxScript::push({MsgBoxResult::Yes, MsgBoxResult::No, MsgBoxResult::Refused});
    EXPECT_TRUE(askKeepReportingRequired(missing, QStringLiteral("Stelmarin Configuration")));
    EXPECT_FALSE(askKeepReportingRequired(missing, QStringLiteral("Stelmarin Configuration")));
    EXPECT_TRUE(askKeepReportingRequired(missing, QStringLiteral("Stelmarin Configuration")));
    const MsgBoxRecord box = MsgBoxScript::records().first();
    EXPECT_EQ(box.flags, 36);
    EXPECT_EQ(box.title, QStringLiteral("Stelmarin Configuration"));
    EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("Keep reporting"), QStringLiteral("Stop reporting")}));
    EXPECT_EQ(box.message, QStringLiteral("Required parameters: \r\n| Relay #1      CNEQP: Change\r\n\r\n"
                                          "Keep reporting required parameters?\r\n"
                                          "Note: You may enable this report any time at the <Options> menu."));
}

} // namespace
