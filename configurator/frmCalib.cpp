/*
 * Runs the table calibration window for RTD or PYRX inputs, either for one channel (channel > 0)
 * or for channel boxes checked by the user (channel == 0). Each activation runs Form_Activate,
 * which clears the method choice, and choosing a method runs initializeControls to reset every
 * control. With the manual method, calPt steps from m_firstPoint to nrCalPts + 1, which marks the
 * end, and each entered value is kept in m_pointValues. Apply emits EvSend, and statusReceived
 * takes the unit's reply: it either sends to the next checked channel through m_run or re-enables
 * the controls. Exit emits EvDone, telling whether any table was taken.
 */
#include "configurator/frmCalib.h"

#include "common/calibration/CalibrationProfile.h"
#include "common/controls/entry/TypedTextGuard.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/visibility/KeepPlace.h"
#include "common/platform/SystemSound.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kRtdMult = 10;
// Firmware codes above this one may choose among the methods; at or below it only method 0 is
// offered.
constexpr int kFirmwareWithMethods = 20200;   // above it every method is offered

// Texts built with CR LF are turned into single line breaks before they go into a plain text box.
QString shownText(QString text)
{
    text.replace(kCrLf, QStringLiteral("\n"));
    return text;
}
} // namespace

frmCalib::frmCalib(const CalibrationWindowContext& context)
    : QWidget(nullptr, Qt::Window)
    , waitStatusShownOnly(context.waitStatusShownOnly)
    , m_ctx(context)
{
    setObjectName(QStringLiteral("frmCalib"));
    // kProfileNoValue marks a point that has no value yet.
    m_pointValues.fill(kProfileNoValue);
    buildWindow();
    // Which window had the focus before this one came forward tells an activation from the
    // return of one of its own boxes or dialogs.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        if (!windowHandle() || w != windowHandle())
            m_lastOtherFocus = w;
    });
}

frmCalib::~frmCalib() = default;

void frmCalib::buildWindow()
{
    auto* menuBar = new QMenuBar(this);
    QMenu* profile = menuBar->addMenu(QStringLiteral("Calibration Profile"));
    mnuProfileMenu = profile->menuAction();
    mnuProfile[0] = profile->addAction(QStringLiteral("Load"));
    mnuProfile[1] = profile->addAction(QStringLiteral("Save"));
    for (int i = 0; i < 2; ++i)
        connect(mnuProfile[i], &QAction::triggered, this, [this, i] { mnuProfile_Click(i); });

    auto* instructions = new QGroupBox(QStringLiteral("Instructions"), this);
    txtInst = new QPlainTextEdit(instructions);
    txtInst->setObjectName(QStringLiteral("txtInst"));
    txtInst->setReadOnly(true);
    txtInst->setMinimumHeight(fontMetrics().height() * 8);
    (new QVBoxLayout(instructions))->addWidget(txtInst);

    frMethod = new QGroupBox(QStringLiteral("Calibration Method"), this);
    auto* methodLayout = new QVBoxLayout(frMethod);
    auto* group = new QButtonGroup(this);
    // At build time only method 0 can be clicked; Form_Activate decides which methods are offered.
    // Method 3 keeps its place when hidden, because initializeControls shows it only with factory
    // access.
    for (int m = 0; m < 4; ++m) {
        optMethod[m] = new QRadioButton(calibrationMethodCaption(CalibrationMethod(m)), frMethod);
        optMethod[m]->setObjectName(QStringLiteral("optMethod%1").arg(m));
        optMethod[m]->setEnabled(m == 0);
        group->addButton(optMethod[m], m);
        methodLayout->addWidget(optMethod[m]);
        connect(optMethod[m], &QRadioButton::clicked, this, [this, m] { optMethod_Click(m); });
    }
    keepPlaceWhenHidden(optMethod[3]);

    frChannels = new QGroupBox(QStringLiteral("Multiple Tables"), this);
    auto* channelLayout = new QGridLayout(frChannels);
    // The boxes fill a grid four rows deep, with row i % 4 and column i / 4; for example, box 5
    // goes to row 1, column 1. Every tag starts as "False".
    for (int i = 0; i < kCalibrationBoxes; ++i) {
        cbChannel[i] = new QCheckBox(QStringLiteral("PYRX Aux %1").arg(i + 1), frChannels);
        cbChannel[i]->setObjectName(QStringLiteral("cbChannel%1").arg(i));
        channelLayout->addWidget(cbChannel[i], i % 4, i / 4);
        connect(cbChannel[i], &QCheckBox::clicked, this, [this, i] { cbChannel_Click(i); });
        keepPlaceWhenHidden(cbChannel[i]);
        cbTag[i] = QStringLiteral("False");
    }
    // The channel progress bar sits under the boxes across both columns and stays hidden until
    // Apply starts a run over the checked boxes.
    bgChannels = new QProgressBar(frChannels);
    bgChannels->setTextVisible(false);
    channelLayout->addWidget(bgChannels, 4, 0, 1, 2);
    keepPlaceWhenHidden(bgChannels);
    bgChannels->hide();

    frProgress = new QGroupBox(QStringLiteral("Calibration Progress"), this);
    auto* progressLayout = new QGridLayout(frProgress);
    lblPoint = new QLabel(frProgress);
    lblPoint->setObjectName(QStringLiteral("lblPoint"));
    lblOhms = new QLabel(QStringLiteral("Ω"), frProgress);
    lblValue = new QLabel(QStringLiteral("Point Value"), frProgress);
    vcPoint = new ctrVar(frProgress);
    vcPoint->setObjectName(QStringLiteral("vcPoint"));
    bgTotal = new QProgressBar(frProgress);
    bgTotal->setTextVisible(false);
    auto* pointRow = new QHBoxLayout;
    pointRow->addWidget(lblPoint);
    pointRow->addWidget(lblOhms);
    pointRow->addStretch();
    progressLayout->addLayout(pointRow, 0, 0, 1, 2);
    progressLayout->addWidget(lblValue, 1, 0);
    progressLayout->addWidget(vcPoint, 1, 1, Qt::AlignLeft);
    progressLayout->addWidget(bgTotal, 2, 0, 1, 2);
    keepPlaceWhenHidden({lblValue, vcPoint, lblOhms});
    connect(vcPoint, &ctrVar::Change, this, &frmCalib::vcPoint_Change);

    txtStatus = new QPlainTextEdit(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    txtStatus->setMaximumHeight(fontMetrics().height() * 3);

    butSend = new QPushButton(QStringLiteral("Apply"), this);
    butBack = new QPushButton(QStringLiteral("Back"), this);
    butNext = new QPushButton(QStringLiteral("Next"), this);
    butDone = new QPushButton(QStringLiteral("Exit"), this);
    connect(butSend, &QPushButton::clicked, this, &frmCalib::butSend_Click);
    connect(butBack, &QPushButton::clicked, this, &frmCalib::butBack_Click);
    connect(butNext, &QPushButton::clicked, this, &frmCalib::butNext_Click);
    connect(butDone, &QPushButton::clicked, this, &frmCalib::butDone_Click);
    setDiscardsTypedText(butDone);
    // Apply, Back and Next start disabled; only Exit is live until a method is chosen.
    butSend->setEnabled(false);
    butBack->setEnabled(false);
    butNext->setEnabled(false);

    auto* left = new QVBoxLayout;
    left->addWidget(frMethod);
    left->addWidget(frChannels);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(instructions, 1);
    right->addWidget(frProgress);
    right->addWidget(txtStatus);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {butSend, butBack, butNext, butDone})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);
}

CalibrationMethod frmCalib::method() const
{
    // Returns the first checked method among 0..3, and None when no method is checked.
    for (int m = 0; m < 4; ++m)
        if (optMethod[m]->isChecked())
            return CalibrationMethod(m);
    return CalibrationMethod::None;
}

// PYRX uses every box, while RTD uses one box for each RTD input.
int frmCalib::boxCount() const { return isPYRX ? kCalibrationBoxes : cfg::kRtdInputCount; }

ChannelBoxFlags frmCalib::checkedBoxes() const
{
    // The flags are value-initialized, so boxes beyond boxCount always read as unchecked.
    ChannelBoxFlags checked{};
    for (int i = 0; i < boxCount(); ++i)
        checked[i] = cbChannel[i]->isChecked();
    return checked;
}

void frmCalib::setChannelBoxesEnabled(const ChannelBoxFlags& enabled)
{
    for (int i = 0; i < kCalibrationBoxes; ++i)
        cbChannel[i]->setEnabled(enabled[i]);
}

void frmCalib::setInstructions()
{
    // Method text and manual text are joined by a CR LF, then converted for display.
    txtInst->setPlainText(shownText(m_methodText + kCrLf + m_manualText));
}

void frmCalib::setStatusText(const QString& text) { txtStatus->setPlainText(shownText(text)); }

void frmCalib::setPointControlsShown(bool shown)
{
    lblValue->setVisible(shown);
    vcPoint->setVisible(shown);
    // The ohms label is shown only for RTD points.
    lblOhms->setVisible(shown && !isPYRX);
}

void frmCalib::setPointControlsEnabled(bool enabled)
{
    frProgress->setEnabled(enabled);
    for (QWidget* w : std::initializer_list<QWidget*>{lblPoint, lblValue, lblOhms, vcPoint})
        w->setEnabled(enabled);
    // The profile menu follows the point controls, so profiles can be loaded or saved only while
    // point entry is on.
    mnuProfileMenu->setEnabled(enabled);
}

void frmCalib::initializeControls()
{
    // cbChannel_Click returns at once while this flag is set.
    m_loadingControls = true;
    m_kind = isPYRX ? CalibrationKind::pyrx() : CalibrationKind::rtd();
    m_kind.txtType = txtType;
    m_firstPoint = m_kind.firstPoint;
    calPt = qint16(m_firstPoint);
    // PYRX tables have a fixed last point. An RTD table takes its count from the channel's
    // calPoints, either below for a single channel or in channelBoxPass for a box.
    if (isPYRX)
        nrCalPts = kPyrxLastPoint;
    // newCal is kept for the window's life: a table the unit took before the window was set
    // up again must still be read back when it closes, or the configuration would keep (and
    // could send back) the table from before the calibration.

    if (channel > 0) {
        // A single channel hides the boxes and loads its point limits at once.
        if (!isPYRX && channel <= cfg::kRtdInputCount)
            nrCalPts = record().rtdInputs[channel - 1].calPoints;
        frChannels->hide();
        loadPointLimits(channel - 1);
        setWindowTitle(txtType + QString::number(channel) + QStringLiteral(" Table Calibration"));
    } else {
        setWindowTitle(txtType + QStringLiteral("Table Calibration"));
        const ChannelBoxes boxes = channelBoxes(record(), isPYRX);
        // Every box starts disabled and unchecked. Its tag records whether channelBoxes allows it
        // to be enabled, and only shown boxes get a new caption.
        for (int i = 0; i < kCalibrationBoxes; ++i) {
            QCheckBox* box = cbChannel[i];
            box->setEnabled(false);
            box->setChecked(false);
            box->setVisible(boxes[i].shown);
            cbTag[i] = boxes[i].mayEnable ? QStringLiteral("True") : QStringLiteral("False");
            if (boxes[i].shown)
                box->setText(boxes[i].caption);
        }
    }
    // Method 3 is visible only with factory access, but Form_Activate may still enable it while it
    // is hidden.
    optMethod[3]->setVisible(m_ctx.factoryAccess);

    frChannels->setEnabled(false);
    setPointControlsEnabled(false);
    butSend->setEnabled(false);
    butBack->setEnabled(false);
    butNext->setEnabled(false);
    setPointControlsShown(false);
    lblPoint->clear();
    bgTotal->setValue(bgTotal->minimum());
    m_loadingControls = false;
}

void frmCalib::Form_Activate()
{
    if (record().firmwareCode > kFirmwareWithMethods) {
        initializeControls();
        // The method is chosen again: until then the channel and point controls stay off.
        auto* group = optMethod[0]->group();
        // An exclusive group refuses to uncheck its checked button, so exclusivity is dropped
        // while all four are cleared.
        group->setExclusive(false);
        for (QRadioButton* b : optMethod)
            b->setChecked(false);
        group->setExclusive(true);
        optMethod[0]->setEnabled(true);
        // Reusing existing tables is offered only when the record holds at least one.
        optMethod[1]->setEnabled(anyTablePresent(record(), isPYRX));
        optMethod[2]->setEnabled(true);
        optMethod[3]->setEnabled(true);
        m_methodText = chooseMethodText();
        m_manualText.clear();
        txtInst->setPlainText(m_methodText);
    } else {
        txtInst->clear();
        // Older firmware has only method 0, which is checked and run at once, so no choice is left
        // to the user.
        optMethod[0]->setEnabled(true);
        optMethod[0]->setChecked(true);
        for (int m = 1; m < 4; ++m)
            optMethod[m]->setEnabled(false);
        optMethod_Click(0);
    }
}

void frmCalib::optMethod_Click(int m)
{
    // The option is checked here as well as by the click, for direct calls such as
    // Form_Activate's.
    optMethod[m]->setChecked(true);
    // Every method choice starts from reset controls and discards the previous manual text and
    // status.
    initializeControls();
    setStatusText(QString());
    m_manualText.clear();
    const CalibrationMethod chosen = CalibrationMethod(m);
    m_methodText = calibrationMethodText(m_kind, chosen, channel == 0);
    if (channel > 0) {
        if (chosen == CalibrationMethod::Manual)
            enablePoint(channel - 1);
        // For a single channel, Apply stays off when the manual method meets a point count that
        // cannot be used.
        butSend->setEnabled(!(chosen == CalibrationMethod::Manual && pointCountRefused(channel - 1)));
    } else if (chosen == CalibrationMethod::SaveFactory) {
        butSend->setEnabled(true);
    } else {
        frChannels->setEnabled(true);
        channelBoxPass();
        // The boxes' pass writes the instructions itself, so this path returns before the write
        // below.
        return;
    }
    txtInst->setPlainText(shownText(m_methodText + m_manualText));
}

// The box index is ignored, because the pass recounts all boxes each time.
void frmCalib::cbChannel_Click(int)
{
    if (m_loadingControls)
        return;
    channelBoxPass();
}

void frmCalib::channelBoxPass()
{
    const ChannelBoxFlags checked = checkedBoxes();
    // k counts the checked boxes and p holds the last checked index. For example, with boxes 0 and
    // 2 checked, k = 2, p = 2 and the bar's maximum is 2. With none checked the maximum is 1,
    // which keeps the bar's range nonempty.
    int k = 0, p = -1;
    for (int i = 0; i < boxCount(); ++i) {
        if (checked[i]) {
            ++k;
            p = i;
        }
    }
    bgChannels->setValue(0);
    bgChannels->setMaximum(k == 0 ? 1 : k);
    bgChannels->hide();
    const CalibrationMethod m = method();
    const ChannelBoxes boxes = channelBoxes(record(), isPYRX);

    if (k == 0) {
        butSend->setEnabled(false);
        butBack->setEnabled(false);
        butNext->setEnabled(false);
        setPointControlsEnabled(false);
        m_manualText.clear();
        // The boxes whose Tag allows it, narrowed by the method.
        setChannelBoxesEnabled(boxesWithNoneChecked(record(), isPYRX, m, boxes));
        // Say why a channel is not offered rather than leave its box dead without a word.
        if (m == CalibrationMethod::Manual && !isPYRX) {
            QStringList refused;
            for (int i = 0; i < record().rtdCount && i < cfg::kRtdInputCount; ++i)
                if (!rtdPointCountUsable(record().rtdInputs[i].calPoints))
                    refused << rtdPointCountRefusal(i + 1, record().rtdInputs[i].calPoints);
            m_manualText = refused.join(kCrLf);
        }
    } else {
        butSend->setEnabled(true);
        if (k == 1 && m != CalibrationMethod::Manual)
            m_manualText = sendCommandText();
        // One box with the manual method narrows the boxes to those compatible with it, takes its
        // RTD point count and starts point entry on it.
        if (k == 1 && m == CalibrationMethod::Manual) {
            setChannelBoxesEnabled(compatibleBoxes(record(), isPYRX, p, boxes));
            if (!isPYRX)
                nrCalPts = record().rtdInputs[p].calPoints;
            enablePoint(p);
        }
    }
    setInstructions();
}

bool frmCalib::pointCountRefused(int i)
{
    // PYRX channels and indexes outside the RTD inputs are never refused.
    if (isPYRX || i < 0 || i >= cfg::kRtdInputCount)
        return false;
    return !rtdPointCountUsable(record().rtdInputs[i].calPoints);
}

void frmCalib::loadPointLimits(int i)
{
    // Clearing the values here means a new channel starts without earlier entries, including
    // values loaded from a profile.
    m_pointValues.fill(kProfileNoValue);
    if (!isPYRX) {
        vcPoint->setMult(kRtdMult);
        vcPoint->setMin(float(kRtdLowestPoint));
        vcPoint->setMax(float(kRtdHighestPoint));
        vcPoint->setUnit(QStringLiteral("ºC"));
        m_isDC = false;
    } else if (i >= 0 && i < cfg::kPyrxCount) {
        const PyrxPointEntry entry = pyrxPointEntry(record().pyrx[i]);
        vcPoint->setMult(entry.mult);
        vcPoint->setMin(0);
        vcPoint->setMax(float(entry.maximum));
        vcPoint->setUnit(entry.unit);
        m_isDC = entry.isDc;
    }
    vcPoint->setCtrMsg(QStringLiteral("Calibration value"));
}

void frmCalib::enablePoint(int i)
{
    // A refused channel gets only a status message; the point controls stay as initializeControls
    // left them, which is off.
    if (pointCountRefused(i)) {
        // Nothing of this channel is read or written: its points would not fit the table.
        setStatusText(QStringLiteral("  ") + rtdPointCountRefusal(i + 1, record().rtdInputs[i].calPoints));
        return;
    }
    m_manualText = manualCalibrationText(m_kind);
    // The values are cleared by loadPointLimits before calibratePoint proposes a first value.
    calPt = qint16(m_firstPoint);
    loadPointLimits(i);
    setStatusText(QString());
    butNext->setEnabled(true);
    setPointControlsEnabled(true);
    calibratePoint();
    vcPoint_Change();
}

void frmCalib::calibratePoint()
{
    // calPt past nrCalPts is the finished position, and `stored` keeps the m_pointValues index
    // inside the table.
    const bool finished = calPt > nrCalPts;
    const bool stored = calPt >= 0 && calPt < cfg::kRtdPoints;
    const bool set = stored && m_pointValues[calPt] != kProfileNoValue;
    if (!isPYRX) {
        // RTD: the bar counts nrCalPts + 1 steps. For example, with nrCalPts 5 and calPt 6, the
        // point is finished and the bar shows 6 of 6. A value entered earlier for this point wins
        // over the proposed temperature.
        bgTotal->setMaximum(nrCalPts + 1);
        bgTotal->setValue(qMin<int>(calPt, nrCalPts + 1));
        const double proposal = finished ? 0.0 : rtdProposedTemperature(calPt, nrCalPts);
        vcPoint->setRealValue(float(set && !finished ? m_pointValues[calPt] : proposal));
        vcPoint_Change();
    } else {
        // PYRX: the bar counts nrCalPts + 2 steps and shows calPt + 1. The value shown is stored
        // at once, so an untouched proposal still counts as entered.
        bgTotal->setMaximum(nrCalPts + 2);
        bgTotal->setValue(calPt + 1);
        if (finished) {
            setPointControlsShown(false);
            lblPoint->setText(pyrxFinishedLabel());
        } else {
            setPointControlsShown(true);
            vcPoint->setRealValue(float(set ? m_pointValues[calPt] : pyrxProposedValue(calPt, vcPoint->Max())));
            lblPoint->setText(pyrxPointLabel(calPt));
            m_pointValues[calPt] = vcPoint->RealValue();
        }
    }
    setStatusText(QString());
}

void frmCalib::vcPoint_Change()
{
    const bool finished = calPt > nrCalPts;
    if (!isPYRX) {
        if (finished) {
            setPointControlsShown(false);
            lblPoint->setText(rtdFinishedLabel());
        } else {
            setPointControlsShown(true);
            lblPoint->setText(rtdPointLabel(calPt, vcPoint->RealValue()));
        }
    }
    // While points remain, each change to the entry is kept for the current point.
    if (!finished && calPt >= 0 && calPt < cfg::kRtdPoints)
        m_pointValues[calPt] = vcPoint->RealValue();
}

void frmCalib::butBack_Click()
{
    butSend->setEnabled(true);
    butNext->setEnabled(true);
    // calPt never goes below the first point, and Back turns off once calPt reaches it. For
    // example, with a first point of 1 and calPt 2, calPt becomes 1 and Back goes off.
    if (calPt > m_firstPoint) {
        --calPt;
        if (calPt == m_firstPoint)
            butBack->setEnabled(false);
    }
    calibratePoint();
}

void frmCalib::butNext_Click()
{
    butSend->setEnabled(true);
    butBack->setEnabled(true);
    // calPt stops at nrCalPts + 1. For example, with nrCalPts 5, Next from 5 goes to 6, where
    // Apply and Next turn off.
    if (calPt <= nrCalPts) {
        ++calPt;
        if (calPt == nrCalPts + 1) {
            butSend->setEnabled(false);
            butNext->setEnabled(false);
        }
    }
    calibratePoint();
}

CalibrationCommand frmCalib::assembleCommand(int i)
{
    // The command uses the entry's stored integer Value rather than its real value, together with
    // the point number and m_isDC, and its status text is shown at once.
    const CalibrationCommand c =
        assembleCalibrationCommand(record(), m_kind, method(), i, calPt, vcPoint->Value(), m_isDC);
    setStatusText(c.status);
    return c;
}

bool frmCalib::sendPoint()
{
    // One channel, or saving factory tables, sends a single command. In the factory case with
    // channel 0, the index passed is -1.
    if (channel > 0 || method() == CalibrationMethod::SaveFactory) {
        const CalibrationCommand c = assembleCommand(channel - 1);
        m_run.sendOnce();
        emit EvSend(c.text);
        return true;
    }
    // advance returns the next checked box, or a negative number when none is left, in which case
    // nothing is sent.
    const int i = m_run.advance(checkedBoxes());
    if (i < 0)
        return false;
    const CalibrationCommand c = assembleCommand(i);
    bgChannels->setValue(qMin(bgChannels->value() + 1, bgChannels->maximum()));
    emit EvSend(c.text);
    return true;
}

void frmCalib::butSend_Click()
{
    if (channel == 0) {
        // nextChannel = -1 starts the run from the first checked box.
        m_run.nextChannel = -1;
        bgChannels->show();
    }
    // Apply, Back, Next, Exit and the entry stay off until statusReceived handles the reply. If
    // nothing was sent they stay as they were.
    if (sendPoint()) {
        for (QWidget* w : std::initializer_list<QWidget*>{butSend, butBack, butNext, butDone, vcPoint})
            w->setEnabled(false);
    }
}

void frmCalib::statusReceived(const QString& txt)
{
    // When waitStatusShownOnly is set, a wait status is only shown and changes nothing else.
    if (waitStatusShownOnly && isWaitStatus(txt)) {
        setStatusText(txt);
        return;
    }
    const bool ok = isOkStatus(txt);
    // newCal only ever turns true here, so Exit reports any table taken during the window's life.
    if (ok)
        newCal = true;
    if (channel == 0) {
        // While the run goes on, the next command is sent and the controls stay off. If nothing is
        // left to send, the reply is handled below as the last one.
        if (m_run.goesOn(ok)) {
            if (sendPoint())
                return;
        } else {
            m_run.nextChannel = -1;
        }
    }
    setStatusText(txt);
    bgChannels->hide();
    bgChannels->setValue(0);
    const CalibrationMethod m = method();
    if (m == CalibrationMethod::Manual) {
        butNext->setEnabled(calPt <= nrCalPts);
        butBack->setEnabled(calPt != m_firstPoint);
    }
    // After a good reply for an automatic method, each checked box is unchecked and the box pass
    // is run. Once none is left checked, that pass turns Apply and point entry off.
    if (ok && m != CalibrationMethod::Manual) {
        for (int i = 0; i < kCalibrationBoxes; ++i) {
            if (cbChannel[i]->isChecked()) {
                cbChannel[i]->setChecked(false);
                cbChannel_Click(i);
            }
        }
    }
    // A failed reply re-enables Apply so the same command can be sent again, and plays the system
    // error sound.
    if (!ok) {
        butSend->setEnabled(true);
        playSystemSound(QStringLiteral("SystemHand"));
    }
    butDone->setEnabled(true);
    vcPoint->setEnabled(true);
}

void frmCalib::butDone_Click()
{
    // newCal tells the receiver whether the unit took any table, so the configuration can read it
    // back.
    emit EvDone(newCal);
}

void frmCalib::closeEvent(QCloseEvent* event)
{
    // The title bar's close presses Exit; while a reply is awaited Exit is off and the window stays.
    event->ignore();
    if (butDone->isEnabled())
        butDone_Click();
}

bool frmCalib::isActivationFrom(const QWindow* previousFocus, const QWindow* self)
{
    // A previous focus that is missing or is this window itself is not an activation from
    // elsewhere.
    if (!previousFocus || previousFocus == self)
        return false;
    // Modal windows, such as message boxes, do not count as a switch from another window.
    if (previousFocus->modality() != Qt::NonModal)
        return false;
    // A dialog or box of this window's own is transient for it.
    for (const QWindow* w = previousFocus; w; w = w->transientParent())
        if (w == self && w != previousFocus)
            return false;
    // Only top-level windows and dialogs count.
    const Qt::WindowType type = previousFocus->type();
    return type == Qt::Window || type == Qt::Dialog;
}

void frmCalib::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        // Coming up is the first activation, whatever the platform reports.
        m_shownOnce = true;
        // The last focus is cleared so the activation that comes with showing is not counted a
        // second time.
        m_lastOtherFocus.clear();
        Form_Activate();
    }
}

void frmCalib::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only gaining activation after the first show is handled. The remembered focus is cleared so
    // that one switch counts once.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !m_shownOnce)
        return;
    const QWindow* previous = m_lastOtherFocus.data();
    m_lastOtherFocus.clear();
    if (isActivationFrom(previous, windowHandle()))
        Form_Activate();
}

// ---- Calibration profile ----

void frmCalib::mnuProfile_Click(int index)
{
    // Menu entry 0 loads a profile and entry 1 saves one.
    if (index == 0)
        loadProfile();
    else
        saveProfile();
}

QString frmCalib::chooseProfile(bool forOpen)
{
    // A profileDialog hook, when set, replaces the file dialog. Both start from the path used
    // last.
    if (profileDialog)
        return profileDialog(m_profilePath, forOpen);
    return showFileDialog(this, m_profilePath, forOpen,
                          fileFilterFromPattern(QStringLiteral("Calibration Profiles (*.cal)|*.cal|"), QStringLiteral("CAL")));
}

void frmCalib::loadProfile()
{
    const QString path = chooseProfile(true);
    // An empty path means the choice was cancelled.
    if (path.isEmpty())
        return;
    // The path is remembered even when reading it fails.
    m_profilePath = path;
    CalibrationProfile profile;
    QString why;
    if (!readCalibrationProfile(path, profile, &why)) {
        myMsgBox(QStringLiteral("The calibration profile ") + path + QStringLiteral(" could not be read.") + kCrLf + why
                     + kCrLf + QStringLiteral("The point values were not changed."),
                 MsgBoxFlags::Exclamation, m_ctx.boxTitle);
        return;
    }
    // Every table slot is copied from the profile, whatever number of values was read.
    for (int k = 0; k < cfg::kRtdPoints; ++k)
        m_pointValues[k] = profile.values[k];
    // A table needs nrCalPts + 1 values; for example, nrCalPts 5 wants 6. A shorter profile brings
    // a warning, but its values are still used.
    const int wanted = nrCalPts + 1;
    if (profile.valuesRead < wanted) {
        myMsgBox(QStringLiteral("The calibration profile ") + path + QStringLiteral(" holds %1 of the %2 point values.")
                         .arg(profile.valuesRead)
                         .arg(wanted)
                     + kCrLf + QStringLiteral("The points it does not reach have no value."),
                 MsgBoxFlags::Exclamation, m_ctx.boxTitle);
    }
    // The entry is refreshed only when calPt is a real point within the table.
    if (calPt >= 0 && calPt <= nrCalPts && calPt < cfg::kRtdPoints) {
        // An unset current value is refused by the entry with its own message, and stays
        // unset: only a value the entry took comes back through its change.
        vcPoint->setRealValue(m_pointValues[calPt]);
    }
}

void frmCalib::saveProfile()
{
    const QString path = chooseProfile(false);
    if (path.isEmpty())
        return;
    m_profilePath = path;
    // Only the first nrCalPts + 1 values are saved, kept within 0..kRtdPoints; for example,
    // nrCalPts 5 saves 6 values.
    const int count = qBound(0, nrCalPts + 1, cfg::kRtdPoints);
    QString why;
    if (!writeCalibrationProfile(path, std::span<const float>(m_pointValues.data(), count), &why)) {
        myMsgBox(QStringLiteral("There was an error while saving file ") + path + kCrLf + why + kCrLf
                     + QStringLiteral("Please try again."),
                 MsgBoxFlags::Exclamation, m_ctx.boxTitle);
    }
}
