/*
 * Builds and runs the transformer section window. buildControls lays out, in twips, four option
 * frames, a nine-column grid with one row per winding and an optional insulation-life frame, then
 * connects every control to markChanged or to a handler. updateControls fills everything from the
 * host's record under the `updating` flag, hides absent windings, lays out the frames and
 * snapshots what Apply would write into m_shownAs. butApply_Click writes the controls into a copy
 * and merges into the record only the fields that differ from that snapshot, then refills. The
 * weight and capacity unit options re-show their value through US units, and each winding's ONAN
 * rating sets the minimum of its other stage ratings.
 */
#include "configurator/sections/frmTransformer.h"

#include "common/codec/CfgFieldRanges.h"
#include "common/controls/entry/KeptMark.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/ResourceIcons.h"
#include "common/controls/window/ScrollingPage.h"
#include "common/platform/Twips.h"
#include "common/rules/TransformerRules.h"
#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"
#include "configurator/SequencerCommands.h"
#include "configurator/editors/EditorLayout.h"
#include "configurator/editors/RecordWriteBack.h"
#include "configurator/sections/SectionWindowHost.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

#include <cmath>

namespace {

// Design, in twips.
constexpr int kWindowWidth = 11925;
// With kWindowWidth, the smallest size setPageSize lets the window shrink to; a larger page
// scrolls.
constexpr int kWindowHeight = 7575;
constexpr int kMargin = 120;
constexpr int kTopFrameWidth = 2850;
constexpr int kTopFrameHeight = 1500;
constexpr int kTopFrameGap = 90;
// The winding frame starts 60 twips below the top frames: 120 + 1500 + 60 = 1680.
constexpr int kWindingTop = kMargin + kTopFrameHeight + 60;

constexpr int kRowTop = 780;            // first winding row inside its frame
constexpr int kRowHeight = 965;         // one winding: its gradient line over its rating line
// Within one 965-twip row, the rating entry sits 420 twips below the gradient entry of the same
// stage.
constexpr int kRatingOffset = 420;
constexpr int kColumnLeft = 450;
constexpr int kColumnWidth = 1245;
// layoutFrames indexes this by the count of shown windings minus one; each extra row adds
// kRowHeight (1900 + 965 = 2865).
constexpr int kWindingHeights[] = {1900, 2865, 3830};   // one, two or three windings shown
constexpr int kIlaGap = 60;
constexpr int kIlaHeight = 900;
constexpr int kButtonGap = 150;
constexpr int kBottomGap = 200;
// Its height, plus kBottomGap, sets how far the page reaches below the button row.
const QSize kButtonSize(1000, 520);
constexpr int kWindingEntryHeight = 405;
constexpr int kWindingEntryGap = 5;       // between an entry and the next column
const QSize kTopEntrySize(2000, 405);
const QSize kHoursEntrySize(1800, 405);

// Passed to resourceIcon for the insulation-life reset button and also stored on it as its
// "iconNumber" property.
constexpr int kResetIcon = 204;
const QString kCrLf = QStringLiteral("\r\n");

// Each call fetches the range afresh; the maximum-current range also serves the CT primary
// entries.
CfgFieldRange currentSpec() { return transformerRange(TransformerField::MaxCurrent); }
CfgFieldRange secondarySpec() { return transformerRange(TransformerField::CtSecondary); }
CfgFieldRange gradientSpec() { return transformerRange(TransformerField::Gradient); }
CfgFieldRange ratingSpec() { return transformerRange(TransformerField::Rating); }

// Stage k's column is 3 + k. Stage 0 is the ONAN stage that fillWinding and applyOnanFloor treat
// specially.
const char* const kStageNames[cfg::kCoolingStages] = {"ONAN", "ONAF", "OFAN", "OFAF", "ODAN", "ODAF"};

// Creates a child entry at a twips position and size, capped at seven characters.
ctrVar* entry(QWidget* parent, const QString& name, const QPoint& at, const QSize& size)
{
    auto* vc = new ctrVar(parent);
    vc->setObjectName(name);
    placeTwips(vc, at, size);
    // windingColumnWidth's probe uses the same cap, so the measured width matches the real
    // entries.
    vc->setMaxLength(7);
    return vc;
}

// The limits are set in shown units from the range; the message names the value in the entry's
// prompts.
void setUp(ctrVar* vc, const CfgFieldRange& spec, const QString& message)
{
    vc->setMult(spec.mult);
    vc->setMax(spec.shownMaximum());
    vc->setMin(spec.shownMinimum());
    vc->setUnit(spec.unit);
    vc->setCtrMsg(message);
}

// The winding columns' width: the design's, or as wide as the widest winding entry with its
// unit needs at the fonts in use (a rating of 999.99 MVA).
int windingColumnWidth()
{
    int widest = 0;
    // Each of the four winding ranges gets its own probe. The widest size hint, converted to twips
    // plus the 5-twip gap, wins, but never below 1245.
    for (const CfgFieldRange& spec : {currentSpec(), secondarySpec(), gradientSpec(), ratingSpec()}) {
        // An unparented probe that exists only to be measured; it is destroyed at the end of each
        // pass.
        ctrVar probe;
        setUp(&probe, spec, QString());
        probe.setMaxLength(7);
        widest = std::max(widest, probe.sizeHint().width());
    }
    return std::max(kColumnWidth, pixelsToTwips(widest) + kWindingEntryGap);
}

// Back to the entry's own limits, without the "default" a stored value may have given it.
void resetLimits(ctrVar* vc, const CfgFieldRange& spec)
{
    vc->setNotApplicable(false);
    vc->setForceChange(false);
    vc->setDefault(false);
    vc->setMax(spec.shownMaximum());
    vc->setMin(spec.shownMinimum());
}

int scaledMinimum(const ctrVar* vc)
{
    return int(std::lround(double(vc->Min()) * vc->Mult()));
}

// A record value in its entry: "change", "NA", "default" or the value (kept as it came, and
// marked so, when outside its limits).
void showValue(ctrVar* vc, qint32 value)
{
    // The minimum drops to the default sentinel in shown units, so the sentinel itself lies within
    // limits. The branch is skipped when the caller has already set Default.
    if (value == cfg::kDefault && !vc->Default()) {
        // A default the unit or a file holds stays one until the user enters a value.
        vc->setMin(float(cfg::kDefault) / float(vc->Mult()));
        vc->setDefault(true);
    }
    // For "change" and "NA" the entry holds its minimum as a value, and the flag is what readValue
    // reports.
    if (value == cfg::kChange) {
        vc->setValue(scaledMinimum(vc));
        vc->setForceChange(true);
    } else if (value == cfg::kNotApplicable) {
        vc->setValue(scaledMinimum(vc));
        vc->setNotApplicable(true);
    } else {
        // Any other value, including a default, goes in as stored.
        vc->setStoredValue(value);
    }
}

// What Apply stores from an entry: -3 for "NA", -2 for "change", else the value.
qint32 readValue(const ctrVar* vc)
{
    // NA is checked first, so an entry with both flags set writes NA.
    if (vc->NotApplicable())
        return cfg::kNotApplicable;
    if (vc->ForceChange())
        return cfg::kChange;
    return vc->Value();
}

const QString kFluidCaption = QStringLiteral("COOLING FLUID");
const QString kWindingTypeCaption = QStringLiteral("WINDING TYPE");

// The option of a value, or none for a value no option stands for (never another one): the
// frame then says what it keeps until an option is chosen.
void checkOption(QButtonGroup* group, QGroupBox* frame, const QString& caption, int value)
{
    // Blocked so that filling does not fire idToggled, which would mark the window changed.
    const QSignalBlocker quiet(group);
    QAbstractButton* b = group->button(value);
    if (b)
        b->setChecked(true);
    else
        clearOptions(group);
    // -1 clears the frame's mark. An unmatched code is shown in the frame and remains the only
    // trace of that value.
    markKeptCode(frame, caption, b ? -1 : value);
}

// Options are 255 twips apart starting at 270; every caller passes the row as the button id, which
// is also the code written.
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, int row, QButtonGroup* group, int id)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    placeTwips(b, QPoint(150, 270 + row * 255), QSize(kTopFrameWidth - 200, 240));
    group->addButton(b, id);
    return b;
}

} // namespace

frmTransformer::frmTransformer(SectionWindowHost& host, QWidget* parent)
    : SectionWindow(host, parent, QStringLiteral("frmTransformer"), QStringLiteral("Transformer Parameters"))
{
    // Controls must exist before updateControls fills them.
    buildControls();
    // frIla stays null when the edition has no insulation life, so every use of it is guarded.
    if (frIla) {
        // The life reset posts a command to the unit, so it is enabled only while the unit is
        // connected.
        const bool connected = m_host.sectionUnitConnected();
        butILA->setEnabled(connected);
        lblILA->setEnabled(connected);
    }
    updateControls();
}

void frmTransformer::buildControls()
{
    int left = kMargin;
    // Each call places a frame at the running left edge and advances it by 2940, giving 120, 3060,
    // 6000 and 8940.
    const auto topFrame = [this, &left](const QString& name, const QString& caption) {
        QGroupBox* frame = frameAt(this, name, caption, QRect(left, kMargin, kTopFrameWidth, kTopFrameHeight));
        left += kTopFrameWidth + kTopFrameGap;
        return frame;
    };

    frFluid = topFrame(QStringLiteral("frFluid"), kFluidCaption);
    m_fluid = new QButtonGroup(this);
    const QStringList fluids{QStringLiteral("Silicon"), QStringLiteral("Mineral"), QStringLiteral("Organic")};
    for (int i = 0; i < 3; ++i)
        optFtype[size_t(i)] = option(frFluid, QStringLiteral("optFtype_%1").arg(i), fluids.at(i), i, m_fluid, i);
    // A provisional choice; updateControls replaces it through checkOption.
    optFtype[1]->setChecked(true);

    frWtype = topFrame(QStringLiteral("frWtype"), kWindingTypeCaption);
    m_wtype = new QButtonGroup(this);
    const QStringList types{QStringLiteral("Cylindrical"), QStringLiteral("Rectangular"), QStringLiteral("Shell")};
    for (int i = 0; i < 3; ++i)
        optWtype[size_t(i)] = option(frWtype, QStringLiteral("optWtype_%1").arg(i), types.at(i), i, m_wtype, i);

    frWeight = topFrame(QStringLiteral("frWeight"), QStringLiteral("CORE AND COIL WEIGHT"));
    m_weightUnits = new QButtonGroup(this);
    const QStringList weights{QStringLiteral("US (short) Tons"), QStringLiteral("UK (long) Tons"),
                              QStringLiteral("Tonnes (1000 Kilograms)")};
    for (int i = 0; i < 3; ++i)
        optWeightUnit[size_t(i)] =
            option(frWeight, QStringLiteral("optWeightUnit_%1").arg(i), weights.at(i), i, m_weightUnits, i);
    // Placed at 1020, just below the third option row (270 + 2 × 255 + 240).
    vcCrwgt = entry(frWeight, QStringLiteral("vcCrwgt"), QPoint(150, 1020), kTopEntrySize);
    setUp(vcCrwgt, transformerRange(TransformerField::CoreCoilWeight), QStringLiteral("Core and Coil weight"));

    frFcap = topFrame(QStringLiteral("frFcap"), QStringLiteral("FLUID CAPACITY"));
    m_capacityUnits = new QButtonGroup(this);
    const QStringList capacities{QStringLiteral("US Gallons"), QStringLiteral("UK Imperial Gallons"), QStringLiteral("Litres")};
    for (int i = 0; i < 3; ++i)
        optFcapUnit[size_t(i)] =
            option(frFcap, QStringLiteral("optFcapUnit_%1").arg(i), capacities.at(i), i, m_capacityUnits, i);
    vcFcap = entry(frFcap, QStringLiteral("vcFcap"), QPoint(150, 1020), kTopEntrySize);
    setUp(vcFcap, transformerRange(TransformerField::FluidCapacity), QStringLiteral("Fluid Capacity"));

    // Must precede the insulation-life frame and the button bar, since both take their width from
    // the m_windowWidth it sets.
    buildWindingRows();

    // Units without the insulation-life calculation have no frame for it.
    if (m_host.sectionEdition().insulationLife)
        buildIlaFrame();

    buildButtonBar(m_windowWidth);
    // An option chosen takes the frame's kept mark off.
    const auto chosen = [this](QButtonGroup* group, QGroupBox* frame, const QString& caption) {
        // A switch between options toggles twice; only the toggle on counts.
        connect(group, &QButtonGroup::idToggled, this, [this, frame, caption](int, bool on) {
            if (!on)
                return;
            markKeptCode(frame, caption, -1);
            markChanged();
        });
    };
    chosen(m_fluid, frFluid, kFluidCaption);
    chosen(m_wtype, frWtype, kWindingTypeCaption);
    // An option clicked over a code kept as it came is a change though it stays chosen.
    for (QButtonGroup* group : {m_fluid, m_wtype}) {
        for (QAbstractButton* b : group->buttons())
            whenKeptChosen(b, this, [this] { markChanged(); });
    }
    // The unit options convert the shown value instead of marking a change. Their handlers ignore
    // toggles made while `updating`.
    connect(m_weightUnits, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optWeightUnit_Click(id);
    });
    connect(m_capacityUnits, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optFcapUnit_Click(id);
    });
    // Runs after every entry exists, including the insulation-life ones, so all of them mark the
    // window changed.
    for (ctrVar* vc : findChildren<ctrVar*>())
        connect(vc, &ctrVar::Change, this, [this] { markChanged(); });
    // Only each winding's ONAN rating (index 6w) re-applies the floor to its other stage ratings.
    for (int w = 0; w < cfg::kWindingCount; ++w)
        connect(vcRatng[size_t(6 * w)], &ctrVar::Change, this, [this, w] { vcRatng_Change(6 * w); });
}

void frmTransformer::buildWindingRows()
{
    const int columnWidth = windingColumnWidth();
    // Nine columns plus the left offset and three margins. At the design column width of 1245 this
    // is 450 + 11205 + 360 = 12015 twips.
    m_windowWidth = std::max(kWindowWidth, kColumnLeft + 9 * columnWidth + 2 * kMargin + kMargin);
    // Created at the three-winding height; layoutFrames shrinks it to the windings shown.
    frWinding = frameAt(this, QStringLiteral("frWinding"), QStringLiteral("WINDING PARAMETERS"),
                        QRect(kMargin, kWindingTop, windingWidth(), kWindingHeights[2]));
    // Columns 0 to 2 hold the maximum current and the CT primary and secondary; columns 3 to 8
    // hold the six stages.
    const auto column = [columnWidth](int c) { return kColumnLeft + c * columnWidth; };
    const QSize entrySize(columnWidth - kWindingEntryGap, kWindingEntryHeight);
    QLabel* maximum = labelAt(frWinding, QStringLiteral("lblImax"), QStringLiteral("Maximum Current"),
                              QRect(column(0), 240, columnWidth, 480));
    maximum->setWordWrap(true);
    maximum->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    labelAt(frWinding, QStringLiteral("lblCt"), QStringLiteral("CT Ratio"), QRect(column(1), 270, 2 * columnWidth, 240))
        ->setAlignment(Qt::AlignHCenter);
    labelAt(frWinding, QStringLiteral("lblCtPrimary"), QStringLiteral("Primary"), QRect(column(1), 510, columnWidth, 240));
    labelAt(frWinding, QStringLiteral("lblCtSecondary"), QStringLiteral("Secondary"), QRect(column(2), 510, columnWidth, 240));
    labelAt(frWinding, QStringLiteral("lblGrad"), QStringLiteral("Gradients and Power"),
            QRect(column(3), 270, 6 * columnWidth, 240))
        ->setAlignment(Qt::AlignHCenter);
    for (int k = 0; k < cfg::kCoolingStages; ++k)
        labelAt(frWinding, QStringLiteral("lblStage_%1").arg(k), QLatin1String(kStageNames[k]),
                QRect(column(3 + k), 510, columnWidth, 240));

    for (int w = 0; w < cfg::kWindingCount; ++w) {
        // Rows start at 780, 1745 and 2710 in their design positions.
        const int top = kRowTop + w * kRowHeight;
        lblWind[size_t(w)] = labelAt(frWinding, QStringLiteral("lblWind_%1").arg(w), QString::number(w + 1),
                                     QRect(150, top + 60, 250, 240));
        vcImax[size_t(w)] = entry(frWinding, QStringLiteral("vcImax_%1").arg(w), QPoint(column(0), top), entrySize);
        setUp(vcImax[size_t(w)], currentSpec(), windingValueName(WindingValue::MaxCurrent, w));
        vcCtPrimary[size_t(w)] = entry(frWinding, QStringLiteral("vcCtPrimary_%1").arg(w), QPoint(column(1), top), entrySize);
        setUp(vcCtPrimary[size_t(w)], currentSpec(), windingValueName(WindingValue::CtPrimary, w));
        vcCtSecondary[size_t(w)] =
            entry(frWinding, QStringLiteral("vcCtSecondary_%1").arg(w), QPoint(column(2), top), entrySize);
        setUp(vcCtSecondary[size_t(w)], secondarySpec(), windingValueName(WindingValue::CtSecondary, w));
        for (int k = 0; k < cfg::kCoolingStages; ++k) {
            // The flat index 6w + k is shared by vcGrad and vcRatng and used throughout the file.
            const int i = 6 * w + k;
            vcGrad[size_t(i)] = entry(frWinding, QStringLiteral("vcGrad_%1").arg(i), QPoint(column(3 + k), top), entrySize);
            setUp(vcGrad[size_t(i)], gradientSpec(), windingValueName(WindingValue::Gradient, w, k));
            vcRatng[size_t(i)] = entry(frWinding, QStringLiteral("vcRatng_%1").arg(i),
                                       QPoint(column(3 + k), top + kRatingOffset), entrySize);
            setUp(vcRatng[size_t(i)], ratingSpec(), windingValueName(WindingValue::Rating, w, k));
        }
    }
}

int frmTransformer::windingWidth() const
{
    // Both the winding frame and the insulation-life frame span this width.
    return m_windowWidth - 2 * kMargin;
}

void frmTransformer::reportError(const QString& procedure, const QString& what) const
{
    // Reports with error number 9 and the window's object name.
    handleError(procedure, ErrorInfo{9, what, objectName()});
}

bool frmTransformer::windingShown(int w) const
{
    // Out-of-range w gives false rather than indexing.
    return w >= 0 && w < cfg::kWindingCount && m_windingShown[size_t(w)];
}

// ---- Filling ----

QList<std::pair<ctrVar*, CfgFieldChange>> frmTransformer::numberEntries() const
{
    // Each lambda touches the field the entry edits, so the kept-value helpers can name it. A
    // hidden winding's entries are left out, so its values are neither marked nor released.
    QList<std::pair<ctrVar*, CfgFieldChange>> entries{
        {vcCrwgt, [](CfgRecord& r) { cfgOtherValue(r.coreCoilWeight); }},
        {vcFcap, [](CfgRecord& r) { cfgOtherValue(r.fluidCapacity); }},
    };
    if (frIla) {
        entries.append({vcEOL, [](CfgRecord& r) { cfgOtherValue(r.endOfLife); }});
        entries.append({vcIEL, [](CfgRecord& r) { cfgOtherValue(r.initialExpendedLife); }});
    }
    for (int w = 0; w < cfg::kWindingCount; ++w) {
        if (!m_windingShown[size_t(w)])
            continue;
        // Captures w by value, so each winding's lambdas keep their own index after the loop moves
        // on.
        const auto winding = [w](CfgRecord& r) -> WindingCfg& { return r.windings[size_t(w)]; };
        entries.append({vcImax[size_t(w)], [winding](CfgRecord& r) { cfgOtherValue(winding(r).maxCurrent); }});
        entries.append({vcCtPrimary[size_t(w)], [winding](CfgRecord& r) { cfgOtherValue(winding(r).ctPrimary); }});
        entries.append({vcCtSecondary[size_t(w)], [winding](CfgRecord& r) { cfgOtherValue(winding(r).ctSecondary); }});
        for (int k = 0; k < cfg::kCoolingStages; ++k) {
            entries.append({vcGrad[size_t(6 * w + k)],
                            [winding, k](CfgRecord& r) { cfgOtherValue(winding(r).gradient[size_t(k)]); }});
            entries.append({vcRatng[size_t(6 * w + k)],
                            [winding, k](CfgRecord& r) { cfgOtherValue(winding(r).rating[size_t(k)]); }});
        }
    }
    return entries;
}

void frmTransformer::updateControls()
{
    // Cleared here because Apply refills first and sets the flag afterwards.
    missingValues = false;
    // Suppresses the unit handlers while the options are reset below.
    updating = true;
    const CfgRecord& r = m_host.sectionRecord();
    for (int w = 0; w < cfg::kWindingCount; ++w) {
        // The record decides whether each winding is present; this array drives layout,
        // numberEntries and windingShown.
        m_windingShown[size_t(w)] = windingPresent(w, r);
        // An absent winding's values do not apply whatever the record holds.
        if (m_windingShown[size_t(w)])
            fillWinding(w);
        else
            hideWinding(w);
    }

    {
        // Blocked so that returning to US units does no conversion; the shown units are then set
        // by hand.
        const QSignalBlocker quietWeight(m_weightUnits);
        const QSignalBlocker quietCapacity(m_capacityUnits);
        optWeightUnit[WeightUsTons]->setChecked(true);
        optFcapUnit[CapacityUsGallons]->setChecked(true);
    }
    m_weightUnit = WeightUsTons;
    m_capacityUnit = CapacityUsGallons;
    // The record holds US tons and US gallons, so filling in those units needs no conversion.
    const DisplayUnit tons = weightUnit(WeightUsTons);
    vcCrwgt->setUnit(tons.unitText);
    vcCrwgt->setMax(tons.maximum);
    vcCrwgt->setMin(tons.minimum);
    vcCrwgt->setStoredValue(r.coreCoilWeight);
    const DisplayUnit gallons = capacityUnit(CapacityUsGallons);
    vcFcap->setUnit(gallons.unitText);
    vcFcap->setMax(gallons.maximum);
    vcFcap->setMin(gallons.minimum);
    vcFcap->setStoredValue(r.fluidCapacity);

    // Clears marks from a previous fill before checkOption and markUnsendableKept set them anew.
    for (QButtonGroup* group : {m_fluid, m_wtype}) {
        for (QAbstractButton* b : group->buttons())
            clearKeptMark(b);
    }
    checkOption(m_fluid, frFluid, kFluidCaption, r.fluidType);
    checkOption(m_wtype, frWtype, kWindingTypeCaption, r.windingType);
    // Marks the fluid or winding-type codes that the edition's record cannot carry.
    markUnsendableKept(codeControls(), r, m_host.sectionEdition().record);
    if (frIla) {
        vcEOL->setStoredValue(r.endOfLife);
        vcIEL->setStoredValue(r.initialExpendedLife);
    }

    for (const auto& [entry, field] : numberEntries())
        markUnsendableKept(entry, r, m_host.sectionEdition().record, field);

    // Runs after visibility is decided, since it places only the shown rows.
    layoutFrames();
    // What Apply would write with nothing changed: the fields that differ from it later are
    // the user's.
    m_shownAs = r;
    writeControls(m_shownAs);
    // Ends the guard only after the snapshot, so nothing during filling counts as the user's.
    updating = false;
    setViewButtons(editButtons, kExitIcon);
}

void frmTransformer::fillWinding(int w)
{
    // Reads the host's record directly, not the snapshot.
    const WindingCfg& winding = m_host.sectionRecord().windings[size_t(w)];
    ctrVar* onanGradient = vcGrad[size_t(6 * w)];
    const auto fill = [](ctrVar* vc, const CfgFieldRange& spec, qint32 value) {
        resetLimits(vc, spec);
        showValue(vc, value);
    };
    fill(vcImax[size_t(w)], currentSpec(), winding.maxCurrent);
    fill(vcCtPrimary[size_t(w)], currentSpec(), winding.ctPrimary);
    fill(vcCtSecondary[size_t(w)], secondarySpec(), winding.ctSecondary);
    // Stages from ONAF up are filled in the ordinary way; the ONAN gradient is handled on its own
    // below.
    for (int k = StageONAF; k < cfg::kCoolingStages; ++k)
        fill(vcGrad[size_t(6 * w + k)], gradientSpec(), winding.gradient[size_t(k)]);
    resetLimits(onanGradient, gradientSpec());
    // Setting Default here makes showValue skip its own default branch and keeps this lowered
    // minimum of the sentinel divided by 10.
    if (onanGradientMayDefault(winding)) {
        onanGradient->setMin(float(cfg::kDefault) / 10.0f);
        onanGradient->setDefault(true);
    }
    showValue(onanGradient, winding.gradient[StageONAN]);

    // The ONAN rating comes first: the others may not lie below it.
    for (int k = 0; k < cfg::kCoolingStages; ++k)
        resetLimits(vcRatng[size_t(6 * w + k)], ratingSpec());
    showValue(vcRatng[size_t(6 * w)], winding.rating[StageONAN]);
    // The floor must be in place before the other stages are shown, so a value below it is shown
    // against the new minimum.
    applyOnanFloor(w);
    for (int k = StageONAF; k < cfg::kCoolingStages; ++k)
        showValue(vcRatng[size_t(6 * w + k)], winding.rating[size_t(k)]);
}

void frmTransformer::hideWinding(int w)
{
    // All 15 entries of the winding are flagged NA, so writeControls writes NA for each of them.
    QList<ctrVar*> entries{vcImax[size_t(w)], vcCtPrimary[size_t(w)], vcCtSecondary[size_t(w)]};
    for (int k = 0; k < cfg::kCoolingStages; ++k)
        entries << vcGrad[size_t(6 * w + k)] << vcRatng[size_t(6 * w + k)];
    for (ctrVar* vc : entries) {
        vc->setNotApplicable(true);
        vc->hide();
    }
    lblWind[size_t(w)]->hide();
}

void frmTransformer::layoutFrames()
{
    // slot counts the windings placed so far and becomes that winding's row.
    int slot = 0;
    for (int w = 0; w < cfg::kWindingCount; ++w) {
        const bool shown = m_windingShown[size_t(w)];
        lblWind[size_t(w)]->setVisible(shown);
        QList<ctrVar*> entries{vcImax[size_t(w)], vcCtPrimary[size_t(w)], vcCtSecondary[size_t(w)]};
        for (int k = 0; k < cfg::kCoolingStages; ++k)
            entries << vcGrad[size_t(6 * w + k)] << vcRatng[size_t(6 * w + k)];
        if (!shown)
            continue;
        // A winding 3 without winding 2 takes the second row.
        const int dy = (slot - w) * kRowHeight;
        QList<QWidget*> row{lblWind[size_t(w)]};
        for (ctrVar* vc : entries)
            row << vc;
        for (QWidget* widget : row) {
            // The first position is stored once, so repeated layouts shift from the design
            // position instead of adding up.
            const int designTop = widget->property("designTop").isValid() ? widget->property("designTop").toInt() : widget->y();
            widget->setProperty("designTop", designTop);
            widget->move(widget->x(), designTop + twipsPx(dy));
            widget->show();
        }
        ++slot;
    }
    QRect winding = frWinding->geometry();
    // The frame height follows the number of windings shown.
    winding.setHeight(twipsPx(kWindingHeights[slot - 1]));
    frWinding->setGeometry(winding);

    // The frame appears only when the edition has it and the record's insulation-life option is
    // nonzero.
    const bool ila = frIla && m_host.sectionRecord().ilaOption != 0;
    if (frIla)
        frIla->setVisible(ila);
    // Frames and buttons stack downwards from the winding frame's bottom edge.
    int below = winding.bottom() + 1;
    if (ila) {
        frIla->move(frIla->x(), below + twipsPx(kIlaGap));
        below = frIla->geometry().bottom() + 1;
    }
    const int buttonsTop = below + twipsPx(kButtonGap);
    for (QAbstractButton* b : {butOk, butCancel, butApply, butRestore})
        b->move(b->x(), buttonsTop);
    // Winding columns wider than the design's (their entries' texts at the fonts in use) widen
    // the page; the window still shrinks to its design size and scrolls.
    setPageSize(this, QSize(twipsPx(m_windowWidth), buttonsTop + twipsPx(kButtonSize.height() + kBottomGap)),
                QSize(twipsPx(kWindowWidth), twipsPx(kWindowHeight)));
}

void frmTransformer::buildIlaFrame()
{
    // Placed at y 0; layoutFrames moves it below the winding frame.
    frIla = frameAt(this, QStringLiteral("frIla"), QStringLiteral("INSULATION LIFE"), QRect(kMargin, 0, windingWidth(), kIlaHeight));
    labelAt(frIla, QStringLiteral("lblEOL"), QStringLiteral("End Of Life"), QRect(150, 390, 1100, 240));
    vcEOL = entry(frIla, QStringLiteral("vcEOL"), QPoint(1300, 330), kHoursEntrySize);
    setUp(vcEOL, transformerRange(TransformerField::EndOfLife), QStringLiteral("End Of Life"));
    labelAt(frIla, QStringLiteral("lblIEL"), QStringLiteral("Initial Expended Life"), QRect(3350, 390, 1750, 240));
    vcIEL = entry(frIla, QStringLiteral("vcIEL"), QPoint(5150, 330), kHoursEntrySize);
    setUp(vcIEL, transformerRange(TransformerField::ExpendedLife), QStringLiteral("Initial Expended Life"));
    auto* reset = new QToolButton(frIla);
    reset->setObjectName(QStringLiteral("butILA"));
    reset->setIcon(QIcon(resourceIcon(kResetIcon, 24)));
    reset->setIconSize(QSize(24, 24));
    reset->setProperty("iconNumber", kResetIcon);
    placeTwips(reset, QRect(7350, 270, 540, 540));
    butILA = reset;
    // The label sits beside the reset button and wraps its text onto two lines.
    lblILA = labelAt(frIla, QStringLiteral("lblILA"), QStringLiteral("Reset Recorded   Expended Life"),
                     QRect(7950, 300, 1500, 480));
    lblILA->setWordWrap(true);

    connect(butILA, &QAbstractButton::clicked, this, &frmTransformer::butILA_Click);
}

// ---- Rules ----

void frmTransformer::applyOnanFloor(int w)
{
    // Derives the floor from the ONAN rating's written value and divides it by 100 for setMin,
    // which takes a shown value.
    const float floor = float(onanRatingFloor(readValue(vcRatng[size_t(6 * w)]))) / 100.0f;
    for (int k = StageONAF; k < cfg::kCoolingStages; ++k) {
        ctrVar* vc = vcRatng[size_t(6 * w + k)];
        // A stage holding the default sentinel keeps its lowered minimum.
        if (readValue(vc) == cfg::kDefault)
            continue;
        // Read before setMin. The "change" flag is put back only when the edition's
        // onanFloorKeepsChange is set.
        const bool change = vc->ForceChange();
        vc->setMin(floor);
        if (change && m_host.sectionEdition().onanFloorKeepsChange)
            vc->setForceChange(true);
    }
}

void frmTransformer::vcRatng_Change(int index)
{
    // Only 0, 6 and 12, the ONAN ratings of the three windings, are accepted.
    if (index % 6 != 0 || index < 0 || index >= 18) {
        reportError(QStringLiteral("vcRatng_Change"), QStringLiteral("Subscript out of range (%1)").arg(index));
        return;
    }
    applyOnanFloor(index / 6);
}

namespace {
// A value in another unit; one kept as it came stays kept, in the new unit.
void showConverted(ctrVar* vc, float shown)
{
    // A kept value is re-stored as an integer rounded half-to-even, so it stays kept in the new
    // unit. For example, 1.25 shown at Mult 10 gives 12.5, which rounds to 12.
    if (vc->Kept())
        vc->setStoredValue(int(roundHalfEven(double(shown) * vc->Mult())));
    else
        vc->setRealValue(shown);
}
} // namespace

void frmTransformer::showWeight(float usTons, int unit)
{
    // Sets the unit and the maximum; the minimum stays as updateControls set it.
    const DisplayUnit u = weightUnit(unit);
    vcCrwgt->setUnit(u.unitText);
    vcCrwgt->setMax(u.maximum);
    showConverted(vcCrwgt, fromUsUnit(usTons, u));
}

void frmTransformer::showCapacity(float usGallons, int unit)
{
    const DisplayUnit u = capacityUnit(unit);
    vcFcap->setUnit(u.unitText);
    vcFcap->setMin(u.minimum);
    vcFcap->setMax(u.maximum);
    showConverted(vcFcap, fromUsUnit(usGallons, u));
}

void frmTransformer::optWeightUnit_Click(int unit)
{
    if (updating || unit == m_weightUnit)
        return;
    // Converts the shown value to US tons using the old unit, then shows it in the new one.
    showWeight(toUsUnit(vcCrwgt->RealValue(), weightUnit(m_weightUnit)), unit);
    // Updated only after the conversion, which needs the old unit.
    m_weightUnit = unit;
}

void frmTransformer::optFcapUnit_Click(int unit)
{
    if (updating || unit == m_capacityUnit)
        return;
    // Converts the same way as the weight, using the old capacity unit first.
    showCapacity(toUsUnit(vcFcap->RealValue(), capacityUnit(m_capacityUnit)), unit);
    m_capacityUnit = unit;
}

// ---- Buttons ----

void frmTransformer::writeControls(CfgRecord& r) const
{
    // No option stands for a type outside the three: none is chosen, and the type stays.
    if (m_wtype->checkedId() >= 0)
        r.windingType = qint16(m_wtype->checkedId());
    if (m_fluid->checkedId() >= 0)
        r.fluidType = qint16(m_fluid->checkedId());
    // Every winding is written, a hidden one as NA from hideWinding.
    for (int w = 0; w < cfg::kWindingCount; ++w) {
        WindingCfg& winding = r.windings[size_t(w)];
        for (int k = 0; k < cfg::kCoolingStages; ++k) {
            winding.gradient[size_t(k)] = readValue(vcGrad[size_t(6 * w + k)]);
            winding.rating[size_t(k)] = readValue(vcRatng[size_t(6 * w + k)]);
        }
        winding.maxCurrent = readValue(vcImax[size_t(w)]);
        winding.ctPrimary = readValue(vcCtPrimary[size_t(w)]);
        winding.ctSecondary = readValue(vcCtSecondary[size_t(w)]);
    }
    // A value kept as it came is written back as it came, whatever unit it is shown in.
    if (!vcFcap->Kept())
        r.fluidCapacity = storedCapacity(vcFcap->RealValue(), capacityUnit(m_capacityUnit));
    if (!vcCrwgt->Kept())
        r.coreCoilWeight = storedWeight(vcCrwgt->RealValue(), weightUnit(m_weightUnit));
    if (frIla) {
        // Written from Value without readValue, so NA and "change" flags are not mapped here.
        r.endOfLife = vcEOL->Value();
        r.initialExpendedLife = vcIEL->Value();
    }
}

QList<CodeControl> frmTransformer::codeControls() const
{
    // Turns an option array into a widget list for codeControlsOf.
    const auto options = [](const auto& buttons) { return QList<QWidget*>(buttons.begin(), buttons.end()); };
    return codeControlsOf(options(optFtype), [](CfgRecord& r) { cfgOtherValue(r.fluidType); })
        + codeControlsOf(options(optWtype), [](CfgRecord& r) { cfgOtherValue(r.windingType); });
}

void frmTransformer::butApply_Click()
{
    CfgRecord& r = m_host.sectionRecord();
    // Only what the user changed is written: a hidden winding, or a value its entry could not
    // show, stays as it came.
    CfgRecord applied = r;
    writeControls(applied);
    applied.date = cfgDateText(m_host.sectionNow());
    // Fields where applied differs from m_shownAs are copied into r; the result says whether any
    // were.
    bool changed = takeChangedFields(r, m_shownAs, applied, m_host.sectionEdition().record);
    // A number that came in a text the Send cannot carry goes once the user chose on its entry,
    // the number it showed included.
    for (const auto& [entry, field] : numberEntries()) {
        if (letUnsendableKeptGo(entry, r, m_host.sectionEdition().record, field)) {
            r.date = applied.date;
            changed = true;
        }
    }
    if (letUnsendableKeptGo(codeControls(), r, m_host.sectionEdition().record)) {
        r.date = applied.date;
        changed = true;
    }

    // The values are written all the same; the box says which of those shown are still to be
    // given (a hidden winding's stand as "NA").
    const QString missing = missingTransformerLines(applied);
    if (!missing.isEmpty())
        myMsgBox(missing, MsgBoxFlags::Critical, m_host.sectionBoxTitle(), 0, QStringLiteral("Arial"));

    if (changed)
        m_host.sectionApplied(true);
    // Refilling takes a new snapshot and clears missingValues, so the flag is set again
    // afterwards.
    updateControls();
    butCancel->setFocus();
    missingValues = !missing.isEmpty();
}

void frmTransformer::butOk_Click()
{
    // Apply runs only when its button is enabled; the window closes only if that Apply, or the
    // last one, found nothing missing.
    if (butApply->isEnabled())
        butApply_Click();
    if (!missingValues)
        close();
}

void frmTransformer::butILA_Click()
{
    const QString question = QStringLiteral("CAUTION!!!") + kCrLf + kCrLf
                             + QStringLiteral("Reseting the Expended Insulation Life cannot be undone!") + kCrLf
                             + QStringLiteral("The record will be set to indicate the Initial Expended Life value.") + kCrLf
                             + kCrLf + QStringLiteral("Proceed with reset?");
    // The second button is the default, so pressing Enter cancels.
    const int answer = myMsgBox(question, MsgBoxFlags::OkCancel | MsgBoxFlags::Exclamation | MsgBoxFlags::DefaultButton2,
                                m_host.sectionBoxTitle());
    // The reset goes to the unit as a command only on OK.
    if (answer == MsgBoxResult::Ok)
        m_host.postSectionCommand(scIlaOptions, 1, 1);
}
