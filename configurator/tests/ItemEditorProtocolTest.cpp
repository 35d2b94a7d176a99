// The four-button protocol of the item editors, one table over the alarm, channel and relay
// editors, driven through their controls in a main window working on files.
#include "configurator/editors/clsAlarms.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/clsRtx.h"
#include "configurator/editors/frmAlmPyrx.h"
#include "configurator/editors/frmPyrx.h"
#include "configurator/editors/frmRelay.h"
#include "configurator/editors/frmRtx.h"
#include "configurator/tests/EditorTestSupport.h"

#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MsgBoxScript.h"

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "common/record/CfgSources.h"

using namespace editors;

namespace {

struct ProtocolCase
{
    const char* name;
    bool module;
    QChar letter;          // the record letter of the items
    int firstItem;         // the first item the list shows
    int rows;              // rows in list mode
    QString lossMessage;
    // An entry typed into and then left by a click on a button: two values typed in turn,
    // each with what the entry shows once it is applied, and a text its limits refuse
    // (none: the editor has no entry).
    std::array<std::pair<const char*, const char*>, 2> typed{};
    const char* refused = nullptr;
};

void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }

class ItemEditorProtocol : public EditorTest, public testing::WithParamInterface<ProtocolCase>
{
protected:
    // Opens the editor from the Parameters menu and records its events.
    ItemEditorWrapper* open(frmSDI& w)
    {
        events.clear();
        const QString name = QString::fromLatin1(GetParam().name);
        ItemEditorWrapper* editor = nullptr;
        if (name == QLatin1String("alarms")) {
            w.mnuAdv[5]->trigger();
            clsAlarms* a = w.ctlAlarms();
            QObject::connect(a, &clsAlarms::EvUpdate, [this](bool) { events << QStringLiteral("EvUpdate"); });
            editor = a;
        } else if (name == QLatin1String("channels")) {
            w.mnuAdv[6]->trigger();
            clsPyrxAlarms* p = w.ctlPyrx();
            QObject::connect(p, &clsPyrxAlarms::EvUpdate, [this](bool) { events << QStringLiteral("EvUpdate"); });
            editor = p;
        } else if (name == QLatin1String("retransmit")) {
            w.mnuAdv[7]->trigger();
            clsRtx* x = w.ctlRtx();
            QObject::connect(x, &clsRtx::EvUpdate, [this] { events << QStringLiteral("EvUpdate"); });
            editor = x;
        } else {
            w.mnuAdv[1]->trigger();
            clsRelay* r = w.ctlRelays();
            QObject::connect(r, &clsRelay::EvUpdate, [this] { events << QStringLiteral("EvUpdate"); });
            editor = r;
        }
        EXPECT_NE(editor, nullptr);
        if (editor)
            QObject::connect(editor, &ItemEditorWrapper::EvClose, [this] { events << QStringLiteral("EvClose"); });
        return editor;
    }

    // A change of the kind each editor has: the source of an alarm (one on "None" without a
    // trigger offers nothing else), a delay of a channel, the equipment of a relay (one still
    // on "Change" offers nothing else).
    void change(ItemEditorWrapper* editor)
    {
        if (auto* a = qobject_cast<clsAlarms*>(editor))
            a->window()->optSource[SrcWinding1Temp]->click();
        else if (auto* p = qobject_cast<clsPyrxAlarms*>(editor))
            enter(p->window()->vcPickup, QStringLiteral("7"));
        else if (auto* r = qobject_cast<clsRelay*>(editor))
            r->window()->optCneqp[1]->click();
        else if (auto* x = qobject_cast<clsRtx*>(editor))
            x->window()->optSource[SrcWinding1Temp]->click();
    }

    // What the change touched, as the window shows it.
    QString changedField(ItemEditorWrapper* editor)
    {
        if (auto* a = qobject_cast<clsAlarms*>(editor))
            return QString::number(a->Source());
        if (auto* p = qobject_cast<clsPyrxAlarms*>(editor))
            return shown(p->window()->vcPickup);
        if (auto* x = qobject_cast<clsRtx*>(editor))
            return QString::number(x->Source());
        auto* r = qobject_cast<clsRelay*>(editor);
        return QString::number(r->cneqp());
    }

    // The entry of each editor that the typed case uses; an alarm needs a source with a set
    // point first (a change, so OK and Apply are offered).
    ctrVar* typedEntry(ItemEditorWrapper* editor)
    {
        if (auto* a = qobject_cast<clsAlarms*>(editor)) {
            a->window()->optSource[SrcWinding1Temp]->click();
            return a->window()->vcHysteresis;
        }
        if (auto* p = qobject_cast<clsPyrxAlarms*>(editor))
            return p->window()->vcPickup;
        if (auto* x = qobject_cast<clsRtx*>(editor)) {
            x->window()->optSource[SrcWinding1Temp]->click();
            return x->window()->vcUa[1];
        }
        return nullptr;
    }

    QString group(frmSDI& w) { return itemGroup(w.context().globalCfg, GetParam().letter, GetParam().firstItem); }

    static void expectView(ItemEditorWindow* f)
    {
        EXPECT_EQ(f->butCancel->text(), QStringLiteral("Exit"));
        EXPECT_EQ(f->butCancel->toolTip(), QStringLiteral("Exit"));
        EXPECT_TRUE(f->butCancel->isEnabled());
        EXPECT_FALSE(f->butOk->isEnabled());
        EXPECT_FALSE(f->butApply->isEnabled());
        EXPECT_FALSE(f->butRestore->isEnabled());
        EXPECT_EQ(f->butCancel->property("iconNumber").toInt(), 200);
    }

    static void expectEdit(ItemEditorWindow* f)
    {
        EXPECT_EQ(f->butCancel->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(f->butCancel->toolTip(), QStringLiteral("Exit without applying changes"));
        for (QAbstractButton* b : f->editButtons)
            EXPECT_TRUE(b->isEnabled()) << qPrintable(b->objectName());
        EXPECT_EQ(f->butCancel->property("iconNumber").toInt(), 301);
        EXPECT_EQ(f->butOk->toolTip(), QStringLiteral("Apply changes and exit"));
        EXPECT_EQ(f->butApply->toolTip(), QStringLiteral("Apply changes"));
        EXPECT_EQ(f->butRestore->toolTip(), QStringLiteral("Restore parameters that have not been applied yet"));
        EXPECT_EQ(f->butOk->property("iconNumber").toInt(), 302);
        EXPECT_EQ(f->butApply->property("iconNumber").toInt(), 300);
        EXPECT_EQ(f->butRestore->property("iconNumber").toInt(), 303);
    }

    QStringList events;
};

TEST_P(ItemEditorProtocol, ButtonsAndClosing)
{
    const ProtocolCase& c = GetParam();
    frmSDI& w = filesOnly(c.module);
    const QString stored = group(w);

    // Opening: "Exit", nothing else to press; the list shows the items in use.
    ItemEditorWrapper* editor = open(w);
    ItemEditorWindow* f = editor->frm();
    ASSERT_TRUE(f->isVisible());
    expectView(f);
    EXPECT_EQ(f->lstItems->count(), c.rows);
    EXPECT_EQ(f->lstItems->currentRow(), 0);
    EXPECT_EQ(f->itemNr, c.firstItem);

    // The first change enables all four; Restore brings the record's values back.
    const QString before = changedField(editor);
    change(editor);
    expectEdit(f);
    EXPECT_NE(changedField(editor), before);
    f->butRestore->click();
    EXPECT_EQ(changedField(editor), before);
    expectView(f);

    // In list mode another row is refused while changes are pending.
    change(editor);
    f->lstItems->setCurrentRow(1);
    EXPECT_EQ(sounds.count(QStringLiteral("SystemHand")), 1);
    EXPECT_EQ(f->lstItems->currentRow(), 0);
    EXPECT_EQ(f->itemNr, c.firstItem);
    EXPECT_TRUE(f->changesPending());

    // A click or Down on another row is refused the same way, and the highlight stays on the
    // current item's row (the view selects a clicked row after making it current), also
    // after Restore.
    QListWidget* list = f->lstItems;
    const auto selectedRows = [list] {
        QCoreApplication::processEvents();
        QList<int> rows;
        for (QListWidgetItem* item : list->selectedItems())
            rows << list->row(item);
        return rows;
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(sounds.count(QStringLiteral("SystemHand")), 2);
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_EQ(list->currentRow(), 0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(sounds.count(QStringLiteral("SystemHand")), 3);
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(f->itemNr, c.firstItem);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    f->butRestore->click();
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_EQ(list->currentRow(), 0);
    expectView(f);
    change(editor);

    // Cancel drops the change.
    f->butCancel->click();
    EXPECT_EQ(events, QStringList{QStringLiteral("EvClose")});
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(group(w), stored);

    // OK without a change (the bar offers it only after one) only closes.
    editor = open(w);
    editor->butOk_Click();
    EXPECT_EQ(events, QStringList{QStringLiteral("EvClose")});

    // The close box: silent without changes, the loss message with them; nothing written.
    editor = open(w);
    editor->frm()->close();
    EXPECT_EQ(events, QStringList{QStringLiteral("EvClose")});
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    editor = open(w);
    change(editor);
    editor->frm()->close();
    EXPECT_EQ(events, QStringList{QStringLiteral("EvClose")});
    EXPECT_EQ(boxes(), QStringList{c.lossMessage});
    EXPECT_EQ(sdi::lastBox().flags & 0xF0, 64);
    EXPECT_EQ(group(w), stored);

    // OK after a change writes first, then closes.
    editor = open(w);
    change(editor);
    editor->frm()->butOk->click();
    EXPECT_EQ(events, (QStringList{QStringLiteral("EvUpdate"), QStringLiteral("EvClose")}));
    EXPECT_NE(group(w), stored);
    EXPECT_FALSE(w.alarmEditorOpen || w.pyrxEditorOpen || w.rtxEditorOpen || (w.relayEditorOpen && w.ctlRelays() == editor));
}

// A value typed and then confirmed by a mouse click on OK or Apply, without Enter or Tab:
// the click takes the typed text first, or refuses it with the entry's message and does
// nothing.
TEST_P(ItemEditorProtocol, TypedValueIsTakenByAClickOnOkOrApply)
{
    const ProtocolCase& c = GetParam();
    if (!c.refused)
        GTEST_SKIP() << "no entry";
    frmSDI& w = filesOnly(c.module);
    const QString stored = group(w);
    ctrVar* vc = nullptr;
    // As a user types: into the box that has the focus, over its whole text.
    const auto typeInto = [&](const char* text) {
        vc->Txt_Ctr()->setFocus();
        vc->Txt_Ctr()->selectAll();
        QTest::keyClicks(vc->Txt_Ctr(), QString::fromLatin1(text));
    };
    const auto openAndType = [&](const char* text) {
        ItemEditorWrapper* editor = open(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor->frm(), sdi::kGenerousMs));
        vc = typedEntry(editor);
        typeInto(text);
        return editor->frm();
    };

    // Typed, then OK: written, then closed; opened again it shows what was typed.
    ItemEditorWindow* f = openAndType(c.typed[0].first);
    expectEdit(f);
    QTest::mouseClick(f->butOk, Qt::LeftButton);
    EXPECT_EQ(events, (QStringList{QStringLiteral("EvUpdate"), QStringLiteral("EvClose")}));
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_NE(group(w), stored);

    // Typed, then Apply: what the record holds is what was typed.
    f = openAndType(c.typed[1].first);
    QTest::mouseClick(f->butApply, Qt::LeftButton);
    EXPECT_EQ(events, QStringList{QStringLiteral("EvUpdate")});
    EXPECT_EQ(shown(vc), QString::fromLatin1(c.typed[1].second));
    const QString applied = group(w);
    f->butCancel->click();
    f = openAndType(c.typed[0].first);
    QTest::mouseClick(f->butApply, Qt::LeftButton);
    EXPECT_EQ(shown(vc), QString::fromLatin1(c.typed[0].second));
    EXPECT_NE(group(w), applied);
    const QString typedFirst = group(w);

    // Refused: the entry's message, its old value shown, the window stays and nothing is
    // written.
    for (const char* text : {c.refused, "abc"}) {
        SCOPED_TRACE(text);
        for (QAbstractButton* b : {f->butApply, f->butOk}) {
            events.clear();
            MsgBoxScript::clearRecords();
            typeInto(text);
            QTest::mouseClick(b, Qt::LeftButton);
            EXPECT_TRUE(events.isEmpty());
            EXPECT_EQ(boxes().size(), 1);
            EXPECT_EQ(sdi::lastBox().flags & 0xF0, 16);
            EXPECT_EQ(shown(vc), QString::fromLatin1(c.typed[0].second));
            EXPECT_TRUE(f->isVisible());
            EXPECT_TRUE(vc->Txt_Ctr()->hasFocus());
            EXPECT_EQ(group(w), typedFirst);
        }
    }

    // Cancel throws what was typed away without a word.
    events.clear();
    MsgBoxScript::clearRecords();
    typeInto(c.refused);
    QTest::mouseClick(f->butCancel, Qt::LeftButton);
    EXPECT_EQ(events, QStringList{QStringLiteral("EvClose")});
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(group(w), typedFirst);
}

TEST_P(ItemEditorProtocol, ClosingTheMainWindowClosesTheEditor)
{
    const ProtocolCase& c = GetParam();
    frmSDI& w = filesOnly(c.module);
    const QString stored = group(w);
    ItemEditorWrapper* editor = open(w);
    ItemEditorWindow* f = editor->frm();
    change(editor);
    EXPECT_TRUE(w.unloadWindow());
    EXPECT_EQ(events, QStringList{QStringLiteral("EvClose")});
    EXPECT_EQ(boxes(), QStringList{c.lossMessage});
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(w.alarmEditorOpen || w.pyrxEditorOpen || w.relayEditorOpen || w.rtxEditorOpen);
    EXPECT_EQ(group(w), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, ItemEditorProtocol,
    testing::Values(ProtocolCase{"alarms", false, QLatin1Char('C'), 1, 24,
                                 QStringLiteral("Changes made to this alarm parameters will be lost."),
                                 {{{"2", "2.0"}, {"3", "3.0"}}}, "500"},
                    ProtocolCase{"channels", true, QLatin1Char('H'), 2, 7,
                                 QStringLiteral("Changes made to this alarm will be lost."), {{{"7", "7"}, {"9", "9"}}},
                                 "100000"},
                    ProtocolCase{"relays", false, QLatin1Char('D'), 1, 12,
                                 QStringLiteral("Changes made to this relay will be lost.")},
                    ProtocolCase{"retransmit", false, QLatin1Char('E'), 1, 3,
                                 QStringLiteral("Changes made to this retransmit channel will be lost."),
                                 {{{"15000", "15000"}, {"16000", "16000"}}}, "30000"}),
    [](const testing::TestParamInfo<ProtocolCase>& info) { return std::string(info.param.name); });

class EditorActivation : public EditorTest
{};

TEST_F(EditorActivation, RelayEditorStaysInFrontOfTheEditorThatOpenedIt)
{
    frmSDI& w = filesOnly();
    w.mnuAdv[5]->trigger();
    frmAlmPyrx* alarms = w.ctlAlarms()->window();
    alarms->optSource[SrcWinding1Temp]->click();
    alarms->lstOprat->setCurrentIndex(alarms->lstOprat->findText(QStringLiteral("Relay 2")));
    alarms->butApply->click();
    ASSERT_TRUE(w.relayEditorOpen);
    QWidget* relay = w.ctlRelays()->frm();

    // The main window hands the focus on, past the alarm editor, to the relay editor.
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(relay, sdi::kGenerousMs));
    // Activating the alarm editor raises its EvActivate, which brings the relay editor back.
    int activations = 0;
    QObject::connect(w.ctlAlarms(), &clsAlarms::EvActivate, [&activations] { ++activations; });
    alarms->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations > 0 && relay->isActiveWindow(); }, sdi::kGenerousMs));

    // With the relay editor closed the alarm editor keeps the focus.
    w.ctlRelays()->frm()->close();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(alarms, sdi::kGenerousMs));
}

TEST(EditorSettings, FilesOnlyWithAndWithoutTheModule)
{
    EXPECT_EQ(kpSettings(false), QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,,0,"));
    EXPECT_EQ(kpSettings(true), QStringLiteral("USTD, 4,1,KP with PYRX, 20202, 2,1.1,01, 0,115200,N,8,1,,0,"));
    EXPECT_EQ(sdi::tcpSettings(4242, QStringLiteral("U"), 4, QStringLiteral("KP with PYRX"), 20202, 2, true),
              QStringLiteral("USTD, 4,1,KP with PYRX, 20202, 2,1.1,01, 0,115200,N,8,1,127.0.0.1,4242,"));
}

} // namespace
