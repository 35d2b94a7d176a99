// KRVCFG0111's module input and relay editors, offscreen in the program started files-only:
// what they open on, what Apply and OK write into the data string and the full list, the
// range boxes, the hand-over from one editor to the next, the Change question, and the
// silent passes of a file open and of Send Data.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/TestFolders.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"
#include "gen1/configurators/krvsys0111/tests/Krv111Records.h"
#include "gen1/configurators/krvsys0111/tests/Krv111ProgramFixture.h"
#include "gen1/configurators/krvsys0111/ParameterWindows.h"
#include "gen1/configurators/krvsys0111/PyrxEditor.h"
#include "gen1/configurators/krvsys0111/RelayEditor.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace krv111test;
using krv111::clsPyrx;
using krv111::clsRelay;
using krv111::frmPyrx;
using krv111::frmRelay;

namespace {
// Program settings the fixture starts with by default; PumpsOfferedUnlessKpWithNaturalCirculation
// compares against it and expects the percent-cooling box only for these settings.
const QString kKpPyrx = QStringLiteral("USTD, 4,1,KP with PYRX, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kNvb = QStringLiteral("USTD, 6,0,NVB, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
// Line end written after the S record that follows the data in the file
// FileOpenRebuildsRelaysAndInputs opens.
const QString kCrLf = QStringLiteral("\r\n");

// Adds helpers over Krv111ProgramFixture to open an item's editor by its number, fake focus loss
// on a box and read the range radio group; every test calls start before touching the window.
class ItemEditors : public Krv111ProgramFixture
{
protected:
    void start(const QString& settings = kKpPyrx) { Krv111ProgramFixture::start(settings); }
    QAction* item(const QString& name) const { return window->action(name); }
    // By the menu item; a hidden item's editor as the rebuilds open it.
    frmPyrx* openPyrx(int n)
    {
        QAction* a = item(QStringLiteral("mnuPyrx") + QString::number(n));
        // A visible item is triggered as a user would trigger it; a hidden one has the window's
        // click handler called directly with the item number instead.
        a->isVisible() ? a->trigger() : window->mnupyrxs_Click(n);
        // Null when no editor was created, so callers check the pointer before using the form.
        return window->frmpyrx ? window->frmpyrx->form() : nullptr;
    }
    frmRelay* openRelay(int n)
    {
        QAction* a = item(QStringLiteral("mnuRelay") + QString::number(n));
        a->isVisible() ? a->trigger() : window->mnurly_Click(n);
        // Same pattern as openPyrx, through mnurly_Click and frmrly.
        return window->frmrly ? window->frmrly->form() : nullptr;
    }
    // Sends a synthetic FocusOut straight to the box, so the editor's rules run when a box is
    // left, without real keyboard focus, which an offscreen window may not get.
    static void leave(QWidget* box)
    {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
    }
    // Returns the index of the checked option among the 11 range buttons, or -1 when none is
    // checked, which the tests read as no range shown.
    static int checkedIndex(const std::array<QRadioButton*, 11>& options)
    {
        for (int k = 0; k < 11; ++k)
            if (options[k]->isChecked())
                return k;
        return -1;
    }

    TestFolders folders;
};
} // namespace

// ---------------------------------------------------------------- module inputs

TEST_F(ItemEditors, PyrxOpensOnTheRangeOfItsBlock)
{
    start();
    struct Case
    {
        QString block;   // input 4's eight fields
        int range;
        QString hi, lo, hys, unit, pickup;
    };
    // The expectations show stored thresholds as hundredths of the shown values: 7000 and 2550
    // open as " 70" and " 25.5", and hysteresis 50 as " .5", each with a leading space.
    const Case cases[] = {
        {"2048,7500,0,50,7000,2550,3,4", 3, " 70", " 25.5", " .5", "V", " 3"},
        // No range shows kind 1 with full scale 1234: none is chosen, the thresholds as they came.
        {"2048,1234,0,50,7000,2550,3,4", -1, "7000", "2550", "50", "", " 3"},
        {"0,1500,0,10,900,600,0,0", 8, " 90", " 60", " 1", "V", " 0"},
        {"4096,2000,0,100,1500,1000,0,0", 10, " 15", " 10", " 1", "A", " 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.toStdString());
        const QStringList fields = c.block.split(QLatin1Char(','));
        // Input 4's eight fields are H fields 25 to 32, from 24 + k + 1 for k 0 to 7, the same 8 *
        // (n - 1) + 1 start the other tests use.
        for (int k = 0; k < 8; ++k)
            setField('H', 24 + k + 1, fields[k].toLongLong());
        frmPyrx* f = openPyrx(4);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        // While an editor is open the main window is disabled; Cancel (Command1) enables it again
        // and clears frmpyrx.
        EXPECT_FALSE(window->isEnabled());
        EXPECT_EQ(f->windowTitle(), QStringLiteral("PYRX Setup"));
        EXPECT_EQ(f->A_title->text(), QStringLiteral("PYRX  4"));
        EXPECT_EQ(checkedIndex(f->inp), c.range);
        EXPECT_EQ(f->Hi->text(), c.hi);
        EXPECT_EQ(f->Lo->text(), c.lo);
        EXPECT_EQ(f->ahys->text(), c.hys);
        EXPECT_EQ(f->Labelhi->text(), c.unit);
        // Only range 10, the one shown in amperes, enables the acamp box.
        EXPECT_EQ(f->acamp->isEnabled(), c.range == 10);
        EXPECT_EQ(f->pickup->text(), c.pickup);
        f->Command1->click();
        EXPECT_TRUE(window->isEnabled());
        EXPECT_FALSE(window->frmpyrx);
        settle();
    }
}

// A block whose kind and full scale are no range (the window shows its design choice, 1 mA DC)
// and a relay word of equipment 7 stay through the silent rebuild, their lines "Error", the
// input named once; the input's block is written once the user chooses a range.
TEST_F(ItemEditors, BlocksNoOptionShowsStayUntilChosen)
{
    start();
    const QString noRange = QStringLiteral("0,2000,0,10,900,600,0,0");
    const QStringList fields = noRange.split(QLatin1Char(','));
    for (int k = 0; k < 8; ++k)
        setField('H', 24 + k + 1, fields[k].toLongLong());
    // Relay 2's word is D field 2 * 2 - 1 = 3, which is why the relay 2 line reads Error.
    setField('D', 3, 224);
    // Records are cleared so boxes() holds only what the FileNew(false) rebuild shows.
    MsgBoxScript::clearRecords();
    window->program().FileNew(false);
    QStringList block;
    for (int k = 1; k <= 8; ++k)
        block << QString::number(field('H', 24 + k));
    EXPECT_EQ(block.join(QLatin1Char(',')), noRange);
    EXPECT_EQ(field('D', 3), 224);
    for (const char* line : {"PYRX 4 INPUT SCALE: Error", "PYRX 4 THRESHOLD HI: Error", "RELAY 2 CONNECTED EQUIPMENT: Error"})
        EXPECT_TRUE(hasLine(QString::fromLatin1(line))) << line;
    // Exactly one message, naming input 4 once although two of its lines read Error.
    EXPECT_EQ(boxes(), QStringList{kDocumentOutOfRange + QStringLiteral("\r\nPYRX 4 input scale (kind 0 and full scale 2000 in "
                                                                       "the H record, fields 25 and 26) is no range this "
                                                                       "program offers. Choose an input range.")});

    frmPyrx* f = openPyrx(4);
    EXPECT_EQ(checkedIndex(f->inp), -1);
    // Range 8 is chosen and the thresholds typed; OK then writes kind 0 and full scale 1500 into
    // fields 25 and 26, the pair the first test opens as range 8.
    f->inp[8]->click();
    f->Hi->setText(QStringLiteral("90"));
    f->Lo->setText(QStringLiteral("60"));
    f->ahys->setText(QStringLiteral("1"));
    f->Command2->click();
    settle();
    EXPECT_EQ(field('H', 25), 0);
    EXPECT_EQ(field('H', 26), 1500);
    EXPECT_TRUE(hasLine(QStringLiteral("PYRX 4 INPUT SCALE: 150 V AC")));
}

TEST_F(ItemEditors, PyrxRelayListsOfferOnlyPresentRelays)
{
    start();
    // Relays 2 and 12 absent; input 6 names relay 2 for both lists.
    setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QString::number(qint32(0x7FFFFFFF & ~(1 << 21))), 1);
    // Input 6's first field is H 8 * 5 + 1 = 41.
    setField('H', 41, 2 + 2 * 128);
    // The silent pass for input 6 runs before the visible open below.
    window->runEditorSilently(Krv111Windows::Editor::Pyrx, 6);
    frmPyrx* f = openPyrx(6);
    for (QComboBox* list : {f->oprelay, f->asso}) {
        // With relays 2 and 12 absent each list holds None plus relays 1 and 3 to 11, 11 entries,
        // so index 10 is Relay 11; with all twelve present PyrxRangeChangeStoresBlockAndTableItems
        // counts 13.
        EXPECT_EQ(list->count(), 11);
        EXPECT_EQ(list->currentText(), QStringLiteral("None"));
        EXPECT_EQ(list->findText(QStringLiteral("Relay 2")), -1);
        EXPECT_EQ(list->itemText(10), QStringLiteral("Relay 11"));
    }
    // Not chosen again, the absent relay stays as it came, its lines "Error".
    f->Command2->click();
    EXPECT_EQ(field('H', 41), 2 + 2 * 128);
    EXPECT_TRUE(hasLine(QStringLiteral("PYRX 6 OPERATE RELAY: Error")));
    EXPECT_TRUE(hasLine(QStringLiteral("PYRX 6 RELAY ASSOCIATION: Error")));
    // Chosen, it is written.
    settle();
    f = openPyrx(6);
    for (QComboBox* list : {f->oprelay, f->asso})
        emit list->activated(0);
    f->Command2->click();
    EXPECT_EQ(field('H', 41), 0);
    EXPECT_TRUE(hasLine(QStringLiteral("PYRX 6 OPERATE RELAY: NONE")));
    EXPECT_TRUE(hasLine(QStringLiteral("PYRX 6 RELAY ASSOCIATION: NONE")));
    // An operate relay of None hands over to no relay editor.
    EXPECT_FALSE(window->frmrly);
}

TEST_F(ItemEditors, PyrxRangeChangeStoresBlockAndTableItems)
{
    start();
    for (bool connected : {false, true}) {
        SCOPED_TRACE(connected);
        ctx.commLink.connected = connected;
        // Starting menu state: item 9 shown, item 10 shown only offline; after Apply with a DC
        // range item 9 is hidden, item 10 is shown only when connected, and both are renamed for
        // input 4.
        window->mnutb(9)->setVisible(true);
        window->mnutb(10)->setVisible(!connected);
        setField('H', 27, 77);   // field 3 of input 4
        frmPyrx* f = openPyrx(4);
        // The default block, kind 0 with full scale 1500, opens on range 8.
        ASSERT_EQ(checkedIndex(f->inp), 8);
        EXPECT_EQ(f->oprelay->count(), 13);
        // Range 2 is 5 V DC with full scale 500 in field 26; the thresholds 4, 2 and 0.2 are
        // stored as hundredths, 400, 200 and 20, in fields 29, 30 and 28.
        f->inp[2]->click();
        f->Hi->setText(QStringLiteral("4"));
        f->Lo->setText(QStringLiteral("2"));
        f->ahys->setText(QStringLiteral("0.2"));
        f->altim[1]->click();   // Daily
        f->oprelay->setCurrentIndex(f->oprelay->findText(QStringLiteral("Relay 2")));
        f->asso->setCurrentIndex(f->asso->findText(QStringLiteral("Relay 3")));
        f->Command->click();
        EXPECT_EQ(boxes(), QStringList());
        // Operate relay 2 is the low term and association 3 the 3 * 128 term, the same layout as
        // the 2 + 2 * 128 of input 6 above.
        EXPECT_EQ(field('H', 25), 2048 + 16 + 3 * 128 + 2);
        EXPECT_EQ(field('H', 26), 500);
        EXPECT_EQ(field('H', 27), 77);   // no control's: kept
        EXPECT_EQ(field('H', 28), 20);
        EXPECT_EQ(field('H', 29), 400);
        EXPECT_EQ(field('H', 30), 200);
        EXPECT_EQ(window->mnutb(9)->text(), QStringLiteral("&PYRX Aux 4 AC"));
        EXPECT_FALSE(window->mnutb(9)->isVisible());
        EXPECT_EQ(window->mnutb(10)->text(), QStringLiteral("&PYRX Aux 4 DC"));
        EXPECT_EQ(window->mnutb(10)->isVisible(), connected);
        // Input 4's lines are replaced in place, with PYRX 5's first line straight after its
        // dropout delay.
        EXPECT_TRUE(list().contains(QStringLiteral("PYRX 4 INPUT SCALE: 5 V DC\r\nPYRX 4 TRIGGER: DAILY\r\n"
                                                   "PYRX 4 THRESHOLD HI:  4 V\r\nPYRX 4 THRESHOLD LO:  2 V\r\n"
                                                   "PYRX 4 HYSTERESIS:  .2 V\r\nPYRX 4 RELAY ASSOCIATION:  3\r\n"
                                                   "PYRX 4 OPERATE RELAY:  2\r\nPYRX 4 PICKUP DELAY:  0 S\r\n"
                                                   "PYRX 4 DROPOUT DELAY:  0 S\r\nPYRX 5 INPUT SCALE: 150 V AC\r\n")));
        // Apply keeps the editor, and the visible list follows at once.
        EXPECT_TRUE(f->isVisible());
        // visibleList already holds the new line before any settle.
        EXPECT_TRUE(window->state().visibleList.contains(QStringLiteral("PYRX 4 INPUT SCALE: 5 V DC")));
        f->Command1->click();
        settle();
        // Back to the first state for the next round.
        setSys(ctx.note.dataString, 6, QStringLiteral("H,"), QStringLiteral("0"), 25);
        setSys(ctx.note.dataString, 6, QStringLiteral("H,"), QStringLiteral("1500"), 26);
    }
}

TEST_F(ItemEditors, PyrxBadValuesKeepTheEditorOpenOnOk)
{
    start();
    struct Case
    {
        bool enabled;   // the input's menu item shown
        QString amps, hi, lo, hys;
        QStringList messages;
        QString hiLine;   // disabled: the line written
    };
    // Case 1's 150 A is above the 100 A limit the message names; case 2's high of 25 is above the
    // typed 20 A scale.
    const Case cases[] = {
        {true, "150", "90", "60", "1", {"PYRX 4 input scale AC current out of range. Use a value between 0 A and 100 A."}, ""},
        {true, "20", "25", "10", "1", {"PYRX 4 threshold high is higher than input scale. Use a value lower than 20 A."}, ""},
        // A disabled input is written with its "Error" line, and names nothing.
        {false, "20", "25", "10", "1", {}, "PYRX 4 THRESHOLD HI: Error"},
        {true, "20", "abc", "10", "1", {"PYRX 4 threshold high (abc) is not a number. Use a value lower than 20 A."}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hi.toStdString() + (c.enabled ? " enabled" : " disabled"));
        MsgBoxScript::clearRecords();
        // A hidden mnuPyrx4 makes openPyrx call mnupyrxs_Click directly.
        item(QStringLiteral("mnuPyrx4"))->setVisible(c.enabled);
        frmPyrx* f = openPyrx(4);
        // Range 10 is chosen so the amps box is enabled and takes the scale.
        f->inp[10]->click();
        EXPECT_EQ(f->Labelhys->text(), QStringLiteral("A"));
        EXPECT_TRUE(f->acamp->isEnabled());
        f->acamp->setText(c.amps);
        f->Hi->setText(c.hi);
        f->Lo->setText(c.lo);
        f->ahys->setText(c.hys);
        // Snapshot taken to show that a refused OK writes nothing.
        const QString dataBefore = data(), listBefore = list();
        f->Command2->click();
        EXPECT_EQ(boxes(), c.messages);
        for (const MsgBoxRecord& r : MsgBoxScript::records())
            EXPECT_EQ(r.flags, MsgBoxFlags::OkOnly + MsgBoxFlags::Critical);
        if (c.enabled) {
            // Refused: nothing written, the document and its list as they were.
            EXPECT_EQ(data(), dataBefore);
            EXPECT_EQ(list(), listBefore);
        } else {
            EXPECT_TRUE(hasLine(c.hiLine));
            // The disabled input's scale is written as hundredths: "20" becomes 2000 in field 26.
            EXPECT_EQ(field('H', 26), qRound(c.amps.toDouble() * 100));
        }
        // Bad values for an enabled input keep the editor and the main window disabled.
        EXPECT_EQ(bool(window->frmpyrx), c.enabled);
        EXPECT_EQ(window->isEnabled(), !c.enabled);
        if (window->frmpyrx)
            window->frmpyrx->form()->Command1->click();
        settle();
    }
}

TEST_F(ItemEditors, PyrxThresholdBoxesKeepHighAboveLowPlusHysteresis)
{
    start();
    frmPyrx* f = openPyrx(2);
    f->Lo->setText(QStringLiteral("80"));
    f->Hi->setText(QStringLiteral("90"));
    f->ahys->setText(QStringLiteral("15"));
    // Leaving Lo while Hi is below Lo plus hysteresis raises Hi to 80 + 15 = 95 and keeps Lo.
    leave(f->Lo);
    EXPECT_EQ(f->Hi->text(), QStringLiteral("95"));
    EXPECT_EQ(f->Lo->text(), QStringLiteral("80"));
    f->Hi->setText(QStringLiteral("70"));
    // Leaving Hi lowers Lo to keep the gap: 70 - 15 = 55.
    leave(f->Hi);
    EXPECT_EQ(f->Lo->text(), QStringLiteral("55"));
    leave(f->ahys);   // the hysteresis box has no rule
    EXPECT_EQ(f->Hi->text(), QStringLiteral("70"));
}

TEST_F(ItemEditors, PyrxApplyRewritesOnlyItsOwnLines)
{
    start();
    // Inputs 1 and 8 cover the first block and the last one, whose next list section is RELAY 1
    // SEQUENCING.
    for (int n : {1, 8}) {
        SCOPED_TRACE(n);
        const QString before = list();
        const QString first = QStringLiteral("PYRX %1 INPUT SCALE").arg(n);
        const QString next = n == 8 ? QStringLiteral("RELAY 1 SEQUENCING") : QStringLiteral("PYRX %1 INPUT").arg(n + 1);
        frmPyrx* f = openPyrx(n);
        f->pickup->setText(QStringLiteral("12"));
        // 7.5 is written as 8 in the dropout field and shown as " 8 S".
        f->dropoff->setText(QStringLiteral("7.5"));
        f->Command->click();
        const QString after = list();
        // The text before the input's first line and the text from the next section on must match,
        // so Apply touched only the input's own lines.
        EXPECT_EQ(after.left(after.indexOf(first)), before.left(before.indexOf(first)));
        EXPECT_EQ(after.mid(after.indexOf(next)), before.mid(before.indexOf(next)));
        EXPECT_TRUE(after.contains(QStringLiteral("PYRX %1 PICKUP DELAY:  12 S\r\nPYRX %1 DROPOUT DELAY:  8 S\r\n").arg(n) + next));
        // Pickup and dropout are fields 7 and 8 of the input's block: H 7 and 8 for input 1, 63
        // and 64 for input 8.
        EXPECT_EQ(field('H', 8 * (n - 1) + 7), 12);
        EXPECT_EQ(field('H', 8 * (n - 1) + 8), 8);
        f->Command1->click();
        settle();
    }
}

TEST_F(ItemEditors, PyrxOkHandsOverToItsOperateRelay)
{
    start();
    for (int relay : {2, 0}) {
        SCOPED_TRACE(relay);
        frmPyrx* f = openPyrx(3);
        // The QPointer becomes null once the editor object is deleted, so gone shows OK destroyed
        // the editor rather than hiding it.
        QPointer<frmPyrx> gone(f);
        // selectRelay sets oprelay to the given relay number, 0 being None.
        krv111::selectRelay(f->oprelay, relay);
        f->Command2->click();
        settle();
        EXPECT_TRUE(gone.isNull());
        EXPECT_FALSE(window->frmpyrx);
        // Input 3's first field is H 17; its low four bits hold the operate relay.
        EXPECT_EQ(field('H', 17) & 15, relay);
        // editItemNr follows the chosen relay, and is 0 when none is chosen.
        EXPECT_EQ(window->editItemNr, relay);
        if (relay == 0) {
            EXPECT_FALSE(window->frmrly);
            EXPECT_TRUE(window->isEnabled());
            continue;
        }
        ASSERT_TRUE(window->frmrly);
        EXPECT_TRUE(window->frmrly->form()->isVisible());
        EXPECT_EQ(window->frmrly->form()->A_title->text(), QStringLiteral("Relay 2"));
        // The relay editor it hands over to lists input 3 as its source.
        EXPECT_EQ(window->frmrly->form()->source->item(0)->text(), QStringLiteral("PYRX Aux 3"));
        EXPECT_FALSE(window->isEnabled());
        window->frmrly->form()->Command1->click();
        settle();
        EXPECT_TRUE(window->isEnabled());
    }
}

// ---------------------------------------------------------------- relays

TEST_F(ItemEditors, RelayListsTheSourcesThatOperateIt)
{
    start();
    setField('C', 1, 0 * 256 + 1);    // alarm 1: channel 1
    setField('C', 6, 22 * 256 + 1);   // alarm 2: sensor failure
    frmRelay* f = openRelay(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Relay Setup"));
    EXPECT_EQ(f->A_title->text(), QStringLiteral("Relay 1"));
    QStringList names;
    // The sources are listed in alarm order, one row per alarm naming relay 1, and the first row
    // is selected.
    for (int i = 0; i < f->source->count(); ++i)
        names << f->source->item(i)->text();
    EXPECT_EQ(names, QStringList({"Top Oil Temp", "Sensor Failure"}));
    EXPECT_EQ(f->source->currentRow(), 0);
    // A measured source leaves the choice; no alarm has sensor failure on.
    EXPECT_TRUE(f->cr[1]->isVisibleTo(f));
    EXPECT_FALSE(f->seff[1]->isEnabled());
    // cr[5], the Change option, is the one checked on opening.
    EXPECT_TRUE(f->cr[5]->isChecked());
    EXPECT_TRUE(f->pect->isVisibleTo(f));
    EXPECT_EQ(f->perct->text(), QStringLiteral("DEFAULT"));
    EXPECT_FALSE(f->perct->isEnabled());
}

TEST_F(ItemEditors, RelayOfSensorFailureOnlyIsForcedToAlarm)
{
    start();
    // Relay 3's word is D field 5, which holds 160 on opening, the value shown as Change.
    setField('C', 11, 22 * 256 + 128 + 3);   // alarm 3 operates relay 3
    // Only "Alarm" is offered; the equipment it came with (Change) is shown as it came, greyed
    // and named, and Cancel writes nothing.
    frmRelay* f = openRelay(3);
    EXPECT_FALSE(f->cr[0]->isChecked());
    EXPECT_TRUE(f->cr[0]->isEnabled());
    EXPECT_TRUE(f->cr[5]->isChecked());
    // Change stays checked but greyed, so Alarm is the only choice left.
    EXPECT_FALSE(f->cr[5]->isEnabled());
    for (int k = 1; k < 5; ++k)
        EXPECT_FALSE(f->cr[k]->isVisibleTo(f)) << k;
    EXPECT_FALSE(f->seq->isEnabled());
    EXPECT_TRUE(f->seff[1]->isEnabled());
    EXPECT_TRUE(f->lblKept->isVisibleTo(f));
    EXPECT_TRUE(f->lblKept->text().contains(QStringLiteral("it came with Change (the D record, field 5)")))
        << f->lblKept->text().toStdString();
    // Cancel leaves D 5 at 160 and enables the main window again.
    f->Command1->click();
    EXPECT_EQ(field('D', 5), 160);
    EXPECT_FALSE(window->frmrly);
    EXPECT_TRUE(window->isEnabled());
    settle();

    // "Alarm" chosen is written, and the relay's lines with it.
    f = openRelay(3);
    // A mouse click 8 pixels from the left at mid-height; if it does not check the button, the
    // failure prints the button's width and visibility.
    QTest::mouseClick(f->cr[0], Qt::LeftButton, {}, QPoint(8, f->cr[0]->height() / 2));
    EXPECT_TRUE(f->cr[0]->isChecked()) << f->cr[0]->width() << " " << f->cr[0]->isVisible();
    f->Command2->click();
    // Choosing Alarm writes 0 into the word, with no message.
    EXPECT_EQ(field('D', 5), 0);
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 3 CONNECTED EQUIPMENT: ALARM")));
    EXPECT_FALSE(window->frmrly);
    EXPECT_EQ(boxes(), QStringList());
}

TEST_F(ItemEditors, SequencingIsSetForAllFanStagesTogether)
{
    start();
    // Relays 2, 5 and 9 are made fan stages by setting their words, D 3, 9 and 17, to 32.
    for (int n : {2, 5, 9})
        setField('D', 2 * n - 1, 32);
    // Relay n's word is D field 2n - 1.
    const auto word = [&](int n) { return field('D', 2 * n - 1); };
    const auto sequencing = [&](int n, bool tick) {
        frmRelay* f = openRelay(n);
        EXPECT_TRUE(f->seq->isEnabled());
        // Change is not offered for a fan stage.
        EXPECT_FALSE(f->cr[5]->isVisibleTo(f));
        f->seq->setChecked(tick);
        f->Command2->click();
        EXPECT_FALSE(window->frmrly);
        settle();
    };
    // Ticking sequencing on one stage moves all three words from 32 to 48.
    sequencing(5, true);
    for (int n : {2, 5, 9}) {
        EXPECT_EQ(word(n), 48) << n;
        EXPECT_TRUE(hasLine(QStringLiteral("RELAY %1 SEQUENCING: ENABLED").arg(n))) << n;
    }
    // Unticking relay 2 clears only its word; relays 5 and 9 stay sequenced.
    sequencing(2, false);
    EXPECT_EQ(word(2), 32);
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 2 SEQUENCING: DISABLED")));
    for (int n : {5, 9}) {
        EXPECT_EQ(word(n), 48) << n;
        EXPECT_TRUE(hasLine(QStringLiteral("RELAY %1 SEQUENCING: ENABLED").arg(n))) << n;
    }
    // Unticking relay 9 also returns relay 5 to 32; only relay 5's word is checked here.
    sequencing(9, false);
    EXPECT_EQ(word(5), 32);
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 5 SEQUENCING: DISABLED")));

    // A lone fan stage offers no sequencing.
    setField('D', 3, 0);
    setField('D', 17, 0);
    frmRelay* f = openRelay(5);
    EXPECT_FALSE(f->seq->isEnabled());
    // Choosing pump still gives no sequencing.
    f->cr[2]->click();   // pump: the first pump stage
    EXPECT_FALSE(f->seq->isEnabled());
}

TEST_F(ItemEditors, RelayWordFromTheOptions)
{
    start();
    // The 128 term turns sensor failure on for alarm 1, which enables seff[1]; without it the
    // earlier relay test sees seff[1] greyed.
    setField('C', 1, 128 + 1);   // alarm 1, sensor failure on, operates relay 1
    frmRelay* f = openRelay(1);
    EXPECT_TRUE(f->seff[1]->isEnabled());
    f->Chk->setChecked(true);
    f->seff[1]->click();
    f->coil[1]->click();
    f->cr[1]->click();
    // Apply writes the word 45 and the six relay lines, and the editor stays open.
    f->Command->click();
    EXPECT_EQ(field('D', 1), 45);
    for (const char* line : {"RELAY 1 SEQUENCING: DISABLED", "RELAY 1 CHECK: ENABLED", "RELAY 1 PERCENT COOLING: DEFAULT",
                             "RELAY 1 COIL STATUS: NORMALLY ENERGIZED", "RELAY 1 SENSOR FAILURE EFFECT: ENERGIZED",
                             "RELAY 1 CONNECTED EQUIPMENT: FAN(S)"})
        EXPECT_TRUE(hasLine(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(f->isVisible());
}

TEST_F(ItemEditors, PumpsOfferedUnlessKpWithNaturalCirculation)
{
    struct Case
    {
        QString settings;
        int circulation;   // F field 3
        bool pumps;
    };
    const Case cases[] = {{kKpPyrx, 1, false}, {kKpPyrx, 0, true}, {kNvb, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.toStdString() + " " + std::to_string(c.circulation));
        // Settings are fixed at start, so each case drops the window, settles, and starts again
        // with its own settings.
        window.reset();
        settle();
        start(c.settings);
        // Only KP settings with F field 3 at 1 hide pumps; NVB with 1 still offers them.
        setField('F', 3, c.circulation);
        frmRelay* f = openRelay(4);
        EXPECT_EQ(f->cr[2]->isVisibleTo(f), c.pumps);
        EXPECT_TRUE(f->cr[1]->isVisibleTo(f));
        EXPECT_EQ(f->pect->isVisibleTo(f), c.settings == kKpPyrx);
    }
}

TEST_F(ItemEditors, ChangeAsksBeforeClosing)
{
    start();
    // The W record's field 1 starts as -1, every bit set.
    const QString w = recordLine(data(), QLatin1Char('W'));
    ASSERT_TRUE(w.startsWith(QStringLiteral("W,-1,")));
    frmRelay* f = openRelay(12);
    // Relay 12 opens with Change checked and visible.
    EXPECT_TRUE(f->cr[5]->isChecked());
    EXPECT_TRUE(f->cr[5]->isVisibleTo(f));
    // Closed with no change, it asks nothing and writes nothing.
    const QString before = data();
    f->Command2->click();
    // Closing with nothing changed asks no question.
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_FALSE(window->frmrly);
    EXPECT_EQ(data(), before);
    settle();
    // Changed with "Change" still chosen, it asks.
    f = openRelay(12);
    f->Chk->click();
    // The queued No answers the question OK raises: the editor stays open, the main window
    // disabled and the W record unchanged.
    MsgBoxScript::push(MsgBoxResult::No);
    f->Command2->click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    const MsgBoxRecord question = MsgBoxScript::records().first();
    EXPECT_EQ(question.title, QStringLiteral("WARNING"));
    // Yes/No buttons, exclamation icon, second button the default.
    EXPECT_EQ(question.flags, MsgBoxFlags::YesNo + MsgBoxFlags::Exclamation + MsgBoxFlags::DefaultButton2);
    EXPECT_EQ(question.message,
              QStringLiteral("\"Connected Equipment \" is Currently Set to \"CHANGE\". Please Select an Option other "
                             "than \"CHANGE\" or Choose to Disable this Relay.\rDo You Want to Disable this Relay? (The "
                             "Relay Will Be Disabled when You Close the Relay Setup Form.)"));
    EXPECT_TRUE(window->frmrly);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(recordLine(data(), QLatin1Char('W')), w);

    // Cancel asks the same; Yes disables the relay and closes.
    MsgBoxScript::push(MsgBoxResult::Yes);
    f->Command1->click();   // not forced: Cancel closes without a question
    // The queued Yes stays unused for the next question.
    EXPECT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_FALSE(window->frmrly);
    settle();
    f = openRelay(12);
    f->Chk->click();
    // Reopened and changed, OK asks again and takes the queued Yes.
    f->Command2->click();
    EXPECT_EQ(MsgBoxScript::records().size(), 2);
    // Field 1 becomes 2147483647, its top bit cleared, and the rest of the W line after "W,-1," is
    // unchanged.
    EXPECT_EQ(recordLine(data(), QLatin1Char('W')), QStringLiteral("W, 2147483647,") + w.mid(5));
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 12: DISABLED")));
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 12 CONNECTED EQUIPMENT: CHANGE")));
    EXPECT_FALSE(item(QStringLiteral("mnuRelay12"))->isVisible());
    EXPECT_FALSE(window->frmrly);
    EXPECT_TRUE(window->isEnabled());
    settle();

    // The option window that a system window Apply runs keeps the relay disabled.
    krv111::frmSys4* sys = window->parameterWindows().showSystem(false);
    sys->cmdOK->click();
    settle();
    // After the system window's OK the top bit stays clear, relay 12 stays disabled, its item
    // hidden, and its equipment line is absent from the visible list.
    EXPECT_EQ(field('W', 1) & qint32(0x80000000), 0);
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 12: DISABLED")));
    EXPECT_FALSE(item(QStringLiteral("mnuRelay12"))->isVisible());
    EXPECT_FALSE(window->state().visibleList.contains(QStringLiteral("RELAY 12 CONNECTED EQUIPMENT")));
}

// ---------------------------------------------------------------- silent passes

TEST_F(ItemEditors, FileOpenRebuildsRelaysAndInputs)
{
    start();
    QTemporaryDir dir;
    // The default data string is edited through withLine: one C field goes from 0 to 259, and the
    // D line becomes 12 pairs of word and -1, with relay 3 at 32 and the others at 160.
    QString d = krv111DefaultDataString();
    d = withLine(d, QLatin1Char('C'), recordLine(d, QLatin1Char('C')).replace(QStringLiteral("C,0,700,10,0,0,0,750,"),
                                                                               QStringLiteral("C,0,700,10,0,0,259,750,")));
    d = withLine(d, QLatin1Char('D'), QStringLiteral("D,160,-1,160,-1,32,-1,") + QStringLiteral("160,-1,").repeated(9));
    // Every input's field 3 not 0.
    d = withLine(d, QLatin1Char('H'), recordLine(d, QLatin1Char('H')).replace(QStringLiteral("0,1500,0,10,900,600,0,0,"),
                                                                               QStringLiteral("0,1500,5,10,900,600,0,0,")));
    const QString path = dir.filePath(QStringLiteral("relay3.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written as Latin-1, with character 250 and an S record after the data.
        file.write((d + QChar(250) + QStringLiteral("S,0,0,1,1,126983,0,0,") + kCrLf).toLatin1());
    }
    int rebuilds = 0;
    // The handler is wrapped to count rebuilds while still calling the previous one.
    const auto shown = window->program().visibleListChanged;
    window->program().visibleListChanged = [&] {
        ++rebuilds;
        shown();
    };
    ASSERT_TRUE(window->document().openNoteFile(path));
    // The open rebuilds the list exactly once.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 3 CONNECTED EQUIPMENT: FAN(S)")));
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 4 CONNECTED EQUIPMENT: CHANGE")));
    EXPECT_TRUE(hasLine(QStringLiteral("PYRX 1 THRESHOLD HI:  90 V")));
    // Every input's field 3, no control's, as it came.
    EXPECT_EQ(recordLine(data(), QLatin1Char('H')),
              QStringLiteral("H,") + QStringLiteral("0,1500,5,10,900,600,0,0,").repeated(8));
    // No editor is left open and no message is shown.
    EXPECT_FALSE(window->frmpyrx);
    EXPECT_FALSE(window->frmrly);
    EXPECT_TRUE(window->state().showForms);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(boxes(), QStringList());
    settle();

    frmRelay* f = openRelay(3);
    EXPECT_TRUE(f->cr[1]->isChecked());
    // After the C change relay 3 lists a single source.
    ASSERT_EQ(f->source->count(), 1);
    EXPECT_EQ(f->source->item(0)->text(), QStringLiteral("Winding 1 Temp"));
    f->Command1->click();
    settle();

    // Send Data's relay pass: opened and released unapplied, relay 3 is a cooling stage.
    const QString before = data();
    // showForms is off for the pass and on again after; noCoolingAlarm is preset true to show
    // whether the pass clears it.
    window->noCoolingAlarm = true;
    window->state().showForms = false;
    window->relaySendPass();
    window->state().showForms = true;
    EXPECT_FALSE(window->noCoolingAlarm);
    // The pass leaves the data unchanged and no editor open.
    EXPECT_EQ(data(), before);
    EXPECT_FALSE(window->frmrly);
    // Without the item of relay 3 nothing drives cooling.
    item(QStringLiteral("mnuRelay3"))->setVisible(false);
    window->noCoolingAlarm = true;
    window->state().showForms = false;
    window->relaySendPass();
    window->state().showForms = true;
    EXPECT_TRUE(window->noCoolingAlarm);
}

TEST_F(ItemEditors, CloseBoxAndEscapeCloseWithoutApplying)
{
    start();
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        frmRelay* f = openRelay(4);
        QPointer<frmRelay> gone(f);
        // A change is made, then the editor is closed by the close box or Escape; the data stays
        // as before, no message appears and the editor is deleted.
        f->cr[1]->click();
        const QString before = data();
        if (escape)
            QTest::keyClick(f, Qt::Key_Escape);
        else
            f->close();
        settle();
        EXPECT_TRUE(gone.isNull());
        EXPECT_FALSE(window->frmrly);
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(data(), before);
        EXPECT_EQ(boxes(), QStringList());
    }
}

TEST_F(ItemEditors, ClosingTheMainWindowClosesItsEditors)
{
    start();
    frmPyrx* f = openPyrx(1);
    QPointer<frmPyrx> pyrx(f);
    // The edit is never applied: close returns true, the editor is deleted and the data is
    // unchanged.
    f->Hi->setText(QStringLiteral("100"));
    const QString before = data();
    EXPECT_TRUE(window->close());
    settle();
    EXPECT_TRUE(pyrx.isNull());
    EXPECT_FALSE(window->frmpyrx);
    EXPECT_EQ(data(), before);
}

TEST_F(ItemEditors, ActivatingTheMainWindowFocusesTheOpenEditor)
{
    start();
    frmRelay* f = openRelay(6);
    // The editor is activated first, then the main window; QTRY_VERIFY polls until the editor is
    // active, so activating the main window passes activation on to the editor.
    f->activateWindow();
    window->activateWindow();
    QTRY_VERIFY(f->isActiveWindow());
    f->Command1->click();
    settle();
    // Once the editor is closed, the main window keeps activation itself.
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
}
