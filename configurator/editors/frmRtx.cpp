/*
 * Builds and runs the analog retransmit editor: a two-column group of source options, zero and
 * full scale frames each holding a loop current and a reading, and read-only coefficient labels.
 * updateControls fills the window from record().rtx[n-1] while `updating` is set, then runs the
 * source rule through optSource_Click. The source rule compares the new source with lastSource to
 * decide how the reading entries' limits and unit change, then resets the loop currents.
 * vcUa_Change couples the two currents so the zero scale stays below the full scale. The base
 * window handles the list, buttons and write-back.
 */
#include "configurator/editors/frmRtx.h"

#include "common/codec/CfgFieldRanges.h"
#include "common/controls/entry/KeptMark.h"
#include "common/controls/entry/ctrVar.h"
#include "common/record/CfgSources.h"
#include "common/record/RtxCoefficients.h"
#include "common/report/CfgFunctions.h"
#include "common/rules/RetransmitRules.h"
#include "common/text/NumberText.h"
#include "configurator/editors/EditorLayout.h"
#include "configurator/editors/RecordWriteBack.h"
#include "configurator/editors/ItemEditorHost.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// Passes the window's names, caption, list header and the places of the list frame, config frame
// and button bar to the base window's constructor.
ItemEditorDesign rtxDesign()
{
    ItemEditorDesign d;
    d.objectName = QStringLiteral("frmRtx");
    d.caption = QStringLiteral(" Analog Retransmit Setup");
    d.listFrameName = QStringLiteral("frRtx");
    d.listName = QStringLiteral("lstRtx");
    d.headerName = QStringLiteral("lblRtx");
    d.header = rtxListHeader();
    d.listFrame = QRect(60, 120, 9195, 1635);
    d.cfgFrame = QRect(60, 1860, 9195, 3315);
    d.buttonBar = QPoint(4640, 2580);
    return d;
}

// The options in the order the frame shows them: two columns of seven.
constexpr int kShownSources[] = {0, 1, 2, 3, 4, 9, 10, 5, 6, 7, 8, 11, 12, SrcNone};
// An option's place in kShownSources gives its column (place / 7) and its row (place % 7). For
// example, place 8 (source 6) goes to column 1, row 1: x = 120 + 2150 = 2270 and y = 300 + 285 =
// 585.
constexpr int kSourceRows = 7;
constexpr int kSourceRowHeight = 285;

// Returns an empty caption for a code outside the offered list. showSourceOptions later replaces
// the three channel captions with names it is given.
QString sourceCaption(int index)
{
    switch (index) {
    case SrcChannel1: return QStringLiteral(" Channel 1");
    case SrcWinding1Temp: return QStringLiteral(" Winding 1 Temp");
    case SrcWinding2Temp: return QStringLiteral(" Winding 2 Temp");
    case SrcWinding3Temp: return QStringLiteral(" Winding 3 Temp");
    case SrcHottestWinding: return QStringLiteral(" Hottest Winding");
    case SrcWinding1Current: return QStringLiteral(" Winding 1 Current");
    case SrcWinding2Current: return QStringLiteral(" Winding 2 Current");
    case SrcWinding3Current: return QStringLiteral(" Winding 3 Current");
    case SrcHighestCurrent: return QStringLiteral(" Highest Wind Current");
    case SrcChannel2: return QStringLiteral(" Channel 2");
    case SrcChannel3: return QStringLiteral(" Channel 3");
    case SrcDifferentialTemp: return QStringLiteral(" Differential Temp");
    case SrcDeviationTemp: return QStringLiteral(" Deviation Temp");
    case SrcNone: return QStringLiteral(" None");
    default: return QString();
    }
}

const QString kSourceCaption = QStringLiteral("Source");

// Values the program has set show green.
constexpr qint32 kProgramSetColour = 0x8000;
const QString kNotAvailable = QStringLiteral("Not Avail.");

// Record flags are qint16, and any nonzero value counts as set.
bool isSet(qint16 flag) { return flag != 0; }

} // namespace

frmRtx::frmRtx(ItemEditorHost& host, QWidget* parent)
    : ItemEditorWindow(host, rtxDesign(), parent)
{
    buildControls();
    finishConfigFrame();
    lastSource = -1;
}

void frmRtx::buildControls()
{
    frSource = frameAt(frCfg, QStringLiteral("frSource"), kSourceCaption, QRect(120, 300, 4400, 2400));
    // Each button's id is its source code, so idToggled hands optSource_Click the code directly,
    // and optSource is indexed by the code rather than by the option's place.
    m_sources = new QButtonGroup(this);
    int place = 0;
    for (int index : kShownSources) {
        auto* option = new QRadioButton(sourceCaption(index), frSource);
        option->setObjectName(QStringLiteral("optSource_%1").arg(index));
        placeTwips(option, QPoint(120 + (place / kSourceRows) * 2150, 300 + (place % kSourceRows) * kSourceRowHeight),
                   QSize(2100, 240));
        m_sources->addButton(option, index);
        optSource[size_t(index)] = option;
        ++place;
    }
    // None is offered only once the window is shown.
    optSource[SrcNone]->hide();
    // The columns are placed once here and again in showSourceOptions after the channel captions
    // change width.
    placeSourceColumns();
    // idToggled fires for the option switched off as well as the one switched on, so only the "on"
    // call runs the rule, once per change.
    connect(m_sources, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optSource_Click(id);
    });
    // The source option clicked over a word kept as it came is a change though it stays chosen.
    for (QRadioButton* option : optSource)
        whenKeptChosen(option, this, [this] { markChanged(); });

    frZero = frameAt(frCfg, QStringLiteral("frZero"), QStringLiteral("Zero Scale"), QRect(4640, 300, 2150, 1200));
    frFull = frameAt(frCfg, QStringLiteral("frFull"), QStringLiteral("Full Scale"), QRect(6910, 300, 2165, 1200));
    // Index 0 is the zero scale frame and 1 is the full scale frame. Each loop current accepts
    // whole uA from 0 to kRtxLoopMaximum. A change to a reading only marks the window changed; it
    // has no coupling.
    int i = 0;
    for (QGroupBox* frame : {frZero, frFull}) {
        ctrVar* ua = entryAt(frame, QStringLiteral("vcUa_%1").arg(i), QPoint(120, 300));
        ua->setMult(1);
        ua->setMin(0);
        ua->setMax(float(kRtxLoopMaximum));
        ua->setUnit(QStringLiteral("uA"));
        vcUa[size_t(i)] = ua;
        vcRead[size_t(i)] = entryAt(frame, QStringLiteral("vcRead_%1").arg(i), QPoint(120, 750));
        connect(ua, &ctrVar::Change, this, [this, i] { vcUa_Change(i); });
        connect(vcRead[size_t(i)], &ctrVar::Change, this, [this] { markChanged(); });
        ++i;
    }

    frCalib = frameAt(frCfg, QStringLiteral("frCalib"), QStringLiteral("RTX Coefficients"), QRect(4640, 1560, 4435, 900));
    const QStringList names{QStringLiteral("Factory"), QStringLiteral("User")};
    QFont valueFont(QStringLiteral("Arial"));
    valueFont.setPointSizeF(9.75);
    valueFont.setBold(true);
    // Column 0 shows the factory coefficient and column 1 the user coefficient, each 2200 units to
    // the right of the one before.
    for (int k = 0; k < 2; ++k) {
        lblFactorName[size_t(k)] = labelAt(frCalib, QStringLiteral("lblFactorName_%1").arg(k), names.at(k),
                                           QRect(150 + k * 2200, 390, 700, 240));
        QLabel* value = labelAt(frCalib, QStringLiteral("lblCalib_%1").arg(k), kNotAvailable,
                                QRect(850 + k * 2200, 330, 1250, 360));
        value->setFrameShape(QFrame::Box);
        value->setAlignment(Qt::AlignCenter);
        lblCalib[size_t(k)] = value;
    }
    finishConfigFrame();
    for (QLabel* value : lblCalib)
        value->setFont(valueFont);
}

QString frmRtx::lossMessage() const
{
    return QStringLiteral("Changes made to this retransmit channel will be lost.");
}

// Item numbers are 1-based: output n is listed when rtx[n-1].enabled is nonzero.
QList<int> frmRtx::listedItems() const
{
    QList<int> items;
    for (int n = 1; n <= cfg::kRtxCount; ++n) {
        if (isSet(record().rtx[size_t(n - 1)].enabled))
            items << n;
    }
    return items;
}

// The row text comes from assyRtxList, using the editor's edition and the values the record kept
// as they came.
QString frmRtx::listRow(int item) const
{
    const EditionProfile& edition = host().editorEdition().record;
    return assyRtxList(item, record(), edition, CfgKeptValues(record(), edition));
}

// The second column of sources moves left (not past the first column's captions) where its
// captions would run past the frame's edge at the font in use.
void frmRtx::placeSourceColumns()
{
    // The first column's right edge uses each caption's size hint, which is the width its text
    // really needs. The second column starts from its design left on every call, so earlier moves
    // do not add up.
    int firstRight = 0;
    int secondLeft = 0;
    int secondRight = 0;
    int place = 0;
    for (int index : kShownSources) {
        const QRect r = optSource[size_t(index)]->geometry();
        const int designLeft = twipsPx(120 + (place / kSourceRows) * 2150);
        if (place / kSourceRows == 0) {
            firstRight = std::max(firstRight, r.left() + optSource[size_t(index)]->sizeHint().width());
        } else {
            secondLeft = designLeft;
            secondRight = std::max(secondRight, designLeft + r.width());
        }
        ++place;
    }
    // The overflow is how far the widest second-column option passes the frame's width less a
    // 60-unit margin. For example, with a frame 300 px wide, a 4 px margin and a second column
    // spanning 143..310, the overflow is 14. If the first column's right edge is 135, the second
    // column moves to max(139, 129) = 139.
    const int overflow = secondRight - (frSource->width() - twipsPx(60));
    const int left = overflow > 0 ? std::max(firstRight + twipsPx(60), secondLeft - overflow) : secondLeft;
    place = 0;
    // Every option in the second column moves to the same left, so the column stays aligned.
    for (int index : kShownSources) {
        if (place++ / kSourceRows > 0)
            optSource[size_t(index)]->move(left, optSource[size_t(index)]->y());
    }
}

void frmRtx::showSourceOptions(const QStringList& sourceNames)
{
    const CfgRecord& r = record();
    // Channel captions are indexed by source code in sourceNames. QStringList::value returns an
    // empty string for a missing name, which leaves only the leading space.
    for (int channelSource : {int(SrcChannel1), int(SrcChannel2), int(SrcChannel3)}) {
        optSource[size_t(channelSource)]->setText(QLatin1Char(' ') + sourceNames.value(channelSource));
        fitWidthToText(optSource[size_t(channelSource)]);
    }
    placeSourceColumns();
    // Whether an option is shown comes from sourcePossible, and whether it can be clicked comes
    // from sourceEnabled. None is then shown and enabled whatever the record holds.
    for (int index : kShownSources) {
        optSource[size_t(index)]->setVisible(isSet(r.sourcePossible[size_t(index)]));
        optSource[size_t(index)]->setEnabled(isSet(r.sourceEnabled[size_t(index)]));
    }
    optSource[SrcNone]->setVisible(true);
    optSource[SrcNone]->setEnabled(true);
}

int frmRtx::selectedSource() const
{
    // Only codes 0..12 are checked. SrcNone is returned when none of them is checked, whether None
    // itself is chosen or no option is.
    for (int index = 0; index <= SrcDeviationTemp; ++index) {
        if (optSource[size_t(index)]->isChecked())
            return index;
    }
    return SrcNone;
}

void frmRtx::selectSource(int source)
{
    // The blocker keeps idToggled from running optSource_Click here; updateControls runs the rule
    // itself right after.
    const QSignalBlocker quiet(m_sources);
    // Codes beyond the array, and codes 13..20 whose slots hold no option, leave every option
    // unchecked.
    if (source >= 0 && source < kRtxSourceOptions && optSource[size_t(source)]) {
        optSource[size_t(source)]->setChecked(true);
        return;
    }
    // A source this window does not offer: no option is selected.
    clearOptions(m_sources);
}

// ---- Filling ----

CfgFieldChange frmRtx::loopCurrentField(int output, int index)
{
    // Output numbers are 1-based, and index 0 names Zero_uA while any other index names Full_uA.
    // cfgKeptNumberOf uses the returned change to find a value kept for that field.
    return [output, index](CfgRecord& r) {
        RtxCfg& x = r.rtx[size_t(output - 1)];
        cfgOtherValue(index == 0 ? x.Zero_uA : x.Full_uA);
    };
}

CfgFieldChange frmRtx::readingField(int output, int index)
{
    return [output, index](CfgRecord& r) {
        RtxCfg& x = r.rtx[size_t(output - 1)];
        cfgOtherValue(index == 0 ? x.Zero_Read : x.Full_Read);
    };
}

// The word these controls write is rtx[output-1].Source.
QList<CodeControl> frmRtx::codeControls(int output) const
{
    return codeControlsOf(QList<QWidget*>(optSource.begin(), optSource.end()),
                          [output](CfgRecord& r) { cfgOtherValue(r.rtx[size_t(output - 1)].Source); });
}

void frmRtx::updateControls()
{
    const int n = itemNr;
    // An item number outside 1..kRtxCount is reported, and nothing is filled.
    if (n < 1 || n > cfg::kRtxCount) {
        reportError(QStringLiteral("updateControls"), QStringLiteral("Subscript out of range (%1)").arg(n));
        return;
    }
    const RtxCfg& output = record().rtx[size_t(n - 1)];
    updating = true;
    frCfg->setTitle(QStringLiteral("RETRANSMIT  ") + QString::number(n));
    // Marks from the output shown before are cleared first, so they cannot linger on this one.
    for (QRadioButton* option : optSource)
        clearKeptMark(option);

    selectSource(output.Source);
    // The source rule runs for the stored source. It sets the readings' unit and limits and puts
    // start values in both loop currents; the stored values below then replace those start values.
    optSource_Click(output.Source);
    // A source no option stands for is kept as it came, and the frame says so.
    const bool offered = output.Source >= 0 && output.Source < kRtxSourceOptions && optSource[size_t(output.Source)];
    // Passing -1 clears the frame's mark; otherwise the frame shows the code that no option stands
    // for.
    markKeptCode(frSource, kSourceCaption, offered ? -1 : output.Source);

    setLoopCurrents(output.Zero_uA, output.Full_uA);
    // A current the unit gave that its field cannot hold shows the field's 0 in its place, marked.
    for (int i = 0; i < 2; ++i) {
        if (const std::optional<qint64> kept = cfgKeptNumberOf(record(), host().editorEdition().record, loopCurrentField(n, i)))
            markKept(vcUa[size_t(i)], QString::number(*kept) + QLatin1Char(' ') + vcUa[size_t(i)]->Unit());
    }
    // The stored readings are set after the source rule, because a Reset step in that rule
    // overwrites both readings with the new limits.
    vcRead[0]->setStoredValue(output.Zero_Read);
    vcRead[1]->setStoredValue(output.Full_Read);
    for (int i = 0; i < 2; ++i)
        markUnsendableKept(vcRead[size_t(i)], record(), host().editorEdition().record, readingField(n, i));

    markUnsendableKept(codeControls(n), record(), host().editorEdition().record);
    showCoefficients(output);
    // `updating` is cleared before the buttons are set and filled is emitted, so clicks made after
    // filling count as the user's.
    updating = false;
    setViewButtons(editButtons, kExitIcon);
    emit filled();
}

void frmRtx::showCoefficients(const RtxCfg& output)
{
    // Factor A is shown with 6 decimals and factor B after conversion by rtxUserUnits. An output
    // without calibration shows "Not Avail." in both labels.
    if (isSet(output.calibrated)) {
        lblCalib[0]->setText(fixedText(double(output.calFactorA), 6));
        lblCalib[1]->setText(QString::number(rtxUserUnits(output.calFactorB)));
    } else {
        lblCalib[0]->setText(kNotAvailable);
        lblCalib[1]->setText(kNotAvailable);
    }
}

void frmRtx::afterRestore()
{
    butCancel->setFocus();
}

// ---- Rules ----

void frmRtx::optSource_Click(int index)
{
    markChanged();
    // During filling, updateControls sets the mark itself right after this call, so only a user's
    // click clears it here.
    if (!updating)
        markKeptCode(frSource, kSourceCaption, -1);
    // The scale must be worked out before lastSource is updated at the end; otherwise
    // rtxReferenceScale would compare the source with itself.
    applyReferenceScale(index);
    resetLoopCurrents();

    // Each prompt starts with the frame's title, giving for example "RETRANSMIT  2 Zero
    // Reference".
    const QString caption = frCfg->title();
    vcRead[0]->setCtrMsg(caption + QStringLiteral(" Zero Reference"));
    vcRead[1]->setCtrMsg(caption + QStringLiteral(" Full Reference"));
    vcUa[0]->setCtrMsg(caption + QStringLiteral(" Zero Scale"));
    vcUa[1]->setCtrMsg(caption + QStringLiteral(" Full Scale"));
    for (ctrVar* vc : {vcUa[0], vcUa[1], vcRead[0], vcRead[1]})
        vc->setColor(kProgramSetColour);

    // Choosing None disables both scale frames and all four entries.
    const bool scaled = index != SrcNone;
    for (QWidget* w : std::initializer_list<QWidget*>{frZero, frFull, vcUa[0], vcUa[1], vcRead[0], vcRead[1]})
        w->setEnabled(scaled);
    lastSource = index;
}

void frmRtx::applyReferenceScale(int index)
{
    const RtxReferenceScale scale = rtxReferenceScale(index, lastSource, record());
    // Keep leaves the readings as they are. Reset sets mult, limits and unit on both readings,
    // then puts the limits into them as stored integers. For example, a maximum of 150.0 with mult
    // 10 stores 1500 as the full reference.
    switch (scale.step) {
    case RtxReferenceScale::Step::Keep:
        return;
    case RtxReferenceScale::Step::NewMaximum:
        // Each current has its own highest value: an entered value above it is pulled in.
        for (ctrVar* vc : vcRead)
            vc->setMax(scale.maximum);
        return;
    case RtxReferenceScale::Step::Reset:
        for (ctrVar* vc : vcRead) {
            vc->setMult(scale.mult);
            vc->setMax(scale.maximum);
            vc->setMin(scale.minimum);
            vc->setUnit(scale.unit);
        }
        vcRead[1]->setValue(int(std::lround(scale.maximum * scale.mult)));
        vcRead[0]->setValue(int(std::lround(scale.minimum * scale.mult)));
        return;
    }
}

void frmRtx::resetLoopCurrents()
{
    // Only the outer limits are reopened here: the zero current's minimum and the full current's
    // maximum. setLoopCurrents opens the inner two.
    vcUa[0]->setMin(0);
    vcUa[1]->setMax(float(kRtxLoopMaximum));
    setLoopCurrents(kRtxZeroScaleStart, kRtxFullScaleStart);
}

void frmRtx::setLoopCurrents(qint16 zero, qint16 full)
{
    // The coupling of the two currents is set from the new pair, not from the one shown
    // before: a pair the record holds is refused only when it is out of range itself.
    vcUa[0]->setMax(float(kRtxLoopMaximum));
    vcUa[1]->setMin(0);
    clearKeptMark(vcUa[0]);
    clearKeptMark(vcUa[1]);
    // For example, storing zero 4000 and full 20000 and then recoupling gives the zero current a
    // maximum of 19999 and the full current a minimum of 4001.
    vcUa[1]->setStoredValue(full);
    vcUa[0]->setStoredValue(zero);
    vcUa_Change(0);
    vcUa_Change(1);
}

void frmRtx::vcUa_Change(int index)
{
    // Every change marks the window changed, including the calls made while loading currents.
    markChanged();
    const int value = vcUa[size_t(index)]->Value();
    // A current kept as it came sets no limit on the other one.
    if (value < 0 || vcUa[size_t(index)]->Kept())
        return;
    // A new full scale value caps the zero current at value - 1, and a new zero value raises the
    // full current's minimum to value + 1. For example, full = 20000 leaves the zero current a
    // maximum of 19999.
    if (index == 1)
        vcUa[0]->setMax(float(value - 1));
    else
        vcUa[1]->setMin(float(value + 1));
}
