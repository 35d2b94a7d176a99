/*
 * Builds the alarm editor's controls inside the configuration frame, fills them from the record
 * for alarm itemNr, and applies the editing rules as the user works. kindOf sorts the chosen
 * source into a kind. applyKindStates then enables the frames that kind uses, and applyLimits sets
 * the setpoint and hysteresis ranges and starting values; lastSource decides whether a switch
 * keeps the entered values. updateControls holds updating while it fills and emits filled at the
 * end. A source with no option is kept as stored and shown read-only, and values or words a Send
 * cannot carry are marked kept on their controls.
 */
#include "configurator/editors/frmAlmPyrx.h"

#include "common/codec/CfgFieldRanges.h"
#include "common/controls/entry/KeptMark.h"
#include "common/controls/entry/ctrVar.h"
#include "common/record/CfgSources.h"
#include "common/report/CfgFunctions.h"
#include "configurator/editors/AlarmTriggerFrame.h"
#include "configurator/editors/EditorLayout.h"
#include "configurator/editors/ItemEditorHost.h"
#include "configurator/editors/RecordWriteBack.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

ItemEditorDesign alarmDesign()
{
    ItemEditorDesign d;
    d.objectName = QStringLiteral("frmAlmPyrx");
    d.caption = QStringLiteral(" Alarm Setup");
    d.listFrameName = QStringLiteral("frAlarms");
    d.listName = QStringLiteral("lstAlarms");
    d.headerName = QStringLiteral("lblAlarms");
    d.header = alarmListHeader();
    d.listFrame = QRect(60, 120, 11175, 3315);
    d.cfgFrame = QRect(60, 3540, 11175, 3855);
    d.buttonBar = QPoint(7020, 2900);
    d.buttonSize = QSize(900, 600);
    return d;
}

// One caption per source code 0..22, in the order of the option group's ids. The three channel
// captions are replaced by showSourceOptions.
const char* const kSourceCaptions[kAlarmSourceOptions] = {
    " Channel 1", " Winding 1 Temp", " Winding 2 Temp", " Winding 3 Temp", " Hottest Winding Temp",
    " Winding 1 Current", " Winding 2 Current", " Winding 3 Current", " Highest Winding Current",
    " Channel 2", " Channel 3", " Differential Temp", " Deviation Temp",
    " PYRX Aux 1", " PYRX Aux 2", " PYRX Aux 3", " PYRX Aux 4", " PYRX Aux 5", " PYRX Aux 6", " PYRX Aux 7",
    " PYRX Aux 8", " None", " Sensor Failure"};

const QString kSourceCaption = QStringLiteral("Alarm Source");

// Options fill columns of eight rows: option i goes in column i/8 and row i%8. For example, option
// 13 (" PYRX Aux 1") lands in column 1, row 5, at y = 300 + 5*255 = 1575. Three columns give 24
// slots for the 23 options.
constexpr int kSourceRows = 8;
constexpr int kSourceRowHeight = 255;
// The middle column holds the longest caption (" Highest Winding Current").
constexpr int kSourceColumnLeft[] = {120, 2470, 5070};
constexpr int kSourceColumnWidth[] = {2300, 2550, 1650};
const QSize kEnableBoxSize(1200, 240);


// Record flags are true when they hold any nonzero value.
bool isSet(qint16 flag) { return flag != 0; }

} // namespace

frmAlmPyrx::frmAlmPyrx(ItemEditorHost& host, QWidget* parent)
    : ItemEditorWindow(host, alarmDesign(), parent)
{
    buildControls();
    finishConfigFrame();
    // -1 makes the first source chosen start both entries from fresh ranges.
    lastSource = -1;
}

void frmAlmPyrx::buildControls()
{
    frSource = frameAt(frCfg, QStringLiteral("frSource"), kSourceCaption, QRect(120, 300, 6780, 2400));
    m_sources = new QButtonGroup(this);
    for (int i = 0; i < kAlarmSourceOptions; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(kSourceCaptions[i]), frSource);
        option->setObjectName(QStringLiteral("optSource_%1").arg(i));
        const int column = i / kSourceRows;
        placeTwips(option, QPoint(kSourceColumnLeft[column], 300 + (i % kSourceRows) * kSourceRowHeight),
                   QSize(kSourceColumnWidth[column], 240));
        m_sources->addButton(option, i);
        optSource[size_t(i)] = option;
    }
    // The option being turned off also signals idToggled; only the one turned on runs the handler.
    connect(m_sources, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optSource_Click(id);
    });

    frSetpoint = frameAt(frCfg, QStringLiteral("frSetpoint"), QStringLiteral("Alarm Setpoint"), QRect(7020, 300, 1990, 780));
    vcSetpoint = entryAt(frSetpoint, QStringLiteral("vcSetpoint"), QPoint(120, 300));
    frHysteresis =
        frameAt(frCfg, QStringLiteral("frHysteresis"), QStringLiteral("Alarm Hysteresis"), QRect(9065, 300, 1990, 780));
    vcHysteresis = entryAt(frHysteresis, QStringLiteral("vcHysteresis"), QPoint(120, 300));

    frSfail = frameAt(frCfg, QStringLiteral("frSfail"), QStringLiteral("Sensor Failure"), QRect(7020, 1140, 1990, 600));
    cbSfail = new QCheckBox(QStringLiteral("Enable"), frSfail);
    cbSfail->setObjectName(QStringLiteral("cbSfail"));
    placeTwips(cbSfail, QPoint(180, 270), kEnableBoxSize);
    frSetback = frameAt(frCfg, QStringLiteral("frSetback"), QStringLiteral("Seasonal Setback"), QRect(9065, 1140, 1990, 600));
    cbSetbk = new QCheckBox(QStringLiteral("Enable"), frSetback);
    cbSetbk->setObjectName(QStringLiteral("cbSetbk"));
    placeTwips(cbSetbk, QPoint(180, 270), kEnableBoxSize);

    // The edition's trigger form decides the layout. Options stacks four rows in a tall frame
    // beside sensor failure and moves setback below it; any other form uses a two-by-two grid in a
    // wide frame below.
    const TriggerForm form = host().editorEdition().triggerForm;
    TriggerPlaces places;
    if (form == TriggerForm::Options) {
        // Four options one under another: the frame stands beside the sensor-failure frame,
        // with the seasonal setback under that one.
        places.size = QSize(1155, 210);
        places.places = {QPoint(180, 300), QPoint(180, 555), QPoint(180, 810), QPoint(180, 1065)};
        placeTwips(frSetback, QRect(7020, 1800, 1990, 600));
    } else {
        places.size = QSize(1800, 240);
        places.places = {QPoint(150, 300), QPoint(2050, 300), QPoint(150, 570), QPoint(2050, 570)};
    }
    frTrigger = new AlarmTriggerFrame(form, places, frCfg);
    placeTwips(frTrigger, form == TriggerForm::Options ? QRect(9065, 1140, 1990, 1335) : QRect(7020, 1800, 4035, 900));
    connect(frTrigger, &AlarmTriggerFrame::clicked, this, &frmAlmPyrx::cbAltim_Click);

    frOprat = frameAt(frCfg, QStringLiteral("frOprat"), QStringLiteral("Operate Relay"), QRect(120, 2760, 6780, 1000));
    lstOprat = comboAt(frOprat, QStringLiteral("lstOprat"), QRect(150, 480, 1500, 330));
    butRelay = relayButtonAt(frOprat, QStringLiteral("butRelay"), QStringLiteral("Configure Selected Operate Relay"),
                             QRect(1710, 440, 420, 400));
    lblDelay[0] = labelAt(frOprat, QStringLiteral("lblDelay_0"), QStringLiteral("Pick Up Delay"), QRect(2400, 240, 1800, 240));
    lblDelay[1] = labelAt(frOprat, QStringLiteral("lblDelay_1"), QStringLiteral("Drop Out Delay"), QRect(4300, 240, 1800, 240));
    vcPickup = delayEntryAt(frOprat, QStringLiteral("vcPickup"), QPoint(2400, 500));
    vcDropout = delayEntryAt(frOprat, QStringLiteral("vcDropout"), QPoint(4300, 500));

    // Every edit control marks the window changed.
    connect(lstOprat, &QComboBox::currentIndexChanged, this, [this] { lstOprat_Click(); });
    for (QCheckBox* box : {cbSetbk, cbSfail})
        connect(box, &QCheckBox::toggled, this, [this] { markChanged(); });
    for (ctrVar* vc : {vcSetpoint, vcHysteresis, vcPickup, vcDropout})
        connect(vc, &ctrVar::Change, this, [this] { markChanged(); });
    // A choice on a control showing a word kept as it came is a change, the value shown included.
    for (QWidget* control : wordControls())
        whenKeptChosen(control, this, [this] { markChanged(); });
}

QList<QWidget*> frmAlmPyrx::wordControls() const
{
    QList<QWidget*> controls{lstOprat, cbSfail, cbSetbk};
    for (QRadioButton* option : optSource)
        controls << option;
    controls << frTrigger->controls();
    // Null entries are dropped so callers can use every control returned without checking.
    controls.removeAll(nullptr);
    return controls;
}

QList<CodeControl> frmAlmPyrx::codeControls(int alarm) const
{
    // All word controls share one field change, which names the oprat field of alarm number alarm,
    // stored at index alarm-1.
    return codeControlsOf(wordControls(), [alarm](CfgRecord& r) { cfgOtherValue(r.alarms[size_t(alarm - 1)].oprat); });
}

QString frmAlmPyrx::lossMessage() const
{
    return QStringLiteral("Changes made to this alarm parameters will be lost.");
}

QList<int> frmAlmPyrx::listedItems() const
{
    QList<int> items;
    // Only enabled alarms are listed, numbered from 1. The count is the smaller of the edition's
    // alarm count and the record's array size.
    const int count = std::min(host().editorEdition().alarmCount, cfg::kAlarmCount);
    for (int n = 1; n <= count; ++n) {
        if (isSet(record().alarms[size_t(n - 1)].enabled))
            items << n;
    }
    return items;
}

QString frmAlmPyrx::listRow(int item) const
{
    const EditionProfile& edition = host().editorEdition().record;
    return assyAlarmList(item, record(), edition, CfgKeptValues(record(), edition));
}

void frmAlmPyrx::beforeListSelection()
{
    butApply->setEnabled(false);
}

void frmAlmPyrx::showSourceOptions(const QStringList& sourceNames)
{
    const CfgRecord& r = record();
    // Only the three channel options take captions from sourceNames. A name sourceNames lacks
    // leaves just the leading space.
    for (int channelSource : {int(SrcChannel1), int(SrcChannel2), int(SrcChannel3)})
        optSource[size_t(channelSource)]->setText(QLatin1Char(' ') + sourceNames.value(channelSource));
    for (int i = 0; i < kAlarmSourceOptions; ++i) {
        // sourcePossible decides whether an option appears at all; sourceEnabled decides whether
        // it can be chosen.
        optSource[size_t(i)]->setVisible(isSet(r.sourcePossible[size_t(i)]));
        optSource[size_t(i)]->setEnabled(isSet(r.sourceEnabled[size_t(i)]));
    }
}

int frmAlmPyrx::selectedSource() const
{
    return m_sources->checkedId();
}

qint16 frmAlmPyrx::selectedRelay() const
{
    return chosenRelay(lstOprat);
}

frmAlmPyrx::SourceKind frmAlmPyrx::kindOf(int source)
{
    // The tests run in order, so a source matching more than one takes the first kind that
    // matches.
    if (isPyrxSource(source))
        return SourceKind::Pyrx;
    if (isCurrentSource(source))
        return SourceKind::Current;
    if (source == SrcNone)
        return SourceKind::None;
    if (source == SrcSensorFailure)
        return SourceKind::SensorFailure;
    if (isTemperatureSource(source))
        return SourceKind::Temperature;
    return SourceKind::Unlisted;
}

// The entry index follows valueEntries(): 0 is the setpoint, 1 the hysteresis, 2 the pickup, and
// any other index the dropout.
CfgFieldChange frmAlmPyrx::valueField(int alarm, int entry)
{
    return [alarm, entry](CfgRecord& r) {
        AlarmCfg& a = r.alarms[size_t(alarm - 1)];
        switch (entry) {
        case 0: cfgOtherValue(a.Setpoint); break;
        case 1: cfgOtherValue(a.hyst); break;
        case 2: cfgOtherValue(a.Pickup); break;
        default: cfgOtherValue(a.Dropoff); break;
        }
    };
}

// ---- Filling ----

void frmAlmPyrx::updateControls()
{
    const int n = itemNr;
    // An itemNr outside 1..alarm count is reported, and the controls keep what they showed.
    if (n < 1 || n > std::min(host().editorEdition().alarmCount, cfg::kAlarmCount)) {
        reportError(QStringLiteral("updateControls"), QStringLiteral("Subscript out of range (%1)").arg(n));
        return;
    }
    const AlarmCfg& a = record().alarms[size_t(n - 1)];
    updating = true;
    // Marks are cleared first so that those of the alarm shown before do not stay.
    for (QWidget* control : wordControls())
        clearKeptMark(control);
    const QString caption = QStringLiteral("ALARM  ") + QString::number(n);
    frCfg->setTitle(caption);

    // When the option was not already checked, checking it runs optSource_Click through the
    // group's signal. Kind states and limits are therefore set before the stored values below
    // replace the entries' starting values.
    selectSource(a.Source);
    if (m_unlistedSource >= 0)
        showUnlistedSource(a);

    vcSetpoint->setCtrMsg(caption + QStringLiteral(" setpoint"));
    vcSetpoint->setStoredValue(a.Setpoint);
    vcHysteresis->setCtrMsg(caption + QStringLiteral(" hysteresis"));
    vcHysteresis->setStoredValue(a.hyst);
    vcPickup->setCtrMsg(caption + QStringLiteral(" pickup"));
    vcPickup->setStoredValue(a.Pickup);
    vcDropout->setCtrMsg(caption + QStringLiteral(" dropout"));
    vcDropout->setStoredValue(a.Dropoff);
    for (int i = 0; i < kValueEntries; ++i)
        markUnsendableKept(valueEntries()[size_t(i)], record(), host().editorEdition().record, valueField(n, i));

    fillRelayChoices(lstOprat, a.oprat);
    // A stored relay that is no longer offered shows "None": there is nothing to configure.
    butRelay->setEnabled(selectedRelay() != 0);

    frTrigger->setTriggers(a.trigger);
    frTrigger->enableBySchedules(record().schedules);
    cbSetbk->setChecked(isSet(a.setback));
    cbSfail->setChecked(isSet(a.sFail));
    markUnsendableKept(codeControls(n), record(), host().editorEdition().record);

    // Right after a fill, the operate relay shown is the stored one.
    rlyConfigured = true;
    updating = false;
    setViewButtons(editButtons, kExitIcon);
    // Emitted after updating is cleared. The wrappers take their shownValues snapshot on this
    // signal.
    emit filled();
}

void frmAlmPyrx::selectSource(int source)
{
    // Codes 0..22 each have an option.
    if (source >= 0 && source < kAlarmSourceOptions) {
        m_unlistedSource = -1;
        markKeptCode(frSource, kSourceCaption, -1);
        optSource[size_t(source)]->setChecked(true);
        return;
    }
    // A source this window has no option for (winding loss of life, or a value no source
    // has): no option is selected and the alarm keeps its source.
    clearOptions(m_sources);
    m_unlistedSource = source;
    markKeptCode(frSource, kSourceCaption, source);
    // -1 makes the next option chosen start both entries from fresh ranges.
    lastSource = -1;
}

void frmAlmPyrx::showUnlistedSource(const AlarmCfg& alarm)
{
    applyKindStates(SourceKind::Unlisted);
    // Shown as stored and read-only: there are no limits to check them against.
    for (auto [vc, value] : {std::pair{vcSetpoint, alarm.Setpoint}, std::pair{vcHysteresis, alarm.hyst}}) {
        // A multiplier of 1 and a minimum equal to the maximum pin each entry to the stored
        // number.
        vc->setMult(1);
        vc->setMin(float(value));
        vc->setMax(float(value));
        vc->setUnit(QString());
        vc->setLocked(true);
    }
}

// ---- Rules ----

void frmAlmPyrx::optSource_Click(int index)
{
    // The relay button stays off until a relay is chosen again. The order matters: kind states
    // come before the limits, and lastSource is updated only after applyLimits has compared
    // against the previous source.
    markChanged();
    butRelay->setEnabled(false);
    m_unlistedSource = -1;
    markKeptCode(frSource, kSourceCaption, -1);
    applyKindStates(kindOf(index));
    applyLimits(index);
    lastSource = index;
}

void frmAlmPyrx::setOperateRelayEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{frOprat, lstOprat, vcPickup, vcDropout, lblDelay[0], lblDelay[1]})
        w->setEnabled(enabled);
}

void frmAlmPyrx::applyKindStates(SourceKind kind)
{
    // Temperature and Current enable setpoint, hysteresis and setback, and only Temperature
    // enables sensor failure. Pyrx disables values, setback, triggers and relay, resetting the
    // list to its first row. None keeps triggers and enables the relay only when a trigger is on.
    // SensorFailure clears the triggers. Unlisted keeps the value frames.
    const bool measured = kind == SourceKind::Temperature || kind == SourceKind::Current;
    const bool valued = measured || kind == SourceKind::Unlisted;
    for (QWidget* w : std::initializer_list<QWidget*>{frSetpoint, frHysteresis, vcSetpoint, vcHysteresis})
        w->setEnabled(valued);

    const bool sensorFailure = kind == SourceKind::Temperature;
    frSfail->setEnabled(sensorFailure);
    cbSfail->setEnabled(sensorFailure);
    // An unlisted source keeps its stored sensor-failure flag even though the box is disabled.
    if (!sensorFailure && kind != SourceKind::Unlisted)
        cbSfail->setChecked(false);

    const bool setback = valued;
    frSetback->setEnabled(setback);
    cbSetbk->setEnabled(setback);
    if (!setback)
        cbSetbk->setChecked(false);

    const bool timed = kind != SourceKind::Pyrx && kind != SourceKind::SensorFailure;
    frTrigger->setEnabled(timed);
    if (timed)
        frTrigger->enableBySchedules(record().schedules);
    else
        frTrigger->clearAndDisable();

    if (kind == SourceKind::Pyrx) {
        setOperateRelayEnabled(false);
        lstOprat->setCurrentIndex(0);
    } else if (kind == SourceKind::None) {
        setOperateRelayEnabled(frTrigger->anyTrigger());
    } else {
        setOperateRelayEnabled(true);
    }
}

void frmAlmPyrx::applyLimits(int source)
{
    // Unlocked first because showUnlistedSource may have locked them.
    for (ctrVar* vc : {vcSetpoint, vcHysteresis})
        vc->setLocked(false);
    const CfgFieldRange setpoint = alarmSetpointRange(source, record());
    const CfgFieldRange hysteresis = alarmHysteresisRange(source);
    // A change of kind (a temperature to a current or back) starts both entries afresh.
    const auto takeRanges = [&](qint32 hysteresisValue) {
        vcSetpoint->setMult(setpoint.mult);
        vcSetpoint->setMin(setpoint.shownMinimum());
        vcSetpoint->setMax(setpoint.shownMaximum());
        // The setpoint starts at half of the range maximum: a maximum of 2000 starts it at 1000.
        vcSetpoint->setValue(qint32(setpoint.maximum / 2));
        vcSetpoint->setUnit(setpoint.unit);
        vcHysteresis->setMult(hysteresis.mult);
        vcHysteresis->setMax(hysteresis.shownMaximum());
        vcHysteresis->setMin(hysteresis.shownMinimum());
        vcHysteresis->setValue(hysteresisValue);
        vcHysteresis->setUnit(hysteresis.unit);
    };
    // Switching to a current source after loading or after a non-current source takes fresh ranges
    // with a hysteresis of 5. Between two currents, the values stay and only the setpoint maximum
    // follows.
    if (isCurrentSource(source)) {
        if (lastSource == -1 || !isCurrentSource(lastSource)) {
            takeRanges(5);
        } else {
            // From one current to another: the entered values stay, within this source's limit.
            vcSetpoint->setMax(setpoint.shownMaximum());
        }
        return;
    }
    // Any other source takes fresh ranges with a hysteresis of 50, unless the previous source was
    // None or a temperature. Winding 1 Temp after Winding 2 Temp keeps the entered values and
    // limits, while after Winding 1 Current it starts fresh.
    if (lastSource != SrcNone && (lastSource == -1 || !isTemperatureSource(lastSource)))
        takeRanges(50);
}

void frmAlmPyrx::cbAltim_Click(int)
{
    markChanged();
    // Only with source None do the triggers decide whether the operate relay applies.
    if (selectedSource() != SrcNone)
        return;
    const bool any = frTrigger->anyTrigger();
    setOperateRelayEnabled(any);
    butRelay->setEnabled(any && selectedRelay() != 0);
}

void frmAlmPyrx::lstOprat_Click()
{
    markChanged();
    // During a fill the list change is the stored relay, so rlyConfigured and the relay button are
    // left as updateControls sets them.
    if (updating)
        return;
    // A relay just chosen is configured after Apply, when the main window may open it.
    butRelay->setEnabled(false);
    rlyConfigured = false;
}
