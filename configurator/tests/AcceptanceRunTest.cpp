// Every kind of item edited as a user does in a configurator working on files, saved, opened
// again in a configurator connected to the simulated unit with the auxiliary module, sent,
// and read back after the expended-life reset.
#include "configurator/editors/clsAlarms.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/clsRtx.h"
#include "configurator/editors/frmAlmPyrx.h"
#include "configurator/editors/frmPyrx.h"
#include "configurator/editors/frmRelay.h"
#include "configurator/editors/frmRtx.h"
#include "configurator/editors/AlarmTriggerFrame.h"
#include "configurator/sections/frmSetup.h"
#include "configurator/sections/frmSystem.h"
#include "configurator/sections/frmTransformer.h"
#include "configurator/tests/EditorTestSupport.h"

#include "common/codec/CfgEncoder.h"
#include "common/codec/IntegritySum.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/link/CommFrame.h"
#include "common/record/CfgSources.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QTimeEdit>

using namespace editors;

namespace {

// Builds the 'C' record's groups for alarms from to to, seven fields each: the alarm number,
// 43009, a setpoint of 700 plus 50 for each alarm after the first, 10, and three zeros. For from 3
// the first group is "3,43009,800,10,0,0,0," and for 24 the last is "24,43009,1850,10,0,0,0,".
// Each group ends in a comma, so they concatenate with no separator.
QString alarmDefaults(int from, int to)
{
    QString groups;
    for (int n = from; n <= to; ++n)
        groups += QStringLiteral("%1,43009,%2,10,0,0,0,").arg(n).arg(700 + 50 * (n - 1));
    return groups;
}

// What the unit holds after the send, letter by letter. Winding 3, which the unit does not
// have, keeps what the new document gave it: no window the run uses writes it.
QMap<QChar, QString> expectedRecords()
{
    // The map is keyed by record letter, and QMap iterates in key order. The checks below
    // therefore walk C, D, E, F, G, H, J, U, W, not the CDEFGHJWU order of the send. In 'C',
    // alarms 1 and 2 carry the edits ("1,133123,955,20,10,0,0," and "2,12293,1000,5,0,30,0,"), and
    // alarmDefaults supplies alarms 3 to 24.
    return {
        {QLatin1Char('C'), QStringLiteral("C,24,1,133123,955,20,10,0,0,2,12293,1000,5,0,30,0,") + alarmDefaults(3, 24)},
        {QLatin1Char('D'), QStringLiteral("D,12,1,145,0,2,81,0,3,81,0,4,81,0,5,81,0,6,81,0,7,81,0,8,81,0,9,81,0,10,81,0,11,81,0,"
                                          "12,976,0,")},
        {QLatin1Char('E'), QStringLiteral("E,3,1,11,4000,20000,0,1200,2,43,4000,20000,0,1600,3,43,4000,20000,0,1600,")},
        {QLatin1Char('F'), QStringLiteral("F,81,528,11200,3,1,600,1000,50,2500,200,3300,250,-3,-3,-3,-3,-3,-3,-3,-3,2,800,1000,"
                                          "50,2000,180,2670,220,-3,-3,-3,-3,-3,-3,-3,-3,3,-2,1000,50,-2,-2,-3,-3,-3,-3,-3,-3,"
                                          "-3,-3,-3,-3,180000,1000,")},
        {QLatin1Char('G'), QStringLiteral("G,61,-40,10,0,3,1,1,15,12,2,0,0,12,3,0,0,12,")},
        {QLatin1Char('H'), QStringLiteral("H,8,1,65537,1000,150,1800,900,0,0,0,2,65537,1000,10,900,600,0,0,0,3,624647,2000,100,"
                                          "1200,600,5,0,0,4,1,3000,150,1800,900,0,0,0,5,1,3000,150,1800,900,0,0,0,6,1,3000,150,"
                                          "1800,900,0,0,0,7,1,3000,150,1800,900,0,0,0,8,1,3000,150,1800,900,0,0,0,")},
        {QLatin1Char('J'), QStringLiteral("J,0,0,1,1,0,1,1,0,0,1,1,0,1,1,0,1,2,1,360,11,30,1080,0,1,1,0,1,1,0,0,1,1,0,1,1,0,")},
        {QLatin1Char('W'), QStringLiteral("W,26,26,1,1,1,0,1,1,1,0,1,0,0,0,0,0,0,1,1,1,1,1,1,1,1,1,1,0,1,0,1,0,0,0,0,0,0,0,0,0,0,"
                                          "0,0,0,0,0,0,0,0,0,0,0,0,0,")},
        {QLatin1Char('U'), QStringLiteral("U,Acceptance run,")},
    };
}

// Rows the saved report must contain verbatim, each followed by CRLF. They show values as the
// report prints them after conversion: the weight entered as 100.00 in another unit prints as
// 112.00 Tons, and the capacity entered as 2000 prints as 528 gallons.
const QStringList kSavedLines{
    QStringLiteral("|  1   Winding 1 Temp    95.5 \u00BAC   2.0 \u00BAC    10      0         1      Weekly   Disabled   Disabled |"),
    QStringLiteral("|  2   Winding 2 Current 1000 A    5 A       0       30        2      None     Disabled    NA      |"),
    QStringLiteral("|  3    20.00mA DC  6.00mA DC   12.00mA DC  1.00mA DC   4       5       0         3       Weekly   |"),
    QStringLiteral("|  1      ONAF              De-Energized   Enabled     Disabled         NA         |"),
    QStringLiteral("|  1     Winding 1 Current   4000         20000         0 A             1200 A     |"),
    QStringLiteral("|  Scale Range                250.0 \u00BAC                                             |"),
    QStringLiteral("| Offset     1.5 \u00BAC                                                                |"),
    QStringLiteral("| Fluid Capacity              528 gallons                                          |"),
    QStringLiteral("| Core and Coil Weight        112.00 Tons                                          |"),
    QStringLiteral("| Maximum Current             600 A               800 A                            |"),
    QStringLiteral("| ONAF Power Rating           33.00 MVA           26.70 MVA                        |"),
    QStringLiteral("| Weekly               02/01            06:00            11/30            18:00    |"),
};

// Every box answered with its default button (the reminder's is "Keep reporting"), but the
// questions the script lists, answered in order.
int defaultAnswers(const MsgBoxRequest& r)
{
    // Returns the default button the request itself carries, so every box is answered without a
    // person.
    return r.defaultAnswer;
}

int yesToQuestions(const MsgBoxRequest& r)
{
    // Only a plain Yes/No box gets Yes; Yes/No/Cancel and every other button set fall back to the
    // request's default.
    return (r.flags & MsgBoxFlags::ButtonsMask) == MsgBoxFlags::YesNo ? MsgBoxResult::Yes : r.defaultAnswer;
}

// Rows carry their item number in Qt::UserRole, so the search is by number, not by row. In the
// channel list of items 3 to 8, item 3 is row 0.
void selectItem(QListWidget* list, int item)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toInt() == item) {
            list->setCurrentRow(i);
            return;
        }
    }
    // A missing item records a failure but lets the test go on, with the current row unchanged.
    ADD_FAILURE() << "item " << item << " not listed";
}

QList<int> listedItems(const QListWidget* list)
{
    // Item numbers in row order, read from Qt::UserRole as in selectItem.
    QList<int> items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->data(Qt::UserRole).toInt();
    return items;
}

QString readLatin1(const QString& path)
{
    QFile f(path);
    // Latin-1 maps each byte to one character, so the report's degree sign compares as one QChar.
    // A file that cannot be opened yields an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // Raw bytes for the byte-for-byte comparison of two saved files; empty when the file cannot be
    // opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The report's pages 1 to 4 (each begun by a "." line), without the "DATE: " line.
QStringList firstPages(QString text)
{
    // CRLF becomes LF, so splitting on '\n' leaves no trailing '\r' on any line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList out;
    // Counts "." lines. The fifth one triggers the break before it is added. The output therefore
    // ends with page 4 and also includes any lines before the first dot.
    int dots = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("."))
            ++dots;
        if (dots > 4)
            break;
        // The DATE line is left out, so the comparison ignores when each report was made.
        if (!line.startsWith(QLatin1String("DATE: ")))
            out << line;
    }
    return out;
}

// Each helper drives one editor on the given main window as a user would, expects no message box,
// and closes the editor. The test calls them in sequence, so each helper sees the configuration
// left by the ones before it.
class AcceptanceRun : public EditorTest
{
protected:
    void editSetup(frmSDI& w)
    {
        // mnuAdv[0] opens the setup window. setupWindow() must then return it.
        w.mnuAdv[0]->trigger();
        frmSetup* f = w.setupWindow();
        ASSERT_NE(f, nullptr);
        f->optCurrent[1]->click();
        QListWidgetItem* winding2 = nullptr;
        // Matches the display entry by its exact text, including the two trailing spaces. If
        // several rows matched, the last one would win.
        for (int i = 0; i < f->lstDisplay->count(); ++i)
            if (f->lstDisplay->item(i)->text() == QLatin1String("Winding 2 Temp  "))
                winding2 = f->lstDisplay->item(i);
        ASSERT_NE(winding2, nullptr);
        winding2->setCheckState(Qt::Checked);
        f->cbRelay[11]->click();
        f->butApply->click();
        // On failure, every box text is printed joined by '|'.
        EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
        // Cancel after Apply only closes the window. The main window's frmSetupActive flag must
        // then be false.
        f->butCancel->click();
        EXPECT_FALSE(w.frmSetupActive);
    }

    void editSystem(frmSDI& w)
    {
        w.mnuAdv[2]->trigger();
        frmSystem* f = w.systemWindow();
        ASSERT_NE(f, nullptr);
        // Offset 1.5 and the scale option feed the saved report's "Offset 1.5" and "Scale Range
        // 250.0" lines.
        enter(f->vcOffSet[0], QStringLiteral("1.5"));
        f->optScale[1]->click();
        f->tabAltim->setCurrentIndex(TriggerWeekly);
        // A click toggles the box, so it is clicked only when unticked. This leaves the weekly
        // schedule enabled whatever its prior state.
        if (!f->cbAltim->isChecked())
            f->cbAltim->click();
        // The report prints these as month/day and time in the Weekly row of kSavedLines; the year
        // does not appear.
        f->dtpAltimDate[0]->setDate(QDate(2000, 2, 1));
        f->dtpAltimTime[0]->setTime(QTime(6, 0));
        f->dtpAltimDate[1]->setDate(QDate(2000, 11, 30));
        f->dtpAltimTime[1]->setTime(QTime(18, 0));
        f->butApply->click();
        f->butCancel->click();
        EXPECT_FALSE(w.frmSystemActive);
        EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    }

    // Apply of an alarm editor opened the relay editor on relayNr: given this equipment and
    // applied, then both closed.
    void relayFromAlarm(frmSDI& w, frmAlmPyrx* alarms, int relayNr, int equipment)
    {
        // Applying an alarm whose operate relay was just chosen must already have opened the relay
        // editor.
        ASSERT_TRUE(w.relayEditorOpen);
        frmRelay* relay = w.ctlRelays()->window();
        // The number is right-aligned in a field of width 2, so relay 1 gives "RELAY  1" with two
        // spaces.
        EXPECT_EQ(relay->frCfg->title(), QStringLiteral("RELAY %1").arg(relayNr, 2));
        // optCneqp is indexed by the equipment value, e.g. RelayONAF, which the report prints as
        // ONAF in the relay row.
        relay->optCneqp[size_t(equipment)]->click();
        relay->butApply->click();
        EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
        // The relay editor is cancelled before the alarm editor. Both open flags must be false
        // afterwards.
        relay->butCancel->click();
        alarms->butCancel->click();
        EXPECT_FALSE(w.alarmEditorOpen || w.relayEditorOpen);
    }

    void editAlarms(frmSDI& w)
    {
        // mnuAdv[5] opens the alarm list. Alarm 1 becomes a Winding 1 temperature alarm at 95.5
        // with hysteresis 2.0, operating relay 1.
        w.mnuAdv[5]->trigger();
        frmAlmPyrx* alarms = w.ctlAlarms()->window();
        selectItem(alarms->lstItems, 1);
        alarms->optSource[SrcWinding1Temp]->click();
        enter(alarms->vcSetpoint, QStringLiteral("95.5"));
        enter(alarms->vcHysteresis, QStringLiteral("2.0"));
        choose(alarms->lstOprat, QStringLiteral("Relay 1"));
        enter(alarms->vcPickup, QStringLiteral("10"));
        // The weekly trigger can only be ticked while its schedule is enabled. editSystem must run
        // first, so this is asserted before clicking.
        ASSERT_TRUE(alarms->frTrigger->cbAltim[TriggerWeekly]->isEnabled());
        alarms->frTrigger->cbAltim[TriggerWeekly]->click();
        alarms->butApply->click();
        relayFromAlarm(w, alarms, 1, RelayONAF);
    }

    void editTransformer(frmSDI& w)
    {
        // mnuAdv[3] opens the transformer window.
        w.mnuAdv[3]->trigger();
        frmTransformer* f = w.transformerWindow();
        ASSERT_NE(f, nullptr);
        f->optWtype[2]->click();
        // The weight and the fluid capacity are entered in non-default units. Apply converts them,
        // as the checks after it show.
        f->optWeightUnit[1]->click();
        enter(f->vcCrwgt, QStringLiteral("100.00"));
        f->optFcapUnit[2]->click();
        enter(f->vcFcap, QStringLiteral("2000"));
        const struct { int w; const char* imax; const char* onan; const char* onanGrad; const char* onaf; const char* onafGrad; } rows[] = {
            {0, "600", "25.00", "20.0", "33.00", "25.0"},
            {1, "800", "20.00", "18.0", "26.70", "22.0"},
        };
        // vcRatng and vcGrad hold six entries per winding. The first two of each group are the
        // ONAN and ONAF values: winding 0 uses indexes 0 and 1, winding 1 uses 6 and 7. The
        // maximum currents 600 A and 800 A drive the current limits of later editors.
        for (const auto& row : rows) {
            enter(f->vcImax[size_t(row.w)], QLatin1String(row.imax));
            enter(f->vcRatng[size_t(6 * row.w)], QLatin1String(row.onan));
            enter(f->vcGrad[size_t(6 * row.w)], QLatin1String(row.onanGrad));
            enter(f->vcRatng[size_t(6 * row.w + 1)], QLatin1String(row.onaf));
            enter(f->vcGrad[size_t(6 * row.w + 1)], QLatin1String(row.onafGrad));
        }
        // These two values end the 'F' record as "180000,1000,".
        enter(f->vcEOL, QStringLiteral("180000"));
        enter(f->vcIEL, QStringLiteral("1000"));
        f->butApply->click();
        EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
        // After Apply the window is back on the first weight unit: 100.00 entered shows as 112.00,
        // and 2000 entered shows as 528.
        EXPECT_TRUE(f->optWeightUnit[0]->isChecked());
        EXPECT_EQ(shown(f->vcCrwgt), QStringLiteral("112.00"));
        EXPECT_EQ(shown(f->vcFcap), QStringLiteral("528"));
        f->butCancel->click();
        EXPECT_FALSE(w.frmTransformerActive);
    }

    void editSecondAlarm(frmSDI& w)
    {
        // Must follow editTransformer. Winding 2's maximum of 800 A gives a setpoint limit of
        // twice that (1 to 1600), and a starting setpoint of half the limit (800).
        w.mnuAdv[5]->trigger();
        frmAlmPyrx* alarms = w.ctlAlarms()->window();
        selectItem(alarms->lstItems, 2);
        alarms->optSource[SrcWinding2Current]->click();
        EXPECT_EQ(alarms->vcSetpoint->Value(), 800);
        EXPECT_EQ(alarms->vcSetpoint->Min(), 1.0f);
        EXPECT_EQ(alarms->vcSetpoint->Max(), 1600.0f);
        enter(alarms->vcSetpoint, QStringLiteral("1000"));
        enter(alarms->vcDropout, QStringLiteral("30"));
        choose(alarms->lstOprat, QStringLiteral("Relay 2"));
        alarms->butApply->click();
        // The alarm chose relay 2, so its Apply opens relay 2. That relay is given alarm
        // equipment.
        relayFromAlarm(w, alarms, 2, RelayAlarm);
    }

    void editRelays(frmSDI& w)
    {
        // mnuAdv[1] opens the relay list. Relays 3 to 11 are set to alarm equipment one at a time,
        // each with its own Apply; SCOPED_TRACE names the failing relay.
        w.mnuAdv[1]->trigger();
        frmRelay* relay = w.ctlRelays()->window();
        for (int n = 3; n <= 11; ++n) {
            SCOPED_TRACE(n);
            selectItem(relay->lstItems, n);
            relay->optCneqp[RelayAlarm]->click();
            relay->butApply->click();
        }
        // Together with relays 1 and 2 from the alarm edits, this yields relays 2 to 11 all "81"
        // in the 'D' record.
        EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
        relay->butCancel->click();
        EXPECT_FALSE(w.relayEditorOpen);
    }

    void editChannel(frmSDI& w)
    {
        // mnuAdv[6] opens the channel editor. It lists items 3 to 8 only.
        w.mnuAdv[6]->trigger();
        frmPyrx* channels = w.ctlPyrx()->window();
        EXPECT_EQ(listedItems(channels->lstItems), (QList<int>{3, 4, 5, 6, 7, 8}));
        selectItem(channels->lstItems, 3);
        channels->optRange[1]->click();
        channels->frTrigger->cbAltim[TriggerWeekly]->click();
        enter(channels->vcPickup, QStringLiteral("5"));
        choose(channels->lstAssoc, QStringLiteral("Relay 4"));
        choose(channels->lstOprat, QStringLiteral("Relay 3"));
        // butOprat opens the chosen operate relay directly, before any Apply.
        channels->butOprat->click();
        ASSERT_TRUE(w.relayEditorOpen);
        EXPECT_EQ(w.ctlRelays()->window()->frCfg->title(), QStringLiteral("RELAY  3"));
        w.ctlRelays()->window()->butCancel->click();
        EXPECT_FALSE(w.relayEditorOpen);
        // The relay was just inspected, so Apply must not open the relay editor a second time.
        channels->butApply->click();
        EXPECT_FALSE(w.relayEditorOpen);
        channels->butCancel->click();
        EXPECT_FALSE(w.pyrxEditorOpen);
    }

    void editRetransmit(frmSDI& w)
    {
        // mnuAdv[7] opens the retransmit editor.
        w.mnuAdv[7]->trigger();
        frmRtx* rtx = w.ctlRtx()->window();
        selectItem(rtx->lstItems, 1);
        rtx->optSource[SrcWinding1Current]->click();
        // Choosing Winding 1 Current fills the read range with 0 to 1200, twice the 600 A maximum
        // set for winding 1. The 'E' record and report row show these values.
        EXPECT_EQ(shown(rtx->vcRead[0]), QStringLiteral("0"));
        EXPECT_EQ(shown(rtx->vcRead[1]), QStringLiteral("1200"));
        rtx->butApply->click();
        rtx->butCancel->click();
        EXPECT_FALSE(w.rtxEditorOpen);
    }
};

TEST_F(AcceptanceRun, EveryEditorFromFileToUnit)
{
    // Every box in the files-only phase takes its default button.
    MsgBoxScript::setHandler(defaultAnswers);
    const QString module = QStringLiteral("KP with PYRX");
    frmSDI& offline = makeWindow();
    ASSERT_TRUE(offline.Form_Load(sdi::filesOnlySettings(QStringLiteral("U"), 4, module, 20202, true)));
    // Boxes raised during loading are cleared so the edit helpers check only their own.
    MsgBoxScript::clearRecords();

    editSetup(offline);
    editSystem(offline);
    editAlarms(offline);
    editTransformer(offline);
    editSecondAlarm(offline);
    editRelays(offline);
    editChannel(offline);
    editRetransmit(offline);
    // Pre-answers the text prompt raised by mnuEdit[0]. The answer becomes the 'U' record
    // "U,Acceptance run,".
    inputAnswers = QStringList{QStringLiteral("Acceptance run")};
    offline.mnuEdit[0]->trigger();
    EXPECT_TRUE(offline.missingParameters().isEmpty()) << qPrintable(offline.missingParameters());
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));

    const QString path = dir.filePath(QStringLiteral("acceptance.txt"));
    // The save dialog is answered with this path.
    dialogPaths = QStringList{path};
    ASSERT_TRUE(offline.fileSave(true));
    const QString saved = readLatin1(path);
    for (const QString& line : kSavedLines)
        EXPECT_TRUE(saved.contains(line + QStringLiteral("\r\n"))) << qPrintable(line);
    const QMap<QChar, QString> expected = expectedRecords();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Each record is saved as "CFG = ", the record, its integrityField, and CRLF.
        const QString line = QStringLiteral("CFG = ") + it.value() + integrityField(it.value()) + QStringLiteral("\r\n");
        EXPECT_TRUE(saved.contains(line)) << qPrintable(line);
    }

    // A configurator connected to the unit opens the file and saves it again unchanged.
    SimIdentity identity;
    // The simulated unit has the auxiliary module.
    identity.aux = true;
    startSim(identity);
    // The module's first three channels carry the winding-current adapter, as a configuration
    // made without a unit assumes (the fixture's word fits only channel 1 with it).
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("T,0,65520,")));
    frmSDI& unit = makeWindow();
    // A second main window, this one connected to the simulator over TCP.
    ASSERT_TRUE(unit.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, module, 20202, 2, true)));
    ASSERT_TRUE(waitIdle(unit));
    MsgBoxScript::clearRecords();
    // Declines the "Do you want to save" question for the window's current configuration. Every
    // other box gets its default.
    MsgBoxScript::setHandler([](const MsgBoxRequest& r) {
        const int buttons = r.flags & MsgBoxFlags::ButtonsMask;
        const bool question = buttons == MsgBoxFlags::YesNo || buttons == MsgBoxFlags::YesNoCancel;
        return question && r.message.startsWith(QLatin1String("Do you want to save")) ? int(MsgBoxResult::No) : r.defaultAnswer;
    });
    dialogPaths = QStringList{path};
    ASSERT_TRUE(unit.fileOpen()) << qPrintable(boxes().join(QLatin1Char('|'))) << dialogsShown;
    // Opening the file on the connected unit must raise no box about model or firmware.
    for (const QString& box : boxes())
        EXPECT_FALSE(box.contains(QStringLiteral("model"), Qt::CaseInsensitive) || box.contains(QStringLiteral("firmware"), Qt::CaseInsensitive))
            << qPrintable(box);
    EXPECT_EQ(unit.windowTitle(), path + QStringLiteral(" - Stelmarin Configuration"));
    QString withoutEnd = saved;
    // The window's report text equals the file without its final CRLF.
    withoutEnd.chop(2);
    EXPECT_EQ(unit.reportText(), withoutEnd);
    const QString again = dir.filePath(QStringLiteral("again.txt"));
    dialogPaths = QStringList{again};
    ASSERT_TRUE(unit.fileSave(true));
    // Saving again from the connected window must reproduce the file byte for byte.
    EXPECT_EQ(readBytes(again), readBytes(path));

    // Send: the overwrite question only, then the nine records.
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    // Answers the Yes/No overwrite question with Yes.
    MsgBoxScript::setHandler(yesToQuestions);
    unit.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(unit));
    // Exactly one box is raised during the send.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("The configuration data being sent will overwrite ALL data currently stored in "
                                                  "the Stelmarin.\r\nProceed sending the data?")});
    const QStringList h = heads();
    // Two query commands followed by nine records: at least 11 heads.
    ASSERT_GE(h.size(), 11);
    EXPECT_EQ((QStringList{h.at(0), h.at(1)}), (QStringList{QStringLiteral("QDDV"), QStringLiteral("QDDP")}));
    QString letters;
    // The first letter of each command after the two queries must spell the records' send order.
    for (const QString& command : h.mid(2))
        letters += command.left(1);
    EXPECT_EQ(letters, QStringLiteral("CDEFGHJWU"));
    const QList<QByteArray> frames = sim.unit().receivedFrames();
    // Each received frame must pass its checksum check.
    for (const QByteArray& f : frames)
        EXPECT_TRUE(verifyCommCs(QString::fromLatin1(f), false)) << f.constData();
    // The 'D' record goes out as ":01C", the record, a check field, and a carriage return.
    EXPECT_TRUE(frames.contains(QByteArray(":01CD,12,1,145,0,2,81,0,3,81,0,4,81,0,5,81,0,6,81,0,7,81,0,8,81,0,9,81,0,10,81,0,11,81,"
                                           "0,12,976,0,4778,\r")));
    EXPECT_TRUE(frames.contains(QByteArray(":01CU,Acceptance run,1767,\r")));
    // Every record stored by the unit equals the expected text; this also covers winding 3, which
    // no editor in the run writes.
    const QMap<QChar, QString> stored = sim.unit().records();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(stored.value(it.key()), it.value()) << qPrintable(QString(it.key()));
    EXPECT_EQ(unit.progress().message(), QStringLiteral("Send Configuration Data procedures successfully completed."));

    // The expended-life reset, then the retrieve reads back what was sent.
    sim.unit().clearLog();
    // The transformer window is opened on the connected window for the expended-life reset.
    unit.mnuAdv[3]->trigger();
    frmTransformer* transformer = unit.transformerWindow();
    ASSERT_NE(transformer, nullptr);
    // The reset's OK/Cancel confirmation is answered OK.
    MsgBoxScript::setHandler([](const MsgBoxRequest& r) {
        return (r.flags & MsgBoxFlags::ButtonsMask) == MsgBoxFlags::OkCancel ? int(MsgBoxResult::Ok) : r.defaultAnswer;
    });
    transformer->butILA->click();
    ASSERT_TRUE(waitIdle(unit));
    ASSERT_FALSE(sim.unit().receivedFrames().isEmpty());
    // The first frame after the reset must be this 'T' command.
    EXPECT_EQ(sim.unit().receivedFrames().first(), QByteArray(":01CT,16,1,1,683,\r"));
    // Only pages 1 to 4 of the report read back after the reset are compared with the saved file,
    // ignoring the DATE lines.
    EXPECT_EQ(firstPages(unit.reportText()), firstPages(saved));
}

} // namespace
