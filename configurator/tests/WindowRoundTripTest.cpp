// Every window opened and closed without a change writes nothing: records from the simulated
// unit and from a file go back to the unit with Send, and into a file with Save As, exactly as
// they came, hidden windings and values the model does not use included. One edit in one
// window changes its own field and nothing else. Both editions; more record cases are rows of
// the table below.
#include "configurator/editors/ItemEditorWindow.h"
#include "configurator/editors/clsAlarms.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/clsRtx.h"
#include "configurator/editors/frmAlmPyrx.h"
#include "configurator/editors/frmPyrx.h"
#include "configurator/editors/frmRelay.h"
#include "configurator/editors/frmRtx.h"
#include "configurator/sections/frmSetup.h"
#include "configurator/sections/frmSystem.h"
#include "configurator/sections/frmTransformer.h"
#include "configurator/tests/EditorTestSupport.h"

#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/progress/frmBgraph.h"
#include "configurator/SequencerCommands.h"

#include <algorithm>
#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTimeEdit>

#include <string_view>

using namespace editors;
using namespace std::string_view_literals;

namespace {

// A change to one field (1: after the letter) of one record the unit holds.
struct FieldEdit
{
    char letter;
    int field;
    std::string_view value;   // a NUL in it too ("700\0"sv)
};

QString textOf(const FieldEdit& e)
{
    return QString::fromLatin1(e.value.data(), qsizetype(e.value.size()));
}

// One record case: the unit (and the file saved from it) with these fields changed.
struct RoundTripCase
{
    const char* name;
    bool older;    // KRVCFG0201 and its firmware
    bool module;   // the auxiliary module fitted
    QList<FieldEdit> edits;
    // The items below with entries and codes their editors hide (kHiddenItemEntries).
    bool hiddenItemEntries = false;
    // The retrieve names values kept outside their ranges (in one box).
    bool keptNamed = false;
};

// Alarm k's group of C starts at field 2 + (k - 1) x 7 (its number), its word follows; relay
// k's group of D at 2 + (k - 1) x 3; output k's group of E at 2 + (k - 1) x 6.
// Alarm 1: Winding 1 Current with the sensor-failure bit, which a current hides, operating
// relay 6, which is switched off and so not offered (1 + 6 x 2 + 1024 + 5 x 2048).
// Alarm 2: Sensor Failure with a setpoint, a hysteresis and the setback bit, which it hides,
// operating relay 1, whose fan stage a relay on a sensor failure may not drive
// (1 + 1 x 2 + 512 + 22 x 2048).
// Alarm 3: None with no trigger and relay 5, which it does not operate then
// (1 + 5 x 2 + 21 x 2048).
// Relay 1: ONAF, the only one, with sequencing, which its editor cannot offer
// (1 + 16 + 32 + 2 x 64). Relay 2: a sensor effect no alarm uses (1 + 2 + 16 + 15 x 64).
// Relay 6: switched off (16 + 15 x 64). Output 1: None with loop currents and readings of
// its own.
const QList<FieldEdit> kHiddenItemEntries = {
    {'C', 3, "11277"}, {'C', 4, "50"},   {'C', 5, "7"},     {'C', 10, "45571"}, {'C', 11, "1500"},
    {'C', 12, "30"},   {'C', 17, "43019"}, {'C', 19, "12"}, {'C', 20, "34"},    {'D', 3, "177"},
    {'D', 6, "979"},   {'D', 18, "976"}, {'E', 4, "3000"}, {'E', 5, "19000"}, {'E', 6, "-100"},   {'E', 7, "1500"},
};
// Edition 2.02 also: alarm 4 on winding 1's loss of life, which no option of the alarm
// editor stands for (1 + 23 x 2048).
const QList<FieldEdit> kHiddenItemEntries202 = kHiddenItemEntries + QList<FieldEdit>{{'C', 24, "47105"}};

// Fields in another form than their numbers' plain one, as a hand or a faulty unit writes them,
// and records longer than their layouts (field 0: the fields added after the record's last):
// alarm 1's and relay 1's numbers, alarm 1's set point and hysteresis, relay 1's word, output
// 1's zero scale, the fluid capacity (which an edit below changes), winding 1's number, the step
// size, channel 1's full scale, the setback start month with a byte above 127 after it, a
// source flag; T with two fields after its layout, G with an empty one.
const QList<FieldEdit> kFieldTexts = {
    {'C', 2, " 1"},    {'C', 4, "700.0"},  {'C', 5, "+10"},      {'D', 2, "01"},   {'D', 3, "977 "},
    {'E', 4, "4000x"}, {'F', 2, "5365.4"}, {'F', 5, "1.0"},      {'G', 2, "-40.0"}, {'H', 4, " 3000"},
    {'J', 3, "1\xB0"}, {'W', 3, "1.0"},    {'T', 0, "7,x,"},     {'G', 0, ","},   {'C', 6, "\t0"},
};

// Winding 2's group of F starts at field 21 (its number), winding 3's at field 37.
const RoundTripCase kCases[] = {
    {"Defaults202", false, false, {}},
    {"Defaults201", true, false, {}},
    {"Module202", false, true, {}},
    // A unit without the module: windings 2 and 3 are hidden, and hold values of their own.
    {"HiddenWindings202", false, false,
     {{'F', 22, "800"}, {'F', 23, "2000"}, {'F', 24, "50"}, {'F', 25, "230"}, {'F', 26, "1500"}, {'F', 38, "400"},
      {'F', 39, "1200"}, {'F', 40, "10"}}},
    {"HiddenWindings201", true, false,
     {{'F', 22, "800"}, {'F', 23, "2000"}, {'F', 24, "50"}, {'F', 25, "230"}, {'F', 26, "1500"}}},
    {"HiddenItemEntries202", false, false, kHiddenItemEntries202, true},
    {"HiddenItemEntries201", true, false, kHiddenItemEntries, true},
    {"HiddenItemEntriesModule202", false, true, kHiddenItemEntries202, true},
    // Values outside their ranges that no window can change: they are named at the retrieve
    // and go back as they came, holding nothing. An RTD table numbered 9 (K, which no
    // configuration Send writes), a source enabled flag of 5 (W: the windows work the enabled
    // flags out and show none of them) and channel 1's pickup delay of -3 while it measures
    // winding 1's current (H, a channel the module editor does not list); module channel 2
    // installed as 5 (V, which no Send writes).
    {"UnchangeableKept202", false, true, {{'K', 2, "9"}, {'W', 3, "5"}, {'H', 8, "-3"}, {'V', 7, "5"}}, false, true},
    {"UnchangeableKept201", true, false, {{'K', 2, "9"}, {'W', 3, "5"}}, false, true},
    {"FieldTexts202", false, false, kFieldTexts, false, true},
    {"FieldTexts201", true, false, kFieldTexts, false, true},
};

// A record with one edit: its field replaced, or (field 0) fields added after its last.
QString withEdit(const QString& record, const FieldEdit& e)
{
    if (e.field == 0)
        return record + textOf(e);
    QStringList fields = record.split(QLatin1Char(','));
    EXPECT_LT(e.field, fields.size() - 1) << e.letter << e.field;
    if (e.field < fields.size() - 1)
        fields[e.field] = textOf(e);
    return fields.join(QLatin1Char(','));
}

// The "CFG = " lines of a configuration file, in order.
QStringList cfgLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot open ") + path};
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("CFG = "))
            lines << QString::fromLatin1(line.trimmed());
    }
    return lines;
}

// The unit of one record case, the windows of its edition, and the user's ways through them.
class RoundTripBase : public EditorTest
{
protected:
    explicit RoundTripBase(const RoundTripCase& records)
        : m_records(records)
    {
        if (m_records.older)
            edition = ConfiguratorEdition::edition201();
    }

    SimIdentity identity() const
    {
        SimIdentity id;
        id.aux = m_records.module;
        id.firmware = m_records.older ? 20201 : 20202;
        id.revision = m_records.older ? 5 : 2;
        return id;
    }
    QString protocol() const { return m_records.older ? QStringLiteral("1.0") : QStringLiteral("1.1"); }
    QString modelName() const { return m_records.module ? QStringLiteral("KP with PYRX") : QStringLiteral("KP"); }

    // The unit with the case's fields, read at start-up; keptNamed: the retrieve names the
    // values kept outside their ranges, in one box.
    frmSDI& connected(bool keptNamed = false)
    {
        startSim(identity());
        for (const FieldEdit& e : m_records.edits)
            EXPECT_TRUE(sim.unit().setRecord(withEdit(sim.unit().record(QLatin1Char(e.letter)), e)));
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, modelName(), identity().firmware,
                                                 identity().revision, m_records.module, protocol())));
        EXPECT_TRUE(waitIdle(w));
        EXPECT_EQ(boxes().size(), keptNamed ? 1 : 0) << qPrintable(boxes().join(QLatin1Char('|')));
        MsgBoxScript::clearRecords();
        return w;
    }

    frmSDI& filesOnlyWindow()
    {
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(sdi::filesOnlySettings(QStringLiteral("U"), 4, modelName(), identity().firmware,
                                                       m_records.module, protocol(), identity().revision)));
        return w;
    }

    QString saveAs(frmSDI& w, const QString& name)
    {
        const QString path = dir.filePath(name);
        dialogPaths = QStringList{path};
        EXPECT_TRUE(w.fileSave(true));
        return path;
    }

    // An item editor: every item of its list shown in turn, then OK (Done) when it is offered,
    // else the way out.
    static void throughEditor(ItemEditorWindow* editor)
    {
        ASSERT_NE(editor, nullptr);
        if (editor->lstItems) {
            for (int row = 0; row < editor->lstItems->count(); ++row)
                editor->lstItems->setCurrentRow(row);
        }
        (editor->butOk->isEnabled() ? editor->butOk : editor->butCancel)->click();
    }

    // A section window closed with OK, or with its way out while OK is not offered.
    template <typename Window>
    static void throughSection(Window* window)
    {
        ASSERT_NE(window, nullptr);
        (window->butOk->isEnabled() ? window->butOk : window->butCancel)->click();
        if (window->isVisible())
            window->butCancel->click();
    }

    // Every section window and every item editor the menus offer, opened and closed.
    void throughEveryWindow(frmSDI& w)
    {
        const auto offered = [&w](int n) { return w.mnuAdv[n]->isVisible() && w.mnuAdv[n]->isEnabled(); };
        if (offered(0)) {
            w.mnuAdv[0]->trigger();
            throughSection(w.setupWindow());
        }
        if (offered(2)) {
            w.mnuAdv[2]->trigger();
            throughSection(w.systemWindow());
        }
        if (offered(3)) {
            w.mnuAdv[3]->trigger();
            throughSection(w.transformerWindow());
        }
        const auto editorOf = [](auto* wrapper) -> ItemEditorWindow* { return wrapper ? wrapper->window() : nullptr; };
        const std::pair<int, std::function<ItemEditorWindow*()>> editors[] = {
            {1, [&] { return editorOf(w.ctlRelays()); }},
            {5, [&] { return editorOf(w.ctlAlarms()); }},
            {6, [&] { return editorOf(w.ctlPyrx()); }},
            {7, [&] { return editorOf(w.ctlRtx()); }},
        };
        for (const auto& [menu, editor] : editors) {
            if (offered(menu)) {
                w.mnuAdv[menu]->trigger();
                throughEditor(editor());
            }
        }
        EXPECT_FALSE(w.frmSetupActive || w.frmSystemActive || w.frmTransformerActive);
        EXPECT_FALSE(w.alarmEditorOpen || w.pyrxEditorOpen || w.relayEditorOpen || w.rtxEditorOpen);
    }

    // The transformer window, one edit, OK; the window stays open while winding 1's required
    // values are missing.
    template <typename Edit>
    static void sectionEdit(frmSDI& w, Edit edit)
    {
        w.mnuAdv[3]->trigger();
        frmTransformer* t = w.transformerWindow();
        ASSERT_NE(t, nullptr);
        edit(t);
        t->butOk->click();
        if (w.frmTransformerActive)
            t->butCancel->click();
    }

    // An item editor from its menu entry, item `item` chosen in its list, one edit, OK; an
    // editor it opens then (the relay of an alarm) is left with its way out.
    template <typename Edit>
    static void itemEdit(frmSDI& w, int menu, int item, Edit edit)
    {
        w.mnuAdv[size_t(menu)]->trigger();
        ItemEditorWindow* e = menu == 1 ? static_cast<ItemEditorWindow*>(w.ctlRelays()->window())
                                        : static_cast<ItemEditorWindow*>(w.ctlAlarms()->window());
        ASSERT_NE(e, nullptr);
        int row = 0;
        while (row < e->lstItems->count() && e->itemNr != item)
            e->lstItems->setCurrentRow(++row);
        ASSERT_EQ(e->itemNr, item);
        edit(e);
        ASSERT_TRUE(e->butOk->isEnabled());
        e->butOk->click();
        if (w.ctlRelays())
            w.ctlRelays()->window()->butCancel->click();
        EXPECT_FALSE(w.alarmEditorOpen || w.relayEditorOpen);
    }

    // Send, every question answered Yes; the records the unit holds afterwards.
    QMap<QChar, QString> send(frmSDI& w)
    {
        MsgBoxScript::setHandler(sdi::yesToEverything);
        w.mnuComm[1]->trigger();
        EXPECT_TRUE(waitIdle(w));
        return sim.unit().records();
    }

    const RoundTripCase m_records;
};

class WindowRoundTrip : public RoundTripBase, public testing::WithParamInterface<RoundTripCase>
{
protected:
    WindowRoundTrip()
        : RoundTripBase(GetParam())
    {
    }
};

TEST_P(WindowRoundTrip, FromTheUnitEveryRecordGoesBackAsItCame)
{
    frmSDI& w = connected(GetParam().keptNamed);
    const QMap<QChar, QString> served = sim.unit().records();
    const QStringList savedBefore = cfgLines(saveAs(w, QStringLiteral("before.txt")));
    const CfgRecord before = w.context().globalCfg;

    throughEveryWindow(w);
    EXPECT_TRUE(w.context().globalCfg == before);
    EXPECT_EQ(cfgLines(saveAs(w, QStringLiteral("after.txt"))), savedBefore);

    sim.unit().clearLog();
    const QMap<QChar, QString> unit = send(w);
    const QString sent = sdi::lettersSent(sim.unit());
    EXPECT_FALSE(sent.isEmpty());
    for (const QChar c : sent)
        EXPECT_EQ(unit.value(c).toStdString(), served.value(c).toStdString()) << "record " << char(c.unicode());
}

TEST_P(WindowRoundTrip, FromAFileEveryRecordIsSavedAsItCame)
{
    const QString path = saveAs(connected(GetParam().keptNamed), QStringLiteral("unit.txt"));
    const QStringList opened = cfgLines(path);
    ASSERT_FALSE(opened.isEmpty());

    frmSDI& f = filesOnlyWindow();
    ASSERT_TRUE(f.openFile(path));
    const CfgRecord before = f.context().globalCfg;
    throughEveryWindow(f);
    EXPECT_TRUE(f.context().globalCfg == before);
    EXPECT_EQ(cfgLines(saveAs(f, QStringLiteral("again.txt"))), opened);
}

// One edit in one window, applied with OK and sent: its own field changes, and every other
// field of every record the unit holds stays as it came.
TEST_P(WindowRoundTrip, OneEditChangesOnlyItsOwnField)
{
    struct Edit
    {
        const char* name;
        void (*edit)(frmSDI&);
        char letter;
        int field;
        const char* written;
        bool hiddenItemEntries;   // only where the case plants them
    };
    const Edit edits[] = {
        {"fluid capacity", [](frmSDI& w) { sectionEdit(w, [](frmTransformer* t) { enter(t->vcFcap, QStringLiteral("6000")); }); },
         'F', 2, "6000", false},
        {"core and coil weight",
         [](frmSDI& w) { sectionEdit(w, [](frmTransformer* t) { enter(t->vcCrwgt, QStringLiteral("40.00")); }); }, 'F', 3, "4000",
         false},
        // Relay 3's equipment: "Change" to "Alarm" (1 + 16 + 1 x 64); relay check stays ticked.
        {"relay equipment",
         [](frmSDI& w) {
             itemEdit(w, 1, 3, [](ItemEditorWindow* e) { static_cast<frmRelay*>(e)->optCneqp[RelayAlarm]->click(); });
         },
         'D', 9, "81", false},
        // Alarm 1's pickup delay; the sensor-failure bit its current source hides and the relay
        // the list cannot offer stay.
        {"alarm pickup",
         [](frmSDI& w) {
             itemEdit(w, 5, 1, [](ItemEditorWindow* e) { enter(static_cast<frmAlmPyrx*>(e)->vcPickup, QStringLiteral("30")); });
         },
         'C', 6, "30", true},
        // Alarm 2's drop-out delay; the setpoint, hysteresis and setback of its sensor-failure
        // source stay.
        {"alarm dropout",
         [](frmSDI& w) {
             itemEdit(w, 5, 2, [](ItemEditorWindow* e) { enter(static_cast<frmAlmPyrx*>(e)->vcDropout, QStringLiteral("40")); });
         },
         'C', 14, "40", true},
        // Relay 1's relay check off (1 + 32 + 2 x 64): its sequencing stays.
        {"relay check",
         [](frmSDI& w) {
             itemEdit(w, 1, 1, [](ItemEditorWindow* e) { static_cast<frmRelay*>(e)->cbCheck->click(); });
         },
         'D', 3, "161", true},
    };
    frmSDI& w = connected(GetParam().keptNamed);
    for (const Edit& e : edits) {
        if (e.hiddenItemEntries && !GetParam().hiddenItemEntries)
            continue;
        SCOPED_TRACE(e.name);
        // What the unit holds now, the edits sent before this one included.
        const QMap<QChar, QString> served = sim.unit().records();
        e.edit(w);
        sim.unit().clearLog();
        const QMap<QChar, QString> unit = send(w);
        EXPECT_FALSE(sdi::lettersSent(sim.unit()).isEmpty());
        for (const QChar c : sdi::lettersSent(sim.unit())) {
            QStringList expected = served.value(c).split(QLatin1Char(','));
            if (c == QLatin1Char(e.letter))
                expected[e.field] = QLatin1String(e.written);
            EXPECT_EQ(unit.value(c).toStdString(), expected.join(QLatin1Char(',')).toStdString())
                << "record " << char(c.unicode());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Records, WindowRoundTrip, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// ---- A kept value changed by the user in the window that shows it ----

// The user's hand: a click at the control's centre, then keys.
void typeInto(QAbstractSpinBox* picker, const QString& text)
{
    sdi::clickAtCentre(picker);
    // From the first section on, whichever the click put the cursor in.
    if (auto* dates = qobject_cast<QDateTimeEdit*>(picker))
        dates->setSelectedSection(dates->sectionAt(0));
    QTest::keyClicks(picker, text);
    QTest::keyClick(picker, Qt::Key_Return);
}

void typeInto(ctrVar* vc, const QString& text)
{
    sdi::clickAtCentre(vc->Txt_Ctr());
    enter(vc, text);
}

// An entry marked kept (its mark: the text as it came), then the value it shows typed again.
void retypeShown(ctrVar* vc, const QString& mark)
{
    EXPECT_EQ(vc->toolTip(), mark);
    typeInto(vc, shown(vc));
}

// A click on the list opens its rows; a click on the row chooses it.
void chooseRow(QComboBox* list, const QString& text)
{
    const int row = list->findText(text);
    ASSERT_GE(row, 0) << qPrintable(text);
    // The open list takes no click for a double click's time, which a loaded machine may
    // stretch: a click it did not take (the list still open, or another row current) is made
    // again, as a user would. The row already shown is chosen all the same: the list closes.
    for (int attempt = 0;
         attempt == 0 || (attempt < 5 && (list->currentIndex() != row || list->view()->isVisible())); ++attempt) {
        if (!list->view()->isVisible())
            sdi::clickAtCentre(list);
        EXPECT_TRUE(list->view()->isVisible());
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QAbstractItemView* rows = list->view();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(list->model()->index(row, 0)).center());
    }
    EXPECT_EQ(list->currentIndex(), row);
}

// A click on a list row's check box.
void clickCheck(QListWidget* list, int source)
{
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->data(Qt::UserRole).toInt() != source)
            continue;
        list->scrollToItem(item);
        const QRect r = list->visualItemRect(item);
        const int box = list->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 3 + box / 2, r.center().y()));
        return;
    }
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << QString::number(list->item(row)->data(Qt::UserRole).toInt()) + QLatin1Char('=') + list->item(row)->text();
    ADD_FAILURE() << "no row for source " << source << ": " << qPrintable(rows.join(QLatin1Char('|')));
}

// A section window from its menu entry, the choice, OK; still open (values still to be
// given), its way out.
template <typename Window, typename Choice>
void inSection(frmSDI& w, int menu, Window* (frmSDI::*window)() const, Choice choice)
{
    w.mnuAdv[size_t(menu)]->trigger();
    Window* section = (w.*window)();
    ASSERT_NE(section, nullptr);
    choice(section);
    section->butOk->click();
    if (section->isVisible())
        section->butCancel->click();
}

// An item editor from its menu entry (5 alarms, 6 module channels, 7 outputs) with item n, the choice, OK; a relay editor it opens then
// is left with its way out.
template <typename Editor, typename Choice>
void inEditor(frmSDI& w, int menu, int n, Choice choice)
{
    w.mnuAdv[size_t(menu)]->trigger();
    ItemEditorWindow* editor = menu == 6   ? static_cast<ItemEditorWindow*>(w.ctlPyrx()->window())
                               : menu == 7 ? static_cast<ItemEditorWindow*>(w.ctlRtx()->window())
                                           : static_cast<ItemEditorWindow*>(w.ctlAlarms()->window());
    ASSERT_NE(editor, nullptr);
    int row = 0;
    while (row < editor->lstItems->count() && editor->itemNr != n)
        editor->lstItems->setCurrentRow(++row);
    ASSERT_EQ(editor->itemNr, n) << "menu " << menu;
    choice(static_cast<Editor*>(editor));
    ASSERT_TRUE(editor->butOk->isEnabled());
    editor->butOk->click();
    if (w.ctlRelays())
        w.ctlRelays()->window()->butCancel->click();
}

struct KeptChoiceCase
{
    const char* name;
    RoundTripCase records;   // the unit, with the kept value planted
    // The user's choice in the window that shows the value: the value it shows in the kept
    // value's place, or another.
    void (*choose)(frmSDI& w);
    QList<FieldEdit> sent;   // what the Send then changes, and nothing else
};

const KeptChoiceCase kKeptChoices[] = {
    // A fluid capacity of 499 US gallons, below the entry's 500.
    {"FluidCapacityTo500", {"", false, false, {{'F', 2, "499"}}, false, true},
     [](frmSDI& w) { inSection(w, 3, &frmSDI::transformerWindow, [](frmTransformer* t) { typeInto(t->vcFcap, QStringLiteral("500")); }); },
     {{'F', 2, "500"}}},
    {"FluidCapacityTo6000", {"", false, false, {{'F', 2, "499"}}, false, true},
     [](frmSDI& w) { inSection(w, 3, &frmSDI::transformerWindow, [](frmTransformer* t) { typeInto(t->vcFcap, QStringLiteral("6000")); }); },
     {{'F', 2, "6000"}}},
    // Alarm 1 on Winding 1 Temp operating relay 13, which no unit has (1 + 13 x 2 + 1 x 2048):
    // "None" and relay 1.
    {"OperateRelayToNone", {"", false, false, {{'C', 3, "2075"}}, false, true},
     [](frmSDI& w) {
         inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("None")); });
     },
     {{'C', 3, "2049"}}},
    {"OperateRelayToRelay1", {"", false, false, {{'C', 3, "2075"}}, false, true},
     [](frmSDI& w) {
         inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("Relay 1")); });
     },
     {{'C', 3, "2051"}}},
    // Alarm 1 on Winding 1 Temp (1 + 1 x 2048), its set point 70.0 degrees with a NUL after it, which the Send cannot carry: the
    // entry shows 70.0 marked kept; typed again, or another value typed, replaces it.
    {"SetpointWithNulTo70", {"", false, false, {{'C', 3, "2049"}, {'C', 4, "700\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) {
             EXPECT_EQ(e->vcSetpoint->toolTip(), QStringLiteral("kept: \"700<0>\""));
             typeInto(e->vcSetpoint, QStringLiteral("70.0"));
         });
     },
     {{'C', 4, "700"}}},
    {"SetpointWithNulTo95201", {"", true, false, {{'C', 3, "2049"}, {'C', 4, "700\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { typeInto(e->vcSetpoint, QStringLiteral("95.5")); });
     },
     {{'C', 4, "955"}}},
    // 300.0 degrees with a NUL, past the entry's limits: shown as it came until a value is typed.
    {"SetpointPastItsLimitsWithNulTo95", {"", false, false, {{'C', 3, "2049"}, {'C', 4, "3000\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { typeInto(e->vcSetpoint, QStringLiteral("95.5")); });
     },
     {{'C', 4, "955"}}},
    // A fluid capacity of 5000 US gallons with a NUL after it: typed again, it goes plain.
    {"FluidCapacityWithNulTo5000", {"", false, false, {{'F', 2, "5000\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 3, &frmSDI::transformerWindow, [](frmTransformer* t) {
             EXPECT_EQ(t->vcFcap->toolTip(), QStringLiteral("kept: \"5000<0>\""));
             typeInto(t->vcFcap, QStringLiteral("5000"));
         });
     },
     {{'F', 2, "5000"}}},
    // A setback temperature with a NUL after it: the value the entry shows, typed again.
    {"SetbackTemperatureWithNulRetyped", {"", false, false, {{'J', 1, "50\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow,
                   [](frmSystem* s) { retypeShown(s->vcSetback[0], QStringLiteral("kept: \"50<0>\"")); });
     },
     {{'J', 1, "50"}}},
    // Module channel 2's pickup delay with a NUL after it: the value the entry shows, typed again.
    {"PyrxPickupWithNulRetyped", {"", false, true, {{'H', 17, "5\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmPyrx>(w, 6, 2, [](frmPyrx* e) { retypeShown(e->vcPickup, QStringLiteral("kept: \"5<0>\"")); });
     },
     {{'H', 17, "5"}}},
    // Output 1 on Top Oil Temp, its full reference reading with a NUL after it: typed again.
    {"OutputFullReadingWithNulRetyped", {"", false, false, {{'E', 3, "1"}, {'E', 7, "1000\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmRtx>(w, 7, 1, [](frmRtx* e) { retypeShown(e->vcRead[1], QStringLiteral("kept: \"1000<0>\"")); });
     },
     {{'E', 7, "1000"}}},
    // Output 1 on Top Oil Temp, its zero scale current (4000 uA) with a NUL after it: typed again.
    {"OutputZeroCurrentWithNulRetyped", {"", false, false, {{'E', 3, "1"}, {'E', 4, "4000\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmRtx>(w, 7, 1, [](frmRtx* e) { retypeShown(e->vcUa[0], QStringLiteral("kept: 4000 ") + e->vcUa[0]->Unit()); });
     },
     {{'E', 4, "4000"}}},
    // Winding 1's CT primary current with a NUL after it: typed again in the Transformer window.
    {"CtPrimaryWithNulRetyped", {"", false, false, {{'F', 7, "1000\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 3, &frmSDI::transformerWindow,
                   [](frmTransformer* t) { retypeShown(t->vcCtPrimary[0], QStringLiteral("kept: \"1000<0>\"")); });
     },
     {{'F', 7, "1000"}}},
    // RTD input 1's offset with a NUL after it: typed again in the System window.
    {"RtdOffsetWithNulRetyped", {"", false, false, {{'G', 8, "0\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow,
                   [](frmSystem* s) { retypeShown(s->vcOffSet[0], QStringLiteral("kept: \"0<0>\"")); });
     },
     {{'G', 8, "0"}}},
    // A title code with a NUL after it: channel 1 titled by function 1 (the list's first row),
    // its row chosen, goes plain.
    {"TitleWithNulRowChosen", {"", false, false, {{'G', 7, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) { chooseRow(s->lstTitle[0], s->lstTitle[0]->itemText(0)); });
     },
     {{'G', 7, "1"}}},
    // Another value, OK, then the one that came, OK: the text with its NUL does not come back.
    {"SetpointWithNulTo95Then70", {"", false, false, {{'C', 3, "2049"}, {'C', 4, "700\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { typeInto(e->vcSetpoint, QStringLiteral("95.5")); });
         inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) {
             EXPECT_TRUE(e->vcSetpoint->toolTip().isEmpty());
             typeInto(e->vcSetpoint, QStringLiteral("70.0"));
         });
     },
     {{'C', 4, "700"}}},
    // A setback starting in month 13, shown as 01/01 00:00.
    {"SetbackStartTo0101", {"", false, false, {{'J', 3, "13"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) { typeInto(s->dtpSetbackDate[0], QStringLiteral("01/01")); });
     },
     {{'J', 3, "1"}}},
    {"SetbackStartTo0302", {"", false, false, {{'J', 3, "13"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) { typeInto(s->dtpSetbackDate[0], QStringLiteral("03/02")); });
     },
     {{'J', 3, "3"}, {'J', 4, "2"}}},
    // The Daily window on, starting on 02/30, shown as 01/01 00:00.
    {"DailyStartTo0101", {"", false, false, {{'J', 9, "1"}, {'J', 10, "2"}, {'J', 11, "30"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) { typeInto(s->dtpAltimDate[0], QStringLiteral("01/01")); });
     },
     {{'J', 10, "1"}, {'J', 11, "1"}}},
    // The Daily window enabled as 2: one click ticks the box (1), a second clears it.
    {"DailyEnabledTicked", {"", false, false, {{'J', 9, "2"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) {
             EXPECT_EQ(s->cbAltim->checkState(), Qt::PartiallyChecked);
             EXPECT_EQ(s->cbAltim->toolTip(), QStringLiteral("kept: 2"));
             sdi::clickAtCentre(s->cbAltim);
         });
     },
     {{'J', 9, "1"}}},
    {"DailyEnabledCleared", {"", false, false, {{'J', 9, "2"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) {
             sdi::clickAtCentre(s->cbAltim);
             sdi::clickAtCentre(s->cbAltim);
         });
     },
     {{'J', 9, "0"}}},
    // As it was found: unticked, OK, the window again, ticked, OK: 1, the 2 is gone.
    {"DailyEnabledOffThenOn", {"", false, false, {{'J', 9, "2"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) {
             sdi::clickAtCentre(s->cbAltim);
             sdi::clickAtCentre(s->cbAltim);
             EXPECT_EQ(s->cbAltim->checkState(), Qt::Unchecked);
         });
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) {
             EXPECT_EQ(s->cbAltim->checkState(), Qt::Unchecked);
             sdi::clickAtCentre(s->cbAltim);
         });
     },
     {{'J', 9, "1"}}},
    // Source 0 displayed as 5 (W: two counts, 26 enabled flags, then the displayed flags), a row
    // of the display list.
    {"DisplayedTicked", {"", false, false, {{'W', 29, "5"}}, false, true},
     [](frmSDI& w) { inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) { clickCheck(s->lstDisplay, 0); }); },
     {{'W', 29, "1"}}},
    {"DisplayedCleared", {"", false, false, {{'W', 29, "5"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) {
             clickCheck(s->lstDisplay, 0);
             clickCheck(s->lstDisplay, 0);
         });
     },
     {{'W', 29, "0"}}},
    {"DisplayedOffThenOn", {"", false, false, {{'W', 29, "5"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) {
             clickCheck(s->lstDisplay, 0);
             clickCheck(s->lstDisplay, 0);
         });
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) { clickCheck(s->lstDisplay, 0); });
     },
     {{'W', 29, "1"}}},
    // Channel 1 measuring function 40, which no unit has: its title list chooses no row until
    // the user chooses its first.
    {"TitleToFirstRow", {"", false, false, {{'G', 7, "40"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) { chooseRow(s->lstTitle[0], s->lstTitle[0]->itemText(0)); });
     },
     {{'G', 7, "1"}}},
    // Channel 1's function 99999, which its field cannot hold: the list shows no row in place of
    // its first.
    {"TitleKeptNumberToFirstRow", {"", false, false, {{'G', 7, "99999"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) {
             EXPECT_EQ(s->lstTitle[0]->placeholderText(), QStringLiteral("kept: 99999"));
             chooseRow(s->lstTitle[0], s->lstTitle[0]->itemText(0));
         });
     },
     {{'G', 7, "1"}}},
    // KRVCFG0201: 23 enabled flags; a display row a source.
    {"DisplayedTicked201", {"", true, false, {{'W', 26, "5"}}, false, true},
     [](frmSDI& w) { inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) { sdi::clickAtCentre(s->cbDsp[0]); }); },
     {{'W', 26, "1"}}},
    {"DisplayedCleared201", {"", true, false, {{'W', 26, "5"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) {
             sdi::clickAtCentre(s->cbDsp[0]);
             sdi::clickAtCentre(s->cbDsp[0]);
         });
     },
     {{'W', 26, "0"}}},
    // KRVCFG0201: a Daily window of a whole day (1440 minutes), which the picker shows as 00:00
    // (a length it holds, named by no check).
    {"DailyLengthTo0000", {"", true, false, {{'J', 10, "1440"}}},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) { typeInto(s->dtpAltimDaily[1], QStringLiteral("00:00")); });
     },
     {{'J', 10, "0"}}},
    {"DailyLengthTo0130", {"", true, false, {{'J', 10, "1440"}}},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) { typeInto(s->dtpAltimDaily[1], QStringLiteral("01:30")); });
     },
     {{'J', 10, "90"}}},
    // Numbers the unit gave that their fields cannot hold: each field shows its placeholder (00:00,
    // 0) marked, and typing the placeholder itself replaces the kept number as typing another
    // value does. Edition 2.02: a setback starting at minute of day 1440; the Daily schedule on,
    // stopping at minute 1440; output 1 on Top Oil Temp with a zero scale current of 100000 uA
    // (its group of E starts at field 2).
    {"SetbackStartTimeTo0000", {"", false, false, {{'J', 5, "1440"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) {
             EXPECT_EQ(s->dtpSetbackTime[0]->toolTip(), QStringLiteral("kept: 01/01 24:00"));
             typeInto(s->dtpSetbackTime[0], QStringLiteral("00:00"));
         });
     },
     {{'J', 5, "0"}}},
    // A setback starting in month 99999, which its field cannot hold: 01/01 shown, marked with the
    // month as it came.
    {"SetbackStartMonthTo0101", {"", false, false, {{'J', 3, "99999"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) {
             EXPECT_EQ(s->dtpSetbackDate[0]->toolTip(), QStringLiteral("kept: 99999/01 00:00"));
             typeInto(s->dtpSetbackDate[0], QStringLiteral("01/01"));
         });
     },
     {{'J', 3, "1"}}},
    {"SetbackStartTimeTo0130", {"", false, false, {{'J', 5, "1440"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) { typeInto(s->dtpSetbackTime[0], QStringLiteral("01:30")); });
     },
     {{'J', 5, "90"}}},
    {"ScheduleStopTimeTo0000", {"", false, false, {{'J', 9, "1"}, {'J', 15, "1440"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) { typeInto(s->dtpAltimTime[1], QStringLiteral("00:00")); });
     },
     {{'J', 15, "0"}}},
    {"OutputZeroTo0", {"", false, false, {{'E', 3, "1"}, {'E', 4, "100000"}}, false, true},
     [](frmSDI& w) {
         inEditor<frmRtx>(w, 7, 1, [](frmRtx* e) {
             EXPECT_EQ(e->vcUa[0]->toolTip(), QStringLiteral("kept: 100000 ") + e->vcUa[0]->Unit());
             EXPECT_EQ(e->vcUa[0]->Txt_Ctr()->text(), QStringLiteral("0"));
             typeInto(e->vcUa[0], QStringLiteral("0"));
         });
     },
     {{'E', 4, "0"}}},
    // KRVCFG0201: the setback's stop at minute 1500; the Daily window starting at minute 1440 and
    // of 1500 minutes; the Calendar window stopping at minute 1440 (its group of J starts at 11);
// output 1 on Top Oil Temp with a zero scale current of 100000 uA.
    {"SetbackStopTimeTo0000201", {"", true, false, {{'J', 8, "1500"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) { typeInto(s->dtpSetbackTime[1], QStringLiteral("00:00")); });
     },
     {{'J', 8, "0"}}},
    {"DailyStartTo0000201", {"", true, false, {{'J', 9, "1440"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) {
             EXPECT_EQ(s->dtpAltimDaily[0]->toolTip(), QStringLiteral("kept: 24:00"));
             typeInto(s->dtpAltimDaily[0], QStringLiteral("00:00"));
         });
     },
     {{'J', 9, "0"}}},
    {"DailyLengthBeyondADayTo0000201", {"", true, false, {{'J', 10, "1500"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) { typeInto(s->dtpAltimDaily[1], QStringLiteral("00:00")); });
     },
     {{'J', 10, "0"}}},
    {"CalendarStopTimeTo0000201", {"", true, false, {{'J', 16, "1440"}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) { typeInto(s->dtpAltimTime[1], QStringLiteral("00:00")); });
     },
     {{'J', 16, "0"}}},
    {"OutputZeroTo0201", {"", true, false, {{'E', 3, "1"}, {'E', 4, "100000"}}, false, true},
     [](frmSDI& w) { inEditor<frmRtx>(w, 7, 1, [](frmRtx* e) { typeInto(e->vcUa[0], QStringLiteral("0")); }); },
     {{'E', 4, "0"}}},
    // Channel 2 on 300 V AC with a high threshold of 14999.9 V: the threshold the user gives.
    {"PyrxHighThreshold", {"", false, true, {{'H', 15, "149999"}}, false, true},
     [](frmSDI& w) {
         inEditor<frmPyrx>(w, 6, 2, [](frmPyrx* e) { typeInto(e->vcHithr, QStringLiteral("200.0")); });
     },
     {{'H', 15, "2000"}}},
    // Channel 2 on V AC with a full scale no range has (123.4 V): a range chosen gives its full
    // scale and the thresholds it sets.
    {"PyrxFullScaleTo150", {"", false, true, {{'H', 13, "1234"}, {'H', 15, "149999"}}, false, true},
     [](frmSDI& w) {
         inEditor<frmPyrx>(w, 6, 2, [](frmPyrx* e) { sdi::clickAtCentre(e->optRange[8]); });
     },
     {{'H', 13, "1500"}, {'H', 14, "75"}, {'H', 15, "900"}, {'H', 16, "450"}}},
};

// Codes and flags with a NUL after them, shown by lists, boxes and buttons: the choice of the row,
// button or box state the control shows should replace the text. Alarm 1 on Winding 1 Temp
// operating no relay (1 + 1 x 2048): "None" chosen again. Relay 1's word (977): its equipment
// button clicked again. Source 0 displayed (W's first displayed flag), the Daily window's enabled
// flag: the box cleared and ticked again.
const KeptChoiceCase kNulCodeChoices[] = {
    {"AlarmWordWithNulNoneChosen", {"", false, false, {{'C', 3, "2049\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) {
             EXPECT_EQ(e->lstOprat->toolTip(), QStringLiteral("kept: \"2049<0>\""));
             chooseRow(e->lstOprat, QStringLiteral("None"));
         });
     },
     {{'C', 3, "2049"}}},
    {"RelayWordWithNulEquipmentClicked", {"", false, false, {{'D', 3, "977\0"sv}}, false, true},
     [](frmSDI& w) {
         w.mnuAdv[1]->trigger();
         auto* e = static_cast<frmRelay*>(w.ctlRelays()->window());
         ASSERT_NE(e, nullptr);
         ASSERT_EQ(e->itemNr, 1);
         QAbstractButton* checked = nullptr;
         for (QRadioButton* b : e->optCneqp)
             if (b && b->isChecked())
                 checked = b;
         ASSERT_NE(checked, nullptr);
         EXPECT_EQ(checked->toolTip(), QStringLiteral("kept: \"977<0>\""));
         QTest::mouseClick(checked, Qt::LeftButton, {}, QPoint(7, checked->height() / 2));
         if (e->butOk->isEnabled())
             e->butOk->click();
         else
             e->butCancel->click();
     },
     {{'D', 3, "977"}}},
    {"DisplayedWithNulOffThenOn", {"", false, false, {{'W', 29, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) {
             const QList<QListWidgetItem*> rows = s->lstDisplay->findItems(QStringLiteral("*"), Qt::MatchWildcard);
             const auto row0 = std::find_if(rows.begin(), rows.end(),
                                            [](const QListWidgetItem* item) { return item->data(Qt::UserRole).toInt() == 0; });
             ASSERT_NE(row0, rows.end());
             EXPECT_EQ((*row0)->toolTip(), QStringLiteral("kept: \"1<0>\""));
             EXPECT_EQ((*row0)->checkState(), Qt::Checked);
             clickCheck(s->lstDisplay, 0);
             clickCheck(s->lstDisplay, 0);
         });
     },
     {{'W', 29, "1"}}},
    {"DailyEnabledWithNulOffThenOn", {"", false, false, {{'J', 9, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) {
             EXPECT_EQ(s->cbAltim->toolTip(), QStringLiteral("kept: \"1<0>\""));
             EXPECT_EQ(s->cbAltim->checkState(), Qt::Checked);
             sdi::clickAtCentre(s->cbAltim);
             sdi::clickAtCentre(s->cbAltim);
         });
     },
     {{'J', 9, "1"}}},
    // KRVCFG0201's display boxes, a box a source: source 0's box cleared and ticked again.
    {"DisplayedWithNulOffThenOn201", {"", true, false, {{'W', 26, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) {
             EXPECT_EQ(s->cbDsp[0]->toolTip(), QStringLiteral("kept: \"1<0>\""));
             EXPECT_EQ(s->cbDsp[0]->checkState(), Qt::Checked);
             sdi::clickAtCentre(s->cbDsp[0]);
             sdi::clickAtCentre(s->cbDsp[0]);
         });
     },
     {{'W', 26, "1"}}},
    // Alarm 1's word in the Setup window: its enable box cleared and ticked again.
    {"AlarmWordWithNulEnableBoxOffThenOn", {"", false, false, {{'C', 3, "2049\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) {
             EXPECT_EQ(s->cbAlarm[0]->toolTip(), QStringLiteral("kept: \"2049<0>\""));
             sdi::clickAtCentre(s->cbAlarm[0]);
             sdi::clickAtCentre(s->cbAlarm[0]);
         });
     },
     {{'C', 3, "2049"}}},
    // Module channel 2's word (enabled, on its first range, operating no relay): "None" chosen
    // again in the channel editor.
    {"PyrxWordWithNulNoneChosen", {"", false, true, {{'H', 12, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmPyrx>(w, 6, 2, [](frmPyrx* e) {
             EXPECT_EQ(e->lstOprat->toolTip(), QStringLiteral("kept: \"1<0>\""));
             chooseRow(e->lstOprat, QStringLiteral("None"));
         });
     },
     {{'H', 12, "1"}}},
    // Output 1's word (on Top Oil Temp): its source option clicked again.
    {"OutputWordWithNulSourceClicked", {"", false, false, {{'E', 3, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmRtx>(w, 7, 1, [](frmRtx* e) {
             QRadioButton* source = e->optSource[0];
             ASSERT_TRUE(source->isChecked());
             EXPECT_EQ(source->toolTip(), QStringLiteral("kept: \"1<0>\""));
             QTest::mouseClick(source, Qt::LeftButton, {}, QPoint(7, source->height() / 2));
         });
     },
     {{'E', 3, "1"}}},
    // F's word (Mineral fluid, Cylindrical windings): the fluid option chosen clicked again.
    {"TransformerWordWithNulFluidClicked", {"", false, false, {{'F', 1, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 3, &frmSDI::transformerWindow, [](frmTransformer* t) {
             ASSERT_TRUE(t->optFtype[1]->isChecked());
             EXPECT_EQ(t->optFtype[1]->toolTip(), QStringLiteral("kept: \"1<0>\""));
             QTest::mouseClick(t->optFtype[1], Qt::LeftButton, {}, QPoint(7, t->optFtype[1]->height() / 2));
         });
     },
     {{'F', 1, "1"}}},
};

class KeptChoiceRoundTrip : public RoundTripBase, public testing::WithParamInterface<KeptChoiceCase>
{
protected:
    KeptChoiceRoundTrip()
        : RoundTripBase(GetParam().records)
    {
    }
    void choiceReplacesTheKeptValue();
    void everyWindowClosedKeepsIt();
};

// The kept value holds the Send until the user chooses, in the window that shows it; then the
// Send goes, with the user's choice and nothing else changed.
TEST_P(KeptChoiceRoundTrip, TheUsersChoiceReplacesTheKeptValue)
{
    choiceReplacesTheKeptValue();
}

void KeptChoiceRoundTrip::choiceReplacesTheKeptValue()
{
    frmSDI& w = connected(GetParam().records.keptNamed);
    const QMap<QChar, QString> served = sim.unit().records();
    GetParam().choose(w);
    sim.unit().clearLog();
    const QMap<QChar, QString> unit = send(w);
    const QString sent = sdi::lettersSent(sim.unit());
    EXPECT_FALSE(sent.isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    for (const QChar c : sent) {
        QStringList expected = served.value(c).split(QLatin1Char(','));
        for (const FieldEdit& e : GetParam().sent) {
            if (c == QLatin1Char(e.letter))
                expected[e.field] = textOf(e);
        }
        EXPECT_EQ(unit.value(c).toStdString(), expected.join(QLatin1Char(',')).toStdString()) << "record " << char(c.unicode());
    }
}

// With no choice made, every window opened and closed over the kept value leaves it: the
// configuration and its file are as they came.
TEST_P(KeptChoiceRoundTrip, EveryWindowClosedWithoutAChoiceKeepsIt)
{
    everyWindowClosedKeepsIt();
}

void KeptChoiceRoundTrip::everyWindowClosedKeepsIt()
{
    frmSDI& w = connected(GetParam().records.keptNamed);
    const CfgRecord before = w.context().globalCfg;
    const QStringList saved = cfgLines(saveAs(w, QStringLiteral("before.txt")));
    throughEveryWindow(w);
    EXPECT_TRUE(w.context().globalCfg == before);
    EXPECT_EQ(cfgLines(saveAs(w, QStringLiteral("after.txt"))), saved);
}

INSTANTIATE_TEST_SUITE_P(Choices, KeptChoiceRoundTrip, testing::ValuesIn(kKeptChoices),
                         [](const testing::TestParamInfo<KeptChoiceCase>& info) { return std::string(info.param.name); });

// A "displayed" flag of 5 for a source the setup window does not offer (RTD input 2 on a KP,
// W field 3 + enabled count + 9): no window changes it, so it goes back as it came. The user's
// one change in the setup window (Top Oil Temp's display row cleared) sends that field alone.
const KeptChoiceCase kUnofferedDisplayed[] = {
    {"Edition202", {"", false, false, {{'W', 3 + 26 + SrcChannel2, "5"}}, false, true},
     [](frmSDI& w) { inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) { clickCheck(s->lstDisplay, SrcChannel1); }); },
     {{'W', 3 + 26 + SrcChannel1, "0"}}},
    {"Edition201", {"", true, false, {{'W', 3 + 23 + SrcChannel2, "5"}}, false, true},
     [](frmSDI& w) { inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) { sdi::clickAtCentre(s->cbDsp[SrcChannel1]); }); },
     {{'W', 3 + 23 + SrcChannel1, "0"}}},
};

class UnofferedDisplayedFlag : public KeptChoiceRoundTrip
{
};

TEST_P(UnofferedDisplayedFlag, AnEditInTheSetupWindowLeavesItAsItCame)
{
    choiceReplacesTheKeptValue();
}

INSTANTIATE_TEST_SUITE_P(Setup, UnofferedDisplayedFlag, testing::ValuesIn(kUnofferedDisplayed),
                         [](const testing::TestParamInfo<KeptChoiceCase>& info) { return std::string(info.param.name); });

class NulCodeChoiceRoundTrip : public KeptChoiceRoundTrip
{
};

// The user's choice of the value the control shows lets the text go: the Send writes the number.
TEST_P(NulCodeChoiceRoundTrip, TheUsersChoiceOfTheShownValueReplacesIt)
{
    choiceReplacesTheKeptValue();
}

TEST_P(NulCodeChoiceRoundTrip, EveryWindowClosedWithoutAChoiceKeepsIt)
{
    everyWindowClosedKeepsIt();
}

INSTANTIATE_TEST_SUITE_P(NulCodes, NulCodeChoiceRoundTrip, testing::ValuesIn(kNulCodeChoices),
                         [](const testing::TestParamInfo<KeptChoiceCase>& info) { return std::string(info.param.name); });

// Three texts with a NUL in fields of one window each: alarm 1's word (the Setup window's alarm
// box, the alarm editor), source 0's displayed flag (the Setup window's display list), the
// Daily window's enabled flag (the System window). A choice lets go only the text of its own
// field.
class NulCodeNeighbours : public RoundTripBase
{
protected:
    NulCodeNeighbours()
        : RoundTripBase({"", false, false, {{'C', 3, "2049\0"sv}, {'W', 29, "1\0"sv}, {'J', 9, "1\0"sv}}, false, true})
    {
    }
    QString keptLetters(frmSDI& w) const
    {
        QString letters;
        for (const CfgKeptNumber& k : w.context().globalCfg.asCame.numbers)
            letters += k.letter;
        std::sort(letters.begin(), letters.end());
        return letters;
    }
};

TEST_F(NulCodeNeighbours, AChoiceLetsGoOnlyTheTextOfItsOwnField)
{
    frmSDI& w = connected(true);
    ASSERT_EQ(keptLetters(w), QStringLiteral("CJW"));
    // The alarm's operate relay chosen again: its word goes.
    inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("None")); });
    EXPECT_EQ(keptLetters(w), QStringLiteral("JW"));
    // Another box of the System window cleared and ticked again: the Daily flag stays.
    inSection(w, 2, &frmSDI::systemWindow, [](frmSystem* s) {
        EXPECT_EQ(s->cbAltim->toolTip(), QStringLiteral("kept: \"1<0>\""));
        sdi::clickAtCentre(s->cbDst);
        sdi::clickAtCentre(s->cbDst);
    });
    EXPECT_EQ(keptLetters(w), QStringLiteral("JW"));
    // The display row: the displayed flag goes.
    inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) {
        clickCheck(s->lstDisplay, 0);
        clickCheck(s->lstDisplay, 0);
    });
    EXPECT_EQ(keptLetters(w), QStringLiteral("J"));
}

// ---- A configuration with parts kept as it came ----

// Parts of a record no field holds: stray bits of G (bit 9), of alarm 1 (bit 19), of relay 1
// (bit 12), of output 1 (bit 7) and of F (bit 7); source flags of 5 and 2; edition 2.02's
// Daily enabled flag of 2. W's displayed flags follow its enabled ones.
const QList<FieldEdit> kKeptParts = {{'G', 1, "569"}, {'C', 3, "567297"}, {'D', 3, "5073"},
                                     {'E', 3, "171"}, {'F', 1, "193"},     {'W', 3, "5"}};
// Items numbered outside their tables: alarm 7 (its number at 2 + 6 x 7), relay 10 (at
// 2 + 9 x 3), winding 2 (at 21), winding 1 (at 5).
const RoundTripCase kKeptCases[] = {
    {"KeptParts202", false, false, kKeptParts + QList<FieldEdit>{{'W', 3 + 26, "2"}, {'J', 9, "2"}}},
    {"KeptParts201", true, false, kKeptParts + QList<FieldEdit>{{'W', 3 + 23, "2"}}},
    {"AlarmOutsideTable202", false, false, {{'C', 44, "37"}}},
    {"AlarmOutsideTable201", true, false, {{'C', 44, "37"}}},
    {"RelayOutsideTable202", false, false, {{'D', 29, "99"}}},
    {"RelayOutsideTable201", true, false, {{'D', 29, "99"}}},
    {"Winding2OutsideTable202", false, false, {{'F', 21, "99"}}},
    {"Winding1OutsideTable201", true, false, {{'F', 5, "99"}}},
    {"Winding1OutsideTable202", false, false, {{'F', 5, "99"}}},
    // Two items of one number, none of the number they left: alarm 7 numbered 6, relay 10
    // numbered 9.
    {"AlarmNumberTwice202", false, false, {{'C', 44, "6"}}},
    {"AlarmNumberTwice201", true, false, {{'C', 44, "6"}}},
    {"RelayNumberTwice202", false, false, {{'D', 29, "9"}}},
    {"WindingNumberTwice202", false, false, {{'F', 21, "1"}}},
    // Module channel 1's last field, which no window shows, of 7.
    {"PyrxReservedField202", false, true, {{'H', 10, "7"}}},
    {"FieldTexts202", false, false, kFieldTexts},
    {"FieldTexts201", true, false, kFieldTexts},
    // Codes and flags with a NUL (alarm 1's word, the Daily flag, source 0's displayed flag) and
    // relay 1's word with bit 31 as the negative Long of its bits.
    {"NulCodesNegativeWord202", false, false, {{'C', 3, "2049\0"sv}, {'J', 9, "1\0"sv}, {'W', 29, "1\0"sv}, {'D', 3, "-2147482671"}}},
    {"NulCodesNegativeWord201", true, false, {{'C', 3, "2049\0"sv}, {'W', 26, "1\0"sv}, {'D', 3, "-2147482671"}}},
};

// The record of a "CFG = " line, its integrity sum taken off.
QString cfgRecordOf(const QString& line)
{
    QStringList fields = line.mid(6).split(QLatin1Char(','));
    fields.removeLast();
    fields.removeLast();
    return fields.join(QLatin1Char(',')) + QLatin1Char(',');
}

class KeptPartsRoundTrip : public WindowRoundTrip
{
protected:
    void plant(const QList<FieldEdit>& edits)
    {
        for (const FieldEdit& e : edits)
            ASSERT_TRUE(sim.unit().setRecord(withEdit(sim.unit().record(QLatin1Char(e.letter)), e)));
    }

    // A window that read the unit at start-up; the boxes naming what it holds dismissed.
    frmSDI& loaded()
    {
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, modelName(), identity().firmware,
                                                 identity().revision, GetParam().module, protocol())));
        EXPECT_TRUE(waitIdle(w));
        w.context().commLink.minTimeoutMs = sdi::kPatientReplyMs;
        return w;
    }

    static void resetDefaults(frmSDI& w)
    {
        MsgBoxScript::push(MsgBoxResult::Yes);
        w.mnuFile[0]->trigger();
    }

    // Send; the letters sent and the records the unit then holds of them.
    QMap<QChar, QString> sent(frmSDI& w)
    {
        sim.unit().clearLog();
        const QMap<QChar, QString> unit = send(w);
        QMap<QChar, QString> records;
        for (const QChar c : sdi::lettersSent(sim.unit()))
            records.insert(c, unit.value(c));
        return records;
    }
};

// File > Reset Defaults after a configuration with kept parts, read from the unit or opened
// from a file: the defaults go to the unit and into a file byte for byte as a fresh
// configuration's, nothing of the replaced one with them.
TEST_P(KeptPartsRoundTrip, ResetDefaultsKeepsNothingOfTheConfigurationItReplaces)
{
    if (QByteArray(GetParam().name).startsWith("Winding") || QByteArray(GetParam().name).startsWith("Relay"))
        GTEST_SKIP() << "the kept parts' and one item's case show it";
    startSim(identity());
    frmSDI& fresh = loaded();
    resetDefaults(fresh);
    const QStringList savedDefaults = cfgLines(saveAs(fresh, QStringLiteral("defaults.txt")));
    const QMap<QChar, QString> defaults = sent(fresh);
    ASSERT_FALSE(defaults.isEmpty());
    ASSERT_TRUE(defaults.contains(QLatin1Char('G')) && defaults.contains(QLatin1Char('C')));

    plant(GetParam().edits);
    frmSDI& w = loaded();
    EXPECT_NE(cfgLines(saveAs(w, QStringLiteral("kept.txt"))), savedDefaults);
    resetDefaults(w);
    EXPECT_EQ(cfgLines(saveAs(w, QStringLiteral("reset.txt"))), savedDefaults);
    EXPECT_EQ(sent(w), defaults);

    ASSERT_TRUE(w.openFile(dir.filePath(QStringLiteral("kept.txt"))));
    EXPECT_NE(cfgLines(saveAs(w, QStringLiteral("opened.txt"))), savedDefaults);
    resetDefaults(w);
    EXPECT_EQ(cfgLines(saveAs(w, QStringLiteral("reset-file.txt"))), savedDefaults);
    EXPECT_EQ(sent(w), defaults);
}

// Read from the unit and from the file saved of it, every line goes back as it came: an item
// numbered outside its table stays where it came, no slot it left is filled, the count is not
// raised, and only the item's number is named.
TEST_P(KeptPartsRoundTrip, ItemsOutsideTheirTablesGoBackAsTheyCame)
{
    startSim(identity());
    plant(GetParam().edits);
    const QMap<QChar, QString> served = sim.unit().records();
    frmSDI& w = loaded();
    const QStringList saved = cfgLines(saveAs(w, QStringLiteral("unit.txt")));
    for (const QString& line : saved) {
        const QChar letter = line.at(6);
        if (QStringLiteral("CDEFGHJW").contains(letter))
            EXPECT_EQ(cfgRecordOf(line).toStdString(), served.value(letter).toStdString());
    }
    if (QByteArray(GetParam().name).contains("OutsideTable") || QByteArray(GetParam().name).contains("NumberTwice")) {
        const QString named = boxes().join(QLatin1Char('|'));
        EXPECT_TRUE(named.contains(QStringLiteral(" number: ") + textOf(GetParam().edits.first())))
            << qPrintable(named);
        EXPECT_FALSE(named.contains(QStringLiteral("maximum current"))) << "no fault the unit never held";
        EXPECT_FALSE(named.contains(QStringLiteral("setpoint"))) << qPrintable(named);
    }

    frmSDI& f = filesOnlyWindow();
    ASSERT_TRUE(f.openFile(dir.filePath(QStringLiteral("unit.txt"))));
    EXPECT_EQ(cfgLines(saveAs(f, QStringLiteral("again.txt"))), saved);
}

// Communication > Set Model after a configuration with kept parts read from the unit, then
// File > Save As at once, while the window still counts down the unit's reboot, then Send: the
// file holds the new model's configuration and nothing of the replaced one, and so does what
// the Send writes.
TEST_P(KeptPartsRoundTrip, SetModelKeepsNothingOfTheConfigurationItReplaces)
{
    if (QByteArray(GetParam().name) != "KeptParts202")
        GTEST_SKIP() << "KRVCFG0202's kept parts show it";
    startSim(identity());
    plant(GetParam().edits);
    // A factory-level user, who is offered Set Model.
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("F"), 4, modelName(), identity().firmware,
                                             identity().revision, GetParam().module, protocol())));
    ASSERT_TRUE(waitIdle(w));
    w.context().commLink.minTimeoutMs = sdi::kPatientReplyMs;
    const QStringList kept = cfgLines(saveAs(w, QStringLiteral("kept.txt")));
    MsgBoxScript::clearRecords();
    sim.unit().clearLog();

    // File > Save As as soon as the unit has taken the model, before the retrieve.
    const QString atOncePath = dir.filePath(QStringLiteral("at-once.txt"));
    bool retrievedBeforeSave = true;
    QObject::connect(&w.progress(), &frmBgraph::countdownStarted, &w, [&](int hold) {
        if (hold != kRebootRetrieveHold || QFile::exists(atOncePath))
            return;
        QTimer::singleShot(0, &w, [&] {
            const QList<QByteArray> frames = sim.unit().receivedFrames();
            retrievedBeforeSave = std::any_of(frames.cbegin(), frames.cend(),
                                              [](const QByteArray& frame) { return frame.contains("QDD"); });
            dialogPaths = QStringList{atOncePath};
            w.mnuFile[3]->trigger();
        });
    });
    ASSERT_TRUE(w.mnuSetModel[ModelNVB]->isEnabled());
    w.mnuSetModel[ModelNVB]->trigger();
    ASSERT_TRUE(waitIdle(w));
    ASSERT_TRUE(QFile::exists(atOncePath));
    EXPECT_FALSE(retrievedBeforeSave) << "the Save As ran while the unit rebooted";
    EXPECT_EQ(sim.unit().serviceCommands(), QStringList{QStringLiteral("T,5,6,0,")});
    EXPECT_EQ(w.context().globalCfg.modelType, ModelNVB);

    // The Send given next: what the unit holds after its reboot, none of the kept parts.
    const QMap<QChar, QString> served = sim.unit().records();
    const QMap<QChar, QString> unit = sent(w);
    ASSERT_FALSE(unit.isEmpty());
    for (auto it = unit.cbegin(); it != unit.cend(); ++it)
        EXPECT_EQ(it.value().toStdString(), served.value(it.key()).toStdString()) << "record " << char(it.key().unicode());

    // The file saved at once: the new model's defaults, as Reset Defaults gives them.
    const QStringList atOnce = cfgLines(atOncePath);
    EXPECT_NE(atOnce, kept);
    resetDefaults(w);
    EXPECT_EQ(atOnce, cfgLines(saveAs(w, QStringLiteral("defaults.txt"))));
    for (const QString& line : atOnce) {
        for (const FieldEdit& e : GetParam().edits) {
            if (line.at(6) == QLatin1Char(e.letter))
                EXPECT_NE(cfgRecordOf(line).split(QLatin1Char(',')).value(e.field), textOf(e))
                    << qPrintable(line);
        }
    }
}

// No window changes an item's number: an item numbered outside its table, or a second item of
// one number, is named at the retrieve and goes back to the unit as it came, holding no Send.
TEST_P(KeptPartsRoundTrip, ItemsOutsideTheirTablesGoToTheUnitAsTheyCame)
{
    if (!QByteArray(GetParam().name).contains("OutsideTable") && !QByteArray(GetParam().name).contains("NumberTwice"))
        GTEST_SKIP() << "an item's number shows it";
    startSim(identity());
    plant(GetParam().edits);
    const QMap<QChar, QString> served = sim.unit().records();
    frmSDI& w = loaded();
    MsgBoxScript::clearRecords();
    const QMap<QChar, QString> unit = sent(w);
    EXPECT_TRUE(unit.contains(QLatin1Char(GetParam().edits.first().letter)))
        << "the Send went: " << qPrintable(boxes().join(QLatin1Char('|')));
    for (auto it = unit.cbegin(); it != unit.cend(); ++it)
        EXPECT_EQ(it.value().toStdString(), served.value(it.key()).toStdString()) << "record " << char(it.key().unicode());
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptPartsRoundTrip, testing::ValuesIn(kKeptCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// Module channel 1, winding 1's current input, with its enabled bit clear in H (2.02: 65536,
// amperes AC; 2.01: 0, as the unit of that firmware holds it) while W enables winding 1's
// current: no one changed it, and the Send and Save As write it as it came.
const RoundTripCase kCurrentInputCases[] = {
    {"CurrentInputWordDisabled202", false, true, {{'H', 3, "65536"}}},
    {"CurrentInputWordDisabled201", true, true, {{'H', 3, "0"}}},
};

class CurrentInputRoundTrip : public KeptPartsRoundTrip
{
};

TEST_P(CurrentInputRoundTrip, ACurrentInputChannelGoesBackAsItCame)
{
    startSim(identity());
    plant(GetParam().edits);
    const QMap<QChar, QString> served = sim.unit().records();
    frmSDI& w = loaded();
    for (const QString& line : cfgLines(saveAs(w, QStringLiteral("unit.txt"))))
        if (line.at(6) == QLatin1Char('H'))
            EXPECT_EQ(cfgRecordOf(line).toStdString(), served.value(QLatin1Char('H')).toStdString()) << "the Save As";
    const QMap<QChar, QString> unit = sent(w);
    ASSERT_TRUE(unit.contains(QLatin1Char('H'))) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(unit.value(QLatin1Char('H')).toStdString(), served.value(QLatin1Char('H')).toStdString()) << "the Send";

    // The file saved of it, opened and sent, and saved again.
    ASSERT_TRUE(w.openFile(dir.filePath(QStringLiteral("unit.txt"))));
    EXPECT_EQ(sent(w).value(QLatin1Char('H')).toStdString(), served.value(QLatin1Char('H')).toStdString())
        << "the Send of the file";
    for (const QString& line : cfgLines(saveAs(w, QStringLiteral("again.txt"))))
        if (line.at(6) == QLatin1Char('H'))
            EXPECT_EQ(cfgRecordOf(line).toStdString(), served.value(QLatin1Char('H')).toStdString()) << "the file";
}

// Module channel 2 of a KP used as winding 2's current input (W enables winding 2), its enabled
// bit clear in H: it goes back clear until the user makes it a general-purpose input in the Setup
// window, by mouse; then the channel goes as the window has it, enabled.
TEST_P(CurrentInputRoundTrip, AChannelTheUserMakesAnInputGoesAsTheWindowHasIt)
{
    if (GetParam().older)
        GTEST_SKIP() << "KRVCFG0202's KP shows it";
    startSim(identity());
    // Channel 2: amperes AC, full scale 1000, enabled bit clear; W: winding 2 (2) and its
    // current (6) enabled, with the winding values (4 and 8) they bring.
    plant({{'H', 12, "65536"}, {'H', 13, "1000"}, {'W', 3 + 2, "1"}, {'W', 3 + 6, "1"}, {'W', 3 + 4, "1"},
           {'W', 3 + 8, "1"}});
    const QString served = sim.unit().record(QLatin1Char('H'));
    frmSDI& w = loaded();
    ASSERT_TRUE(w.context().globalCfg.pyrx[1].currentInput != 0);
    MsgBoxScript::clearRecords();
    EXPECT_EQ(sent(w).value(QLatin1Char('H')).toStdString(), served.toStdString()) << "no edit";

    w.mnuAdv[0]->trigger();
    frmSetup* setup = w.setupWindow();
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(setup->optCurrent[1]->isChecked());
    ASSERT_TRUE(setup->optGpi[1]->isEnabled());
    // On its round box.
    QTest::mouseClick(setup->optGpi[1], Qt::LeftButton, {}, QPoint(7, setup->optGpi[1]->height() / 2));
    ASSERT_TRUE(setup->optGpi[1]->isChecked()) << qPrintable(setup->optGpi[1]->text());
    MsgBoxScript::setHandler(sdi::yesToEverything);
    setup->butOk->click();
    ASSERT_FALSE(w.frmSetupActive);
    ASSERT_TRUE(w.context().globalCfg.pyrx[1].enabled != 0);
    const QStringList h = sent(w).value(QLatin1Char('H')).split(QLatin1Char(','));
    EXPECT_EQ(h.value(11), QStringLiteral("2"));
    EXPECT_EQ(h.value(12).toUInt() & 1u, 1u) << qPrintable(h.join(QLatin1Char(',')));
}

// The same unit: every window opened and closed with no change, then an edit by mouse that
// touches nothing the channel's rule ties to it (the fluid capacity in the Transformer window,
// alarm 5 in the Setup window): H goes back as it came with each Send, from the unit and from
// the file saved of it.
TEST_P(CurrentInputRoundTrip, EveryWindowAndAnEditElsewhereLeaveTheChannelAsItCame)
{
    startSim(identity());
    plant(GetParam().edits);
    const QString h = sim.unit().record(QLatin1Char('H'));
    frmSDI& w = loaded();
    const QString path = saveAs(w, QStringLiteral("unit.txt"));
    const QStringList saved = cfgLines(path);
    MsgBoxScript::clearRecords();

    throughEveryWindow(w);
    QMap<QChar, QString> unit = sent(w);
    ASSERT_TRUE(unit.contains(QLatin1Char('H'))) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(unit.value(QLatin1Char('H')).toStdString(), h.toStdString()) << "every window, no change";

    sectionEdit(w, [](frmTransformer* t) { enter(t->vcFcap, QStringLiteral("6000")); });
    unit = sent(w);
    EXPECT_EQ(unit.value(QLatin1Char('F')).split(QLatin1Char(',')).value(2), QStringLiteral("6000"));
    EXPECT_EQ(unit.value(QLatin1Char('H')).toStdString(), h.toStdString()) << "the fluid capacity";

    w.mnuAdv[0]->trigger();
    frmSetup* setup = w.setupWindow();
    ASSERT_NE(setup, nullptr);
    sdi::clickAtCentre(setup->cbAlarm[4]);
    MsgBoxScript::setHandler(sdi::yesToEverything);
    setup->butOk->click();
    ASSERT_FALSE(w.frmSetupActive);
    unit = sent(w);
    EXPECT_TRUE(unit.contains(QLatin1Char('C')));
    EXPECT_EQ(unit.value(QLatin1Char('H')).toStdString(), h.toStdString()) << "alarm 5";

    frmSDI& f = filesOnlyWindow();
    ASSERT_TRUE(f.openFile(path));
    throughEveryWindow(f);
    EXPECT_EQ(cfgLines(saveAs(f, QStringLiteral("again.txt"))), saved);
}

INSTANTIATE_TEST_SUITE_P(Kept, CurrentInputRoundTrip, testing::ValuesIn(kCurrentInputCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// A unit whose C holds alarms 1 and 2 only and whose D holds relays 1 to 11, read at start-up
// over the program's defaults: the two records are named once, by what came; alarms 3 on and
// relay 12 take nothing of the defaults (no box ticked for them); the Send and a Save As write
// the records as they came, and a file opened of them names them again. An alarm the user
// then ticks in the Setup window goes with the Send after the two that came.
const RoundTripCase kShortRecordCases[] = {
    {"ShortRecords202", false, false, {}},
    {"ShortRecords201", true, false, {}},
};

class ShortRecordRoundTrip : public KeptPartsRoundTrip
{
};

TEST_P(ShortRecordRoundTrip, ARecordOfFewerItemsGoesBackAsItCameAndAnAlarmTickedJoinsIt)
{
    startSim(identity());
    const int alarms = edition.record.alarmCount;
    // The first items of a served record: its letter, the count n, then n items of width fields.
    const auto firstItems = [this](QChar letter, int n, int width) {
        const QStringList fields = sim.unit().record(letter).split(QLatin1Char(','));
        return (QStringList{QString(letter), QString::number(n)} + fields.mid(2, n * width)).join(QLatin1Char(','))
            + QLatin1Char(',');
    };
    const QString c = firstItems(QLatin1Char('C'), 2, 7);
    const QString d = firstItems(QLatin1Char('D'), 11, 3);
    ASSERT_TRUE(sim.unit().setRecord(c));
    ASSERT_TRUE(sim.unit().setRecord(d));
    const QString namedC = QStringLiteral("Record C: 2 alarms of %1").arg(alarms);
    const QString namedD = QStringLiteral("Record D: 11 relays of 12");
    const auto namedOnce = [&] {
        const QString named = boxes().join(QLatin1Char('|'));
        EXPECT_EQ(boxes().size(), 1) << qPrintable(named);
        EXPECT_EQ(named.count(namedC), 1) << qPrintable(named);
        EXPECT_EQ(named.count(namedD), 1) << qPrintable(named);
        MsgBoxScript::clearRecords();
    };

    frmSDI& w = loaded();
    namedOnce();
    for (int k = 2; k < alarms; ++k)
        EXPECT_EQ(w.context().globalCfg.alarms[size_t(k)], AlarmCfg{}) << "alarm " << k + 1;
    const QStringList saved = cfgLines(saveAs(w, QStringLiteral("short.txt")));
    for (const QString& line : saved) {
        if (line.at(6) == QLatin1Char('C'))
            EXPECT_EQ(cfgRecordOf(line).toStdString(), c.toStdString()) << "the Save As";
        if (line.at(6) == QLatin1Char('D'))
            EXPECT_EQ(cfgRecordOf(line).toStdString(), d.toStdString()) << "the Save As";
    }
    const QMap<QChar, QString> unit = sent(w);
    ASSERT_TRUE(unit.contains(QLatin1Char('C'))) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(unit.value(QLatin1Char('C')).toStdString(), c.toStdString()) << "the Send";
    EXPECT_EQ(unit.value(QLatin1Char('D')).toStdString(), d.toStdString()) << "the Send";

    frmSDI& f = filesOnlyWindow();
    MsgBoxScript::clearRecords();
    ASSERT_TRUE(f.openFile(dir.filePath(QStringLiteral("short.txt"))));
    namedOnce();
    EXPECT_EQ(cfgLines(saveAs(f, QStringLiteral("again.txt"))), saved);

    // Alarm 5, which did not come, ticked by mouse in the Setup window.
    w.mnuAdv[0]->trigger();
    frmSetup* setup = w.setupWindow();
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->cbAlarm[1]->isChecked());
    EXPECT_FALSE(setup->cbAlarm[2]->isChecked());
    ASSERT_FALSE(setup->cbAlarm[4]->isChecked());
    sdi::clickAtCentre(setup->cbAlarm[4]);
    ASSERT_TRUE(setup->cbAlarm[4]->isChecked());
    MsgBoxScript::setHandler(sdi::yesToEverything);
    setup->butOk->click();
    ASSERT_FALSE(w.frmSetupActive);
    const QStringList edited = sent(w).value(QLatin1Char('C')).split(QLatin1Char(','));
    ASSERT_EQ(edited.value(1), QStringLiteral("3")) << qPrintable(edited.join(QLatin1Char(',')));
    EXPECT_EQ((edited.mid(0, 16).join(QLatin1Char(',')) + QLatin1Char(',')).mid(4), c.mid(4)) << "the two that came";
    EXPECT_EQ(edited.value(16), QStringLiteral("5"));
    EXPECT_EQ(edited.value(17).toUInt() & 1u, 1u) << "alarm 5 enabled";
}

INSTANTIATE_TEST_SUITE_P(Kept, ShortRecordRoundTrip, testing::ValuesIn(kShortRecordCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// A record of C to H served with only the items numbered in keep, in that order, as a unit
// whose table holds fewer items sends it: its count, those items, then the fields after them.
QString withOnlyItems(const QString& served, char letter, const QList<int>& keep)
{
    const int countAt = letter == 'F' ? 4 : letter == 'G' ? 5 : 1;
    const int width = letter == 'C' ? 7 : letter == 'D' ? 3 : letter == 'E' ? 6 : letter == 'F' ? 16 : letter == 'G' ? 4 : 9;
    const QStringList fields = served.split(QLatin1Char(','));
    const int n = fields.value(countAt).toInt();
    QStringList out = fields.mid(0, countAt);
    out << QString::number(keep.size());
    for (int k : keep)
        out += fields.mid(countAt + 1 + (k - 1) * width, width);
    out += fields.mid(countAt + 1 + n * width);
    return out.join(QLatin1Char(','));
}

// Every record of C to H with fewer items than its table: alarms 1 and 2, relays 1 to 11,
// output 1, winding 1, RTD input 1 and (with the module) channel 1, winding 2 measured.
const RoundTripCase kShortEverywhereCases[] = {
    {"ShortEverywhere202", false, false, {}},
    {"ShortEverywhere201", true, false, {}},
    {"ShortEverywhereModule202", false, true, {}},
};

class ShortEverywhereRoundTrip : public KeptPartsRoundTrip
{
protected:
    void plantShortRecords()
    {
        const std::pair<char, QList<int>> shortOnes[] = {
            {'C', {1, 2}}, {'D', {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {'E', {1}}, {'F', {1}}, {'G', {1}}, {'H', {1}},
        };
        for (const auto& [letter, keep] : shortOnes) {
            if (letter == 'H' && !GetParam().module)
                continue;
            const QString record = withOnlyItems(sim.unit().record(QLatin1Char(letter)), letter, keep);
            ASSERT_TRUE(sim.unit().setRecord(record)) << qPrintable(record);
        }
        // With the module, winding 2 (which F did not hold) measured: W enables it and its value.
        if (GetParam().module)
            plant({{'W', 3 + 2, "1"}, {'W', 3 + 4, "1"}});
    }

    // A section window from its menu entry, closed at once with OK, or its way out while OK is
    // not offered: it closes, with no box.
    template <typename Window>
    void okAtOnce(frmSDI& w, int menu, Window* (frmSDI::*window)() const, bool frmSDI::*active, const char* name)
    {
        SCOPED_TRACE(name);
        if (!w.mnuAdv[size_t(menu)]->isVisible() || !w.mnuAdv[size_t(menu)]->isEnabled())
            return;
        MsgBoxScript::clearRecords();
        w.mnuAdv[size_t(menu)]->trigger();
        Window* shown = (w.*window)();
        ASSERT_NE(shown, nullptr);
        sdi::clickAtCentre(shown->butOk->isEnabled() ? shown->butOk : shown->butCancel);
        EXPECT_FALSE(w.*active) << qPrintable(boxes().join(QLatin1Char('|')));
        EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
        if (w.*active)
            shown->butCancel->click();
    }

    // A window from its menu entry (its last item chosen, for an item editor), closed with
    // Escape, then again with its close box: it closes each time, with no box.
    void escapeAndCloseBox(frmSDI& w, int menu, const std::function<QWidget*()>& window, bool frmSDI::*open,
                           const char* name)
    {
        if (!w.mnuAdv[size_t(menu)]->isVisible() || !w.mnuAdv[size_t(menu)]->isEnabled())
            return;
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(std::string(name) + (escape ? " Escape" : " close box"));
            MsgBoxScript::clearRecords();
            w.mnuAdv[size_t(menu)]->trigger();
            QWidget* shown = window();
            ASSERT_NE(shown, nullptr);
            if (auto* e = qobject_cast<ItemEditorWindow*>(shown); e && e->lstItems)
                e->lstItems->setCurrentRow(e->lstItems->count() - 1);
            if (escape)
                QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, Qt::Key_Escape);
            else
                shown->close();
            EXPECT_FALSE(w.*open) << qPrintable(boxes().join(QLatin1Char('|')));
            EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
            if (w.*open)
                shown->close();
        }
    }

    // An item editor opened once for each item of its list, that item chosen, closed at once
    // with OK, or its way out while OK is not offered: it closes each time, with no box.
    void okOnEveryItem(frmSDI& w, int menu, const std::function<ItemEditorWindow*()>& editor, bool frmSDI::*open,
                       const char* name)
    {
        if (!w.mnuAdv[size_t(menu)]->isVisible() || !w.mnuAdv[size_t(menu)]->isEnabled())
            return;
        for (int row = 0;; ++row) {
            SCOPED_TRACE(std::string(name) + " row " + std::to_string(row));
            MsgBoxScript::clearRecords();
            w.mnuAdv[size_t(menu)]->trigger();
            ItemEditorWindow* e = editor();
            ASSERT_NE(e, nullptr);
            const int rows = e->lstItems ? e->lstItems->count() : 1;
            if (e->lstItems && row < rows)
                e->lstItems->setCurrentRow(row);
            sdi::clickAtCentre(e->butOk->isEnabled() ? e->butOk : e->butCancel);
            EXPECT_FALSE(w.*open) << qPrintable(boxes().join(QLatin1Char('|')));
            EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
            if (w.*open)
                e->butCancel->click();
            // An editor an OK hands on to (an alarm's relay) is left with its way out.
            if (w.relayEditorOpen && open != &frmSDI::relayEditorOpen)
                w.ctlRelays()->window()->butCancel->click();
            if (row + 1 >= rows)
                break;
        }
    }
};

// Over records of fewer items than their tables, read from the unit: every section window and
// every item editor, each item chosen in turn, closes with OK and no change (and with Escape and
// its close box), with no box and nothing written; the Send and Save As give the records as
// they came; Reset Defaults then gives the model's defaults byte for byte, to the unit and into
// a file.
TEST_P(ShortEverywhereRoundTrip, EveryWindowClosesWithNoChangeAndResetDefaultsStartsClean)
{
    startSim(identity());
    frmSDI& fresh = loaded();
    resetDefaults(fresh);
    const QStringList savedDefaults = cfgLines(saveAs(fresh, QStringLiteral("defaults.txt")));
    const QMap<QChar, QString> defaults = sent(fresh);
    ASSERT_TRUE(defaults.contains(QLatin1Char('C')));

    plantShortRecords();
    const QMap<QChar, QString> served = sim.unit().records();
    frmSDI& w = loaded();
    const QStringList savedBefore = cfgLines(saveAs(w, QStringLiteral("short.txt")));
    const CfgRecord before = w.context().globalCfg;

    okAtOnce(w, 0, &frmSDI::setupWindow, &frmSDI::frmSetupActive, "Setup");
    okAtOnce(w, 2, &frmSDI::systemWindow, &frmSDI::frmSystemActive, "System");
    okAtOnce(w, 3, &frmSDI::transformerWindow, &frmSDI::frmTransformerActive, "Transformer");
    const auto editorOf = [](auto* wrapper) -> ItemEditorWindow* { return wrapper ? wrapper->window() : nullptr; };
    okOnEveryItem(w, 1, [&] { return editorOf(w.ctlRelays()); }, &frmSDI::relayEditorOpen, "Relays");
    okOnEveryItem(w, 5, [&] { return editorOf(w.ctlAlarms()); }, &frmSDI::alarmEditorOpen, "Alarms");
    okOnEveryItem(w, 6, [&] { return editorOf(w.ctlPyrx()); }, &frmSDI::pyrxEditorOpen, "PYRX");
    okOnEveryItem(w, 7, [&] { return editorOf(w.ctlRtx()); }, &frmSDI::rtxEditorOpen, "Retransmit");
    escapeAndCloseBox(w, 0, [&] { return w.setupWindow(); }, &frmSDI::frmSetupActive, "Setup");
    escapeAndCloseBox(w, 2, [&] { return w.systemWindow(); }, &frmSDI::frmSystemActive, "System");
    escapeAndCloseBox(w, 3, [&] { return w.transformerWindow(); }, &frmSDI::frmTransformerActive, "Transformer");
    escapeAndCloseBox(w, 1, [&] { return editorOf(w.ctlRelays()); }, &frmSDI::relayEditorOpen, "Relays");
    escapeAndCloseBox(w, 5, [&] { return editorOf(w.ctlAlarms()); }, &frmSDI::alarmEditorOpen, "Alarms");
    escapeAndCloseBox(w, 6, [&] { return editorOf(w.ctlPyrx()); }, &frmSDI::pyrxEditorOpen, "PYRX");
    escapeAndCloseBox(w, 7, [&] { return editorOf(w.ctlRtx()); }, &frmSDI::rtxEditorOpen, "Retransmit");

    EXPECT_TRUE(w.context().globalCfg == before);
    EXPECT_EQ(cfgLines(saveAs(w, QStringLiteral("after.txt"))), savedBefore);
    const QMap<QChar, QString> unit = sent(w);
    ASSERT_TRUE(unit.contains(QLatin1Char('C'))) << qPrintable(boxes().join(QLatin1Char('|')));
    for (auto it = unit.cbegin(); it != unit.cend(); ++it)
        EXPECT_EQ(it.value().toStdString(), served.value(it.key()).toStdString()) << "record " << char(it.key().unicode());

    resetDefaults(w);
    EXPECT_EQ(cfgLines(saveAs(w, QStringLiteral("reset.txt"))), savedDefaults);
    EXPECT_EQ(sent(w), defaults);
}

// Over the same records, one edit by mouse in a slot that did not come, in the window that
// shows it, then OK, Save As and Send: the item joins its record's line after the items that
// came, which go as they came, and no other record changes.
TEST_P(ShortEverywhereRoundTrip, AnEditInASlotThatDidNotComeJoinsItsLine)
{
    struct SlotEdit
    {
        const char* name;
        char letter;
        int slot;
        bool module;   // only with the module
        // The Send goes; else the slot's other values, cleared, hold it (named) until set.
        bool sendable;
        std::function<bool(frmSDI&)> edit;   // false: the window does not show the slot
    };
    // The Setup window, one control clicked on its box, OK.
    const auto inSetup = [](const std::function<QWidget*(frmSetup*)>& control) {
        return [control](frmSDI& w) {
            w.mnuAdv[0]->trigger();
            frmSetup* setup = w.setupWindow();
            EXPECT_NE(setup, nullptr);
            if (!setup)
                return false;
            QWidget* c = control(setup);
            const bool offered = c->isVisible() && c->isEnabled();
            if (offered)
                QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(7, c->height() / 2));
            MsgBoxScript::setHandler(sdi::yesToEverything);
            setup->butOk->click();
            if (w.frmSetupActive)
                setup->butCancel->click();
            return offered;
        };
    };
    const SlotEdit edits[] = {
        {"relay 12 ticked", 'D', 12, false, true, inSetup([](frmSetup* s) { return s->cbRelay[11]; })},
        {"winding 2 maximum current", 'F', 2, true, false,
         [](frmSDI& w) {
             w.mnuAdv[3]->trigger();
             frmTransformer* t = w.transformerWindow();
             EXPECT_NE(t, nullptr);
             if (!t)
                 return false;
             const bool offered = t->vcImax[1]->isVisible() && t->vcImax[1]->isEnabled();
             if (offered) {
                 QTest::mouseClick(t->vcImax[1]->Txt_Ctr(), Qt::LeftButton);
                 enter(t->vcImax[1], QStringLiteral("900"));
             }
             MsgBoxScript::setHandler(sdi::yesToEverything);
             t->butOk->click();
             if (w.frmTransformerActive)
                 t->butCancel->click();
             return offered;
         }},
    };
    startSim(identity());
    plantShortRecords();
    frmSDI& w = loaded();
    for (const SlotEdit& e : edits) {
        if (e.module && !GetParam().module)
            continue;
        SCOPED_TRACE(e.name);
        const QMap<QChar, QString> served = sim.unit().records();
        MsgBoxScript::clearRecords();
        if (!e.edit(w)) {
            ADD_FAILURE() << "the window does not offer it";
            continue;
        }
        const QStringList before = served.value(QLatin1Char(e.letter)).split(QLatin1Char(','));
        const int countAt = e.letter == 'F' ? 4 : e.letter == 'G' ? 5 : 1;
        const int width = e.letter == 'D' ? 3 : e.letter == 'E' ? 6 : e.letter == 'F' ? 16 : 9;
        const int came = before.value(countAt).toInt();
        const auto joined = [&](const QString& record, const char* where) {
            const QStringList after = record.split(QLatin1Char(','));
            EXPECT_EQ(after.value(countAt).toInt(), came + 1) << where << ": " << qPrintable(record);
            EXPECT_EQ(after.mid(countAt + 1, came * width), before.mid(countAt + 1, came * width)) << where;
            EXPECT_EQ(after.value(countAt + 1 + came * width), QString::number(e.slot)) << where << ": " << qPrintable(record);
        };
        QString savedLine;
        for (const QString& line : cfgLines(saveAs(w, QStringLiteral("edited.txt"))))
            if (line.at(6) == QLatin1Char(e.letter))
                savedLine = cfgRecordOf(line);
        joined(savedLine, "the Save As");
        if (!e.sendable)
            continue;
        const QMap<QChar, QString> unit = sent(w);
        ASSERT_TRUE(unit.contains(QLatin1Char(e.letter))) << qPrintable(boxes().join(QLatin1Char('|')));
        joined(unit.value(QLatin1Char(e.letter)), "the Send");
        for (auto it = unit.cbegin(); it != unit.cend(); ++it) {
            if (it.key() != QLatin1Char(e.letter))
                EXPECT_EQ(it.value().toStdString(), served.value(it.key()).toStdString()) << "record " << char(it.key().unicode());
        }
    }
}

// Over the same records, alarm 1 (which came) changed by mouse in its editor: its set point
// typed as the entry shows it changes nothing on the wire; another set point changes that field
// alone, and C keeps its shape (its two alarms).
TEST_P(ShortEverywhereRoundTrip, AnEditToTheValueShownAndToAnotherChangesOnlyItsField)
{
    startSim(identity());
    plantShortRecords();
    // Alarm 1 on Winding 1 Temp (1 + 1 x 2048), whose set point the editor offers.
    plant({{'C', 3, "2049"}});
    const QMap<QChar, QString> served = sim.unit().records();
    frmSDI& w = loaded();
    inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { typeInto(e->vcSetpoint, shown(e->vcSetpoint)); });
    QMap<QChar, QString> unit = sent(w);
    for (auto it = unit.cbegin(); it != unit.cend(); ++it)
        EXPECT_EQ(it.value().toStdString(), served.value(it.key()).toStdString()) << "record " << char(it.key().unicode());

    inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { typeInto(e->vcSetpoint, QStringLiteral("95.5")); });
    unit = sent(w);
    ASSERT_TRUE(unit.contains(QLatin1Char('C'))) << qPrintable(boxes().join(QLatin1Char('|')));
    for (auto it = unit.cbegin(); it != unit.cend(); ++it) {
        QStringList expected = served.value(it.key()).split(QLatin1Char(','));
        if (it.key() == QLatin1Char('C'))
            expected[4] = QStringLiteral("955");
        EXPECT_EQ(it.value().toStdString(), expected.join(QLatin1Char(',')).toStdString())
            << "record " << char(it.key().unicode());
    }
}

// With the module, winding 2 measured but not held by F (its values cleared): the fluid capacity
// changed in the Transformer window and OK: the window judges only what the user changed, so it
// closes, and F goes with that field alone, still of its one winding.
TEST_P(ShortEverywhereRoundTrip, TheTransformerWindowJudgesOnlyTheUsersChange)
{
    if (!GetParam().module)
        GTEST_SKIP() << "the module's case measures winding 2";
    startSim(identity());
    plantShortRecords();
    // Winding 1's required values defined: its maximum current, ONAN rating and gradient.
    plant({{'F', 6, "1000"}, {'F', 9, "5000"}, {'F', 10, "200"}});
    const QMap<QChar, QString> served = sim.unit().records();
    frmSDI& w = loaded();
    MsgBoxScript::clearRecords();
    w.mnuAdv[3]->trigger();
    frmTransformer* t = w.transformerWindow();
    ASSERT_NE(t, nullptr);
    typeInto(t->vcFcap, QStringLiteral("6000"));
    MsgBoxScript::setHandler(sdi::yesToEverything);
    sdi::clickAtCentre(t->butOk);
    EXPECT_FALSE(w.frmTransformerActive) << qPrintable(boxes().join(QLatin1Char('|')));
    if (w.frmTransformerActive)
        t->butCancel->click();
    const QMap<QChar, QString> unit = sent(w);
    ASSERT_TRUE(unit.contains(QLatin1Char('F'))) << qPrintable(boxes().join(QLatin1Char('|')));
    QStringList expected = served.value(QLatin1Char('F')).split(QLatin1Char(','));
    expected[2] = QStringLiteral("6000");
    EXPECT_EQ(unit.value(QLatin1Char('F')).toStdString(), expected.join(QLatin1Char(',')).toStdString());
}

// C and D of no item at all ("C,0,"): named, written back as they came by Save As and Send, and
// an alarm ticked in the Setup window makes C a record of that one alarm.
TEST_P(ShortEverywhereRoundTrip, RecordsOfNoItemGoBackAsTheyCame)
{
    startSim(identity());
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("C,0,")));
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("D,0,")));
    frmSDI& w = loaded();
    const QString named = boxes().join(QLatin1Char('|'));
    EXPECT_TRUE(named.contains(QStringLiteral("Record C: 0 alarms of"))) << qPrintable(named);
    EXPECT_TRUE(named.contains(QStringLiteral("Record D: 0 relays of 12"))) << qPrintable(named);
    MsgBoxScript::clearRecords();
    for (const QString& line : cfgLines(saveAs(w, QStringLiteral("none.txt"))))
        if (line.at(6) == QLatin1Char('C') || line.at(6) == QLatin1Char('D'))
            EXPECT_EQ(cfgRecordOf(line), line.mid(6, 1) + QStringLiteral(",0,"));
    QMap<QChar, QString> unit = sent(w);
    EXPECT_EQ(unit.value(QLatin1Char('C')), QStringLiteral("C,0,")) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(unit.value(QLatin1Char('D')), QStringLiteral("D,0,"));

    w.mnuAdv[0]->trigger();
    frmSetup* setup = w.setupWindow();
    ASSERT_NE(setup, nullptr);
    ASSERT_FALSE(setup->cbAlarm[0]->isChecked());
    sdi::clickAtCentre(setup->cbAlarm[0]);
    MsgBoxScript::setHandler(sdi::yesToEverything);
    setup->butOk->click();
    ASSERT_FALSE(w.frmSetupActive);
    unit = sent(w);
    const QStringList c = unit.value(QLatin1Char('C')).split(QLatin1Char(','));
    EXPECT_EQ(c.value(1), QStringLiteral("1")) << qPrintable(c.join(QLatin1Char(',')));
    EXPECT_EQ(c.value(2), QStringLiteral("1"));
    EXPECT_EQ(c.size(), 2 + 7 + 1) << qPrintable(c.join(QLatin1Char(',')));
    EXPECT_EQ(unit.value(QLatin1Char('D')), QStringLiteral("D,0,"));
}

// A file of whole records whose alarm 5, relay 12 and output 2 hold values of their own, opened,
// then the short records retrieved (F5): nothing of the file fills the slots that did not come,
// in the window, the Save As or the Send; the file opened again after it gives its own lines.
TEST_P(ShortEverywhereRoundTrip, ARetrieveAfterAWholeFileTakesNothingOfIt)
{
    startSim(identity());
    plant({{'C', 32, "1234"}, {'C', 34, "17"}, {'D', 37, "7"}, {'E', 10, "4321"}});
    frmSDI& w = loaded();
    const QString full = saveAs(w, QStringLiteral("full.txt"));
    const QStringList fullLines = cfgLines(full);

    plantShortRecords();
    const QMap<QChar, QString> served = sim.unit().records();
    ASSERT_TRUE(w.openFile(full));
    ASSERT_EQ(w.context().globalCfg.alarms[4].Setpoint, 1234);
    MsgBoxScript::clearRecords();
    MsgBoxScript::setHandler(sdi::yesToEverything);
    w.mnuComm[0]->trigger();
    ASSERT_TRUE(waitIdle(w));
    const CfgRecord& r = w.context().globalCfg;
    EXPECT_EQ(r.alarms[4], AlarmCfg{});
    EXPECT_EQ(r.relays[11], RelayCfg{});
    EXPECT_EQ(r.rtx[1].Zero_uA, 0);
    for (const QString& line : cfgLines(saveAs(w, QStringLiteral("retrieved.txt")))) {
        const QChar letter = line.at(6);
        if (QStringLiteral("CDEFGH").contains(letter))
            EXPECT_EQ(cfgRecordOf(line).toStdString(), served.value(letter).toStdString()) << "the Save As";
    }
    const QMap<QChar, QString> unit = sent(w);
    ASSERT_TRUE(unit.contains(QLatin1Char('C'))) << qPrintable(boxes().join(QLatin1Char('|')));
    for (auto it = unit.cbegin(); it != unit.cend(); ++it)
        EXPECT_EQ(it.value().toStdString(), served.value(it.key()).toStdString()) << "record " << char(it.key().unicode());

    ASSERT_TRUE(w.openFile(full));
    EXPECT_EQ(w.context().globalCfg.alarms[4].Setpoint, 1234);
    EXPECT_EQ(cfgLines(saveAs(w, QStringLiteral("full-again.txt"))), fullLines);
}

// With the module, W measures winding 2, which F did not hold: the report and the table of the
// saved file show no values for it (no "0 A", "0.00 MVA", CT 0 invented for the winding that did
// not come); winding 1's column is as it came.
TEST_P(ShortEverywhereRoundTrip, TheReportShowsNoValuesForAWindingThatDidNotCome)
{
    if (!GetParam().module)
        GTEST_SKIP() << "the module's case measures winding 2";
    startSim(identity());
    plantShortRecords();
    frmSDI& w = loaded();
    QFile saved(saveAs(w, QStringLiteral("short.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QStringList file = QString::fromLatin1(saved.readAll()).split(QStringLiteral("\r\n"));
    for (const QStringList& lines : {reportLines(w), file}) {
        const auto row = [&lines](const QString& start) {
            for (const QString& line : lines)
                if (line.startsWith(start))
                    return line;
            return QString();
        };
        const QString current = row(QStringLiteral("| Maximum Current"));
        ASSERT_FALSE(current.isEmpty());
        EXPECT_TRUE(current.contains(QStringLiteral("Change"))) << qPrintable(current);
        EXPECT_FALSE(current.contains(QStringLiteral(" 0 A"))) << qPrintable(current);
        EXPECT_FALSE(row(QStringLiteral("| ONAN Power Rating")).contains(QStringLiteral("0.00 MVA")))
            << qPrintable(row(QStringLiteral("| ONAN Power Rating")));
        EXPECT_FALSE(row(QStringLiteral("| CT Primary")).contains(QRegularExpression(QStringLiteral("\\s0\\s"))))
            << qPrintable(row(QStringLiteral("| CT Primary")));
        EXPECT_FALSE(row(QStringLiteral("| CT Secondary")).contains(QStringLiteral(" 0.0 ")))
            << qPrintable(row(QStringLiteral("| CT Secondary")));
    }
}

INSTANTIATE_TEST_SUITE_P(Kept, ShortEverywhereRoundTrip, testing::ValuesIn(kShortEverywhereCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// A number with a NUL after it in a field no window shows or changes: relay 1's value, the
// initial differential, winding 2's maximum current on a unit without the module (hidden),
// alarm 1's last field, a field after E's layout, W's first enabled flag (which the windows work
// out and show nowhere). It is named once at the retrieve; as no choice of the user can replace
// it, it holds no Send: the Send goes, with the number it was read as, and every other field as
// it came.
struct UnshownNulCase
{
    const char* name;
    char letter;
    int field;   // 0: a field after the record's last, "7" with a NUL after it
};

const UnshownNulCase kUnshownNulCases[] = {
    {"RelayValue", 'D', 4},
    {"InitialDifferential", 'G', 3},
    {"HiddenWinding2MaximumCurrent", 'F', 22},
    {"AlarmLastField", 'C', 8},
    {"FieldAfterTheLayout", 'E', 0},
    {"SourceEnabledFlag", 'W', 3},
};

class UnshownNulRoundTrip : public EditorTest, public testing::WithParamInterface<UnshownNulCase>
{
};

TEST_P(UnshownNulRoundTrip, ANulInANumberNoWindowShowsLeavesTheSendAWayOut)
{
    startSim();
    const QChar letter = QLatin1Char(GetParam().letter);
    const QString served = sim.unit().record(letter);
    QStringList fields = served.split(QLatin1Char(','));
    QString planted;
    QString expected = served;
    if (GetParam().field == 0) {
        planted = served + QStringLiteral("7") + QChar(0) + QLatin1Char(',');
        expected = served + QStringLiteral("7,");
    } else {
        ASSERT_LT(GetParam().field, fields.size() - 1);
        fields[GetParam().field] += QChar(0);
        planted = fields.join(QLatin1Char(','));
    }
    ASSERT_TRUE(sim.unit().setRecord(planted));

    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort())));
    ASSERT_TRUE(waitIdle(w));
    w.context().commLink.minTimeoutMs = sdi::kPatientReplyMs;
    ASSERT_EQ(boxes().size(), 1) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_TRUE(boxes().first().contains(QStringLiteral("Record %1").arg(letter))) << qPrintable(boxes().first());
    MsgBoxScript::clearRecords();

    MsgBoxScript::setHandler(sdi::yesToEverything);
    sim.unit().clearLog();
    w.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(sdi::lettersSent(sim.unit()).contains(letter)) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(sim.unit().record(letter).toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Kept, UnshownNulRoundTrip, testing::ValuesIn(kUnshownNulCases),
                         [](const testing::TestParamInfo<UnshownNulCase>& info) { return std::string(info.param.name); });

// A W record of 33 flags a list: the unit's 26 enabled flags and 7 spares, then its 26
// displayed flags and 7 spares.
QString w33(const QStringList& enabled, const QStringList& spareEnabled, const QStringList& displayed,
            const QStringList& spareDisplayed)
{
    return (QStringList{QStringLiteral("W"), QStringLiteral("33"), QStringLiteral("33")} + enabled + spareEnabled
            + displayed + spareDisplayed)
               .join(QLatin1Char(','))
        + QLatin1Char(',');
}

// Edition 2.02's W of 33 flags, its spares 27 to 33 set: the Send and a Save As write them
// back as they came, from the unit and from a file.
TEST_F(EditorTest, SourceFlagsBeyondTheEditionsGoBackAsTheyCame)
{
    startSim();
    QStringList w = sim.unit().record(QLatin1Char('W')).split(QLatin1Char(','));
    ASSERT_EQ(w.value(1), QStringLiteral("26"));
    const QStringList enabled = w.mid(3, 26);
    const QStringList displayed = w.mid(3 + 26, 26);
    const QStringList spares(7, QStringLiteral("1"));
    const QString planted = w33(enabled, spares, displayed, spares);
    ASSERT_TRUE(sim.unit().setRecord(planted));

    frmSDI& u = makeWindow();
    ASSERT_TRUE(u.Form_Load(sdi::tcpSettings(sim.tcpPort())));
    ASSERT_TRUE(waitIdle(u));
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    const QString path = dir.filePath(QStringLiteral("w33.txt"));
    dialogPaths = QStringList{path};
    ASSERT_TRUE(u.fileSave(true));
    const QStringList lines = cfgLines(path);
    const auto wLine = [](const QStringList& l) {
        for (const QString& line : l)
            if (line.startsWith(QStringLiteral("CFG = W,")))
                return cfgRecordOf(line);
        return QString();
    };
    EXPECT_EQ(wLine(lines), planted);

    // Sent back over a unit that holds other flags now.
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("W,26,26,") + (enabled + displayed).join(QLatin1Char(','))
                                     + QLatin1Char(',')));
    MsgBoxScript::setHandler(sdi::yesToEverything);
    u.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(u));
    EXPECT_EQ(sim.unit().record(QLatin1Char('W')), planted);

    frmSDI& f = makeWindow();
    ASSERT_TRUE(f.Form_Load(sdi::filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    ASSERT_TRUE(f.openFile(path));
    const QString again = dir.filePath(QStringLiteral("again.txt"));
    dialogPaths = QStringList{again};
    ASSERT_TRUE(f.fileSave(true));
    EXPECT_EQ(wLine(cfgLines(again)), planted);
}

// The same W of 33 flags, its spares set (all of them; or spare 26 enabled and displayed and
// spare 27 displayed only): the setup window's display list has no row for a spare entry (it
// names no source); a display flag the user clears there changes that flag alone, the spares and
// the counts going as they came; Reset Defaults then gives the defaults' W of 26 flags.
TEST_F(EditorTest, SourceFlagsBeyondTheEditionsStayThroughAnEditAndGoWithReset)
{
    startSim();
    frmSDI& fresh = makeWindow();
    ASSERT_TRUE(fresh.Form_Load(sdi::tcpSettings(sim.tcpPort())));
    ASSERT_TRUE(waitIdle(fresh));
    const QString defaultW = sim.unit().record(QLatin1Char('W'));
    QStringList w = defaultW.split(QLatin1Char(','));
    ASSERT_EQ(w.value(1), QStringLiteral("26"));
    const QStringList enabled = w.mid(3, 26);
    const QStringList displayed = w.mid(3 + 26, 26);
    const struct
    {
        QStringList enabled;
        QStringList displayed;
    } spareSets[] = {{QStringList(7, QStringLiteral("1")), QStringList(7, QStringLiteral("1"))},
                     {{"1", "0", "0", "0", "0", "0", "0"}, {"1", "1", "0", "0", "0", "0", "0"}}};
    for (const auto& spares : spareSets) {
        SCOPED_TRACE(spares.enabled.join(QLatin1Char(',')).toStdString() + " / "
                     + spares.displayed.join(QLatin1Char(',')).toStdString());
        const QString planted = w33(enabled, spares.enabled, displayed, spares.displayed);
        ASSERT_TRUE(sim.unit().setRecord(planted));
        frmSDI& u = makeWindow();
        ASSERT_TRUE(u.Form_Load(sdi::tcpSettings(sim.tcpPort())));
        ASSERT_TRUE(waitIdle(u));
        u.context().commLink.minTimeoutMs = sdi::kPatientReplyMs;
        MsgBoxScript::clearRecords();

        // Source 0's displayed flag (field 3 + 33 of the planted W), set in the unit's defaults.
        ASSERT_EQ(displayed.value(0), QStringLiteral("1"));
        u.mnuAdv[0]->trigger();
        frmSetup* setup = u.setupWindow();
        ASSERT_NE(setup, nullptr);
        for (int row = 0; row < setup->lstDisplay->count(); ++row)
            EXPECT_LT(setup->lstDisplay->item(row)->data(Qt::UserRole).toInt(), cfg::kSourceCodeCount)
                << "a row \"" << qPrintable(setup->lstDisplay->item(row)->text()) << "\"";
        clickCheck(setup->lstDisplay, 0);
        MsgBoxScript::setHandler(sdi::yesToEverything);
        setup->butOk->click();
        ASSERT_FALSE(u.frmSetupActive);
        sim.unit().clearLog();
        u.mnuComm[1]->trigger();
        ASSERT_TRUE(waitIdle(u));
        QStringList expected = planted.split(QLatin1Char(','));
        expected[3 + 33] = QStringLiteral("0");
        EXPECT_EQ(sim.unit().record(QLatin1Char('W')).toStdString(), expected.join(QLatin1Char(',')).toStdString())
            << qPrintable(boxes().join(QLatin1Char('|')));

        MsgBoxScript::push(MsgBoxResult::Yes);
        u.mnuFile[0]->trigger();
        sim.unit().clearLog();
        u.mnuComm[1]->trigger();
        ASSERT_TRUE(waitIdle(u));
        EXPECT_EQ(sim.unit().record(QLatin1Char('W')).toStdString(), defaultW.toStdString());
        MsgBoxScript::setHandler(nullptr);
    }
}

// An NVB with its LTC function on holds channel 1 titled LTC Tank Temp (10), or channel 2 titled
// Main Tank Temp (9), the titles the LTC function gives the other channel. No one changes them:
// the retrieve names nothing, and the Send gives the unit its G back as it came (or names the
// title and holds), never the other title in its place.
TEST_F(EditorTest, AnNvbTitleTheLtcRuleWouldGiveNoOneChoseGoesBackAsItCame)
{
    SimIdentity id;
    id.model = ModelNVB;
    startSim(id);
    const QString served = sim.unit().record(QLatin1Char('G'));
    ASSERT_TRUE(served.startsWith(QStringLiteral("G,59,"))) << qPrintable(served);   // the LTC function on
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), ModelNVB, QStringLiteral("NVB"))));
    ASSERT_TRUE(waitIdle(w));
    w.context().commLink.minTimeoutMs = sdi::kPatientReplyMs;
    const struct
    {
        int field;   // RTD k's function: 7, 11
        const char* title;
    } cases[] = {{7, "10"}, {11, "9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QStringList g = served.split(QLatin1Char(','));
        g[c.field] = QLatin1String(c.title);
        const QString planted = g.join(QLatin1Char(','));
        ASSERT_TRUE(sim.unit().setRecord(planted));
        MsgBoxScript::clearRecords();
        w.mnuComm[0]->trigger();
        ASSERT_TRUE(waitIdle(w));
        const bool named = !boxes().isEmpty();
        MsgBoxScript::clearRecords();
        MsgBoxScript::setHandler(sdi::yesToEverything);
        sim.unit().clearLog();
        w.mnuComm[1]->trigger();
        ASSERT_TRUE(waitIdle(w));
        if (named)
            EXPECT_EQ(sdi::lettersSent(sim.unit()), QString());
        else
            EXPECT_EQ(sim.unit().record(QLatin1Char('G')).toStdString(), planted.toStdString());
        MsgBoxScript::setHandler(nullptr);
    }
}

// A KP/NVB, a model of three RTD inputs, with G holding input 1 only: the report shows no
// title and no offset for inputs 2 and 3, which did not come (not "LTC Tank Temp", "Off" and
// "0.0 C" of the cleared slots).
TEST_F(EditorTest, TheReportShowsNoRtdInputThatDidNotCome)
{
    SimIdentity id;
    id.model = 8;
    startSim(id);
    const QString g = withOnlyItems(sim.unit().record(QLatin1Char('G')), 'G', {1});
    ASSERT_TRUE(sim.unit().setRecord(g));
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), 8, QStringLiteral("KP/NVB"))));
    ASSERT_TRUE(waitIdle(w));
    ASSERT_EQ(w.context().globalCfg.rtdCount, 3);
    const QString channels = reportLine(w, QStringLiteral("|           RTD CHANNEL 1"));
    const QString titles = reportLine(w, QStringLiteral("| Title"));
    const QString offsets = reportLine(w, QStringLiteral("| Offset"));
    EXPECT_EQ(offsets.count(degreesC()), 1) << qPrintable(channels + QLatin1Char('\n') + titles + QLatin1Char('\n') + offsets);
}

// KRVCFG0201 and a unit of its firmware with the module: a Send of the configuration read at
// start-up, changed by no one, leaves the configuration as it was: the module channels' installed
// flags and W's lists (Save As before and after), and Reset Defaults gives the same defaults
// before the Send and after it.
TEST_F(EditorTest, ASendOfAnUnchangedConfigurationLeavesItAsItWas201)
{
    SimIdentity id;
    id.aux = true;
    id.firmware = 20201;
    id.revision = 5;
    startSim(id);
    const ConfiguratorEdition older = ConfiguratorEdition::edition201();
    const auto started = [&]() -> frmSDI& {
        frmSDI& w = makeWindow(older);
        EXPECT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, QStringLiteral("KP with PYRX"),
                                                 20201, 5, true, QStringLiteral("1.0"))));
        EXPECT_TRUE(waitIdle(w));
        w.context().commLink.minTimeoutMs = sdi::kPatientReplyMs;
        return w;
    };
    const auto saved = [this](frmSDI& w, const QString& name) {
        dialogPaths = QStringList{dir.filePath(name)};
        EXPECT_TRUE(w.fileSave(true));
        return cfgLines(dir.filePath(name));
    };
    const auto reset = [](frmSDI& w) {
        MsgBoxScript::push(MsgBoxResult::Yes);
        w.mnuFile[0]->trigger();
    };
    frmSDI& w = started();
    const QStringList read = saved(w, QStringLiteral("read.txt"));
    MsgBoxScript::setHandler(sdi::yesToEverything);
    w.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(saved(w, QStringLiteral("sent.txt")), read);
    reset(w);
    const QStringList defaultsAfterSend = saved(w, QStringLiteral("reset-after.txt"));

    frmSDI& other = started();
    reset(other);
    EXPECT_EQ(saved(other, QStringLiteral("reset-before.txt")), defaultsAfterSend);
}

// A KRVCFG0201 file of a whole configuration (C of its edition's 12 alarms) opened in KRVCFG0202:
// the file is upgraded, and its records, whole in the edition they were written in, are not
// named as records of fewer items than their tables; its Save As writes C in this edition's
// table of 24 alarms, the 12 that came first.
TEST_F(EditorTest, AnOlderFileIsNotNamedAsRecordsOfFewerItems)
{
    SimIdentity id;
    id.firmware = 20201;
    id.revision = 5;
    startSim(id);
    frmSDI& older = makeWindow(ConfiguratorEdition::edition201());
    ASSERT_TRUE(older.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, QStringLiteral("KP"), 20201, 5,
                                                 false, QStringLiteral("1.0"))));
    ASSERT_TRUE(waitIdle(older));
    const QString path = dir.filePath(QStringLiteral("older.txt"));
    dialogPaths = QStringList{path};
    ASSERT_TRUE(older.fileSave(true));
    MsgBoxScript::clearRecords();

    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(sdi::filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    MsgBoxScript::clearRecords();
    ASSERT_TRUE(w.openFile(path));
    const QString named = boxes().join(QLatin1Char('|'));
    EXPECT_TRUE(named.contains(QStringLiteral("created with an older version"))) << qPrintable(named);
    EXPECT_FALSE(named.contains(QStringLiteral("fewer items than their tables"))) << qPrintable(named);
    // Upgraded to this edition's table of 24 alarms, its 12 as they came first.
    dialogPaths = QStringList{dir.filePath(QStringLiteral("upgraded.txt"))};
    ASSERT_TRUE(w.fileSave(true));
    QString c;
    for (const QString& line : cfgLines(dir.filePath(QStringLiteral("upgraded.txt"))))
        if (line.at(6) == QLatin1Char('C'))
            c = cfgRecordOf(line);
    EXPECT_EQ(c.split(QLatin1Char(',')).value(1), QStringLiteral("24")) << qPrintable(c);
    EXPECT_TRUE(c.startsWith(sim.unit().record(QLatin1Char('C')).section(QLatin1Char(','), 2, -2).prepend(QStringLiteral("C,24,"))))
        << qPrintable(c);
}


// ---- A choice on a control whose value came with a NUL, then the way out ----

// A choice made and then left with Cancel or Escape changes nothing: the text with its NUL stays
// kept (and holds the Send), the configuration and its file are as they came.
struct NulWayOutCase
{
    const char* name;
    RoundTripCase records;
    void (*chooseAndLeave)(frmSDI& w);
};

// An item editor from its menu entry with item n, the choice, then the way out given.
template <typename Editor, typename Choice>
void leaveEditor(frmSDI& w, int menu, int n, Choice choice, bool escape)
{
    w.mnuAdv[size_t(menu)]->trigger();
    ItemEditorWindow* editor = menu == 1   ? static_cast<ItemEditorWindow*>(w.ctlRelays()->window())
                               : menu == 6 ? static_cast<ItemEditorWindow*>(w.ctlPyrx()->window())
                               : menu == 7 ? static_cast<ItemEditorWindow*>(w.ctlRtx()->window())
                                           : static_cast<ItemEditorWindow*>(w.ctlAlarms()->window());
    ASSERT_NE(editor, nullptr);
    int row = 0;
    while (editor->lstItems && row < editor->lstItems->count() && editor->itemNr != n)
        editor->lstItems->setCurrentRow(++row);
    ASSERT_EQ(editor->itemNr, n);
    choice(static_cast<Editor*>(editor));
    if (escape)
        QTest::keyClick(editor, Qt::Key_Escape);
    else
        sdi::clickAtCentre(editor->butCancel);
    if (w.relayEditorOpen && w.ctlRelays())
        w.ctlRelays()->window()->butCancel->click();
}

const NulWayOutCase kNulWayOuts[] = {
    {"AlarmEditorRelay1ThenCancel", {"", false, false, {{'C', 3, "2049\0"sv}}, false, true},
     [](frmSDI& w) {
         leaveEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("Relay 1")); }, false);
     }},
    {"AlarmEditorNoneThenEscape", {"", false, false, {{'C', 3, "2049\0"sv}}, false, true},
     [](frmSDI& w) {
         leaveEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("None")); }, true);
     }},
    {"AlarmEditorRelay1ThenCancel201", {"", true, false, {{'C', 3, "2049\0"sv}}, false, true},
     [](frmSDI& w) {
         leaveEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("Relay 1")); }, false);
     }},
    {"RelayEquipmentClickedThenCancel", {"", false, false, {{'D', 3, "977\0"sv}}, false, true},
     [](frmSDI& w) {
         leaveEditor<frmRelay>(w, 1, 1, [](frmRelay* e) {
             for (QRadioButton* b : e->optCneqp)
                 if (b && b->isChecked())
                     QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(7, b->height() / 2));
         }, false);
     }},
    {"OutputSourceClickedThenEscape", {"", false, false, {{'E', 3, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         leaveEditor<frmRtx>(w, 7, 1, [](frmRtx* e) {
             QTest::mouseClick(e->optSource[0], Qt::LeftButton, {}, QPoint(7, e->optSource[0]->height() / 2));
         }, true);
     }},
    {"SetupAlarmBoxOffOnThenCancel", {"", false, false, {{'C', 3, "2049\0"sv}}, false, true},
     [](frmSDI& w) {
         w.mnuAdv[0]->trigger();
         frmSetup* s = w.setupWindow();
         ASSERT_NE(s, nullptr);
         sdi::clickAtCentre(s->cbAlarm[0]);
         sdi::clickAtCentre(s->cbAlarm[0]);
         sdi::clickAtCentre(s->butCancel);
     }},
    {"SystemDailyBoxOffOnThenEscape", {"", false, false, {{'J', 9, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         w.mnuAdv[2]->trigger();
         frmSystem* s = w.systemWindow();
         ASSERT_NE(s, nullptr);
         sdi::clickAtCentre(s->cbAltim);
         sdi::clickAtCentre(s->cbAltim);
         QTest::keyClick(s, Qt::Key_Escape);
         if (s->isVisible())
             sdi::clickAtCentre(s->butCancel);
     }},
    {"TransformerFluidClickedThenCancel", {"", false, false, {{'F', 1, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         w.mnuAdv[3]->trigger();
         frmTransformer* t = w.transformerWindow();
         ASSERT_NE(t, nullptr);
         QTest::mouseClick(t->optFtype[0], Qt::LeftButton, {}, QPoint(7, t->optFtype[0]->height() / 2));
         QTest::mouseClick(t->optFtype[1], Qt::LeftButton, {}, QPoint(7, t->optFtype[1]->height() / 2));
         sdi::clickAtCentre(t->butCancel);
     }},
};

class NulWayOut : public RoundTripBase, public testing::WithParamInterface<NulWayOutCase>
{
protected:
    NulWayOut()
        : RoundTripBase(GetParam().records)
    {
    }
};

TEST_P(NulWayOut, AChoiceLeftWithCancelOrEscapeKeepsTheText)
{
    frmSDI& w = connected(GetParam().records.keptNamed);
    const CfgRecord before = w.context().globalCfg;
    const QStringList saved = cfgLines(saveAs(w, QStringLiteral("before.txt")));
    GetParam().chooseAndLeave(w);
    EXPECT_FALSE(w.frmSetupActive || w.frmSystemActive || w.frmTransformerActive);
    EXPECT_FALSE(w.alarmEditorOpen || w.pyrxEditorOpen || w.relayEditorOpen || w.rtxEditorOpen);
    EXPECT_EQ(w.context().globalCfg.asCame.numbers.size(), before.asCame.numbers.size());
    EXPECT_TRUE(w.context().globalCfg == before);
    EXPECT_EQ(cfgLines(saveAs(w, QStringLiteral("after.txt"))), saved);
}

INSTANTIATE_TEST_SUITE_P(NulCodes, NulWayOut, testing::ValuesIn(kNulWayOuts),
                         [](const testing::TestParamInfo<NulWayOutCase>& info) { return std::string(info.param.name); });

// A choice of another value, then back to the one shown, OK: the text goes, the number shown is sent.
// A choice on alarm 2's box leaves alarm 1's text.
const KeptChoiceCase kNulChoicesThereAndBack[] = {
    {"AlarmEditorRelay1ThenNone", {"", false, false, {{'C', 3, "2049\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) {
             chooseRow(e->lstOprat, QStringLiteral("Relay 1"));
             chooseRow(e->lstOprat, QStringLiteral("None"));
         });
     },
     {{'C', 3, "2049"}}},
    {"AlarmEditorRelay1ThenNone201", {"", true, false, {{'C', 3, "2049\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) {
             chooseRow(e->lstOprat, QStringLiteral("Relay 1"));
             chooseRow(e->lstOprat, QStringLiteral("None"));
         });
     },
     {{'C', 3, "2049"}}},
    {"TransformerFluidOtherThenBack", {"", false, false, {{'F', 1, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 3, &frmSDI::transformerWindow, [](frmTransformer* t) {
             QTest::mouseClick(t->optFtype[0], Qt::LeftButton, {}, QPoint(7, t->optFtype[0]->height() / 2));
             QTest::mouseClick(t->optFtype[1], Qt::LeftButton, {}, QPoint(7, t->optFtype[1]->height() / 2));
         });
     },
     {{'F', 1, "1"}}},
    {"TransformerWindingTypeClicked", {"", false, false, {{'F', 1, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 3, &frmSDI::transformerWindow, [](frmTransformer* t) {
             for (QRadioButton* b : t->optWtype)
                 if (b && b->isChecked())
                     QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(7, b->height() / 2));
         });
     },
     {{'F', 1, "1"}}},
    {"TransformerFluidOtherThenBack201", {"", true, false, {{'F', 1, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 3, &frmSDI::transformerWindow, [](frmTransformer* t) {
             QTest::mouseClick(t->optFtype[0], Qt::LeftButton, {}, QPoint(7, t->optFtype[0]->height() / 2));
             QTest::mouseClick(t->optFtype[1], Qt::LeftButton, {}, QPoint(7, t->optFtype[1]->height() / 2));
         });
     },
     {{'F', 1, "1"}}},
    {"SetupAlarmBoxOffOn201", {"", true, false, {{'C', 3, "2049\0"sv}}, false, true},
     [](frmSDI& w) {
         inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) {
             sdi::clickAtCentre(s->cbAlarm[0]);
             sdi::clickAtCentre(s->cbAlarm[0]);
         });
     },
     {{'C', 3, "2049"}}},
};

class NulThereAndBack : public KeptChoiceRoundTrip
{
};

TEST_P(NulThereAndBack, AChoiceOfAnotherValueThenTheShownOneSendsTheNumber)
{
    choiceReplacesTheKeptValue();
}

INSTANTIATE_TEST_SUITE_P(NulCodes, NulThereAndBack, testing::ValuesIn(kNulChoicesThereAndBack),
                         [](const testing::TestParamInfo<KeptChoiceCase>& info) { return std::string(info.param.name); });

// A choice on alarm 2's box in the Setup window lets go nothing of alarm 1's word.
TEST_F(NulCodeNeighbours, AnotherAlarmsBoxLeavesTheText)
{
    frmSDI& w = connected(true);
    ASSERT_EQ(keptLetters(w), QStringLiteral("CJW"));
    inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) {
        sdi::clickAtCentre(s->cbAlarm[1]);
        sdi::clickAtCentre(s->cbAlarm[1]);
    });
    EXPECT_EQ(keptLetters(w), QStringLiteral("CJW"));
}

// ---- A bit word that came as a negative Long ----

// Alarm 1 on Winding 1 Temp with bit 31 set, written as the negative Long of its bits
// (1 + 2048 + 2^31): unchanged it goes back as it came, and the Send is not held; the operate
// relay then chosen (relay 1, + 2) goes with bit 31 kept.
class NegativeWord : public RoundTripBase
{
protected:
    NegativeWord()
        : RoundTripBase({"", false, false, {{'C', 3, "-2147481599"}}, false, false})
    {
    }
};

// A word of bit 31 written as the negative Long of its bits is the reader's own number, in
// range: the retrieve names nothing.
TEST_F(NegativeWord, TheRetrieveNamesNothing)
{
    connected(false);
}

TEST_F(NegativeWord, GoesBackAsItCameThenAnEditOfOneBitSendsTheBits)
{
    frmSDI& w = connected();
    const QMap<QChar, QString> served = sim.unit().records();
    ASSERT_EQ(served.value(QLatin1Char('C')).split(QLatin1Char(',')).value(3), QStringLiteral("-2147481599"));
    sim.unit().clearLog();
    QMap<QChar, QString> unit = send(w);
    EXPECT_TRUE(sdi::lettersSent(sim.unit()).contains(QLatin1Char('C'))) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(unit.value(QLatin1Char('C')).toStdString(), served.value(QLatin1Char('C')).toStdString());
    const QStringList saved = cfgLines(saveAs(w, QStringLiteral("negative.txt")));
    EXPECT_TRUE(saved.filter(QStringLiteral("-2147481599")).size() == 1) << qPrintable(saved.join(QLatin1Char('|')));

    MsgBoxScript::clearRecords();
    inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("Relay 1")); });
    sim.unit().clearLog();
    unit = send(w);
    EXPECT_TRUE(sdi::lettersSent(sim.unit()).contains(QLatin1Char('C'))) << qPrintable(boxes().join(QLatin1Char('|')));
    const QString word = unit.value(QLatin1Char('C')).split(QLatin1Char(',')).value(3);
    EXPECT_EQ(quint32(word.toLongLong()), 0x80000803u) << qPrintable(word);
}


// An NVB with its LTC function on, channel 1 titled LTC Tank Temp: a change in the Setup
// window's display list, no title touched, sends G as it came.
TEST_F(EditorTest, AnNvbTitleStaysThroughAnEditOfTheDisplayList)
{
    SimIdentity id;
    id.model = ModelNVB;
    startSim(id);
    QStringList g = sim.unit().record(QLatin1Char('G')).split(QLatin1Char(','));
    ASSERT_EQ(g.value(0) + g.value(1), QStringLiteral("G59"));
    g[7] = QStringLiteral("10");
    const QString planted = g.join(QLatin1Char(','));
    ASSERT_TRUE(sim.unit().setRecord(planted));
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), ModelNVB, QStringLiteral("NVB"))));
    ASSERT_TRUE(waitIdle(w));
    w.context().commLink.minTimeoutMs = sdi::kPatientReplyMs;
    const bool named = !boxes().isEmpty();
    MsgBoxScript::clearRecords();
    const QString wBefore = sim.unit().record(QLatin1Char('W'));
    inSection(w, 0, &frmSDI::setupWindow, [](frmSetup* s) { clickCheck(s->lstDisplay, 0); });
    MsgBoxScript::setHandler(sdi::yesToEverything);
    sim.unit().clearLog();
    w.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    MsgBoxScript::setHandler(nullptr);
    if (named) {
        EXPECT_EQ(sdi::lettersSent(sim.unit()), QString());
    } else {
        EXPECT_EQ(sim.unit().record(QLatin1Char('G')).toStdString(), planted.toStdString());
        EXPECT_NE(sim.unit().record(QLatin1Char('W')), wBefore);
    }
}


// ---- A choice lets go only the text of the field its control writes ----

struct NulOwnFieldCase
{
    const char* name;
    RoundTripCase records;
    void (*choose)(frmSDI& w);
    QList<std::pair<char, int>> stays;   // letter and field of a text that stays kept
    QList<std::pair<char, int>> goes;    // and of one the choice lets go
};

// An item editor from its menu entry; item n shown, then item m chosen in the list and the choice made there, OK.
template <typename Editor, typename Choice>
void inEditorOther(frmSDI& w, int menu, int n, int m, Choice choice)
{
    w.mnuAdv[size_t(menu)]->trigger();
    ItemEditorWindow* editor = menu == 1   ? static_cast<ItemEditorWindow*>(w.ctlRelays()->window())
                               : menu == 6 ? static_cast<ItemEditorWindow*>(w.ctlPyrx()->window())
                                           : static_cast<ItemEditorWindow*>(w.ctlAlarms()->window());
    ASSERT_NE(editor, nullptr);
    for (int row = 0; row < editor->lstItems->count() && editor->itemNr != n; ++row)
        editor->lstItems->setCurrentRow(row);
    ASSERT_EQ(editor->itemNr, n);
    for (int row = 0; row < editor->lstItems->count() && editor->itemNr != m; ++row)
        editor->lstItems->setCurrentRow(row);
    ASSERT_EQ(editor->itemNr, m);
    choice(static_cast<Editor*>(editor));
    if (editor->butOk->isEnabled())
        editor->butOk->click();
    if (w.relayEditorOpen && w.ctlRelays())
        w.ctlRelays()->window()->butCancel->click();
    if (editor->isVisible())
        editor->butCancel->click();
}

const NulOwnFieldCase kNulOwnFields[] = {
    // Alarm 1's word and its set point, each with a NUL: "None" chosen again lets go the word only.
    {"AlarmWordNotSetpoint", {"", false, false, {{'C', 3, "2049\0"sv}, {'C', 4, "700\0"sv}}, false, true},
     [](frmSDI& w) { inEditor<frmAlmPyrx>(w, 5, 1, [](frmAlmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("None")); }); },
     {{'C', 4}}, {{'C', 3}}},
    // Alarm 1's word with a NUL, alarm 2 on Winding 1 Temp too; alarm 2 chosen in the editor's list and its relay chosen: alarm 1's text stays.
    {"Alarm2sRelayNotAlarm1", {"", false, false, {{'C', 3, "2049\0"sv}, {'C', 10, "2049"}}, false, true},
     [](frmSDI& w) {
         inEditorOther<frmAlmPyrx>(w, 5, 1, 2, [](frmAlmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("Relay 1")); });
     },
     {{'C', 3}}, {}},
    {"Alarm2sRelayNotAlarm1_201", {"", true, false, {{'C', 3, "2049\0"sv}, {'C', 10, "2049"}}, false, true},
     [](frmSDI& w) {
         inEditorOther<frmAlmPyrx>(w, 5, 1, 2, [](frmAlmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("Relay 1")); });
     },
     {{'C', 3}}, {}},
    // Relay 1's word with a NUL; relay 2 chosen in the list and its equipment option clicked: relay 1's text stays.
    {"Relay2sEquipmentNotRelay1", {"", false, false, {{'D', 3, "977\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditorOther<frmRelay>(w, 1, 1, 2, [](frmRelay* e) {
             for (QRadioButton* b : e->optCneqp)
                 if (b && b->isChecked())
                     QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(7, b->height() / 2));
         });
     },
     {{'D', 3}}, {}},
    // Module channel 2's word with a NUL; channel 3 chosen and its relay chosen: channel 2's text stays.
    {"Pyrx3sRelayNotPyrx2", {"", false, true, {{'H', 12, "1\0"sv}}, false, true},
     [](frmSDI& w) {
         inEditorOther<frmPyrx>(w, 6, 2, 3, [](frmPyrx* e) { chooseRow(e->lstOprat, QStringLiteral("None")); });
     },
     {{'H', 12}}, {}},
};

class NulOwnField : public RoundTripBase, public testing::WithParamInterface<NulOwnFieldCase>
{
protected:
    NulOwnField()
        : RoundTripBase(GetParam().records)
    {
    }
    static bool kept(frmSDI& w, char letter, int at)
    {
        for (const CfgKeptNumber& k : w.context().globalCfg.asCame.numbers)
            if (k.letter == QLatin1Char(letter) && k.at == at)
                return true;
        return false;
    }
};

TEST_P(NulOwnField, AChoiceLetsGoOnlyItsOwnFieldsText)
{
    frmSDI& w = connected(GetParam().records.keptNamed);
    for (const auto& [letter, at] : GetParam().stays)
        ASSERT_TRUE(kept(w, letter, at)) << letter << at;
    GetParam().choose(w);
    EXPECT_FALSE(w.alarmEditorOpen || w.pyrxEditorOpen || w.relayEditorOpen || w.rtxEditorOpen);
    for (const auto& [letter, at] : GetParam().stays)
        EXPECT_TRUE(kept(w, letter, at)) << letter << at << " let go";
    for (const auto& [letter, at] : GetParam().goes)
        EXPECT_FALSE(kept(w, letter, at)) << letter << at << " still kept";
}

INSTANTIATE_TEST_SUITE_P(NulCodes, NulOwnField, testing::ValuesIn(kNulOwnFields),
                         [](const testing::TestParamInfo<NulOwnFieldCase>& info) { return std::string(info.param.name); });


// A Send to a unit that has since had the module fitted: the model question answered Yes, the
// Send goes, and the configuration (its model, options, file) stays the user's; a second Send
// asks again and goes the same.
class SendAfterModelQuestion : public RoundTripBase
{
protected:
    SendAfterModelQuestion()
        : RoundTripBase({"", false, false, {}, false, false})
    {
    }
};

TEST_F(SendAfterModelQuestion, TheConfigurationStaysTheUsers)
{
    frmSDI& w = connected(false);
    w.context().commLink.minTimeoutMs = sdi::kPatientReplyMs;
    const CfgRecord before = w.context().globalCfg;
    const QStringList saved = cfgLines(saveAs(w, QStringLiteral("before.txt")));
    const QString c = sim.unit().record(QLatin1Char('C'));
    SimIdentity fitted = identity();
    fitted.aux = true;
    sim.unit().setIdentity(fitted);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        MsgBoxScript::clearRecords();
        sim.unit().clearLog();
        send(w);
        const QStringList shown = boxes();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& b) { return b.contains(QStringLiteral("Proceed with communication?")); }))
            << qPrintable(shown.join(QLatin1Char('|')));
        EXPECT_TRUE(sdi::lettersSent(sim.unit()).contains(QLatin1Char('C'))) << qPrintable(shown.join(QLatin1Char('|')));
        EXPECT_EQ(sim.unit().record(QLatin1Char('C')), c);
        EXPECT_EQ(w.context().globalCfg.modelName, before.modelName);
        EXPECT_EQ(cfgLines(saveAs(w, QStringLiteral("after.txt"))), saved);
    }
}

} // namespace
