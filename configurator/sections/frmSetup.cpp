/*
 * Edits the enable flags for alarms, relays, retransmits and module channels, plus the display
 * viewing choices, channel titles and the LTC function. The constructor builds every control once;
 * updateControls then lays out the frames for the record's options and fills the controls from the
 * record and from working copies (m_copies) built by setupCopies. The handlers change only
 * m_copies and call updateDisplay, which refreshes the title lists, the display rows or list and
 * the module rows. Apply runs the rules twice, on the choices as shown and on the choices now, and
 * writes back only the fields where the two results differ. The ready flag silences the handlers
 * while controls are filled.
 */
#include "configurator/sections/frmSetup.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/codec/CfgFieldRanges.h"
#include "common/controls/entry/KeptMark.h"
#include "common/record/NameLists.h"
#include "common/rules/ConfigChanges.h"
#include "configurator/editors/EditorLayout.h"
#include "configurator/editors/RecordWriteBack.h"
#include "configurator/sections/SectionWindowHost.h"
#include "common/controls/window/ScrollingPage.h"
#include "common/platform/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Design, in twips.
constexpr int kWindowWidth = 11580;
constexpr int kWindowHeight = 8025;
constexpr int kMargin = 120;
// Indexes into frAux, one per frame; each design rect below is x, y, width, height in twips.
constexpr int kAlarmFrame = 0;
constexpr int kRtxFrame = 1;
constexpr int kPyrxFrame = 2;
constexpr int kDisplayFrame = 3;
constexpr int kFunctionFrame = 4;
constexpr int kRelayFrame = 5;
const QRect kAlarmRect(kMargin, kMargin, 3000, 5300);
const QRect kRelayRect(3200, kMargin, 1500, 5300);
const QRect kRtxRect(kMargin, 5520, 4580, 700);
const QRect kPyrxRect(4800, kMargin, 6660, 3100);
const QRect kDisplayRect(4800, 3300, 4700, 3900);
const QRect kFunctionRect(9600, 3300, 1860, 900);
// Row pitch inside frames: each check box row steps kRowHeight down from kRowTop, and module rows
// step kPyrxRowHeight.
constexpr int kRowTop = 270;
constexpr int kRowHeight = 300;
constexpr int kPyrxRowHeight = 340;
constexpr int kTitleRowHeight = 400;
constexpr int kListTop = 1500;
constexpr int kListGap = 100;
// Frame heights without the module.
constexpr int kNvbDisplayHeight = 3400;
constexpr int kKpAlarmHeight = 3900;
// The same with one display row per source: a wider window and display frame, taller frames.
constexpr int kRowsExtraWidth = 780;
constexpr int kRowsNvbDisplayHeight = 3650;
constexpr int kRowsKpAlarmHeight = 4200;
constexpr int kDisplayRowWidth = 2590;
constexpr int kDisplayColumnRows = 11;
constexpr int kHiddenDisplayRow = 12;   // Deviation Temp is never displayed
constexpr qint16 kRtdOff = 0;           // the input function "Off"
const char* const kDisplayLabels[] = {
    "RTD 1", "Winding 1 Temp", "Winding 2 Temp", "Winding 3 Temp", "Hottest Winding Temp", "Winding 1 Current",
    "Winding 2 Current", "Winding 3 Current", "Highest Current", "RTD 2", "RTD 3", "LTC Differential Temp",
    "", "PYRX Aux 1", "PYRX Aux 2", "PYRX Aux 3", "PYRX Aux 4", "PYRX Aux 5", "PYRX Aux 6", "PYRX Aux 7",
    "PYRX Aux 8"};
// The three display rows that show an RTD channel; these rows carry the channel's title list
// instead of a long label.
bool isRtdRow(int source) { return source == SrcChannel1 || source == SrcChannel2 || source == SrcChannel3; }
constexpr int kButtonGap = 200;
constexpr int kBottomGap = 600;
constexpr int kFrameGap = 100;
const QSize kButtonSize(1000, 520);

// Any nonzero number counts as set, so a flag kept as 2 reads as ticked here.
bool isSet(qint16 flag) { return flag != 0; }

QCheckBox* enableBox(QWidget* parent, const QString& name, const QRect& rect)
{
    auto* box = new QCheckBox(QStringLiteral("Enable"), parent);
    box->setObjectName(name);
    placeTwips(box, rect);
    return box;
}

} // namespace

// updateControls needs every control built, so the order matters.
frmSetup::frmSetup(SectionWindowHost& host, QWidget* parent)
    : SectionWindow(host, parent, QStringLiteral("frmSetup"),
                    QStringLiteral("ALARM, PYRX, FUNCTION, RETRANSMIT, RELAY & VIEWING ENABLE/DISABLE OPTIONS"))
{
    buildControls();
    updateControls();
}

void frmSetup::buildControls()
{
    frAux[kAlarmFrame] = frameAt(this, QStringLiteral("frAux_0"), QStringLiteral("STANDARD ALARM"), kAlarmRect);
    frAux[kRtxFrame] = frameAt(this, QStringLiteral("frAux_1"), QStringLiteral("ANALOG RETRANSMIT"), kRtxRect);
    frAux[kPyrxFrame] = frameAt(this, QStringLiteral("frAux_2"), QStringLiteral("PYRX MODULE ALARM"), kPyrxRect);
    frAux[kDisplayFrame] = frameAt(this, QStringLiteral("frAux_3"), QStringLiteral("DISPLAY VIEWING"), kDisplayRect);
    frAux[kFunctionFrame] = frameAt(this, QStringLiteral("frAux_4"), QStringLiteral("FUNCTION OPTIONS"), kFunctionRect);
    frAux[kRelayFrame] = frameAt(this, QStringLiteral("frAux_5"), QStringLiteral("RELAY"), kRelayRect);

    const int alarmCount = m_host.sectionEdition().alarmCount;
    // All kAlarmCount boxes are built, in two columns of 12: alarm 13 (i = 12) sits at left 1550,
    // top 270.
    for (int i = 0; i < cfg::kAlarmCount; ++i) {
        const int left = i < 12 ? 150 : 1550;
        const int top = kRowTop + (i % 12) * kRowHeight;
        labelAt(frAux[kAlarmFrame], QStringLiteral("lblAlarm_%1").arg(i), QString::number(i + 1), QRect(left, top + 30, 350, 240))
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cbAlarm[size_t(i)] = enableBox(frAux[kAlarmFrame], QStringLiteral("cbAlarm_%1").arg(i), QRect(left + 450, top, 850, 300));
        // An edition with fewer alarms never fills nor reads the others.
        cbAlarm[size_t(i)]->setEnabled(i < alarmCount);
        connect(cbAlarm[size_t(i)], &QCheckBox::clicked, this, [this] { markChanged(); });
    }
    for (int i = 0; i < cfg::kRelayCount; ++i) {
        const int top = kRowTop + i * kRowHeight;
        labelAt(frAux[kRelayFrame], QStringLiteral("lblRelay_%1").arg(i), QString::number(i + 1), QRect(150, top + 30, 300, 240))
            ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cbRelay[size_t(i)] = enableBox(frAux[kRelayFrame], QStringLiteral("cbRelay_%1").arg(i), QRect(550, top, 850, 300));
        connect(cbRelay[size_t(i)], &QCheckBox::clicked, this, [this] { markChanged(); });
    }
    for (int i = 0; i < cfg::kRtxCount; ++i) {
        const int left = 150 + i * 1450;
        labelAt(frAux[kRtxFrame], QStringLiteral("lblRtx_%1").arg(i), QString::number(i + 1), QRect(left, 300, 250, 240));
        cbRtx[size_t(i)] = enableBox(frAux[kRtxFrame], QStringLiteral("cbRtx_%1").arg(i), QRect(left + 300, 270, 900, 300));
        connect(cbRtx[size_t(i)], &QCheckBox::clicked, this, [this] { markChanged(); });
    }

    // Each module channel gets a row widget so showPyrxRows can hide the whole row. Only the first
    // kWindingCount rows get the current/GP input pair.
    for (int i = 0; i < cfg::kPyrxCount; ++i) {
        auto* row = new QWidget(frAux[kPyrxFrame]);
        row->setObjectName(QStringLiteral("frPyrx_%1").arg(i));
        placeTwips(row, QRect(100, kRowTop + 60 + i * kPyrxRowHeight, 6460, kPyrxRowHeight));
        frPyrx[size_t(i)] = row;
        cbPyrx[size_t(i)] = enableBox(row, QStringLiteral("cbPyrx_%1").arg(i), QRect(50, 20, 900, 300));
        lblPyrx[size_t(i)] = labelAt(row, QStringLiteral("lblPyrx_%1").arg(i), QString(), QRect(1000, 50, 2600, 240));
        connect(cbPyrx[size_t(i)], &QCheckBox::clicked, this, [this, i] { cbPyrx_Click(i); });
        if (i >= cfg::kWindingCount)
            continue;
        // The group makes the two radio buttons exclusive within the row; "Winding Current" is
        // ticked until the fill sets it.
        auto* group = new QButtonGroup(row);
        optCurrent[size_t(i)] = new QRadioButton(QStringLiteral(" Winding Current"), row);
        optCurrent[size_t(i)]->setObjectName(QStringLiteral("optCurrent_%1").arg(i));
        placeTwips(optCurrent[size_t(i)], QRect(3650, 20, 1700, 300));
        optGpi[size_t(i)] = new QRadioButton(QStringLiteral("GP Input"), row);
        optGpi[size_t(i)]->setObjectName(QStringLiteral("optGpi_%1").arg(i));
        placeTwips(optGpi[size_t(i)], QRect(5400, 20, 1000, 300));
        group->addButton(optCurrent[size_t(i)]);
        group->addButton(optGpi[size_t(i)]);
        optCurrent[size_t(i)]->setChecked(true);
        connect(optCurrent[size_t(i)], &QRadioButton::clicked, this, [this, i] { optCurrent_Click(i, true); });
        connect(optGpi[size_t(i)], &QRadioButton::clicked, this, [this, i] { optCurrent_Click(i, false); });
    }

    // There are two layouts. With one row per source, the title lists live in the display rows;
    // otherwise each channel gets its own title row above a checkable list. The loop's condition
    // skips it entirely in the first case.
    if (displayRowsPerSource())
        buildDisplayRows();
    for (int c = 0; c < cfg::kRtdInputCount && !displayRowsPerSource(); ++c) {
        auto* row = new QWidget(frAux[kDisplayFrame]);
        row->setObjectName(QStringLiteral("frTitle_%1").arg(c));
        placeTwips(row, QRect(100, kRowTop + c * kTitleRowHeight, 4500, 380));
        frTitle[size_t(c)] = row;
        labelAt(row, QStringLiteral("lblTitle_%1").arg(c), QStringLiteral("RTD %1").arg(c + 1), QRect(50, 60, 700, 240));
        lstTitle[size_t(c)] = comboAt(row, QStringLiteral("lstTitle_%1").arg(c), QRect(800, 10, 3600, 340));
        connect(lstTitle[size_t(c)], &QComboBox::currentIndexChanged, this, [this, c] { lstTitle_Click(c); });
    }
    lstDisplay = new QListWidget(frAux[kDisplayFrame]);
    lstDisplay->setObjectName(QStringLiteral("lstDisplay"));
    // The list fills the display frame under the title rows; with the design frame it is 3900 -
    // 1500 - 100 = 2300 twips tall. layoutFrames resizes it.
    placeTwips(lstDisplay, QRect(150, kListTop, kDisplayRect.width() - 300, kDisplayRect.height() - kListTop - kListGap));
    connect(lstDisplay, &QListWidget::itemChanged, this, &frmSetup::lstDisplay_ItemCheck);
    lstDisplay->setVisible(!displayRowsPerSource());

    labelAt(frAux[kFunctionFrame], QStringLiteral("lblLtc"), QStringLiteral("LTC Function"), QRect(150, 300, 1600, 240));
    cbLtcOn = enableBox(frAux[kFunctionFrame], QStringLiteral("cbLtcOn"), QRect(150, 550, 1000, 300));
    connect(cbLtcOn, &QCheckBox::clicked, this, &frmSetup::cbLtcOn_Click);

    // The bar is built last because rowsExtraWidth depends on m_displayRowExtra, which
    // buildDisplayRows sets.
    buildButtonBar(kWindowWidth + rowsExtraWidth());
}

bool frmSetup::displayRowsPerSource() const
{
    return m_host.sectionEdition().record.displayRowsPerSource;
}

void frmSetup::buildDisplayRows()
{
    // Each display row is a widget holding a box and a label. For RTD rows, frTitle and lstTitle
    // point at the same row and at a title list placed after the shorter label.
    for (int i = 0; i < kDisplayRows; ++i) {
        auto* row = new QWidget(frAux[kDisplayFrame]);
        row->setObjectName(QStringLiteral("frDsp_%1").arg(i));
        frDsp[size_t(i)] = row;
        cbDsp[size_t(i)] = enableBox(row, QStringLiteral("cbDsp_%1").arg(i), QRect(50, 0, 850, 300));
        connect(cbDsp[size_t(i)], &QCheckBox::clicked, this, [this, i] { cbDsp_Click(i); });
        const bool rtd = isRtdRow(i);
        lblDsp[size_t(i)] = labelAt(row, QStringLiteral("lblDsp_%1").arg(i), QString::fromLatin1(kDisplayLabels[i]),
                                    QRect(950, 30, rtd ? 550 : 1600, 240));
        if (!rtd)
            continue;
        const int c = getSourceChannel(i);
        frTitle[size_t(c)] = row;
        lstTitle[size_t(c)] = comboAt(row, QStringLiteral("lstTitle_%1").arg(c), QRect(1500, 0, 1050, 300));
        connect(lstTitle[size_t(c)], &QComboBox::currentIndexChanged, this, [this, c] { lstTitle_Click(c); });
    }
    frDsp[kHiddenDisplayRow]->hide();

    // Where the font needs more room than the design gives (a longer label, a title list as
    // wide as the longest channel function), the columns move apart and the rows widen.
    int boxRight = 0;
    int labelRight = 0;
    int rtdLabelRight = 0;
    // The rightmost box edge and the rightmost label edges are measured in pixels after placement,
    // with RTD labels kept apart from the others.
    for (int i = 0; i < kDisplayRows; ++i) {
        boxRight = std::max(boxRight, cbDsp[size_t(i)]->geometry().right() + 1);
        (isRtdRow(i) ? rtdLabelRight : labelRight) = std::max(isRtdRow(i) ? rtdLabelRight : labelRight,
                                                              lblDsp[size_t(i)]->geometry().right() + 1);
    }
    // The first title list is filled with every function name only to measure it. Its signals are
    // blocked so lstTitle_Click does not run, and it is cleared again before fillTitle fills it
    // properly.
    QComboBox* list = lstTitle[0];
    int listWidth = 0;
    {
        const QSignalBlocker quiet(list);
        list->addItems(inputFunctionNames());
        listWidth = std::max(list->width(), list->sizeHint().width());
        list->clear();
    }
    const int gap = twipsPx(50);
    // boxShift is how far the widest box plus the gap runs past the labels' design left of 950.
    // For example, a box ending at 1000 twips shifts the labels by 100.
    const int boxShift = std::max(0, boxRight + gap - twipsPx(950));
    // The RTD labels move by boxShift too; the title lists move only as far as those labels then
    // run past their design left of 1500.
    const int listShift = std::max(0, rtdLabelRight + boxShift - twipsPx(1500));
    // A row is as wide as the widest of three: the design width, the widest shifted label plus the
    // gap, or the end of the moved list plus the gap.
    const int rowWidth = std::max({twipsPx(kDisplayRowWidth), labelRight + boxShift + gap,
                                   twipsPx(1500) + listShift + listWidth + gap});
    // For example, a row of 2800 twips gives an extra of 210. Both columns widen by it, so
    // rowsExtraWidth adds 2 × 210.
    m_displayRowExtra = std::max(0, pixelsToTwips(rowWidth) - kDisplayRowWidth);
    for (int i = 0; i < kDisplayRows; ++i) {
        // Rows 0 to 10 fill the first column and the next rows the second column, which starts one
        // widened row width to the right.
        const int column = i / kDisplayColumnRows;
        placeTwips(frDsp[size_t(i)], QRect(100 + column * (kDisplayRowWidth + m_displayRowExtra),
                                           kRowTop + (i % kDisplayColumnRows) * kRowHeight,
                                           kDisplayRowWidth + m_displayRowExtra, kRowHeight));
        lblDsp[size_t(i)]->move(lblDsp[size_t(i)]->x() + boxShift, lblDsp[size_t(i)]->y());
    }
    // All the title lists share one left edge and the measured width, whatever channel they belong
    // to.
    for (QComboBox* title : lstTitle)
        title->setGeometry(twipsPx(1500) + listShift, title->y(), listWidth, title->height());
}

// The window and the display frame are wider than the design by this (twips) with one
// display row per source.
int frmSetup::rowsExtraWidth() const
{
    // For example, kRowsExtraWidth 780 plus 2 × 210 gives a window 1200 twips wider than the
    // design.
    return displayRowsPerSource() ? kRowsExtraWidth + 2 * m_displayRowExtra : 0;
}

bool frmSetup::ltcTicked() const
{
    return boxTicked(cbLtcOn);
}

// ---- Filling ----

void frmSetup::layoutFrames()
{
    // Frames start from their design rects and are moved for the record's options. It runs on each
    // fill, so a record that changes model or module gets a new layout.
    const CfgRecord& r = m_host.sectionRecord();
    QRect alarm = kAlarmRect;
    QRect relay = kRelayRect;
    QRect display = kDisplayRect;
    QRect function = kFunctionRect;
    const bool rows = displayRowsPerSource();
    // The wider display frame pushes the function frame right by the same amount.
    if (rows) {
        display.setWidth(display.width() + rowsExtraWidth());
        function.moveLeft(function.left() + rowsExtraWidth());
    }
    // NVB keeps the alarm frame and lines the function frame's bottom up with the display's. KP
    // makes the alarm and relay frames taller and stretches the display to match them. Other
    // models simply stretch the display to the alarm frame's bottom.
    if (!isSet(r.pyrxOption)) {
        // Without the module its frame's place goes to the display list.
        display.moveTop(kPyrxRect.top());
        function.moveTop(kPyrxRect.top());
        if (isSet(r.modelNVB)) {
            display.setHeight(rows ? kRowsNvbDisplayHeight : kNvbDisplayHeight);
            function.setBottom(display.bottom());
        } else if (isSet(r.modelKP)) {
            alarm.setHeight(rows ? kRowsKpAlarmHeight : kKpAlarmHeight);
            relay.setHeight(rows ? kRowsKpAlarmHeight : kKpAlarmHeight);
            display.setBottom(alarm.bottom());
        } else {
            display.setBottom(alarm.bottom());
        }
    }
    QRect rtx = kRtxRect;
    // A QRect's bottom is top + height - 1, hence the + 1. The design alarm bottom of 5419 puts
    // the retransmit frame at 5420 + 100 = 5520, its design top.
    rtx.moveTop(alarm.bottom() + 1 + kFrameGap);
    placeTwips(frAux[kAlarmFrame], alarm);
    placeTwips(frAux[kRelayFrame], relay);
    placeTwips(frAux[kDisplayFrame], display);
    placeTwips(frAux[kFunctionFrame], function);
    placeTwips(frAux[kRtxFrame], rtx);
    // The list follows the display frame's new size, keeping the same insets as when it was built.
    placeTwips(lstDisplay, QRect(150, kListTop, display.width() - 300, display.height() - kListTop - kListGap));

    int bottom = kWindowHeight;
    if (!isSet(r.pyrxOption)) {
        // The bar goes below the display frame, or low enough for its bottom to meet the
        // retransmit frame's, whichever is lower. In the design without the module, max(5420, 6220
        // - 520) + 200 = 5900, and the page ends at 5900 + 520 + 600 = 7020.
        const int buttonsTop = std::max(display.bottom() + 1, rtx.bottom() + 1 - kButtonSize.height()) + kButtonGap;
        placeButtonBar(buttonsTop);
        bottom = buttonsTop + kButtonSize.height() + kBottomGap;
    } else {
        // With the module the bar sits under the design display frame at 7199 + 1 + 200 = 7400,
        // and the page keeps its design height.
        placeButtonBar(kDisplayRect.bottom() + 1 + kButtonGap);
    }
    // Rows wider than the design's widen the page; the window still shrinks to its design
    // size and scrolls.
    setPageSize(this, QSize(twipsPx(kWindowWidth + rowsExtraWidth()), twipsPx(bottom)),
                QSize(twipsPx(kWindowWidth), twipsPx(bottom)));
}

void frmSetup::updateControls()
{
    // updating is raised so the fill's own changes do not switch the bar to the edit state; ready
    // is lowered so the handlers ignore them.
    updating = true;
    ready = false;
    const CfgRecord& r = m_host.sectionRecord();
    layoutFrames();
    // Choices the user made over kept values are dropped, since the record being shown may have
    // changed.
    m_titleKeptChosen = {};
    m_displayedChosen = {};
    m_copies = setupCopies(r, m_host.sectionSourceNames());
    // Every kept mark is cleared before markUnsendableKept sets them again for this record.
    for (const CodeControl& c : codeControls())
        clearKeptMark(c.control);

    const int alarmCount = m_host.sectionEdition().alarmCount;
    // Only the edition's alarms are filled; the rest keep whatever they last showed and stay
    // disabled.
    for (int i = 0; i < alarmCount && i < cfg::kAlarmCount; ++i)
        cbAlarm[size_t(i)]->setChecked(isSet(r.alarms[size_t(i)].enabled));
    for (int i = 0; i < cfg::kPyrxCount; ++i)
        cbPyrx[size_t(i)]->setChecked(isSet(r.pyrx[size_t(i)].enabled));
    for (int i = 0; i < cfg::kRelayCount; ++i)
        cbRelay[size_t(i)]->setChecked(isSet(r.relays[size_t(i)].enabled));
    for (int i = 0; i < cfg::kRtxCount; ++i)
        cbRtx[size_t(i)]->setChecked(isSet(r.rtx[size_t(i)].enabled));
    // The record's current-input flag ticks one of the pair; QButtonGroup unticks the other.
    for (int i = 0; i < cfg::kWindingCount; ++i)
        (isSet(r.pyrx[size_t(i)].currentInput) ? optCurrent : optGpi)[size_t(i)]->setChecked(true);

    // The LTC function frame shows only on NVB.
    frAux[kFunctionFrame]->setVisible(isSet(r.modelNVB));
    cbLtcOn->setChecked(isSet(r.ltcFunction));
    markUnsendableKept(codeControls(), r, m_host.sectionEdition().record);

    ready = true;
    // updateDisplay runs only once ready is set, so its refilled title lists and rows are part of
    // the fill.
    updateDisplay(true);
    // These snapshots are the baseline Apply compares against; each fill, including the one after
    // Apply, takes new ones.
    m_shownCopies = m_copies;
    m_shownChoices = readChoices();
    updating = false;
    // The fill ends in the view state, whatever the calls above did to the bar.
    setViewButtons(editButtons, kExitIcon);
}

CfgFieldChange frmSetup::displayedField(int source)
{
    // Names a source's displayed flag as a record field, so its kept number or text can be looked
    // up and let go.
    return [source](CfgRecord& r) { cfgOtherValue(r.sourceDisplayed[size_t(source)]); };
}

// Pairs each box with its record field for kept marks. Every alarm is listed, not only the
// edition's; a module box pairs with the channel's oprat field.
QList<CodeControl> frmSetup::codeControls() const
{
    QList<CodeControl> controls;
    for (int i = 0; i < cfg::kAlarmCount; ++i)
        controls.append({cbAlarm[size_t(i)], [i](CfgRecord& r) { cfgOtherValue(r.alarms[size_t(i)].enabled); }});
    for (int i = 0; i < cfg::kRelayCount; ++i)
        controls.append({cbRelay[size_t(i)], [i](CfgRecord& r) { cfgOtherValue(r.relays[size_t(i)].enabled); }});
    for (int i = 0; i < cfg::kRtxCount; ++i)
        controls.append({cbRtx[size_t(i)], [i](CfgRecord& r) { cfgOtherValue(r.rtx[size_t(i)].enabled); }});
    for (int i = 0; i < cfg::kPyrxCount; ++i)
        controls.append({cbPyrx[size_t(i)], [i](CfgRecord& r) { cfgOtherValue(r.pyrx[size_t(i)].oprat); }});
    controls.append({cbLtcOn, [](CfgRecord& r) { cfgOtherValue(r.ltcFunction); }});
    return controls;
}

CfgFieldChange frmSetup::titleField(int c)
{
    return [c](CfgRecord& r) { cfgOtherValue(r.inputFunction[size_t(c)]); };
}

// Items carry the function number as data, and the list's signals are blocked while it is rebuilt.
void frmSetup::fillTitle(int c, const QList<int>& choices)
{
    QComboBox* list = lstTitle[size_t(c)];
    const QSignalBlocker quiet(list);
    const QStringList names = inputFunctionNames();
    list->clear();
    for (int f : choices)
        list->addItem(listName(names, f), f);
    // A function outside every unit's list is kept as it came: no row is chosen, and the list
    // says what it keeps until the user chooses one.
    const int function = m_copies.channelFunctions[size_t(c)];
    // Once the user picks a title for this channel, the record's kept number is no longer looked
    // up.
    const std::optional<qint64> keptNumber = m_titleKeptChosen[size_t(c)]
        ? std::nullopt
        : cfgKeptNumberOf(m_host.sectionRecord(), m_host.sectionEdition().record, titleField(c));
    // A function counts as kept if the record keeps a number for it, or if it is not offered and
    // lies outside 0 to the last input function. For example, function 40 beyond the last shows
    // "kept: 40" with no row chosen.
    const bool kept = keptNumber
        || (!choices.contains(function) && (function < 0 || function > getLastInputFunction(m_host.sectionRecord())));
    const QString mark = kept ? QStringLiteral("kept: ") + QString::number(keptNumber.value_or(function)) : QString();
    list->setPlaceholderText(mark);
    list->setToolTip(mark);
    list->setCurrentIndex(choices.isEmpty() || kept ? -1 : titleRow(choices, function));
    // The channel's display row goes by the title it is shown with.
    if (list->currentIndex() >= 0)
        m_copies.displayNames[getChannelSource(c)] = list->currentText();
}

void frmSetup::updateDisplay(bool rebuildTitles)
{
    const CfgRecord& r = m_host.sectionRecord();
    const bool ltcOn = ltcTicked();
    // The copies' sources are recomputed for the current LTC tick before anything is shown.
    recomputeSources(r, m_copies, ltcOn, m_host.sectionEdition().record);

    // Titles are rebuilt only where they can change: on a fill, on an LTC click and on a title
    // choice. Module clicks pass false.
    if (rebuildTitles) {
        const bool older = m_host.sectionEdition().olderTitleRules;
        for (int c = 0; c < cfg::kRtdInputCount; ++c)
            fillTitle(c, titleChoices(r, c, ltcOn, m_copies.channelFunctions, older));
    }
    for (int c = 0; c < cfg::kRtdInputCount; ++c) {
        // In the list layout, a channel's title row shows only while its source is possible.
        if (!displayRowsPerSource())
            frTitle[size_t(c)]->setVisible(isSet(m_copies.sourcePossible[size_t(getChannelSource(c))]));
        // A list with one or no function to choose from is disabled.
        lstTitle[size_t(c)]->setEnabled(lstTitle[size_t(c)]->count() > 1);
    }

    if (displayRowsPerSource()) {
        showDisplayRows();
    } else {
        // The list is rebuilt with its signals blocked. Otherwise every new item would fire
        // itemChanged and count as the user's choice.
        const QSignalBlocker quiet(lstDisplay);
        lstDisplay->clear();
        for (const DisplayRow& row : displayRows(m_copies)) {
            auto* item = new QListWidgetItem(row.text, lstDisplay);
            item->setData(Qt::UserRole, row.source);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A flag kept as another number than 1 shows partly ticked until the user clicks it.
            const qint32 kept = m_copies.sourceDisplayedKept[size_t(row.source)];
            // For example, a ticked flag kept as 2 shows as partly ticked with the tooltip "kept:
            // 2".
            const bool keptFlag = row.ticked && kept != 0 && kept != 1;
            item->setCheckState(keptFlag ? Qt::PartiallyChecked : row.ticked ? Qt::Checked : Qt::Unchecked);
            if (keptFlag) {
                item->setToolTip(QStringLiteral("kept: ") + QString::number(kept));
            } else if (!m_displayedChosen[size_t(row.source)]) {
                const QString came =
                    cfgKeptTextOf(r, m_host.sectionEdition().record, displayedField(row.source));
                if (cfgUnsendableAsCame(came))
                    item->setToolTip(QStringLiteral("kept: ") + cfgQuotedText(came));
            }
        }
        lstDisplay->setCurrentRow(-1);
    }

    showPyrxRows();
    markChanged();
}

void frmSetup::showDisplayRows()
{
    const CfgRecord& r = m_host.sectionRecord();
    for (int i = 0; i < kDisplayRows; ++i) {
        {
            // The box is set from the copies with its signals blocked. A flag the user already
            // clicked gets no kept mark.
            const QSignalBlocker quiet(cbDsp[size_t(i)]);
            showFlag(cbDsp[size_t(i)], m_copies.sourceDisplayed[size_t(i)], m_copies.sourceDisplayedKept[size_t(i)]);
            if (!m_displayedChosen[size_t(i)])
                markUnsendableKept({{cbDsp[size_t(i)], displayedField(i)}}, r, m_host.sectionEdition().record);
        }
        // The hidden row gets its flag but keeps its hidden state.
        if (i == kHiddenDisplayRow)
            continue;
        if (isRtdRow(i)) {
            const int c = getSourceChannel(i);
            // An RTD row shows only for channels the record has (c < rtdCount), and its box is
            // disabled while the channel's function is Off.
            const bool shown = c < r.rtdCount;
            frDsp[size_t(i)]->setVisible(shown);
            cbDsp[size_t(i)]->setEnabled(shown && m_copies.channelFunctions[size_t(c)] != kRtdOff);
            lblDsp[size_t(i)]->setEnabled(shown);
            continue;
        }
        // Other rows show while their source is possible and can be ticked only while it is
        // enabled.
        frDsp[size_t(i)]->setVisible(isSet(m_copies.sourcePossible[size_t(i)]));
        const bool enabled = isSet(m_copies.sourceEnabled[size_t(i)]);
        cbDsp[size_t(i)]->setEnabled(enabled);
        lblDsp[size_t(i)]->setEnabled(enabled);
    }
}

void frmSetup::showPyrxRows()
{
    const CfgRecord& r = m_host.sectionRecord();
    // Without the module option its frame is hidden and nothing else is done.
    frAux[kPyrxFrame]->setVisible(isSet(r.pyrxOption));
    if (!isSet(r.pyrxOption))
        return;
    const bool kp = isSet(r.modelKP);
    // On KP the first module channel's box cannot be changed.
    cbPyrx[0]->setEnabled(!kp);
    for (int i = 0; i < cfg::kPyrxCount; ++i) {
        const auto& flags = m_copies.pyrxFlags[size_t(i)];
        frPyrx[size_t(i)]->setVisible(isSet(flags[PyrxInstalled]));
        lblPyrx[size_t(i)]->setText(pyrxRowLabel(i, m_copies.pyrxFlags, kp));
        if (i >= cfg::kWindingCount)
            continue;
        QRadioButton* current = optCurrent[size_t(i)];
        QRadioButton* gpi = optGpi[size_t(i)];
        // The current/GP input pair exists only on KP, and only for channels whose copies carry
        // the WTA flag.
        if (!kp) {
            current->hide();
            gpi->hide();
            continue;
        }
        const bool wta = isSet(flags[PyrxWta]);
        const bool enabled = isSet(flags[PyrxEnabled]);
        current->setVisible(wta);
        gpi->setVisible(wta);
        // Channel 1 is tied to winding 1.
        const bool editable = i != 0 && enabled;
        current->setEnabled(editable);
        gpi->setEnabled(editable);
    }
}

// ---- Handlers ----

void frmSetup::cbPyrx_Click(int i)
{
    if (!ready || i < 0 || i >= cfg::kPyrxCount)
        return;
    // Only the copies change; the record waits for Apply.
    m_copies.pyrxFlags[size_t(i)][PyrxEnabled] = cfgFlag(boxTicked(cbPyrx[size_t(i)]));
    updateDisplay(false);
}

void frmSetup::optCurrent_Click(int i, bool currentInput)
{
    if (!ready || i < 0 || i >= cfg::kWindingCount)
        return;
    m_copies.pyrxFlags[size_t(i)][PyrxCurrentInput] = cfgFlag(currentInput);
    updateDisplay(false);
}

void frmSetup::cbLtcOn_Click()
{
    if (!ready)
        return;
    // The LTC rule may rewrite the channel functions in the copies, so the title lists are
    // rebuilt.
    applyLtcRule(m_host.sectionRecord(), m_copies.channelFunctions, ltcTicked());
    updateDisplay(true);
}

// This handler has no ready check: every change marks the window changed and copies the shown
// title into the display name. A change made during a fill, or one that leaves no row chosen, goes
// no further.
void frmSetup::lstTitle_Click(int c)
{
    if (c < 0 || c >= cfg::kRtdInputCount)
        return;
    QComboBox* list = lstTitle[size_t(c)];
    markChanged();
    m_copies.displayNames[getChannelSource(c)] = list->currentText();
    if (updating || list->currentIndex() < 0)
        return;
    // The function number comes from the item data set by fillTitle.
    m_copies.channelFunctions[size_t(c)] = qint16(list->currentData().toInt());
    // This channel's title is now the user's choice: fillTitle stops showing the kept number, and
    // Apply lets that number go.
    m_titleKeptChosen[size_t(c)] = true;
    // The refill runs with updating raised, so its own changes count as filling; the earlier state
    // is restored after it.
    const bool wasUpdating = updating;
    updating = true;
    updateDisplay(true);
    updating = wasUpdating;
}

void frmSetup::cbDsp_Click(int i)
{
    if (!ready || i < 0 || i >= kDisplayRows)
        return;
    // A click is a choice: the flag is the box's from now on, whatever number it came as.
    m_copies.sourceDisplayed[size_t(i)] = cfgFlag(boxTicked(cbDsp[size_t(i)]));
    m_copies.sourceDisplayedKept[size_t(i)] = 0;
    m_displayedChosen[size_t(i)] = true;
    markChanged();
}

void frmSetup::lstDisplay_ItemCheck(QListWidgetItem* item)
{
    if (!ready || !item)
        return;
    // The source comes from the item data; an item out of range only marks the window changed.
    const int source = item->data(Qt::UserRole).toInt();
    if (source >= 0 && source < cfg::kSourceListSize) {
        // A partly ticked row counts as displayed.
        m_copies.sourceDisplayed[size_t(source)] = cfgFlag(item->checkState() != Qt::Unchecked);
        m_copies.sourceDisplayedKept[size_t(source)] = 0;
        m_displayedChosen[size_t(source)] = true;
        // Clearing the tooltip changes the item, which would call this handler again, so the
        // list's signals are blocked.
        const QSignalBlocker quiet(lstDisplay);
        item->setToolTip(QString());
    }
    markChanged();
}

// ---- Buttons ----

SetupChoices frmSetup::readChoices() const
{
    const CfgRecord& r = m_host.sectionRecord();
    SetupChoices choices;
    // The alarm count travels with the choices; all alarm boxes are read, including the edition's
    // disabled ones.
    choices.alarmCount = m_host.sectionEdition().alarmCount;
    for (int i = 0; i < cfg::kAlarmCount; ++i)
        choices.alarms[size_t(i)] = boxTicked(cbAlarm[size_t(i)]);
    for (int i = 0; i < cfg::kRtxCount; ++i)
        choices.rtx[size_t(i)] = boxTicked(cbRtx[size_t(i)]);
    for (int i = 0; i < cfg::kRelayCount; ++i)
        choices.relays[size_t(i)] = boxTicked(cbRelay[size_t(i)]);
    for (int c = 0; c < cfg::kRtdInputCount; ++c) {
        QComboBox* list = lstTitle[size_t(c)];
        // A title with no row chosen keeps the record's function.
        choices.titles[size_t(c)] = list->currentIndex() >= 0 ? qint16(list->currentData().toInt()) : r.inputFunction[size_t(c)];
    }
    if (displayRowsPerSource()) {
        // Every box as the fill ticked it: a hidden or disabled row keeps its flag.
        for (int i = 0; i < kDisplayRows; ++i) {
            if (boxTicked(cbDsp[size_t(i)]))
                choices.displayed << i;
        }
    } else {
        // In the list layout, only sources that have a row are read; the others are not in
        // displayed.
        for (int row = 0; row < lstDisplay->count(); ++row) {
            const QListWidgetItem* item = lstDisplay->item(row);
            if (item->checkState() != Qt::Unchecked)
                choices.displayed << item->data(Qt::UserRole).toInt();
        }
    }
    choices.ltcOn = ltcTicked();
    return choices;
}

void frmSetup::butApply_Click()
{
    CfgRecord& r = m_host.sectionRecord();
    const QStringList namesBefore = m_host.sectionSourceNames();
    // The window's rules run twice on the record as it stands: with the choices as they were
    // shown and with the choices now. Only the fields where the two differ are the user's (and
    // the fields the rules bind to them); everything else stays as it came.
    CfgRecord shownAs = r;
    bool shownRtx = false;
    bool shownPyrx = false;
    applySetup(shownAs, m_shownCopies, m_shownChoices, namesBefore, shownRtx, shownPyrx, m_host.sectionNow());
    CfgRecord applied = r;
    bool appliedRtx = false;
    bool appliedPyrx = false;
    const QString changes =
        applySetup(applied, m_copies, readChoices(), namesBefore, appliedRtx, appliedPyrx, m_host.sectionNow());
    // The record takes only the fields where the shown run and the applied run differ, together
    // with the fields the rules bind to them; the result starts changed.
    bool changed = takeChangedFields(r, shownAs, applied, m_host.sectionEdition().record);
    // A flag or a word that came in a text the Send cannot carry goes once the user clicked its box.
    bool gone = letUnsendableKeptGo(codeControls(), r, m_host.sectionEdition().record);
    for (int source = 0; source < cfg::kSourceListSize; ++source) {
        if (m_displayedChosen[size_t(source)]
            && cfgUnsendableAsCame(cfgKeptTextOf(r, m_host.sectionEdition().record, displayedField(source))))
            gone = cfgLetKeptNumberGo(r, m_host.sectionEdition().record, displayedField(source)) || gone;
    }
    if (gone) {
        // Letting a kept value go stamps the record with the date the applied run set.
        r.date = applied.date;
        changed = true;
    }
    // A function chosen in place of a number kept as it came goes as chosen, 0 included.
    for (int c = 0; c < cfg::kRtdInputCount; ++c) {
        if (m_titleKeptChosen[size_t(c)] && cfgLetKeptNumberGo(r, m_host.sectionEdition().record, titleField(c))) {
            r.date = applied.date;
            changed = true;
        }
    }
    if (changed) {
        // A pending calibration is raised only when the current choices call for one and the shown
        // ones did not.
        if (appliedRtx && !shownRtx)
            m_host.sectionRtxChangesPending() = true;
        if (appliedPyrx && !shownPyrx)
            m_host.sectionPyrxChangesPending() = true;
        // The host rebuilds its menus and report from the written record.
        m_host.sectionMenusChanged();
    }
    // The refill rereads the written record and takes it as the new baseline, returning the bar to
    // the view state.
    updateControls();
    butCancel->setFocus();
    if (changed)
        showConfigChanges(changes, m_host.sectionBoxTitle());
}
