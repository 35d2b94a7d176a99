/*
 * Builds and drives the editor window for one Pyrx channel of the configuration record. The
 * constructor lays out the range options, the threshold entries, the trigger frame and the relay
 * lists, then connects their change signals to the rule handlers below. updateControls fills every
 * control from the channel's stored fields while updating is raised, and raises settingRange
 * around the threshold loads so the entry handlers return early. A range choice sets each entry's
 * unit, multiplier, limits and default thresholds. The threshold handlers then keep the low
 * threshold's maximum and the high threshold's minimum one hysteresis apart. A stored type and
 * full scale that no range option matches are shown with no option checked and marked as kept.
 */
#include "configurator/editors/frmPyrx.h"

#include "common/codec/CfgFieldRanges.h"
#include "common/controls/entry/KeptMark.h"
#include "common/controls/entry/ctrVar.h"
#include "common/record/CfgSources.h"
#include "common/record/PyrxRanges.h"
#include "common/report/CfgFunctions.h"
#include "common/text/NumberText.h"
#include "configurator/editors/AlarmTriggerFrame.h"
#include "configurator/editors/RecordWriteBack.h"
#include "configurator/editors/EditorLayout.h"
#include "configurator/editors/ItemEditorHost.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// Names, caption, list header and placement of the list frame, configuration frame and button bar,
// handed to ItemEditorWindow by the constructor.
ItemEditorDesign pyrxDesign()
{
    ItemEditorDesign d;
    d.objectName = QStringLiteral("frmPyrx");
    d.caption = QStringLiteral(" PYRX Setup");
    d.listFrameName = QStringLiteral("frAlarms");
    d.listName = QStringLiteral("lstAlarms");
    d.headerName = QStringLiteral("Lbl_Alarms");
    d.header = pyrxListHeader();
    d.listFrame = QRect(60, 120, 11175, 2535);
    d.cfgFrame = QRect(60, 2760, 11175, 3555);
    d.buttonBar = QPoint(7740, 2760);
    d.buttonSize = QSize(780, 600);
    return d;
}

const QString kRangeCaption = QStringLiteral("Input Range Full Scale");
const QString kOnboardCtCaption = QStringLiteral("Input Range Full Scale (on-board CT present)");
constexpr qint32 kProgramSetColour = 0x8000;   // green: a value the program has set

// Range options are laid out four to a column: option i goes to column i / 4 and row i % 4. Option
// 6, for example, lands at x 150 + 1450 = 1600 and y 300 + 2 × 270 = 840.
constexpr int kRangeRows = 4;
// Options 0 to this index are disabled while the channel has an on-board current transformer. A
// stored range among them is replaced by "Amps AC".
constexpr int kLastFixedRange = 9;

// Dry contact thresholds, volts.
constexpr double kDryHysteresis = 0.1;
constexpr double kDryHigh = 12.0;
constexpr double kDryLow = 5.0;

// Stored flags are 16-bit words, and any non-zero value counts as set.
bool isSet(qint16 flag) { return flag != 0; }

// An engineering value as the entry's scaled integer, halves to the even neighbour.
int scaled(double value, int mult)
{
    // Example: 0.05 × 12.0 with multiplier 10 gives 6. A value of 0.25 with multiplier 10 gives
    // 2.5, which rounds to 2.
    return int(roundHalfEven(value * mult));
}

// A limit given by two entries' scaled values.
float limit(qint64 scaledValue, int mult)
{
    // Turns a scaled integer back into engineering units for setMin/setMax. A zero multiplier is
    // treated as 1. Example: 60 − 5 = 55 with multiplier 10 gives 5.5.
    return float(double(scaledValue) / (mult == 0 ? 1 : mult));
}

} // namespace

frmPyrx::frmPyrx(ItemEditorHost& host, QWidget* parent)
    : ItemEditorWindow(host, pyrxDesign(), parent)
{
    buildControls();
    finishConfigFrame();
    settingRange = false;
}

void frmPyrx::buildControls()
{
    frRange = frameAt(frCfg, QStringLiteral("frRange"), kRangeCaption, QRect(120, 300, 4500, 2000));
    m_ranges = new QButtonGroup(this);
    // Each option's button id is its index in pyrxRanges(). checkedId, optRange_Click and
    // selectStoredRange all rely on that id being the table index.
    for (int i = 0; i < kPyrxRangeCount; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(pyrxRanges()[size_t(i)].caption), frRange);
        option->setObjectName(QStringLiteral("optRange_%1").arg(i));
        placeTwips(option, QPoint(150 + (i / kRangeRows) * 1450, 300 + (i % kRangeRows) * 270), QSize(1400, 240));
        m_ranges->addButton(option, i);
        optRange[size_t(i)] = option;
    }
    lblFull = labelAt(frRange, QStringLiteral("lblFull"), QStringLiteral("Full Scale"), QRect(150, 1500, 1000, 240));
    lblFull->setEnabled(false);
    // The full-scale entry and its label are only enabled by optRange_Click, for ranges whose full
    // scale the user enters.
    vcFull = entryAt(frRange, QStringLiteral("vcFull"), QPoint(1200, 1420));

    frLimits = frameAt(frCfg, QStringLiteral("frLimits"), QStringLiteral("PYRX Thresholds"), QRect(4740, 300, 2900, 2000));
    const char* limitLabels[] = {"High", "Low", "Hyst"};
    const char* limitNames[] = {"vcHithr", "vcLothr", "vcHyst"};
    // The labels, names and the assignments below share one order: High, Low, Hyst. Changing one
    // array without the others wires the wrong entry to the wrong handler.
    std::array<ctrVar*, 3> limits{};
    for (int i = 0; i < 3; ++i) {
        labelAt(frLimits, QStringLiteral("lblLimit_%1").arg(i), QString::fromLatin1(limitLabels[i]),
                QRect(150, 380 + i * 520, 600, 240));
        limits[size_t(i)] = entryAt(frLimits, QString::fromLatin1(limitNames[i]), QPoint(800, 300 + i * 520));
    }
    vcHithr = limits[0];
    vcLothr = limits[1];
    vcHyst = limits[2];

    // The trigger frame's layout follows the edition's trigger form. The Options form puts its
    // four choices in two columns, and the other form puts wider boxes two to a row.
    const TriggerForm form = host().editorEdition().triggerForm;
    TriggerPlaces places;
    if (form == TriggerForm::Options) {
        // None and Daily in the first column, Calendar and Both in the second.
        places.size = QSize(975, 210);
        places.places = {QPoint(240, 300), QPoint(240, 600), QPoint(1500, 300), QPoint(1500, 600)};
    } else {
        places.size = QSize(1450, 240);
        places.places = {QPoint(150, 300), QPoint(1650, 300), QPoint(150, 600), QPoint(1650, 600)};
    }
    frTrigger = new AlarmTriggerFrame(form, places, frCfg);
    placeTwips(frTrigger, form == TriggerForm::Options ? QRect(8280, 360, 2775, 1035) : QRect(7760, 300, 3295, 1000));

    frAssoc = frameAt(frCfg, QStringLiteral("frAssoc"), QStringLiteral("Relay Association"), QRect(7760, 1380, 3295, 920));
    lstAssoc = comboAt(frAssoc, QStringLiteral("lstAssoc"), QRect(150, 400, 1800, 330));
    butAssoc = relayButtonAt(frAssoc, QStringLiteral("butAssoc"), QStringLiteral("Configure Selected Associated Relay"),
                             QRect(2050, 360, 420, 400));

    frOprat = frameAt(frCfg, QStringLiteral("frOprat"), QStringLiteral("Operate Relay"), QRect(120, 2400, 7520, 1030));
    lstOprat = comboAt(frOprat, QStringLiteral("lstOprat"), QRect(150, 480, 1500, 330));
    butOprat = relayButtonAt(frOprat, QStringLiteral("butOprat"), QStringLiteral("Configure Selected Operate Relay"),
                             QRect(1710, 440, 420, 400));
    Lbl_Delay[0] = labelAt(frOprat, QStringLiteral("Lbl_Delay_0"), QStringLiteral("Pick Up Delay"), QRect(2400, 240, 1800, 240));
    Lbl_Delay[1] = labelAt(frOprat, QStringLiteral("Lbl_Delay_1"), QStringLiteral("Drop Out Delay"), QRect(4500, 240, 1800, 240));
    vcPickup = delayEntryAt(frOprat, QStringLiteral("vcPickup"), QPoint(2400, 500));
    vcDropout = delayEntryAt(frOprat, QStringLiteral("vcDropout"), QPoint(4500, 500));

    // idToggled fires for the button unchecked as well as the one checked. Only the checked id
    // runs the range rule, so one click runs it once.
    connect(m_ranges, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optRange_Click(id);
    });
    connect(vcFull, &ctrVar::Change, this, &frmPyrx::vcFull_Change);
    connect(vcHithr, &ctrVar::Change, this, &frmPyrx::vcHithr_Change);
    connect(vcLothr, &ctrVar::Change, this, &frmPyrx::vcLothr_Change);
    connect(vcHyst, &ctrVar::Change, this, &frmPyrx::vcHyst_Change);
    // Filling the lists in updateControls also fires these handlers, which clear rlyConfigured.
    // updateControls sets it back once both lists are filled.
    connect(lstOprat, &QComboBox::currentIndexChanged, this, [this] { lstOprat_Click(); });
    connect(lstAssoc, &QComboBox::currentIndexChanged, this, [this] { lstAssoc_Click(); });
    connect(frTrigger, &AlarmTriggerFrame::clicked, this, [this] { markChanged(); });
    // The delays have no rule tying them to other controls, so a change only marks the window
    // changed.
    for (ctrVar* vc : {vcPickup, vcDropout})
        connect(vc, &ctrVar::Change, this, [this] { markChanged(); });
    // A choice on a control showing a word kept as it came is a change, the value shown included.
    for (QWidget* control : wordControls())
        whenKeptChosen(control, this, [this] { markChanged(); });
}

QList<QWidget*> frmPyrx::wordControls() const
{
    // The relay lists, every range option and the trigger frame's controls. removeAll drops null
    // pointers, which can come from optRange slots that were never created when kPyrxRangeCount is
    // below the array's 11 slots.
    QList<QWidget*> controls{lstOprat, lstAssoc};
    for (QRadioButton* option : optRange)
        controls << option;
    controls << frTrigger->controls();
    controls.removeAll(nullptr);
    return controls;
}

QList<CodeControl> frmPyrx::codeControls(int channel) const
{
    // Every word control maps to the same field, the channel's oprat. The channel number is
    // 1-based, so channel 1 is pyrx[0].
    return codeControlsOf(wordControls(), [channel](CfgRecord& r) { cfgOtherValue(r.pyrx[size_t(channel - 1)].oprat); });
}

QString frmPyrx::lossMessage() const
{
    return QStringLiteral("Changes made to this alarm will be lost.");
}

QList<int> frmPyrx::listedItems() const
{
    // A channel is listed only when it is installed, enabled and not a current input. Listed
    // numbers are 1-based.
    QList<int> items;
    for (int n = 1; n <= cfg::kPyrxCount; ++n) {
        const PyrxChannelCfg& p = record().pyrx[size_t(n - 1)];
        if (isSet(p.installed) && isSet(p.enabled) && !isSet(p.currentInput))
            items << n;
    }
    return items;
}

QString frmPyrx::listRow(int item) const
{
    const EditionProfile& edition = host().editorEdition().record;
    // The row text is built with the values the edition keeps as they came, so the list shows them
    // as they are stored.
    return assyPyrxList(item, record(), edition, CfgKeptValues(record(), edition));
}

void frmPyrx::afterRestore()
{
    butCancel->setFocus();
}

int frmPyrx::selectedRange() const
{
    // Returns -1 when no option is checked, as after selectStoredRange has cleared the options for
    // an unlisted type.
    return m_ranges->checkedId();
}

qint16 frmPyrx::selectedOperateRelay() const
{
    return chosenRelay(lstOprat);
}

qint16 frmPyrx::selectedAssociatedRelay() const
{
    return chosenRelay(lstAssoc);
}

double frmPyrx::fullScale() const
{
    return double(vcFull->RealValue());
}

void frmPyrx::markProgramSet()
{
    // Colours the three threshold entries to show that the program, not the user, set their
    // values. Both rules that write default thresholds call this.
    for (ctrVar* vc : {vcHyst, vcLothr, vcHithr})
        vc->setColor(kProgramSetColour);
}

// ---- Filling ----

CfgFieldChange frmPyrx::valueField(int channel, int entry)
{
    // The entry index follows the valueEntries() order: 0 full scale, 1 high, 2 low, 3 hysteresis,
    // 4 pickup, and any other index dropout. markUnsendableKept receives the field for each entry
    // through this.
    return [channel, entry](CfgRecord& r) {
        PyrxChannelCfg& p = r.pyrx[size_t(channel - 1)];
        switch (entry) {
        case 0: cfgOtherValue(p.ScaleVal); break;
        case 1: cfgOtherValue(p.hithr); break;
        case 2: cfgOtherValue(p.lothr); break;
        case 3: cfgOtherValue(p.hyst); break;
        case 4: cfgOtherValue(p.Pickup); break;
        default: cfgOtherValue(p.Dropoff); break;
        }
    };
}

void frmPyrx::updateControls()
{
    const int n = itemNr;
    // itemNr is 1-based. An out-of-range number is reported, and the controls keep what they
    // showed.
    if (n < 1 || n > cfg::kPyrxCount) {
        reportError(QStringLiteral("updateControls"), QStringLiteral("Subscript out of range (%1)").arg(n));
        return;
    }
    const PyrxChannelCfg& p = record().pyrx[size_t(n - 1)];
    // updating stays raised for the whole fill, so optRange_Click, reached through a checked
    // option, does not clear the kept-range text set here.
    updating = true;
    rangeForced = false;
    // Kept marks from the channel shown before are cleared first, so they do not carry over.
    for (QWidget* control : wordControls())
        clearKeptMark(control);
    const QString caption = QStringLiteral("PYRX  ") + QString::number(n);
    frCfg->setTitle(caption);

    // When this checks a different option, its toggle runs optRange_Click. The stored thresholds
    // loaded below then replace the defaults that rule writes.
    selectStoredRange(p);

    // With an on-board current transformer, the fixed ranges are disabled. A stored range among
    // them is switched to "Amps AC" and the window is left changed.
    if (isSet(p.onboardCt)) {
        frRange->setTitle(kOnboardCtCaption);
        for (int i = 0; i <= kLastFixedRange; ++i)
            optRange[size_t(i)]->setEnabled(false);
        const int range = selectedRange();
        if (range >= 0 && range <= kLastFixedRange) {
            // The channel measures amperes: the change to "Amps AC" is the user's to apply.
            // The range rule runs here directly, with no events let through in between, so
            // no other handler can fill the window while it is half filled.
            updating = false;
            {
                // The blocker stops the toggle from running optRange_Click a second time, because
                // the call below runs it directly.
                const QSignalBlocker quiet(m_ranges);
                optRange[kPyrxRangeAmpsAc]->setChecked(true);
            }
            optRange_Click(kPyrxRangeAmpsAc);
            updating = true;
            // rangeForced stops the fill's end from resetting the view buttons, so the forced
            // range stays as a pending change.
            rangeForced = true;
        }
    } else {
        frRange->setTitle(kRangeCaption);
        for (int i = 0; i <= kLastFixedRange; ++i)
            optRange[size_t(i)]->setEnabled(true);
    }
    // The base caption is saved so that a later user choice can rewrite the frame title without
    // the kept text.
    m_rangeCaption = frRange->title();
    markKeptText(frRange, m_rangeCaption, m_keptRangeText);

    vcFull->setCtrMsg(caption + QStringLiteral(" full scale"));
    vcFull->setStoredValue(p.ScaleVal);

    // Room for whatever thresholds are stored, whatever the limits were before: each is judged
    // against the channel's own limits, and the thresholds are coupled once all are shown (a
    // threshold kept as it came couples nothing).
    settingRange = true;
    vcHyst->setValue(0);
    vcLothr->setValue(0);
    vcHithr->setMin(0.0f);
    vcHithr->setMax(float(1.5 * fullScale()));
    vcLothr->setMax(float(1.5 * fullScale()));

    vcHithr->setCtrMsg(caption + QStringLiteral(" High Threshold"));
    vcHithr->setStoredValue(p.hithr);
    vcLothr->setCtrMsg(caption + QStringLiteral(" Low Threshold"));
    vcLothr->setStoredValue(p.lothr);
    vcHyst->setCtrMsg(caption + QStringLiteral(" Hysteresis"));
    vcHyst->setStoredValue(p.hyst);
    settingRange = false;
    // Coupling runs once, after all three values are shown: low first sets the high minimum, then
    // high sets the low maximum.
    coupleLowThreshold();
    coupleHighThreshold();
    vcPickup->setCtrMsg(caption + QStringLiteral(" pickup delay"));
    vcPickup->setStoredValue(p.Pickup);
    vcDropout->setCtrMsg(caption + QStringLiteral(" drop out delay"));
    vcDropout->setStoredValue(p.Dropoff);
    // Each number entry whose stored value the edition cannot send is marked kept, using the field
    // valueField gives for that entry.
    for (int i = 0; i < kValueEntries; ++i)
        markUnsendableKept(valueEntries()[size_t(i)], record(), host().editorEdition().record, valueField(n, i));

    frTrigger->setTriggers(p.trigger);
    // Trigger choices are enabled according to the schedules in the record.
    frTrigger->enableBySchedules(record().schedules);

    fillRelayChoices(lstOprat, p.oprat);
    fillRelayChoices(lstAssoc, p.Assoc);
    // The relay lists and range options are marked when the stored word came in a text a Send
    // cannot carry.
    markUnsendableKept(codeControls(n), record(), host().editorEdition().record);

    // Set after both lists are filled, because their index-change handlers clear it.
    rlyConfigured = true;
    updating = false;
    if (!rangeForced)
        setViewButtons(editButtons, kExitIcon);
    emit filled();
}

bool frmPyrx::selectStoredRange(const PyrxChannelCfg& p)
{
    // pyrxRangeOf proposes an index, and the match is then checked. The input type must be equal,
    // and either the range lets the user enter the full scale or its fixed scale equals the stored
    // one.
    const int index = pyrxRangeOf(p.InputType, p.ScaleVal);
    const PyrxRange& range = pyrxRanges()[size_t(index)];
    if (range.inputType == p.InputType && (range.fullScaleEntered() || range.scaleVal() == p.ScaleVal)) {
        m_unlistedInputType = -1;
        m_keptRangeText.clear();
        optRange[size_t(index)]->setChecked(true);
        return true;
    }
    // No option fits, so the type is remembered and every option is cleared. The blocker keeps
    // optRange_Click from running on the clearing.
    m_unlistedInputType = p.InputType;
    {
        const QSignalBlocker quiet(m_ranges);
        clearOptions(m_ranges);
    }
    // The stored full scale, fixed, in the scale its type gives; the thresholds' limits follow
    // from it as a range's do.
    // The values are shown in the channel's own type's unit (none for a type no range has).
    settingRange = true;
    // The multiplier comes from the stored type and scale. Example: ScaleVal 250 with multiplier
    // 10 gives a fixed full scale of 25, a hysteresis maximum of 5 and threshold maxima of 37.5.
    const int m = getPyrxMult(p.InputType, p.ScaleVal, nullptr, nullptr);
    const QString unit = pyrxTypeUnit(p.InputType);
    for (ctrVar* vc : {vcFull, vcHyst, vcHithr, vcLothr}) {
        vc->setUnit(unit);
        vc->setMult(m);
    }
    const double f = double(p.ScaleVal) / m;
    // When the type has no unit, the frame keeps the type number; otherwise it keeps the full
    // scale written with its unit.
    m_keptRangeText = unit.isEmpty() ? QString::number(p.InputType)
                                     : CfgFieldRange{0, 0, m, unit, {}}.shownWithUnit(p.ScaleVal);
    vcFull->setMax(float(f));
    vcFull->setMin(float(f));
    // Minimum and maximum are both the stored full scale, and the entry is disabled, so it cannot
    // be changed.
    vcFull->setEnabled(false);
    lblFull->setEnabled(false);
    vcHyst->setMax(float(0.2 * f));
    vcHyst->setMin(0.0f);
    vcHithr->setMax(float(1.5 * f));
    vcHithr->setMin(0.0f);
    vcLothr->setMax(float(1.5 * f));
    vcLothr->setMin(0.0f);
    for (ctrVar* vc : {vcHyst, vcHithr, vcLothr})
        vc->setEnabled(true);
    settingRange = false;
    return false;
}

// ---- Rules ----

void frmPyrx::optRange_Click(int index)
{
    // index is a button id, that is, a pyrxRanges() index.
    if (index < 0 || index >= kPyrxRangeCount) {
        reportError(QStringLiteral("optRange_Click"), QStringLiteral("Subscript out of range (%1)").arg(index));
        return;
    }
    markChanged();
    // Only a user choice, outside a fill, ends the unlisted state and removes the kept text from
    // the frame title.
    if (!updating && m_unlistedInputType >= 0) {
        m_unlistedInputType = -1;
        m_keptRangeText.clear();
        markKeptText(frRange, m_rangeCaption, QString());
    }
    const PyrxRange& range = pyrxRanges()[size_t(index)];
    const bool entered = range.fullScaleEntered();
    vcFull->setEnabled(entered);
    lblFull->setEnabled(entered);

    // settingRange mutes the entry handlers while units, limits and defaults change. The coupling
    // they would do is done by hand at the end.
    settingRange = true;
    const int m = range.mult;
    for (ctrVar* vc : {vcFull, vcHyst, vcHithr, vcLothr}) {
        vc->setUnit(QString::fromLatin1(range.unit));
        vc->setMult(m);
    }
    vcFull->setMax(float(range.maxFullScale));
    vcFull->setMin(float(range.minFullScale));
    // Example: a full scale of 10 with multiplier 100 is stored in the entry as 1000.
    vcFull->setValue(scaled(range.fullScale, m));
    const double f = range.fullScale;

    // The defaults are fractions of the full scale: hysteresis 5% with a 20% maximum, high 60%,
    // low 30%, both thresholds capped at 150%. With f = 10 this gives hysteresis 0.5, high 6 and
    // low 3.
    vcHyst->setMax(float(0.2 * f));
    vcHyst->setMin(0.0f);
    vcHyst->setValue(scaled(0.05 * f, m));
    vcHithr->setMax(float(1.5 * f));
    vcHithr->setMin(0.0f);
    vcHithr->setValue(scaled(0.6 * f, m));
    vcLothr->setMax(float(1.5 * f));
    vcLothr->setMin(0.0f);
    vcLothr->setValue(scaled(0.3 * f, m));
    // Coupled by hand, because the handlers are muted. With the numbers above, the high minimum
    // becomes 3 + 0.5 = 3.5 and the low maximum 6 − 0.5 = 5.5.
    vcHithr->setMin(limit(qint64(vcLothr->Value()) + vcHyst->Value(), m));
    vcLothr->setMax(limit(qint64(vcHithr->Value()) - vcHyst->Value(), m));

    // A dry-contact range replaces the defaults with fixed volt values. The limits set just above
    // stay as they are.
    const bool dry = index == kPyrxRangeDryContact;
    if (dry) {
        vcHyst->setValue(scaled(kDryHysteresis, m));
        vcHithr->setValue(scaled(kDryHigh, m));
        vcLothr->setValue(scaled(kDryLow, m));
    }
    // The edition decides whether dry-contact thresholds are locked. They are locked only for that
    // range.
    const bool fixed = dry && host().editorEdition().dryContactFixesThresholds;
    for (ctrVar* vc : {vcHyst, vcHithr, vcLothr})
        vc->setEnabled(!fixed);
    markProgramSet();
    settingRange = false;
}

void frmPyrx::vcFull_Change()
{
    // Values set by the range rule or a fill do not count as user changes.
    if (settingRange)
        return;
    markChanged();
    const double f = fullScale();
    const int m = vcFull->Mult();
    // A new full scale writes fresh defaults: the same fractions as a range choice, except that
    // the low maximum here is 1.3 × the full scale. Example: f 20 with multiplier 10 gives
    // hysteresis 10 (1.0), high 120 and low 60.
    vcHyst->setValue(0);
    vcLothr->setValue(0);
    vcHithr->setMax(float(1.5 * f));
    vcLothr->setMax(float(1.3 * f));
    vcHyst->setMax(float(0.2 * f));
    vcHyst->setValue(scaled(0.05 * f, m));
    vcHithr->setValue(scaled(0.6 * f, m));
    vcLothr->setValue(scaled(0.3 * f, m));
    markProgramSet();
}

// A threshold or hysteresis kept as it came sets no limit on the others.
void frmPyrx::coupleHighThreshold()
{
    // A kept threshold or hysteresis sets no limit on the others.
    if (vcHithr->Kept() || vcHyst->Kept())
        return;
    // Example with multiplier 10: high 60 minus hysteresis 5 gives a low maximum of 5.5.
    vcLothr->setMax(limit(qint64(vcHithr->Value()) - vcHyst->Value(), vcLothr->Mult()));
}

void frmPyrx::coupleLowThreshold()
{
    if (vcLothr->Kept() || vcHyst->Kept())
        return;
    // Example with multiplier 10: low 30 plus hysteresis 5 gives a high minimum of 3.5.
    vcHithr->setMin(limit(qint64(vcLothr->Value()) + vcHyst->Value(), vcHithr->Mult()));
}

void frmPyrx::vcHithr_Change()
{
    if (settingRange)
        return;
    markChanged();
    coupleHighThreshold();
}

void frmPyrx::vcLothr_Change()
{
    if (settingRange)
        return;
    markChanged();
    coupleLowThreshold();
}

void frmPyrx::vcHyst_Change()
{
    if (settingRange)
        return;
    markChanged();
    // Hysteresis sits in both couplings, so both limits are recomputed.
    coupleLowThreshold();
    coupleHighThreshold();
}

void frmPyrx::lstOprat_Click()
{
    markChanged();
    // A newly chosen operate relay is no longer the configured one. Its configure button is
    // enabled only when a relay, not 0, is chosen.
    rlyConfigured = false;
    butOprat->setEnabled(selectedOperateRelay() != 0);
}

void frmPyrx::lstAssoc_Click()
{
    markChanged();
    // The configure button is enabled only when an associated relay other than 0 is chosen.
    butAssoc->setEnabled(selectedAssociatedRelay() != 0);
}
