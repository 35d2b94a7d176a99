/*
 * Builds and drives the "Alarm Setup" editor: option frames for the alarm's choices, two entry
 * boxes whose unit follows the source, and a grid whose columns shift with the layout the wrapper
 * applies. Clicks in the source, coil and equipment groups go through react, which reads all
 * choices, changes them and writes them back with setValues. Clicks in the other groups only
 * redraw the kept marks. A group showing no option stands for a stored value no option can show,
 * and its frame quotes the record's word until a choice is made. clsAlarm owns the window and lays
 * it out before showing it.
 */
#include "gen1/configurators/j5w/frmAlarm.h"

#include "common/platform/Twips.h"
#include "gen1/configurators/j5w/ParameterDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QVBoxLayout>

namespace j5w {

namespace {
QString utf(const char* s) { return QString::fromUtf8(s); }
const QStringList kDisableEnable{QStringLiteral("Disable"), QStringLiteral("Enable")};
} // namespace

frmAlarm::frmAlarm(QWidget* owner) : EditorWindow(owner, QStringLiteral("Alarm Setup"))
{
    setObjectName(QStringLiteral("frmAlarm"));
    QStringList sources;
    for (int o = 0; o <= 9; ++o)
        sources << alarmSourceCaption(o);
    // Ten source options, 0 to 9; applyLayout later hides those the layout does not offer and
    // recaptions the rest.
    A_source = optionFrame(QStringLiteral("A_source"), QStringLiteral("Alarm Source"), sources, ch);
    A_source->setMinimumHeight(twipsToPixels(1755));
    A_sequencing = optionFrame(QStringLiteral("A_sequencing"), QStringLiteral("Alarm Sequencing"), kDisableEnable, seq);
    A_check = optionFrame(QStringLiteral("A_check"), QStringLiteral("Alarm Check"), kDisableEnable, chk);
    A_coil = optionFrame(QStringLiteral("A_coil"), QStringLiteral("Normal Coil Status"),
                         {QStringLiteral("De-energized"), QStringLiteral("Energized")}, coil);
    A_sfall = optionFrame(QStringLiteral("A_sfall"), QStringLiteral("Sensor Failure"), {QStringLiteral("Off"), QStringLiteral("On")},
                          sfail);
    A_seff = optionFrame(QStringLiteral("A_seff"), QStringLiteral("Sensor Effect"),
                         {QStringLiteral("De-energized"), QStringLiteral("Energized"), QStringLiteral("Toggle")}, seff);
    A_conn = optionFrame(QStringLiteral("A_conn"), QStringLiteral("Connected Equipment"),
                         {QStringLiteral("Alarm"), QStringLiteral("Fan(s)"), QStringLiteral("Pump(s)"), QStringLiteral("Spray"),
                          QStringLiteral("None"), QStringLiteral("Change")},
                         cr);
    // The Change option is drawn red and starts checked; showEquipment shows it only while the
    // equipment choice is EqChange.
    QPalette red = cr->button(EqChange)->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    red.setColor(QPalette::ButtonText, Qt::red);
    cr->button(EqChange)->setPalette(red);
    cr->button(EqChange)->setChecked(true);
    A_trigger = optionFrame(QStringLiteral("A_trigger"), QStringLiteral("Alarm Time Trigger"),
                            {QStringLiteral("None"), QStringLiteral("Daily"), QStringLiteral("Calendar"), QStringLiteral("Both")},
                            altim);
    A_seasonal_setback = optionFrame(QStringLiteral("A_seasonal_setback"), QStringLiteral("Seasonal Setback"), kDisableEnable, sbk);

    // Each entry frame holds a box starting at "0" and a unit label that showUnitLabels switches
    // between °C and A.
    const auto entryFrame = [&](const QString& name, const QString& caption, const QString& boxName, QLineEdit*& box,
                                QLabel*& label, const QString& labelName) {
        auto* frame = new QGroupBox(caption, this);
        frame->setObjectName(name);
        auto* row = new QHBoxLayout(frame);
        box = entryBox(frame, boxName, 0);
        box->setText(QStringLiteral("0"));
        label = new QLabel(utf(" °C"), frame);
        label->setObjectName(labelName);
        row->addWidget(box);
        row->addWidget(label);
        row->addStretch();
        return frame;
    };
    auto* setFrame = entryFrame(QStringLiteral("A_setpoint"), QStringLiteral("Alarm Setpoint"), QStringLiteral("setpoint"), setpoint,
                                lblSet, QStringLiteral("lblSet"));
    hys = entryFrame(QStringLiteral("hys"), QStringLiteral("Alarm Hysteresis"), QStringLiteral("ahys"), ahys, lblHys,
                     QStringLiteral("lblHys"));

    // Column 0 holds the source; column 1 holds sequencing, check, setpoint and hysteresis; column
    // 2 holds the coil and sensor frames and the time trigger; column 3 holds the equipment and
    // seasonal setback.
    auto* grid = new QGridLayout;
    m_grid = grid;
    grid->addWidget(A_source, 0, 0, 3, 1);
    grid->addWidget(A_sequencing, 0, 1);
    grid->addWidget(A_check, 1, 1);
    // m_grid must already be set, since placeCoilFrames moves the frames within it.
    placeCoilFrames(2);
    grid->addWidget(setFrame, 2, 1);
    grid->addWidget(hys, 3, 1);
    grid->addWidget(A_conn, 0, 3, 3, 1);
    grid->addWidget(A_trigger, 3, 2);
    grid->addWidget(A_seasonal_setback, 3, 3);
    mainLayout()->addLayout(grid);
    addButtons();

    // These groups pass through react so the window is rewritten, including the unit labels and
    // the rules of selectCoil and selectEquipment.
    connect(ch, &QButtonGroup::idClicked, this, [this](int id) { react([id](AlarmValues& v) { v.source = id; }); });
    connect(coil, &QButtonGroup::idClicked, this, [this](int id) { react([id](AlarmValues& v) { selectCoil(v, id); }); });
    connect(cr, &QButtonGroup::idClicked, this, [this](int id) { react([id](AlarmValues& v) { selectEquipment(v, id); }); });
    // A choice made in a group that showed a kept value takes its mark away.
    for (QButtonGroup* group : {seq, chk, sbk, sfail, seff, altim})
        connect(group, &QButtonGroup::idClicked, this, [this] { markKept(values()); });
}

void frmAlarm::react(const std::function<void(AlarmValues&)>& change)
{
    // setValues sets m_reacting while it fills the window, so a reaction arriving then is dropped
    // instead of starting another.
    if (m_reacting)
        return;
    AlarmValues v = values();
    change(v);
    setValues(v);
}

AlarmValues frmAlarm::values() const
{
    // A group showing no option gives -1: the stored value stays.
    AlarmValues v;
    v.conn = selectedOption(cr, -1);
    v.source = selectedOption(ch, -1);
    v.seq = selectedOption(seq, -1);
    v.chk = selectedOption(chk, -1);
    v.sbk = selectedOption(sbk, -1);
    v.sfail = selectedOption(sfail, -1);
    v.coil = selectedOption(coil, -1);
    v.seff = selectedOption(seff, -1);
    const int trigger = selectedOption(altim, -1);
    // The trigger options run opposite to the stored code: None (option 0) is 3 and Both (option
    // 3) is 0; setValues turns it back the same way.
    v.altim = trigger < 0 ? -1 : 3 - trigger;
    v.setpoint = setpoint->text();
    v.ahys = ahys->text();
    return v;
}

void frmAlarm::setValues(const AlarmValues& v)
{
    m_reacting = true;
    selectOption(ch, v.source);
    selectOption(seq, v.seq);
    selectOption(chk, v.chk);
    selectOption(sbk, v.sbk);
    selectOption(sfail, v.sfail);
    selectOption(coil, v.coil);
    selectOption(seff, v.seff);
    selectOption(altim, v.altim < 0 ? -1 : 3 - v.altim);
    selectOption(cr, v.conn);
    setpoint->setText(v.setpoint);
    ahys->setText(v.ahys);
    // The unit labels and the frames that depend on equipment follow the new choices before the
    // kept marks are redrawn.
    showUnitLabels(v.source);
    showEquipment(v.conn);
    markKept(v);
    m_reacting = false;
}

void frmAlarm::markKept(const AlarmValues& v)
{
    // A frame whose choice is 0 or more loses its note; one at -1 gets a note quoting the stored
    // value.
    const auto mark = [](QGroupBox* frame, int choice, qint64 stored) {
        markOutOfRange(frame, choice >= 0 ? QString()
                                          : QStringLiteral("Kept: the record holds %1 here, which no option shows. It stays "
                                                           "as it is, and the configuration cannot be sent, until you "
                                                           "choose an option.")
                                                .arg(stored));
    };
    const qint64 a = m_stored.wordA, b = m_stored.wordB;
    // For source, sensor effect and equipment, a word within 0..255 is read as packed bits and
    // only that frame's bits are quoted; otherwise, and for the other frames, the whole word is
    // quoted. With wordA = 44, the source note quotes (44 >> 2) & 15 = 11.
    const bool wordA = a >= 0 && a <= 255, wordB = b >= 0 && b <= 255;
    mark(A_source, v.source, wordA ? (a >> 2) & 15 : a);
    mark(A_coil, v.coil, a);
    mark(A_sfall, v.sfail, a);
    mark(A_check, v.chk, a);
    mark(A_sequencing, v.seq, a);
    // Sensor effect sits in bits 0-1 of wordB and equipment in bits 2-4: wordB = 22 gives effect 2
    // and equipment 5.
    mark(A_seff, v.seff, wordB ? b & 3 : b);
    mark(A_conn, v.conn, wordB ? (b >> 2) & 7 : b);
    mark(A_trigger, v.altim, b);
    mark(A_seasonal_setback, v.sbk, b);
}

void frmAlarm::showUnitLabels(int source)
{
    // Load-current sources are labelled in amperes; all others are labelled in °C.
    const QString unit = isLoadCurrent(source) ? QStringLiteral(" A") : utf(" °C");
    lblSet->setText(unit);
    lblHys->setText(unit);
}

void frmAlarm::showEquipment(int conn)
{
    cr->button(EqChange)->setVisible(conn == EqChange);
    // With no equipment connected, the source, coil and sensor-failure frames are disabled.
    const bool free = conn != EqNone;
    A_source->setEnabled(free);
    A_coil->setEnabled(free);
    A_sfall->setEnabled(free);
}

void frmAlarm::applyLayout(const AlarmLayout& layout)
{
    // All source options are hidden first, so only those in layout.sources show, each with its
    // caption and enabled state.
    for (QAbstractButton* b : ch->buttons())
        b->setVisible(false);
    for (const SourceOffer& offer : layout.sources) {
        QAbstractButton* b = ch->button(offer.option);
        b->setText(offer.caption);
        b->setEnabled(offer.enabled);
        b->setVisible(true);
    }
    A_conn->setVisible(layout.connectedEquipment);
    // Without connected equipment the coil and sensor frames take its column.
    placeCoilFrames(layout.coilInEquipmentPlace ? 3 : 2);
    hys->setVisible(layout.hysteresis);
    A_trigger->setVisible(layout.timeTriggerAndSetback);
    A_seasonal_setback->setVisible(layout.timeTriggerAndSetback);
    // The window shrinks or grows to the frames now visible.
    adjustSize();
}

void frmAlarm::placeCoilFrames(int column)
{
    for (int row = 0; row < 3; ++row) {
        QWidget* frame = row == 0 ? static_cast<QWidget*>(A_coil) : row == 1 ? A_sfall : A_seff;
        // Removing before adding moves a frame instead of placing it twice.
        m_grid->removeWidget(frame);
        m_grid->addWidget(frame, row, column);
    }
}

clsAlarm::clsAlarm(QWidget* owner) : EditorWrapper(new frmAlarm(owner))
{
}

void clsAlarm::setAlarmTitle(const QList<std::pair<QString, int>>& visibleItems, const QString& title)
{
    window()->fillTitles(visibleItems, title);
}

void clsAlarm::setShowForm(bool show, const AlarmLayout& layout)
{
    // Laid out before showing, so the window first appears in its final shape.
    window()->applyLayout(layout);
    if (show)
        window()->show();
}

} // namespace j5w
