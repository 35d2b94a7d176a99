/*
 * Holds the alarm editor. ScaledSpin keeps a whole number inside limits, and its box shows that
 * number divided by a multiplier. frmAlarm builds the source options and four boxes, each paired
 * with a spin: set point, hysteresis, pick up delay and drop out delay. It also builds the option
 * frames. A source click enables and resets the frames, then restarts Src_Timer. When that timer
 * fires, clsAlarm::sourceTimer works out the suggested set point and hysteresis and emits
 * SrcChange. clsAlarm::open binds the controls to the alarm's 'C' fields and fills them from the
 * opening. Leaving a box runs its range check, and a box out of range takes focus back.
 */
#include "gen1/configurators/krvsys0111/AlarmEditor.h"

#include "common/controls/entry/TypedTextGuard.h"
#include "common/text/NumberText.h"
#include "gen1/common/EntryCheck.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace krv111 {

namespace {
// The first hold timeout comes after 2 s and each later one after 5 s, so the step goes 1, 11
// after 2 s, 21 after 7 s.
constexpr int kHoldFirstMs = 2000;
constexpr int kHoldNextMs = 5000;
// Each source click restarts the single-shot timer, so clicks less than 50 ms apart lead to one
// sourceTimer run.
constexpr int kSourceSettleMs = 50;
// Indexed by box 0 to 3. A trailing space makes limitsFault put a space before its parenthesis; "
// pick up delay" has none.
const char* const kBoxWords[4] = {" setpoint ", " hysteresis ", " pick up delay", " drop out delay "};
} // namespace

// ---------------------------------------------------------------- spin

ScaledSpin::ScaledSpin(QWidget* parent) : UpDown(parent)
{
    // Each timeout adds 10 to the step and switches to the longer interval; release puts both
    // back.
    m_hold = new QTimer(this);
    m_hold->setObjectName(QStringLiteral("UD_Timer"));
    m_hold->setInterval(kHoldFirstMs);
    connect(m_hold, &QTimer::timeout, this, [this] {
        m_step += 10;
        m_hold->setInterval(kHoldNextMs);
    });
    connect(this, &UpDown::pressed, this, [this](bool*) { m_hold->start(); });
    connect(this, &UpDown::released, this, [this] {
        m_hold->stop();
        m_hold->setInterval(kHoldFirstMs);
        m_step = 1;
    });
    connect(this, &UpDown::stepped, this, [this](int direction) {
        // Computed in qint64 so value plus step cannot overflow qint32. The upper bound max(m_min,
        // m_max) keeps std::clamp valid when the limits are reversed. Example: 1995 plus 11 with
        // limits -400 to 2000 gives 2000, and valueChanged fires only if the value moved.
        const qint64 next = std::clamp<qint64>(m_value + static_cast<qint64>(direction) * m_step, m_min, std::max(m_min, m_max));
        if (next != m_value) {
            m_value = static_cast<qint32>(next);
            emit valueChanged(m_value);
        }
    });
}

bool ScaledSpin::setValue(qint32 v)
{
    // Same clamp as stepping. setValue(2500) with a maximum of 2000 stores 2000, emits if that
    // differs from the old value, and returns false.
    const qint32 held = std::clamp(v, m_min, std::max(m_min, m_max));
    if (held != m_value) {
        m_value = held;
        emit valueChanged(m_value);
    }
    return held == v;
}

// Does not re-clamp the value already held; only the next setValue or step applies the new limits.
void ScaledSpin::setLimits(qint32 minimum, qint32 maximum)
{
    m_min = minimum;
    m_max = maximum;
}

QString ScaledSpin::text(qint32 v) const
{
    // A multiplier of 10 shows one decimal, so 255 is "25.5". Any other multiplier divides and
    // shows no decimals, so 30 with multiplier 1 is "30".
    return m_multiplier == 10 ? fixedText(v / 10.0, 1) : fixedText(static_cast<double>(v) / m_multiplier, 0);
}

// ---------------------------------------------------------------- window

frmAlarm::frmAlarm() : EditorWindow(QStringLiteral("frmAlarm"), QStringLiteral("Alarm Setup"))
{
    A_title->setText(QStringLiteral("ALM #"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(A_title);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);

    A_source = editorFrame(this, "A_source", "Alarm Source");
    const auto& captions = alarmDesignCaptions();
    // One option per caption, each calling sourceClicked with its index on a click; ch must have
    // room for every caption.
    const auto sources = optionColumn(A_source, "ch", {captions.begin(), captions.end()}, [this](int k) { sourceClicked(k); });
    std::copy(sources.begin(), sources.end(), ch.begin());
    // Options 13 and 14 stay hidden here, and sourceChosen and source skip them.
    ch[13]->hide();
    ch[14]->hide();
    ch[0]->setChecked(true);
    columns->addWidget(A_source);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    // Builds box i with its spin and unit label in columns 1 to 3 of grid row row, and stores all
    // three at index i.
    const auto entry = [this](QWidget* parent, QGridLayout* g, int row, int i, const char* unit) {
        auto* e = new QLineEdit(QStringLiteral("0"), parent);
        e->setObjectName(indexedName("ALM_Var", i));
        e->setMaxLength(5);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(64);
        // The filter sends focus-out of the box to boxLeft.
        e->installEventFilter(this);
        auto* spin = new ScaledSpin(parent);
        spin->setObjectName(indexedName("UD_Ctr", i));
        spin->setFixedSize(18, e->sizeHint().height());
        // Boxes 0 and 1 start at -400 to 2000 and the delays at 0 to 99999; setSpin can replace
        // these.
        spin->setLimits(i < 2 ? -400 : 0, i < 2 ? 2000 : 99999);
        auto* label = new QLabel(QString::fromUtf8(unit), parent);
        label->setObjectName(indexedName("ALM_Label", i));
        g->addWidget(e, row, 1);
        g->addWidget(spin, row, 2);
        g->addWidget(label, row, 3);
        ALM_Var[i] = e;
        UD_Ctr[i] = spin;
        ALM_Label[i] = label;
        // A press first takes the typed number into the spin when it is within the limits, so
        // stepping starts from what the box shows.
        connect(spin, &UpDown::pressed, this, [this, i](bool*) { Check_Limits(i); });
        // Every spin value change rewrites the box in the spin's own format.
        connect(spin, &ScaledSpin::valueChanged, this, [this, i](qint32 v) { ALM_Var[i]->setText(UD_Ctr[i]->text(v)); });
    };
    auto* limits = new QHBoxLayout;
    A_setpoint = editorFrame(this, "A_setpoint", "Alarm Setpoint");
    entry(A_setpoint, new QGridLayout(A_setpoint), 0, 0, " °C");
    hys = editorFrame(this, "hys", "Alarm Hysteresis");
    entry(hys, new QGridLayout(hys), 0, 1, " °C");
    limits->addWidget(A_setpoint);
    limits->addWidget(hys);
    right->addLayout(limits);

    auto* options = new QHBoxLayout;
    A_sfall = editorFrame(this, "A_sfall", "Sensor Failure");
    Checksf = new QCheckBox(QStringLiteral("Enable"), A_sfall);
    Checksf->setObjectName(QStringLiteral("Checksf"));
    (new QVBoxLayout(A_sfall))->addWidget(Checksf);
    A_seasonal_setback = editorFrame(this, "A_seasonal_setback", "Seasonal Setback");
    Checkssb = new QCheckBox(QStringLiteral("Enable"), A_seasonal_setback);
    Checkssb->setObjectName(QStringLiteral("Checkssb"));
    (new QVBoxLayout(A_seasonal_setback))->addWidget(Checkssb);
    options->addWidget(A_sfall);
    options->addWidget(A_seasonal_setback);
    right->addLayout(options);

    A_trigger = triggerFrame(this, altim);
    right->addWidget(A_trigger);

    A_oprelay = editorFrame(this, "A_oprelay", "Operate Relay");
    {
        auto* g = new QGridLayout(A_oprelay);
        oprelay = relayList(A_oprelay, "oprelay");
        g->addWidget(oprelay, 0, 0, 1, 4);
        Label1 = new QLabel(QStringLiteral("Pick Up Delay"), A_oprelay);
        Label1->setObjectName(QStringLiteral("Label1"));
        Label2 = new QLabel(QStringLiteral("Drop Out Delay"), A_oprelay);
        Label2->setObjectName(QStringLiteral("Label2"));
        g->addWidget(Label1, 1, 0);
        g->addWidget(Label2, 2, 0);
        // The delay boxes 2 and 3 sit in grid rows 1 and 2, beside Label1 and Label2.
        entry(A_oprelay, g, 1, 2, "Sec");
        entry(A_oprelay, g, 2, 3, "Sec");
    }
    right->addWidget(A_oprelay);
    right->addStretch();
    addButtons(top);

    // clsAlarm connects this timer's timeout to sourceTimer.
    Src_Timer = new QTimer(this);
    Src_Timer->setObjectName(QStringLiteral("Src_Timer"));
    Src_Timer->setSingleShot(true);
    Src_Timer->setInterval(kSourceSettleMs);
}

// A frame that is disabled is also reset: sensor failure and setback are unchecked, the trigger
// goes to None and the relay to its first entry.
void frmAlarm::enableParameters(bool setpoint, bool sensorFailure, bool setback, bool trigger, bool relay, bool delays)
{
    for (QWidget* w : {static_cast<QWidget*>(A_setpoint), static_cast<QWidget*>(hys)})
        w->setEnabled(setpoint);
    A_sfall->setEnabled(sensorFailure);
    if (!sensorFailure)
        Checksf->setChecked(false);
    A_seasonal_setback->setEnabled(setback);
    if (!setback)
        Checkssb->setChecked(false);
    A_trigger->setEnabled(trigger);
    if (!trigger)
        altim[0]->setChecked(true);
    A_oprelay->setEnabled(relay);
    if (!relay)
        oprelay->setCurrentIndex(0);
    // Delays switch only boxes 2 and 3 with their spins and labels, plus Label1 and Label2.
    for (int i = 2; i < 4; ++i) {
        ALM_Var[i]->setEnabled(delays);
        UD_Ctr[i]->setEnabled(delays);
        ALM_Label[i]->setEnabled(delays);
    }
    Label1->setEnabled(delays);
    Label2->setEnabled(delays);
}

void frmAlarm::sourceClicked(int k)
{
    // A pyrx option, judged with laux, disables every frame. Sensor failure leaves only the relay
    // and delays, and None adds the trigger to those.
    if (alarmOptionIsPyrx(k, laux)) {
        enableParameters(false, false, false, false, false, false);
    } else if (k == kAlarmSensorFailure) {
        enableParameters(false, false, false, false, true, true);
    } else if (k == kAlarmNone) {
        enableParameters(false, false, false, true, true, true);
    } else {
        // Options 5 to 8 are current sources: sensor failure is disabled for them and both units
        // become " A".
        const bool current = (k >= 5 && k <= 8);
        enableParameters(true, !current, true, true, true, true);
        const QString unit = current ? QStringLiteral(" A") : QStringLiteral(" °C");
        ALM_Label[0]->setText(unit);
        ALM_Label[1]->setText(unit);
    }
    Src_Timer->start();
}

// Checking by code raises no clicked signal, so the click path is run directly.
void frmAlarm::selectSource(int k)
{
    ch[k]->setChecked(true);
    sourceClicked(k);
}

// The final setWholeText shows the requested value whole, past the box's typed length. Example:
// limits 0 to 2000 and value 2500 leave the spin at 2000 while the box reads "2500".
void frmAlarm::setSpin(int i, qint32 multiplier, qint32 minimum, qint32 maximum, qint32 value)
{
    ScaledSpin* spin = UD_Ctr[i];
    spin->setValue(0);
    spin->setMultiplier(multiplier);
    spin->setLimits(minimum, maximum);
    spin->setValue(value);
    setWholeText(ALM_Var[i], spin->text(value));
}

// The check scales the typed number and rounds half to even. With multiplier 10, 25.55 gives
// 255.5, which rounds to 256, and 256 is then tested against the spin's limits.
QString frmAlarm::limitsFault(int i) const
{
    const ScaledSpin* spin = UD_Ctr[i];
    const QString word = QString::fromLatin1(kBoxWords[i]);
    const QString outOfRange = (word.endsWith(QLatin1Char(' ')) ? QStringLiteral(" (") : QStringLiteral("("))
        + ALM_Var[i]->text() + QLatin1Char(' ') + ALM_Label[i]->text() + QStringLiteral(") out of range");
    return entryFault(
        ALM_Var[i]->text(),
        [spin](double typed) {
            const qint64 v = roundHalfEven(typed * spin->multiplier());
            return v >= spin->minimum() && v <= spin->maximum();
        },
        outOfRange);
}

bool frmAlarm::Check_Limits(int i)
{
    if (!limitsFault(i).isEmpty())
        return false;
    // Within limits, so setValue does not clamp. When the value changes, the box is rewritten by
    // the spin, so "25.55" becomes "25.6".
    UD_Ctr[i]->setValue(static_cast<qint32>(roundHalfEven(typedValue(ALM_Var[i]->text()) * UD_Ctr[i]->multiplier())));
    return true;
}

// On a fault it beeps and shows the range message with the spin's limits. It then restores the box
// to the spin's current value, takes focus back and tells leavingRefused the reason.
void frmAlarm::boxLeft(int i, Qt::FocusReason reason)
{
    if (Check_Limits(i))
        return;
    const QString fault = limitsFault(i);
    ScaledSpin* spin = UD_Ctr[i];
    const QString unit = ALM_Label[i]->text();
    QApplication::beep();
    rangeBox(A_title->text() + QLatin1Char(' ') + QString::fromLatin1(kBoxWords[i]).trimmed() + fault
             + QStringLiteral(". Use a value between ") + spin->text(spin->minimum()) + QStringLiteral(" and ")
             + spin->text(spin->maximum()) + QLatin1Char(' ') + unit);
    ALM_Var[i]->setText(spin->text(spin->value()));
    ALM_Var[i]->setFocus();
    leavingRefused(reason);
}

bool frmAlarm::eventFilter(QObject* watched, QEvent* event)
{
    // Only while the window is shown, so focus lost while it is hidden runs no check.
    if (event->type() == QEvent::FocusOut && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the box within the window; switching windows or closing is no leaving.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            for (int i = 0; i < 4; ++i)
                if (watched == ALM_Var[i])
                    boxLeft(i, reason);
    }
    // The event always continues to EditorWindow's filter; this one never consumes it.
    return EditorWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- wrapper

clsAlarm::clsAlarm(QObject* owner) : ItemEditor(new frmAlarm, owner)
{
    // The window handed to ItemEditor is this frmAlarm, so the cast holds.
    m_form = static_cast<frmAlarm*>(window());
    connect(m_form->Src_Timer, &QTimer::timeout, this, &clsAlarm::sourceTimer);
}

void clsAlarm::open(const AlarmOpening& o)
{
    m_opening = o;
    const QChar c = QLatin1Char('C');
    // Item n's packed word is C(5n-4) and its four boxes follow. Item 2 has the word at C6 and the
    // boxes at C7 to C10.
    const int first = 5 * (o.item - 1) + 1;
    const QList<FieldKey> word{{c, first}};
    // The word's parts: source, trigger, sensor failure, setback and operate relay.
    fields.bindEach(m_form->ch, word, 0x3F00);
    fields.bindEach(m_form->altim, word, 0x30);
    fields.bind(m_form->Checksf, word, 0x80);
    fields.bind(m_form->Checkssb, word, 0x40);
    fields.bind(m_form->oprelay, word, 0x0F);
    for (int i = 0; i < 4; ++i)
        fields.bind(m_form->ALM_Var[i], {{c, first + 1 + i}});
    // laux is set before the source so sourceClicked's pyrx test uses this alarm's aux set.
    m_form->laux = o.auxset;
    // Sensor failure is set before the source, so a source that disables it clears it. Setback is
    // set after, so it keeps the stored state.
    setSfail(o.sfail);
    if (o.source >= 0) {
        setSource(o.source);
    } else {
        // A source no option shows: none of them is chosen (the window's note names it).
        m_fellBack = true;
        chooseNone(m_form->ch);
    }
    setSbk(o.sbk);
    // The stored trigger counts in reverse of the options: 0 checks altim[3] and 3 checks
    // altim[0]. A value outside 0 to 3 leaves the trigger as it is.
    if (o.altim >= 0 && o.altim <= 3)
        m_form->altim[3 - o.altim]->setChecked(true);
    fillRelayList(m_form->oprelay, o.relayset);
    selectRelay(m_form->oprelay, o.oprly);
    m_form->ALM_Var[2]->setText(QString::number(o.pickup));
    m_form->ALM_Var[3]->setText(QString::number(o.dropout));
}

QList<Krv111OutOfRange> clsAlarm::unshownFields() const
{
    if (!m_fellBack)
        return {};
    // Names only the packed word, and only after a fall back.
    return {{{QLatin1Char('C'), 5 * (m_opening.item - 1) + 1}, QStringLiteral("ALARM %1 SOURCE: ").arg(m_opening.item)}};
}

void clsAlarm::setSource(int s)
{
    // Only codes 0 to 12, 21 and 22 are looked up; any other code, or a negative option, selects
    // nothing. The units and the opening and previous sources are still set.
    const int option = (s >= 0 && s <= 12) || s == 21 || s == 22 ? alarmOptionOf(s) : -1;
    if (option >= 0)
        m_form->selectSource(option);
    const QString unit = isCurrentSource(s) ? QStringLiteral(" A") : QStringLiteral(" °C");
    m_form->ALM_Label[0]->setText(unit);
    m_form->ALM_Label[1]->setText(unit);
    m_openingSource = s;
    m_previousSource = s;
}

bool clsAlarm::sourceChosen() const
{
    for (int k = 0; k < kAlarmSources; ++k)
        if (k != 13 && k != 14 && m_form->ch[k]->isChecked())
            return true;
    return false;
}

int clsAlarm::source() const
{
    // The first visible option checked is mapped back to its source code through the opening's aux
    // set; 0 when none is checked.
    for (int k = 0; k < kAlarmSources; ++k)
        if (k != 13 && k != 14 && m_form->ch[k]->isChecked())
            return alarmSourceOf(k, m_opening.auxset);
    return 0;
}

void clsAlarm::setSfail(bool on) { m_form->Checksf->setChecked(on); }
void clsAlarm::setSbk(bool on) { m_form->Checkssb->setChecked(on); }

AlarmValues clsAlarm::values() const
{
    AlarmValues v;
    v.source = source();
    v.sfail = m_form->Checksf->isChecked();
    v.sbk = m_form->Checkssb->isChecked();
    v.altim = 0;
    // altim[3] is not tested: it stands for 0, the default.
    for (int i = 0; i < 3; ++i)
        if (m_form->altim[i]->isChecked())
            v.altim = 3 - i;
    v.setpoint = m_form->ALM_Var[0]->text();
    v.hysteresis = m_form->ALM_Var[1]->text();
    v.pickup = m_form->ALM_Var[2]->text();
    v.dropout = m_form->ALM_Var[3]->text();
    v.oprly = selectedRelay(m_form->oprelay);
    if (!sourceChosen())
        v.keptSource = (m_opening.word >> 8) & 63;
    return v;
}

void clsAlarm::fallBack()
{
    // The source stays as it came, shown by no option (the window's note names it), until the
    // user chooses one.
    m_fellBack = true;
    chooseNone(m_form->ch);
    for (QGroupBox* f : {m_form->A_setpoint, m_form->hys, m_form->A_sfall, m_form->A_seasonal_setback})
        f->setEnabled(false);
    m_form->A_trigger->setEnabled(true);
    m_form->A_oprelay->setEnabled(true);
    m_form->Checksf->setChecked(false);
    m_form->Checkssb->setChecked(false);
}

void clsAlarm::showform(bool show, QWidget* ownerWindow, const ChannelTitles& titles)
{
    if (show)
        showWindow(ownerWindow);
    int selected = -1;
    for (int k = 0; k < kAlarmSources; ++k)
        if (m_form->ch[k]->isChecked())
            selected = k;
    const AlarmLayout layout = alarmLayout(m_opening, titles, selected);
    for (int k = 0; k < kAlarmSources; ++k) {
        m_form->ch[k]->setText(layout.caption[k]);
        m_form->ch[k]->setVisible(layout.visible[k]);
    }
    // laux returns to the opening's aux set after the layout.
    m_form->laux = m_opening.auxset;
    if (layout.fallBack)
        fallBack();
    // Once set, keepOpeningValues stays set.
    keepOpeningValues = keepOpeningValues || m_fellBack;
    if (show)
        m_form->adjustSize();
}

void clsAlarm::sourceTimer()
{
    // A stored source no option shows, chosen by none: the boxes keep its values as they came.
    if (!sourceChosen())
        return;
    // The boxes' leading numbers are scaled and rounded, then clamped to the qint32 range.
    const qint64 sp0 = roundHalfEven(m_form->UD_Ctr[0]->multiplier() * leadingNumberValue(m_form->ALM_Var[0]->text()));
    const qint64 hy0 = roundHalfEven(m_form->UD_Ctr[1]->multiplier() * leadingNumberValue(m_form->ALM_Var[1]->text()));
    qint32 sp = static_cast<qint32>(std::clamp<qint64>(sp0, INT32_MIN, INT32_MAX));
    qint32 hy = static_cast<qint32>(std::clamp<qint64>(hy0, INT32_MIN, INT32_MAX));
    const int s = source();
    // Leaving a current source suggests 1000 and 50. Entering one suggests half the highest
    // current, rounded half to even, with hysteresis 10. A highest current of 25 gives 12, and 0
    // if maxCurrent is unset.
    if (!isCurrentSource(s) && isCurrentSource(m_previousSource)) {
        sp = 1000;
        hy = 50;
    } else if (isCurrentSource(s) && !isCurrentSource(m_previousSource)) {
        sp = static_cast<qint32>(roundHalfEven((maxCurrent ? maxCurrent(s) : 0) / 2.0));
        hy = 10;
    }
    // The opening source brings its values back; so does any source while they are kept values.
    const bool keptValues = keepOpeningValues && s != m_openingSource;
    if (s == m_openingSource || keptValues) {
        sp = iniSetPoint;
        hy = iniHysteresis;
    }
    // The suggestions compare against this source the next time.
    m_previousSource = s;
    emit SrcChange(sp, hy);
    // What the boxes show now becomes their unedited state, so offered kept values do not count as
    // edits.
    if (keptValues) {
        fields.refilled(m_form->ALM_Var[0]);
        fields.refilled(m_form->ALM_Var[1]);
    }
}

} // namespace krv111
