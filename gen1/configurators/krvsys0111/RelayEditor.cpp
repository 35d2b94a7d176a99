/*
 * Builds the relay editor window and the wrapper that loads one relay's word into it and shapes it
 * before it is shown. The window offers six equipment options, with Change drawn red and checked
 * at first, plus a hidden percent cooling frame, sequencing and check boxes, coil and sensor
 * effect pairs, and a read-only list of alarm sources. Choosing equipment runs equipmentClicked,
 * which may hide Change and lets stages.click decide whether sequencing is available.
 * clsRelay::open binds the controls to the D word of relay n and loads the opening values.
 * showform, which reads what open stored, applies the stage counts, model flags and sources, and
 * narrows the choice to Alarm when only a sensor failure drives the relay.
 */
#include "gen1/configurators/krvsys0111/RelayEditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace krv111 {

namespace {
// Puts an "Enable" check box in the frame under a new vertical layout. The box's parent is the
// frame, so the constructor reaches the frame again through parentWidget().
QCheckBox* enableBox(QGroupBox* frame, const char* name)
{
    auto* c = new QCheckBox(QStringLiteral("Enable"), frame);
    c->setObjectName(QString::fromLatin1(name));
    (new QVBoxLayout(frame))->addWidget(c);
    return c;
}

// "De-energized" (selected) and "Energized".
void coilOptions(QGroupBox* frame, const char* name, std::array<QRadioButton*, 2>& options)
{
    auto* l = new QVBoxLayout(frame);
    options[0] = new QRadioButton(QStringLiteral("De-energized"), frame);
    options[1] = new QRadioButton(QStringLiteral("Energized"), frame);
    for (int i = 0; i < 2; ++i) {
        options[i]->setObjectName(indexedName(name, i));
        l->addWidget(options[i]);
    }
    options[0]->setChecked(true);
}
} // namespace

frmRelay::frmRelay() : EditorWindow(QStringLiteral("frmRelay"), QStringLiteral("Relay Setup"))
{
    A_title->setText(QStringLiteral("RLY #"));
    auto* top = new QVBoxLayout(this);
    top->addWidget(A_title);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);

    auto* left = new QVBoxLayout;
    columns->addLayout(left);
    auto* equipment = editorFrame(this, "frEquipment", "Connected Equipment");
    {
        auto* l = new QVBoxLayout(equipment);
        // The caption order fixes the option indices 0 to 5 that cr, values() and
        // keptEquipmentText share.
        const char* captions[] = {"Alarm", "Fan(s)", "Pump(s)", "Spray", "None", "Change"};
        for (int k = 0; k < 6; ++k) {
            cr[k] = new QRadioButton(QString::fromLatin1(captions[k]), equipment);
            cr[k]->setObjectName(indexedName("cr", k));
            l->addWidget(cr[k]);
        }
        // Change starts checked, but the toggled connections are only made at the end of the
        // constructor, so this does not run equipmentClicked.
        QPalette red = cr[5]->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        red.setColor(QPalette::ButtonText, Qt::red);
        cr[5]->setPalette(red);
        cr[5]->setChecked(true);
    }
    left->addWidget(equipment);
    pect = editorFrame(this, "pect", "Percent Cooling");
    {
        auto* l = new QVBoxLayout(pect);
        perct = new QLineEdit(QStringLiteral("DEFAULT"), pect);
        perct->setObjectName(QStringLiteral("perct"));
        perct->setAlignment(Qt::AlignCenter);
        perct->setFixedWidth(80);
        perct->setEnabled(false);
        l->addWidget(perct);
    }
    // showform changes only this frame's visibility, and only through kpFlag.
    pect->setVisible(false);
    pect->setEnabled(false);
    left->addWidget(pect);
    left->addStretch();

    auto* middle = new QVBoxLayout;
    columns->addLayout(middle);
    seq = enableBox(editorFrame(this, "frSequencing", "Relay Sequencing"), "seq");
    Chk = enableBox(editorFrame(this, "frCheck", "Relay Check"), "Chk");
    middle->addWidget(seq->parentWidget());
    middle->addWidget(Chk->parentWidget());
    auto* coilFrame = editorFrame(this, "frCoil", "Normal Coil Status");
    coilOptions(coilFrame, "coil", coil);
    middle->addWidget(coilFrame);
    auto* effectFrame = editorFrame(this, "frEffect", "Sensor Effect");
    coilOptions(effectFrame, "seff", seff);
    middle->addWidget(effectFrame);

    auto* sources = editorFrame(this, "frSources", "Alarm Sources (read only)");
    {
        auto* l = new QVBoxLayout(sources);
        source = new QListWidget(sources);
        source->setObjectName(QStringLiteral("source"));
        source->setFixedWidth(200);
        l->addWidget(source);
    }
    columns->addWidget(sources);
    addButtons(top);
    // These are connected after every control exists, because equipmentClicked touches seq and cr.
    for (int k = 0; k < 6; ++k)
        connect(cr[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                equipmentClicked(k);
        });
}

void frmRelay::equipmentClicked(int k)
{
    // Choosing any real equipment hides Change; choosing Change itself leaves it shown.
    if (k != kEquipChange)
        cr[kEquipChange]->setVisible(false);
    // When stages.click refuses the option, sequencing is cleared as well as disabled, so a stale
    // tick cannot stay set.
    if (!stages.click(k)) {
        seq->setChecked(false);
        seq->setEnabled(false);
    } else {
        seq->setEnabled(true);
    }
}

clsRelay::clsRelay(QObject* owner) : ItemEditor(new frmRelay, owner)
{
    m_form = static_cast<frmRelay*>(window());
}

void clsRelay::open(int n, const RelayOpening& opening, const ModelFlags& flags, const ChannelTitles& titles)
{
    // Relay n's word is D field 2n-1, so n = 3 uses field 5. The masks below are disjoint:
    // equipment bits 5 to 7, sequencing bit 4, check bit 3, coil bit 2 and sensor effect bits 0
    // and 1.
    const QList<FieldKey> word{{QLatin1Char('D'), 2 * n - 1}};
    // The word's parts: equipment, coil status, sensor failure effect, sequencing and check;
    // bits 8 up are no part of any control and stay as they came.
    fields.bindEach(m_form->cr, word, 0xE0);
    fields.bindEach(m_form->coil, word, 0x04);
    fields.bindEach(m_form->seff, word, 0x03);
    fields.bind(m_form->seq, word, 0x10);
    fields.bind(m_form->Chk, word, 0x08);
    m_opening = opening;
    m_flags = flags;
    const RelayValues& v = opening.values;
    m_form->seff[v.seff ? 1 : 0]->setChecked(true);
    m_form->coil[v.coil ? 1 : 0]->setChecked(true);
    // The relay counts as a stage of its own kind; the counts come with the layout.
    m_form->stages = RelayStages{v.conn == kEquipFan, v.conn == kEquipPump, 0, 0};
    // An out-of-range equipment value opens as Alarm.
    const int conn = v.conn >= 0 && v.conn <= kEquipChange ? v.conn : kEquipAlarm;
    // setChecked on a button already checked emits no toggled signal, so equipmentClicked is
    // called directly to run the same Change hiding and sequencing logic.
    if (m_form->cr[conn]->isChecked())
        m_form->equipmentClicked(conn);
    else
        m_form->cr[conn]->setChecked(true);
    // Sequencing is set after equipmentClicked, so its stored state is restored even if that call
    // disabled it; showform decides its final state.
    m_form->Chk->setChecked(v.chk);
    m_form->seq->setChecked(v.seq);
    // The sources are worked out here and only put in the list by showform.
    m_sources = relaySources(opening.sourceBits, titles, opening.titleCodes);
}

RelayValues clsRelay::values() const
{
    RelayValues v;
    // Change is the result when none of the options before it is checked; the loop stops at the
    // first one checked.
    v.conn = kEquipChange;
    for (int k = 0; k < kEquipChange; ++k)
        if (m_form->cr[k]->isChecked()) {
            v.conn = k;
            break;
        }
    v.seq = m_form->seq->isChecked();
    v.chk = m_form->Chk->isChecked();
    // true means the second option, Energized, is checked.
    v.coil = m_form->coil[1]->isChecked();
    v.seff = m_form->seff[1]->isChecked();
    return v;
}

void clsRelay::showform(bool show, QWidget* ownerWindow)
{
    if (!show)
        return;
    frmRelay* f = m_form;
    // The equipment comes from the controls as they stand, not from the opening.
    const int conn = values().conn;
    // Sequencing is allowed only for fans with more than one fan stage or pumps with more than one
    // pump stage. For example, Fan(s) with fanStages = 1 disables and clears it.
    const bool sequencing = (conn == kEquipFan && m_opening.fanStages > 1) || (conn == kEquipPump && m_opening.pumpStages > 1);
    f->seq->setEnabled(sequencing);
    if (!sequencing)
        f->seq->setChecked(false);
    f->pect->setVisible(m_flags.kpFlag);
    // The counts are stored so that later equipment choices in stages.click use them.
    f->stages.fans = m_opening.fanStages;
    f->stages.pumps = m_opening.pumpStages;
    // The list is rebuilt on every show, so the names never pile up.
    f->source->clear();
    f->source->addItems(m_sources.names);
    f->seff[0]->setEnabled(m_opening.sensorFailureOn);
    f->seff[1]->setEnabled(m_opening.sensorFailureOn);
    // Pump(s) is hidden for natural circulation only on models with kpFlag.
    if (m_opening.naturalCirculation && m_flags.kpFlag)
        f->cr[kEquipPump]->setVisible(false);
    if (m_sources.sensorFailureOnly()) {
        // Only "Alarm" is offered. Equipment or sequencing the relay came with is shown as it
        // came, greyed, until the user chooses "Alarm" or changes the relay; showing it writes
        // nothing.
        const int kept = forcedAlarm() ? conn : -1;
        f->seq->setEnabled(false);
        f->seq->setChecked(kept >= 0 && m_opening.values.seq);
        // With nothing kept, Alarm is checked and greyed as the only choice. When something is
        // kept, Alarm stays clickable and the kept option is shown but greyed. For example, a
        // relay that came with Fan(s) shows Alarm and a greyed Fan(s), with the rest hidden.
        f->cr[kEquipAlarm]->setEnabled(kept >= 0);
        if (kept < 0)
            f->cr[kEquipAlarm]->setChecked(true);
        for (int k = 1; k <= kEquipChange; ++k) {
            f->cr[k]->setVisible(k == kept);
            f->cr[k]->setEnabled(k != kept);
        }
    }
    // The first source is selected only when the list has one.
    if (f->source->count() > 0)
        f->source->setCurrentRow(0);
    showWindow(ownerWindow);
}

QString clsRelay::keptEquipmentText(int n) const
{
    // Returns an empty string unless forcedAlarm() holds.
    if (!forcedAlarm())
        return {};
    static const char* const kEquipment[] = {"Alarm", "Fan(s)", "Pump(s)", "Spray", "None", "Change"};
    const RelayValues& v = m_opening.values;
    const QString word = QString::number(relayWord(v));
    // The note describes the opening values, not the current controls, and falls back to the
    // "Alarm" caption for an out-of-range equipment value. For example, relay 4 names field 7.
    return QStringLiteral("Relay %1 is operated by a Sensor Failure alarm only, which drives an alarm without "
                          "sequencing; it came with %2%3 (the D record, field %4). Choose Alarm, or change the relay, "
                          "to write Alarm.")
        .arg(n)
        .arg(QString::fromLatin1(kEquipment[v.conn >= 0 && v.conn <= kEquipChange ? v.conn : 0]))
        .arg(v.seq ? QStringLiteral(" and sequencing on") : QString())
        .arg(2 * n - 1);
}

} // namespace krv111
