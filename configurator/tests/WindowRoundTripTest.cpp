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

#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QListWidget>

using namespace editors;

namespace {

// A change to one field (1: after the letter) of one record the unit holds.
struct FieldEdit
{
    char letter;
    int field;
    const char* value;
};

// One record case: the unit (and the file saved from it) with these fields changed.
struct RoundTripCase
{
    const char* name;
    bool older;    // KRVCFG0201 and its firmware
    bool module;   // the auxiliary module fitted
    QList<FieldEdit> edits;
    // The items below with entries and codes their editors hide (kHiddenItemEntries).
    bool hiddenItemEntries = false;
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
};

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

class WindowRoundTrip : public EditorTest, public testing::WithParamInterface<RoundTripCase>
{
protected:
    WindowRoundTrip()
    {
        if (GetParam().older)
            edition = ConfiguratorEdition::edition201();
    }

    SimIdentity identity() const
    {
        SimIdentity id;
        id.aux = GetParam().module;
        id.firmware = GetParam().older ? 20201 : 20202;
        id.revision = GetParam().older ? 5 : 2;
        return id;
    }
    QString protocol() const { return GetParam().older ? QStringLiteral("1.0") : QStringLiteral("1.1"); }
    QString modelName() const { return GetParam().module ? QStringLiteral("KP with PYRX") : QStringLiteral("KP"); }

    // The unit with the case's fields, read at start-up.
    frmSDI& connected()
    {
        startSim(identity());
        for (const FieldEdit& e : GetParam().edits) {
            QStringList fields = sim.unit().record(QLatin1Char(e.letter)).split(QLatin1Char(','));
            EXPECT_LT(e.field, fields.size() - 1) << e.letter << e.field;
            fields[e.field] = QLatin1String(e.value);
            EXPECT_TRUE(sim.unit().setRecord(fields.join(QLatin1Char(','))));
        }
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, modelName(), identity().firmware,
                                                 identity().revision, GetParam().module, protocol())));
        EXPECT_TRUE(waitIdle(w));
        EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
        return w;
    }

    frmSDI& filesOnlyWindow()
    {
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(sdi::filesOnlySettings(QStringLiteral("U"), 4, modelName(), identity().firmware,
                                                       GetParam().module, protocol(), identity().revision)));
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
};

TEST_P(WindowRoundTrip, FromTheUnitEveryRecordGoesBackAsItCame)
{
    frmSDI& w = connected();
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
    const QString path = saveAs(connected(), QStringLiteral("unit.txt"));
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
    frmSDI& w = connected();
    for (const Edit& e : edits) {
        if (e.hiddenItemEntries && !GetParam().hiddenItemEntries)
            continue;
        SCOPED_TRACE(e.name);
        // What the unit holds now, the edits sent before this one included.
        const QMap<QChar, QString> served = sim.unit().records();
        e.edit(w);
        sim.unit().clearLog();
        const QMap<QChar, QString> unit = send(w);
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
        for (const FieldEdit& e : edits) {
            QStringList fields = sim.unit().record(QLatin1Char(e.letter)).split(QLatin1Char(','));
            ASSERT_LT(e.field, fields.size() - 1) << e.letter << e.field;
            fields[e.field] = QLatin1String(e.value);
            ASSERT_TRUE(sim.unit().setRecord(fields.join(QLatin1Char(','))));
        }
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
    if (QByteArray(GetParam().name).contains("OutsideTable")) {
        const QString named = boxes().join(QLatin1Char('|'));
        EXPECT_TRUE(named.contains(QStringLiteral(" number: ") + QLatin1String(GetParam().edits.first().value)))
            << qPrintable(named);
        EXPECT_FALSE(named.contains(QStringLiteral("maximum current"))) << "no fault the unit never held";
        EXPECT_FALSE(named.contains(QStringLiteral("setpoint"))) << qPrintable(named);
    }

    frmSDI& f = filesOnlyWindow();
    ASSERT_TRUE(f.openFile(dir.filePath(QStringLiteral("unit.txt"))));
    EXPECT_EQ(cfgLines(saveAs(f, QStringLiteral("again.txt"))), saved);
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptPartsRoundTrip, testing::ValuesIn(kKeptCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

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
    const QString planted = (QStringList{QStringLiteral("W"), QStringLiteral("33"), QStringLiteral("33")} + enabled
                             + spares + displayed + spares)
                                .join(QLatin1Char(','))
        + QLatin1Char(',');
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

} // namespace
