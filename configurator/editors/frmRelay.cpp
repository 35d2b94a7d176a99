/*
 * Builds and drives the editor window for one relay of the configuration record. The constructor
 * lays out the connected-equipment options, the sequencing and check boxes, the coil and
 * sensor-effect groups and a read-only list of the alarm sources that drive the relay.
 * updateControls loads the relay's flags and fills the source list. It then runs the equipment
 * rule, optCneqp_Click, and narrows the choices when a sensor-failure source drives the relay.
 * updating is raised for the fill, so the equipment rule leaves the kept-code mark set there.
 * While a sensor-failure source is present, optCoil_Click keeps the sensor effect opposite to the
 * coil status.
 */
#include "configurator/editors/frmRelay.h"

#include "common/codec/CfgFieldRanges.h"
#include "common/controls/entry/KeptMark.h"
#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/report/CfgFunctions.h"
#include "common/rules/ConfigChanges.h"
#include "configurator/editors/EditorLayout.h"
#include "configurator/editors/ItemEditorHost.h"

#include <algorithm>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Names, caption, list header and placement handed to ItemEditorWindow by the constructor.
ItemEditorDesign relayDesign()
{
    ItemEditorDesign d;
    d.objectName = QStringLiteral("frmRelay");
    d.caption = QStringLiteral(" Relay Setup");
    d.listFrameName = QStringLiteral("frRelays");
    d.listName = QStringLiteral("lstRelays");
    d.headerName = QStringLiteral("lblRelays");
    d.header = relayListHeader();
    d.listFrame = QRect(60, 60, 9195, 3315);
    d.cfgFrame = QRect(60, 3480, 9195, 3795);
    d.buttonBar = QPoint(4640, 3120);
    return d;
}

// Equipment options go eight to a column: option 9, for example, sits at column 1 and row 1, that
// is, x 2250 and y 585.
constexpr int kEquipmentRows = 8;
const QString kEquipmentCaption = QStringLiteral("Connected Equipment");
const QSize kEnableBoxSize(1200, 240);

bool isSet(qint16 flag) { return flag != 0; }

// Creates a radio button of fixed size, adds it to group under id, and returns it, so each group's
// checkedId is the option's index.
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, const QPoint& at, QButtonGroup* group,
                     int id)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    placeTwips(b, at, QSize(1850, 240));
    group->addButton(b, id);
    return b;
}

} // namespace

frmRelay::frmRelay(ItemEditorHost& host, QWidget* parent)
    : ItemEditorWindow(host, relayDesign(), parent)
{
    buildControls();
    finishConfigFrame();
}

void frmRelay::buildControls()
{
    frCneqp = frameAt(frCfg, QStringLiteral("frCneqp"), kEquipmentCaption, QRect(120, 300, 4400, 2700));
    m_equipment = new QButtonGroup(this);
    // Captions depend on the record's protocol version. names.value gives an empty caption for an
    // index past the list.
    const QStringList names = relayFunctionNames(record().protocolVersion);
    for (int i = 0; i < kRelayEquipmentOptions; ++i) {
        auto* b = new QRadioButton(names.value(i), frCneqp);
        b->setObjectName(QStringLiteral("optCneqp_%1").arg(i));
        placeTwips(b, QPoint(150 + (i / kEquipmentRows) * 2100, 300 + (i % kEquipmentRows) * 285), QSize(2000, 240));
        m_equipment->addButton(b, i);
        optCneqp[size_t(i)] = b;
    }
    // The RelayChange option alone is drawn in red text.
    QPalette red = optCneqp[RelayChange]->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    red.setColor(QPalette::ButtonText, Qt::red);
    optCneqp[RelayChange]->setPalette(red);
    connect(m_equipment, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optCneqp_Click(id);
    });

    frSeqnc = frameAt(frCfg, QStringLiteral("frSeqnc"), QStringLiteral("Relay Sequencing"), QRect(4640, 300, 2150, 600));
    cbSeqnc = new QCheckBox(QStringLiteral("Enable"), frSeqnc);
    cbSeqnc->setObjectName(QStringLiteral("cbSeqnc"));
    placeTwips(cbSeqnc, QPoint(180, 270), kEnableBoxSize);
    frCheck = frameAt(frCfg, QStringLiteral("frCheck"), QStringLiteral("Relay Check"), QRect(6910, 300, 2165, 600));
    cbCheck = new QCheckBox(QStringLiteral("Enable"), frCheck);
    cbCheck->setObjectName(QStringLiteral("cbCheck"));
    placeTwips(cbCheck, QPoint(180, 270), kEnableBoxSize);

    frCoil = frameAt(frCfg, QStringLiteral("frCoil"), QStringLiteral("Normal Coil Status"), QRect(4640, 960, 2150, 900));
    m_coil = new QButtonGroup(this);
    // Each group starts with De-energized checked, so a button is checked before the first fill.
    optCoil[0] = option(frCoil, QStringLiteral("optCoil_0"), QStringLiteral("De-energized"), QPoint(180, 300), m_coil, 0);
    optCoil[1] = option(frCoil, QStringLiteral("optCoil_1"), QStringLiteral("Energized"), QPoint(180, 570), m_coil, 1);
    optCoil[0]->setChecked(true);
    frSneff = frameAt(frCfg, QStringLiteral("frSneff"), QStringLiteral("Sensor Effect"), QRect(6910, 960, 2165, 900));
    m_effect = new QButtonGroup(this);
    optSneff[0] = option(frSneff, QStringLiteral("optSneff_0"), QStringLiteral("De-energized"), QPoint(180, 300), m_effect, 0);
    optSneff[1] = option(frSneff, QStringLiteral("optSneff_1"), QStringLiteral("Energized"), QPoint(180, 570), m_effect, 1);
    optSneff[0]->setChecked(true);

    frSource = frameAt(frCfg, QStringLiteral("frSource"), QStringLiteral("Alarm Sources (read only)"),
                       QRect(4640, 1920, 4435, 1080));
    lstSource = new QListWidget(frSource);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    placeTwips(lstSource, QRect(120, 270, 4195, 720));

    connect(m_coil, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optCoil_Click(id);
    });
    // The sensor effect has no rule of its own, so a choice only marks the window changed.
    connect(m_effect, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            markChanged();
    });
    for (QCheckBox* box : {cbSeqnc, cbCheck})
        connect(box, &QCheckBox::toggled, this, [this] { markChanged(); });
    // A choice on a control showing a word kept as it came is a change, the value shown included.
    for (QWidget* control : wordControls())
        whenKeptChosen(control, this, [this] { markChanged(); });
}

QList<QWidget*> frmRelay::wordControls() const
{
    // Both check boxes and every button of the equipment, coil and effect groups.
    QList<QWidget*> controls{cbSeqnc, cbCheck};
    for (const QButtonGroup* group : {m_equipment, m_coil, m_effect}) {
        for (QAbstractButton* option : group->buttons())
            controls << option;
    }
    return controls;
}

QList<CodeControl> frmRelay::codeControls(int relay) const
{
    // Every word control maps to the relay's cneqp field. The relay number is 1-based.
    return codeControlsOf(wordControls(), [relay](CfgRecord& r) { cfgOtherValue(r.relays[size_t(relay - 1)].cneqp); });
}

QString frmRelay::lossMessage() const
{
    return QStringLiteral("Changes made to this relay will be lost.");
}

QList<int> frmRelay::listedItems() const
{
    // Only enabled relays are listed, by their 1-based number.
    QList<int> items;
    for (int n = 1; n <= cfg::kRelayCount; ++n) {
        if (isSet(record().relays[size_t(n - 1)].enabled))
            items << n;
    }
    return items;
}

QString frmRelay::listRow(int item) const
{
    return assyRelayList(item, record(), CfgKeptValues(record(), host().editorEdition().record));
}

int frmRelay::selectedEquipment() const
{
    // No checked option, or an id at or past RelayChange, reads as RelayChange. For example, after
    // selectEquipment(-1) this returns RelayChange.
    const int id = m_equipment->checkedId();
    return id >= 0 && id < RelayChange ? id : int(RelayChange);
}

void frmRelay::selectEquipment(int index)
{
    // The blocker keeps optCneqp_Click from running, so callers decide when the rule runs.
    const QSignalBlocker quiet(m_equipment);
    if (index >= 0) {
        optCneqp[size_t(index)]->setChecked(true);
        return;
    }
    // A negative index clears every option instead of checking one.
    clearOptions(m_equipment);
}

void frmRelay::setSensorEffectEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{frSneff, optSneff[0], optSneff[1]})
        w->setEnabled(enabled);
}

void frmRelay::setCoilEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{frCoil, optCoil[0], optCoil[1]})
        w->setEnabled(enabled);
}

void frmRelay::updateControls()
{
    // itemNr is 1-based. An out-of-range number is reported, and the controls are left as they
    // were.
    const int n = itemNr;
    if (n < 1 || n > cfg::kRelayCount) {
        reportError(QStringLiteral("updateControls"), QStringLiteral("Subscript out of range (%1)").arg(n));
        return;
    }
    const RelayCfg& relay = record().relays[size_t(n - 1)];
    updating = true;
    for (QWidget* control : wordControls())
        clearKeptMark(control);
    frCfg->setTitle(QStringLiteral("RELAY  ") + QString::number(n));

    cbCheck->setChecked(isSet(relay.check));
    optCoil[isSet(relay.coil) ? 1 : 0]->setChecked(true);
    cbSeqnc->setChecked(isSet(relay.seqnc));
    optSneff[isSet(relay.sneff) ? 1 : 0]->setChecked(true);

    // Reset before the scan, which sets the flag only when a sensor-failure source is listed.
    sensorFailureSource = false;
    lstSource->clear();
    // Every option but RelayChange is re-enabled. A sensor-failure source may disable some of them
    // again below.
    for (int i = 0; i < RelayChange; ++i)
        optCneqp[size_t(i)]->setEnabled(true);

    SourceMarks marks{};
    // getRelaySources marks each source code that drives relay n, and its return value says
    // whether a sensor-failure alarm is involved.
    const bool sFailAlarm = getRelaySources(n, marks, record());
    const QStringList names = host().editorSourceNames();
    // Only the source codes of the edition's record are offered.
    const int sourceCount = std::min(host().editorEdition().record.sourceEnabledCount, int(cfg::kSourceCodeCount));
    for (int s = 0; s < sourceCount; ++s) {
        // Unmarked codes and SrcNone are not listed.
        if (!marks[size_t(s)] || s == SrcNone)
            continue;
        lstSource->addItem(names.value(s));
        if (s == SrcSensorFailure)
            sensorFailureSource = true;
    }
    // An empty list shows "None" instead of staying blank.
    if (lstSource->count() == 0)
        lstSource->addItem(QStringLiteral("None"));

    // Equipment the table does not know is kept as it came: no option is chosen, the frame
    // says what it keeps, and the controls stand as for equipment still to be chosen.
    const bool known = relay.cneqp >= 0 && relay.cneqp <= RelayChange;
    const int cneqp = known ? relay.cneqp : int(RelayChange);
    selectEquipment(known ? cneqp : -1);
    markKeptCode(frCneqp, kEquipmentCaption, known ? -1 : relay.cneqp);
    // The rule runs for every relay shown: in list mode the previous relay's equipment may be
    // the same while its sequencing partners are not.
    optCneqp_Click(cneqp);
    // The RelayChange option is shown only when the relay is stored with it. Unknown equipment
    // runs the rule as RelayChange but keeps the option hidden.
    optCneqp[RelayChange]->setVisible(known && cneqp == RelayChange);

    // The sensor effect is editable only when the relay has a sensor-failure alarm without a
    // sensor-failure source listed. With such a source, the effect is set opposite to the coil: an
    // energized coil gives a De-energized effect.
    if (sFailAlarm && !sensorFailureSource) {
        setSensorEffectEnabled(true);
    } else {
        setSensorEffectEnabled(false);
        if (sensorFailureSource)
            optSneff[isSet(relay.coil) ? 0 : 1]->setChecked(true);
    }

    // With a sensor-failure source, sequencing is switched off and locked, and only Alarm and
    // Supervisor stay enabled among the options below RelayChange.
    if (sensorFailureSource) {
        cbSeqnc->setChecked(false);
        cbSeqnc->setEnabled(false);
        frSeqnc->setEnabled(false);
        // Equipment a relay on a sensor failure may not drive is kept as it came until the user
        // chooses "Alarm" or "Supervisor": no option is chosen and the frame says what it
        // keeps. Showing the relay writes nothing.
        if (known && cneqp != RelayAlarm && cneqp != RelaySupervisor && cneqp != RelayChange) {
            selectEquipment(-1);
            markKeptCode(frCneqp, kEquipmentCaption, relay.cneqp);
        }
        for (int i = 0; i < RelayChange; ++i) {
            if (i != RelayAlarm && i != RelaySupervisor)
                optCneqp[size_t(i)]->setEnabled(false);
        }
    }

    // No source row is left selected, since the list is read only.
    lstSource->setCurrentRow(-1);
    lstSource->clearSelection();
    // Equipment, coil, effect and box controls are marked when the stored word came in a text a
    // Send cannot carry.
    markUnsendableKept(codeControls(n), record(), host().editorEdition().record);
    updating = false;
    setViewButtons(editButtons, kExitIcon);
    emit filled();
}

void frmRelay::optCneqp_Click(int index)
{
    // index is a button id in the equipment group.
    if (index < 0 || index >= kRelayEquipmentOptions) {
        reportError(QStringLiteral("optCneqp_Click"), QStringLiteral("Subscript out of range (%1)").arg(index));
        return;
    }
    markChanged();
    // Only a user choice, outside a fill, removes the kept-code text from the frame title.
    if (!updating)
        markKeptCode(frCneqp, kEquipmentCaption, -1);
    // RelayChange locks sequencing, check and coil. Any other choice hides the RelayChange option
    // again, so the user cannot pick it back.
    if (index == RelayChange) {
        cbSeqnc->setEnabled(false);
        frSeqnc->setEnabled(false);
        frCheck->setEnabled(false);
        cbCheck->setEnabled(false);
        setCoilEnabled(false);
    } else {
        optCneqp[RelayChange]->setVisible(false);
        frCheck->setEnabled(true);
        cbCheck->setEnabled(true);
        setCoilEnabled(true);
    }
    // Sequencing is allowed only for a cooling relay whose cooling group has stages, as
    // getNrStages counts them for this relay. Otherwise the box is unticked and disabled.
    const int group = getCoolingGroup(index);
    const bool sequencing = isCoolingRelay(index) && getNrStages(group, record(), itemNr) > 0;
    if (!sequencing)
        cbSeqnc->setChecked(false);
    cbSeqnc->setEnabled(sequencing);
    frSeqnc->setEnabled(sequencing);
}

void frmRelay::optCoil_Click(int index)
{
    // While a sensor-failure source drives the relay, the effect follows the coil inverted: coil 1
    // (Energized) selects effect 0 (De-energized), and coil 0 selects effect 1.
    markChanged();
    if (sensorFailureSource)
        optSneff[index == 1 ? 0 : 1]->setChecked(true);
}
