/*
 * Builds the PYRX input editor window and the wrapper that moves one input's values and field
 * bindings between that window and the record. The window lays out eleven range options, three
 * threshold boxes with unit labels, the trigger options, the operate and association relay lists
 * and the two delays. Choosing a range relabels the threshold units and enables the AC amps box
 * only for kPyrxAmpsAc, and leaving Hi or Lo may rewrite the other threshold. clsPyrx reads the
 * controls in values() and fills them in setValues(), filling the relay lists from relayset before
 * selecting. bindFields() ties each control to the H fields of input n, and ties them all together
 * when the input is opened without a range.
 */
#include "gen1/configurators/krvsys0111/PyrxEditor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace krv111 {

namespace {
// Makes a centred line edit 70 pixels wide with the given object name, maximum length and starting
// text.
QLineEdit* box(QWidget* parent, const char* name, int length, const QString& initial)
{
    auto* e = new QLineEdit(initial, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(length);
    e->setAlignment(Qt::AlignCenter);
    e->setFixedWidth(70);
    return e;
}
} // namespace

frmPyrx::frmPyrx() : EditorWindow(QStringLiteral("frmPyrx"), QStringLiteral("PYRX Setup"))
{
    auto* top = new QVBoxLayout(this);
    top->addWidget(A_title);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);

    A_source = editorFrame(this, "A_source", "Input Range Full Scale");
    {
        auto* g = new QGridLayout(A_source);
        auto* group = new QButtonGroup(this);
        const auto& ranges = pyrxRanges();
        // Buttons 0 to 5 fill rows 0 to 5 of column 0, and buttons 6 to 10 fill rows 0 to 4 of
        // column 1. For example, k = 8 lands in row 2, column 1. Row 6 is left for the AC amps
        // label and box.
        for (int k = 0; k < 11; ++k) {
            inp[k] = new QRadioButton(QString::fromLatin1(ranges[k].caption), A_source);
            inp[k]->setObjectName(indexedName("inp", k));
            // The group makes the eleven options exclusive, with k as each button's id.
            group->addButton(inp[k], k);
            g->addWidget(inp[k], k < 6 ? k : k - 6, k < 6 ? 0 : 1);
            // Only the button turning on calls rangeClicked, so one range change runs it once and
            // not again for the button turned off.
            connect(inp[k], &QRadioButton::toggled, this, [this, k](bool on) {
                if (on)
                    rangeClicked(k);
            });
        }
        // Starts empty and disabled; rangeClicked enables it only while the AC amps range is
        // chosen.
        acamp = box(A_source, "acamp", 7, QString());
        acamp->setEnabled(false);
        Labelacamp = new QLabel(QStringLiteral("Full Scale   AC Amps"), A_source);
        Labelacamp->setObjectName(QStringLiteral("Labelacamp"));
        Labelacamp->setEnabled(false);
        g->addWidget(Labelacamp, 6, 0);
        g->addWidget(acamp, 6, 1);
    }
    columns->addWidget(A_source);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    A_thres = editorFrame(this, "A_thres", "PYRX Thresholds");
    {
        auto* g = new QGridLayout(A_thres);
        // Each row puts the caption, a box starting at "0" and a unit label starting at "mA" in
        // grid row r. The label is stored through the reference into the matching member, and the
        // box is returned.
        const auto row = [&](int r, const char* caption, const char* name, const char* unitName, QLabel*& unit) {
            QLineEdit* e = box(A_thres, name, 7, QStringLiteral("0"));
            unit = new QLabel(QStringLiteral("mA"), A_thres);
            unit->setObjectName(QString::fromLatin1(unitName));
            g->addWidget(new QLabel(QString::fromLatin1(caption), A_thres), r, 0);
            g->addWidget(e, r, 1);
            g->addWidget(unit, r, 2);
            // The filter lets eventFilter see this box lose focus, which is when the other
            // threshold is adjusted.
            e->installEventFilter(this);
            return e;
        };
        Hi = row(0, "High", "Hi", "Labelhi", Labelhi);
        Lo = row(1, "Low", "Lo", "Labello", Labello);
        ahys = row(2, "Hys", "ahys", "Labelhys", Labelhys);
    }
    right->addWidget(A_thres);
    // The frame is handed altim, whose four trigger buttons values(), setValues() and bindFields()
    // later use.
    A_trigger = triggerFrame(this, altim);
    right->addWidget(A_trigger);
    A_oprelay = editorFrame(this, "A_oprelay", "Operate Relay");
    {
        auto* g = new QGridLayout(A_oprelay);
        oprelay = relayList(A_oprelay, "oprelay");
        pickup = box(A_oprelay, "pickup", 6, QString());
        dropoff = box(A_oprelay, "dropoff", 6, QString());
        g->addWidget(oprelay, 0, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Pick Up Delay (Sec)"), A_oprelay), 1, 0);
        g->addWidget(pickup, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Drop Out Delay (Sec)"), A_oprelay), 2, 0);
        g->addWidget(dropoff, 2, 1);
    }
    right->addWidget(A_oprelay);
    A_association = editorFrame(this, "A_association", "Relay Association");
    {
        auto* l = new QVBoxLayout(A_association);
        asso = relayList(A_association, "asso");
        l->addWidget(asso);
    }
    right->addWidget(A_association);
    addButtons(top);
    // This is checked last, after every control exists, so the toggled slot can run
    // rangeClicked(0) safely and give the unit labels their first text.
    inp[0]->setChecked(true);
}

void frmPyrx::rangeClicked(int k)
{
    acamp->setEnabled(k == kPyrxAmpsAc);
    Labelacamp->setEnabled(k == kPyrxAmpsAc);
    // The three threshold labels always share one unit text.
    const QString unit = pyrxUnitText(k);
    Labelhys->setText(unit);
    Labelhi->setText(unit);
    Labello->setText(unit);
}

bool frmPyrx::eventFilter(QObject* watched, QEvent* event)
{
    // Only a focus loss counts. If the helper returns no value, the other box is left as typed.
    if (event->type() == QEvent::FocusOut) {
        if (watched == Lo) {
            if (const auto high = pyrxHighAfterLow(Hi->text(), Lo->text(), ahys->text()))
                Hi->setText(*high);
        } else if (watched == Hi) {
            if (const auto low = pyrxLowAfterHigh(Hi->text(), Lo->text(), ahys->text()))
                Lo->setText(*low);
        }
    }
    // The event is always passed on to the base class and never consumed here.
    return EditorWindow::eventFilter(watched, event);
}

clsPyrx::clsPyrx(QObject* owner) : ItemEditor(new frmPyrx, owner)
{
    // The static_cast relies on window() returning the frmPyrx handed to ItemEditor in the
    // initializer.
    m_form = static_cast<frmPyrx*>(window());
}

PyrxValues clsPyrx::values() const
{
    PyrxValues v;
    // Stays -1 when no range button is checked, as after the no-range branch of setValues().
    v.range = -1;
    for (int k = 0; k < 11; ++k)
        if (m_form->inp[k]->isChecked())
            v.range = k;
    v.hi = m_form->Hi->text();
    v.lo = m_form->Lo->text();
    v.hys = m_form->ahys->text();
    v.acAmps = m_form->acamp->text();
    v.pickup = m_form->pickup->text();
    v.dropout = m_form->dropoff->text();
    // The trigger buttons run in reverse: button 0 gives 3 and button 3 gives 0. With none
    // checked, altim keeps the value PyrxValues starts with.
    for (int i = 0; i < 4; ++i)
        if (m_form->altim[i]->isChecked())
            v.altim = 3 - i;
    v.operateRelay = selectedRelay(m_form->oprelay);
    v.associatedRelay = selectedRelay(m_form->asso);
    return v;
}

void clsPyrx::setValues(const PyrxValues& v)
{
    // Checking the range first lets its toggled slot set the unit labels before the thresholds are
    // filled.
    if (v.range >= 0 && v.range <= kPyrxAmpsAc) {
        m_form->inp[v.range]->setChecked(true);
        m_form->Hi->setText(v.hi);
        m_form->ahys->setText(v.hys);
        m_form->Lo->setText(v.lo);
    } else {
        // A kind and full scale no range shows: no range chosen, the thresholds as they came,
        // with no unit (the window's note names them).
        chooseNone(m_form->inp);
        setWholeText(m_form->Hi, v.hi);
        setWholeText(m_form->ahys, v.hys);
        setWholeText(m_form->Lo, v.lo);
        for (QLabel* unit : {m_form->Labelhi, m_form->Labello, m_form->Labelhys})
            unit->clear();
    }
    // The AC amps box is written only for the AC range; for other ranges it keeps its earlier
    // text.
    if (v.range == kPyrxAmpsAc)
        m_form->acamp->setText(v.acAmps);
    // This is the inverse of values(): altim 3 checks button 0. An out-of-range value leaves the
    // trigger as it was.
    if (v.altim >= 0 && v.altim <= 3)
        m_form->altim[3 - v.altim]->setChecked(true);
    // Both lists are refilled from relayset before selectRelay, so the selection is looked up
    // among the current relays.
    fillRelayList(m_form->oprelay, relayset);
    fillRelayList(m_form->asso, relayset);
    selectRelay(m_form->oprelay, v.operateRelay);
    selectRelay(m_form->asso, v.associatedRelay);
    m_form->pickup->setText(v.pickup);
    m_form->dropoff->setText(v.dropout);
}

void clsPyrx::bindFields(int n, bool withoutRange)
{
    m_withoutRange = withoutRange;
    const QChar h = QLatin1Char('H');
    // Input n owns eight H fields starting at 8(n-1)+1, with field(1) as its word. For example, n
    // = 2 gives fields 9 to 16.
    const auto field = [&](int k) { return FieldKey{h, 8 * (n - 1) + k}; };
    // Opened without a range, the range and its values are one: any edit of them writes the
    // kind, the full scale and the thresholds.
    const auto bind = [&](QWidget* control, const QList<FieldKey>& own, qint64 bits = -1) {
        if (withoutRange) {
            // Mask ~0x7FF keeps bits 11 and up of the word, the kind; fields 2, 4, 5 and 6 are the
            // full scale, hysteresis, high and low.
            fields.bind(control, {field(1)}, ~qint64(0x7FF));
            fields.bind(control, {field(2), field(4), field(5), field(6)});
        } else {
            // With a range, each control is bound only to its own fields, with -1 as the bits when
            // the caller gives none.
            fields.bind(control, own, bits);
        }
    };
    // The word's parts: the kind (bits 11 up), trigger, associated and operate relay; bit 6
    // and the spare field 3 are no part of any control and stay as they came.
    for (QWidget* range : m_form->inp) {
        // Every range button covers the kind bits and field 2, the same field 2 the AC amps box
        // uses.
        bind(range, {field(1)}, ~qint64(0x7FF));
        bind(range, {field(2)});
    }
    bind(m_form->acamp, {field(2)});
    bind(m_form->Hi, {field(5)});
    bind(m_form->Lo, {field(6)});
    bind(m_form->ahys, {field(4)});
    // The trigger and the relays are their own bits, whatever the range.
    for (QWidget* trigger : m_form->altim)
        fields.bind(trigger, {field(1)}, 0x30);
    fields.bind(m_form->oprelay, {field(1)}, 0x0F);
    fields.bind(m_form->asso, {field(1)}, 0x780);
    // The delays keep their own fields 7 and 8 in both modes.
    fields.bind(m_form->pickup, {field(7)});
    fields.bind(m_form->dropoff, {field(8)});
}

void clsPyrx::showform(bool show, QWidget* ownerWindow)
{
    // A request to hide does nothing.
    if (show)
        showWindow(ownerWindow);
}

} // namespace krv111
