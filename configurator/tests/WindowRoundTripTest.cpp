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
        if (offered(1)) {
            w.mnuAdv[1]->trigger();
            throughEditor(w.ctlRelays() ? w.ctlRelays()->window() : nullptr);
        }
        if (offered(5)) {
            w.mnuAdv[5]->trigger();
            throughEditor(w.ctlAlarms() ? w.ctlAlarms()->window() : nullptr);
        }
        if (offered(6)) {
            w.mnuAdv[6]->trigger();
            throughEditor(w.ctlPyrx() ? w.ctlPyrx()->window() : nullptr);
        }
        if (offered(7)) {
            w.mnuAdv[7]->trigger();
            throughEditor(w.ctlRtx() ? w.ctlRtx()->window() : nullptr);
        }
        EXPECT_FALSE(w.frmSetupActive || w.frmSystemActive || w.frmTransformerActive);
        EXPECT_FALSE(w.alarmEditorOpen || w.pyrxEditorOpen || w.relayEditorOpen || w.rtxEditorOpen);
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
        ctrVar* (*entry)(frmTransformer*);
        const char* typed;
        char letter;
        int field;
        const char* written;
    };
    const Edit edits[] = {
        {"fluid capacity", [](frmTransformer* t) { return t->vcFcap; }, "6000", 'F', 2, "6000"},
        {"core and coil weight", [](frmTransformer* t) { return t->vcCrwgt; }, "40.00", 'F', 3, "4000"},
    };
    frmSDI& w = connected();
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        // What the unit holds now, the edits sent before this one included.
        const QMap<QChar, QString> served = sim.unit().records();
        w.mnuAdv[3]->trigger();
        frmTransformer* t = w.transformerWindow();
        ASSERT_NE(t, nullptr);
        enter(e.entry(t), QLatin1String(e.typed));
        // OK writes the edit; the window stays open while winding 1's required values are missing.
        t->butOk->click();
        if (w.frmTransformerActive)
            t->butCancel->click();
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

} // namespace
