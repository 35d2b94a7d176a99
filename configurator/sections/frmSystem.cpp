#include "configurator/sections/frmSystem.h"

#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/NameLists.h"
#include "common/rules/ConfigChanges.h"
#include "configurator/editors/EditorLayout.h"
#include "configurator/sections/SectionWindowHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimeEdit>

namespace {

// Design, in twips.
constexpr int kWindowWidth = 8790;
constexpr int kWindowHeight = 7620;
constexpr int kMargin = 120;
const QRect kChannelsRect(kMargin, kMargin, 4200, 1500);
const QRect kOptionsRect(4400, kMargin, 4270, 2250);
const QRect kSetbackRect(kMargin, 1720, 4200, 2650);
const QRect kAltimRect(4400, 2470, 4270, 1900);
const QRect kLtcRect(kMargin, 4470, 4200, 1500);
const QSize kPickerSize(900, 330);
const QSize kButtonSize(1000, 520);
constexpr int kButtonGap = 200;
constexpr int kBottomGap = 600;
// Every month/day pair exists in it, 02/29 included.
constexpr int kPickerYear = 2000;

bool isSet(qint16 flag) { return flag != 0; }

struct EntrySpec
{
    int mult;
    float minimum;
    float maximum;
    const char* format;
    QString unit;
};

ctrVar* systemEntry(QWidget* parent, const QString& name, const QPoint& at, const EntrySpec& spec, const QString& message)
{
    ctrVar* vc = entryAt(parent, name, at);
    vc->setMult(spec.mult);
    vc->setMax(spec.maximum);
    vc->setMin(spec.minimum);
    vc->setFormatTxt(QLatin1String(spec.format));
    vc->setUnit(spec.unit);
    vc->setCtrMsg(message);
    vc->setMaxLength(7);
    return vc;
}

QDateEdit* datePicker(QWidget* parent, const QString& name, const QPoint& at)
{
    auto* dtp = new QDateEdit(parent);
    dtp->setObjectName(name);
    dtp->setDisplayFormat(QStringLiteral("MM/dd"));
    dtp->setDateRange(QDate(kPickerYear, 1, 1), QDate(kPickerYear, 12, 31));
    placeTwips(dtp, at, kPickerSize);
    return dtp;
}

QTimeEdit* timePicker(QWidget* parent, const QString& name, const QPoint& at)
{
    auto* dtp = new QTimeEdit(parent);
    dtp->setObjectName(name);
    dtp->setDisplayFormat(QStringLiteral("HH:mm"));
    placeTwips(dtp, at, kPickerSize);
    return dtp;
}

// What the pickers show is always a valid pair: the caller has mended what they cannot show.
void showDate(QDateEdit* dtp, int month, int day)
{
    dtp->setDate(QDate(kPickerYear, month, day));
}

void showTime(QTimeEdit* dtp, int hour, int minute)
{
    dtp->setTime(QTime(hour, minute));
}

QCheckBox* optionRow(QWidget* parent, const QString& name, const QString& caption, int row)
{
    labelAt(parent, name + QStringLiteral("_label"), caption, QRect(150, 300 + row * 300, 1700, 240));
    auto* box = new QCheckBox(QStringLiteral("Enable"), parent);
    box->setObjectName(name);
    placeTwips(box, QRect(1900, 270 + row * 300, 1000, 300));
    return box;
}

QRadioButton* optionButton(QWidget* parent, QButtonGroup* group, const QString& name, const QString& caption, int id,
                           const QRect& rect)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    placeTwips(b, rect);
    group->addButton(b, id);
    return b;
}

} // namespace

frmSystem::frmSystem(SectionWindowHost& host, QWidget* parent)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmSystem"));
    setWindowTitle(QStringLiteral("System Parameters"));
    setFont(editorFont());
    setModal(false);
    buildControls();

    m_loading = true;
    editButtons = {butOk, butCancel, butApply, butRestore};
    setViewButtons(editButtons, kExitIcon);
    const QStringList unshowable = updateControls();
    m_loading = false;
    if (!unshowable.isEmpty())
        myMsgBox(unshowableDatesMessage(unshowable), MsgBoxFlags::Exclamation, m_host.sectionBoxTitle());
}

frmSystem::~frmSystem()
{
    editButtons = {};
}

void frmSystem::buildControls()
{
    const QString degrees = degreesUnit();
    frChannels = frameAt(this, QStringLiteral("frChannels"), QStringLiteral("CHANNEL OPTIONS"), kChannelsRect);
    for (int i = 0; i < cfg::kRtdInputCount; ++i) {
        auto* row = new QWidget(frChannels);
        row->setObjectName(QStringLiteral("frChannel_%1").arg(i));
        placeTwips(row, QRect(60, 250 + i * 410, 4080, 410));
        frChannel[size_t(i)] = row;
        labelAt(row, QStringLiteral("lblChannel_%1").arg(i), QStringLiteral("# %1").arg(i + 1), QRect(60, 80, 400, 240));
        lblTitle[size_t(i)] = labelAt(row, QStringLiteral("lblTitle_%1").arg(i), QString(), QRect(450, 80, 1800, 240));
        vcOffSet[size_t(i)] = systemEntry(row, QStringLiteral("vcOffSet_%1").arg(i), QPoint(2280, 0),
                                          {10, -25.0f, 25.0f, "0.0", degrees}, QStringLiteral("RTD %1 Offset").arg(i + 1));
    }

    frOptions = frameAt(this, QStringLiteral("frOptions"), QStringLiteral("SYSTEM OPTIONS"), kOptionsRect);
    cbOperator = optionRow(frOptions, QStringLiteral("cbOperator"), QStringLiteral("Operator Setup"), 0);
    cbDst = optionRow(frOptions, QStringLiteral("cbDst"), QStringLiteral("Daylight Saving"), 1);
    cbDspFlash = optionRow(frOptions, QStringLiteral("cbDspFlash"), QStringLiteral("Display Flash"), 2);
    cbDspCons = optionRow(frOptions, QStringLiteral("cbDspCons"), QStringLiteral("Display Conserver"), 3);
    labelAt(frOptions, QStringLiteral("lblMode"), QStringLiteral("Peak/Valley Event"), QRect(150, 1470, 1700, 240));
    m_mode = new QButtonGroup(this);
    optMode[0] = optionButton(frOptions, m_mode, QStringLiteral("optMode_0"), QStringLiteral("Continuous"), 0,
                              QRect(1900, 1440, 1150, 300));
    optMode[1] = optionButton(frOptions, m_mode, QStringLiteral("optMode_1"), QStringLiteral("Hourly"), 1,
                              QRect(3100, 1440, 1000, 300));
    labelAt(frOptions, QStringLiteral("lblScale"), QStringLiteral("Scale Range"), QRect(150, 1770, 1700, 240));
    m_scale = new QButtonGroup(this);
    // These two captions carry the degree sign itself.
    optScale[0] = optionButton(frOptions, m_scale, QStringLiteral("optScale_0"), QStringLiteral("200 \u00B0C"), 0,
                               QRect(1900, 1740, 1150, 300));
    optScale[1] = optionButton(frOptions, m_scale, QStringLiteral("optScale_1"), QStringLiteral("250 \u00B0C"), 1,
                               QRect(3100, 1740, 1000, 300));

    buildSetback();
    buildSchedules();

    frLtc = frameAt(this, QStringLiteral("frLtc"), QStringLiteral("LTC PARAMETERS"), kLtcRect);
    labelAt(frLtc, QStringLiteral("lblStep"), QStringLiteral("Step Size"), QRect(150, 330, 1300, 240));
    vcStep = systemEntry(frLtc, QStringLiteral("vcStep"), QPoint(1500, 270), {100, -20.0f, -0.4f, "0.00", degrees},
                         QStringLiteral("Step Size"));
    labelAt(frLtc, QStringLiteral("lblDelay"), QStringLiteral("Delay time"), QRect(150, 780, 1300, 240));
    vcDelay = systemEntry(frLtc, QStringLiteral("vcDelay"), QPoint(1500, 720), {1, 0.0f, 99999.0f, "0", QStringLiteral("Sec")},
                          QStringLiteral("Delay time"));
    cbAuto = new QCheckBox(QStringLiteral("Auto Delay"), frLtc);
    cbAuto->setObjectName(QStringLiteral("cbAuto"));
    placeTwips(cbAuto, QRect(1500, 1150, 1500, 300));

    const QPoint bar(kWindowWidth - kMargin - 4 * kButtonSize.width() - 3 * 60, 0);
    butOk = editBarButton(this, QStringLiteral("butOk"), QStringLiteral("OK"), 0, bar, kButtonSize);
    butCancel = editBarButton(this, QStringLiteral("butCancel"), QStringLiteral("Cancel"), 1, bar, kButtonSize);
    butApply = editBarButton(this, QStringLiteral("butApply"), QStringLiteral("Apply"), 2, bar, kButtonSize);
    butRestore = editBarButton(this, QStringLiteral("butRestore"), QStringLiteral("Restore"), 3, bar, kButtonSize);
    connect(butOk, &QAbstractButton::clicked, this, &frmSystem::butOk_Click);
    connect(butCancel, &QAbstractButton::clicked, this, &frmSystem::butCancel_Click);
    connect(butApply, &QAbstractButton::clicked, this, &frmSystem::butApply_Click);
    connect(butRestore, &QAbstractButton::clicked, this, [this] { updateControls(); });

    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, [this] { markChanged(); });
    for (QRadioButton* option : findChildren<QRadioButton*>())
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                markChanged();
        });
    for (ctrVar* vc : findChildren<ctrVar*>())
        connect(vc, &ctrVar::Change, this, [this] { markChanged(); });
    for (QDateEdit* dtp : findChildren<QDateEdit*>())
        connect(dtp, &QDateEdit::dateChanged, this, [this] { markChanged(); });
    for (QTimeEdit* dtp : findChildren<QTimeEdit*>())
        connect(dtp, &QTimeEdit::timeChanged, this, [this] { markChanged(); });
    connect(cbAltim, &QCheckBox::toggled, this, &frmSystem::enableSchedulePickers);
    connect(tabAltim, &QTabBar::currentChanged, this, &frmSystem::tabAltim_Click);
}

void frmSystem::buildSetback()
{
    frSetback = frameAt(this, QStringLiteral("frSetback"), QStringLiteral("SEASONAL SETBACK"), kSetbackRect);
    labelAt(frSetback, QStringLiteral("lblSetbackTemperature"), QStringLiteral("Temperature"), QRect(150, 330, 1300, 240));
    vcSetback[0] = systemEntry(frSetback, QStringLiteral("vcSetback_0"), QPoint(1500, 270), {10, -50.0f, 50.0f, "0.0", degreesUnit()},
                               QStringLiteral("Seasonal setback temperature"));
    lblSetbackCurrent = labelAt(frSetback, QStringLiteral("lblSetbackCurrent"), QStringLiteral("Current"), QRect(150, 780, 1300, 240));
    vcSetback[1] = systemEntry(frSetback, QStringLiteral("vcSetback_1"), QPoint(1500, 720), {1, -500.0f, 500.0f, "0", QStringLiteral("A")},
                               QStringLiteral("Seasonal setback current"));
    lblSetbackCurrent->hide();
    vcSetback[1]->hide();
    labelAt(frSetback, QStringLiteral("lblSetbackStart"), QStringLiteral("Start"), QRect(1500, 1250, 900, 240));
    labelAt(frSetback, QStringLiteral("lblSetbackStop"), QStringLiteral("Stop"), QRect(2600, 1250, 900, 240));
    labelAt(frSetback, QStringLiteral("lblSetbackDate"), QStringLiteral("Date (MM/DD)"), QRect(150, 1570, 1300, 240));
    labelAt(frSetback, QStringLiteral("lblSetbackTime"), QStringLiteral("Time (HH:MM)"), QRect(150, 1950, 1300, 240));
    for (int i = 0; i < 2; ++i) {
        dtpSetbackDate[size_t(i)] = datePicker(frSetback, QStringLiteral("dtpSetbackDate_%1").arg(i), QPoint(1500 + i * 1100, 1520));
        dtpSetbackTime[size_t(i)] = timePicker(frSetback, QStringLiteral("dtpSetbackTime_%1").arg(i), QPoint(1500 + i * 1100, 1900));
    }
}

void frmSystem::buildSchedules()
{
    frAltim = frameAt(this, QStringLiteral("frAltim"), QStringLiteral("ALARM ON TIME"), kAltimRect);
    tabAltim = new QTabBar(frAltim);
    tabAltim->setObjectName(QStringLiteral("tabAltim"));
    for (const QString& name : scheduleNames())
        tabAltim->addTab(name);
    placeTwips(tabAltim, QRect(150, 250, 3950, 360));
    cbAltim = new QCheckBox(QStringLiteral("Enable"), frAltim);
    cbAltim->setObjectName(QStringLiteral("cbAltim"));
    placeTwips(cbAltim, QRect(150, 700, 1200, 300));
    labelAt(frAltim, QStringLiteral("lblAltimStart"), QStringLiteral("Start"), QRect(1700, 720, 900, 240));
    labelAt(frAltim, QStringLiteral("lblAltimStop"), QStringLiteral("Stop"), QRect(2800, 720, 900, 240));
    labelAt(frAltim, QStringLiteral("lblAltimDate"), QStringLiteral("Date (MM/DD)"), QRect(150, 1100, 1500, 240));
    labelAt(frAltim, QStringLiteral("lblAltimTime"), QStringLiteral("Time (HH:MM)"), QRect(150, 1480, 1500, 240));
    for (int i = 0; i < 2; ++i) {
        dtpAltimDate[size_t(i)] = datePicker(frAltim, QStringLiteral("dtpAltimDate_%1").arg(i), QPoint(1700 + i * 1100, 1050));
        dtpAltimTime[size_t(i)] = timePicker(frAltim, QStringLiteral("dtpAltimTime_%1").arg(i), QPoint(1700 + i * 1100, 1430));
    }
}

void frmSystem::markChanged()
{
    setEditButtons(editButtons, updating, kCancelIcon);
}

void frmSystem::enableSchedulePickers()
{
    const bool on = boxTicked(cbAltim);
    for (int i = 0; i < 2; ++i) {
        dtpAltimDate[size_t(i)]->setEnabled(on);
        dtpAltimTime[size_t(i)]->setEnabled(on);
    }
}

void frmSystem::layoutFrames(bool ltcShown)
{
    frLtc->setVisible(ltcShown);
    const int buttonsTop = ltcShown ? kWindowHeight - kBottomGap - kButtonSize.height()
                                    : kSetbackRect.bottom() + 1 + kButtonGap;
    for (QAbstractButton* b : {butOk, butCancel, butApply, butRestore})
        b->move(b->x(), twipsPx(buttonsTop));
    setFixedSize(twipsPx(kWindowWidth), twipsPx(buttonsTop + kButtonSize.height() + kBottomGap));
}

// ---- Filling ----

QStringList frmSystem::updateControls()
{
    updating = true;
    CfgRecord shown = m_host.sectionRecord();
    const QStringList unshowable = mendUnshowableDates(shown);

    layoutFrames(isSet(shown.modelNVB) && isSet(shown.ltcFunction));
    const QStringList functions = inputFunctionNames();
    for (int i = 0; i < cfg::kRtdInputCount; ++i) {
        lblTitle[size_t(i)]->setText(listName(functions, shown.inputFunction[size_t(i)]));
        vcOffSet[size_t(i)]->setValue(shown.rtdInputs[size_t(i)].offset);
        frChannel[size_t(i)]->setVisible(shown.rtdCount >= i + 1);
    }
    const bool kp = isSet(shown.modelKP);
    lblSetbackCurrent->setVisible(kp);
    vcSetback[1]->setVisible(kp);

    vcSetback[0]->setValue(shown.setbackTemperature);
    vcSetback[1]->setValue(shown.setbackCurrent);
    showDate(dtpSetbackDate[0], shown.setbackStartMonth, shown.setbackStartDay);
    showTime(dtpSetbackTime[0], shown.setbackStartHour, shown.setbackStartMinute);
    showDate(dtpSetbackDate[1], shown.setbackStopMonth, shown.setbackStopDay);
    showTime(dtpSetbackTime[1], shown.setbackStopHour, shown.setbackStopMinute);

    m_schedules = shown.schedules;
    // The copies were just loaded: the tab switch must not store the controls over them.
    m_shown = -1;
    {
        const QSignalBlocker quiet(tabAltim);
        tabAltim->setCurrentIndex(0);
    }
    showSchedule(0);

    cbOperator->setChecked(isSet(shown.operatorSetup));
    cbDst->setChecked(isSet(shown.daylightSaving));
    cbDspFlash->setChecked(isSet(shown.displayFlash));
    cbDspCons->setChecked(isSet(shown.displayConserver));
    optMode[isSet(shown.pvHourly) ? 1 : 0]->setChecked(true);
    optScale[isSet(shown.scale250) ? 1 : 0]->setChecked(true);
    vcStep->setValue(shown.stepSize);
    vcDelay->setValue(shown.delayTime);
    cbAuto->setChecked(isSet(shown.autoDelay));
    updating = false;

    if (!m_loading)
        butCancel->setFocus();
    setViewButtons(editButtons, kExitIcon);
    // What the pickers show instead is written by Apply: the window says so by its state.
    if (!unshowable.isEmpty())
        setEditButtons(editButtons, false, kCancelIcon);
    return unshowable;
}

void frmSystem::updateLocAltim()
{
    if (m_shown < 0 || m_shown >= cfg::kScheduleCount)
        return;
    AlarmTimeCfg& s = m_schedules[size_t(m_shown)];
    s.enabled = cfgFlag(boxTicked(cbAltim));
    const QDate start = dtpAltimDate[0]->date();
    const QDate stop = dtpAltimDate[1]->date();
    const QTime startTime = dtpAltimTime[0]->time();
    const QTime stopTime = dtpAltimTime[1]->time();
    s.startMonth = qint16(start.month());
    s.startDay = qint16(start.day());
    s.startHour = qint16(startTime.hour());
    s.startMinute = qint16(startTime.minute());
    s.stopMonth = qint16(stop.month());
    s.stopDay = qint16(stop.day());
    s.stopHour = qint16(stopTime.hour());
    s.stopMinute = qint16(stopTime.minute());
}

void frmSystem::showSchedule(int index)
{
    if (index < 0 || index >= cfg::kScheduleCount)
        return;
    m_shown = index;
    const AlarmTimeCfg& s = m_schedules[size_t(index)];
    const bool wasUpdating = updating;
    updating = true;
    showDate(dtpAltimDate[0], s.startMonth, s.startDay);
    showTime(dtpAltimTime[0], s.startHour, s.startMinute);
    showDate(dtpAltimDate[1], s.stopMonth, s.stopDay);
    showTime(dtpAltimTime[1], s.stopHour, s.stopMinute);
    cbAltim->setChecked(isSet(s.enabled));
    enableSchedulePickers();
    updating = wasUpdating;
}

void frmSystem::tabAltim_Click()
{
    const int index = tabAltim->currentIndex();
    if (index != m_shown)
        updateLocAltim();
    showSchedule(index);
}

// ---- Buttons ----

void frmSystem::butApply_Click()
{
    CfgRecord& r = m_host.sectionRecord();
    r.displayConserver = cfgFlag(boxTicked(cbDspCons));
    r.daylightSaving = cfgFlag(boxTicked(cbDst));
    r.displayFlash = cfgFlag(boxTicked(cbDspFlash));
    r.operatorSetup = cfgFlag(boxTicked(cbOperator));
    r.pvHourly = cfgFlag(optMode[1]->isChecked());
    r.scale250 = cfgFlag(optScale[1]->isChecked());

    for (int i = 0; i < cfg::kRtdInputCount; ++i)
        r.rtdInputs[size_t(i)].offset = vcOffSet[size_t(i)]->Value();
    r.stepSize = vcStep->Value();
    r.delayTime = vcDelay->Value();
    r.autoDelay = cfgFlag(boxTicked(cbAuto));
    r.setbackTemperature = vcSetback[0]->Value();
    r.setbackCurrent = vcSetback[1]->Value();
    const QDate start = dtpSetbackDate[0]->date();
    const QDate stop = dtpSetbackDate[1]->date();
    r.setbackStartMonth = qint16(start.month());
    r.setbackStartDay = qint16(start.day());
    r.setbackStartHour = qint16(dtpSetbackTime[0]->time().hour());
    r.setbackStartMinute = qint16(dtpSetbackTime[0]->time().minute());
    r.setbackStopMonth = qint16(stop.month());
    r.setbackStopDay = qint16(stop.day());
    r.setbackStopHour = qint16(dtpSetbackTime[1]->time().hour());
    r.setbackStopMinute = qint16(dtpSetbackTime[1]->time().minute());

    updateLocAltim();
    const QString changes = applySchedules(r, m_schedules, m_host.sectionEdition().alarmCount);

    updateChannelNames(m_host.sectionSourceNames(), r);
    showConfigChanges(changes, m_host.sectionBoxTitle());
    r.date = cfgDateText(m_host.sectionNow());
    m_host.sectionApplied(true);
    butCancel->setFocus();
    setViewButtons(editButtons, kExitIcon);
}

void frmSystem::butOk_Click()
{
    if (butApply->isEnabled())
        butApply_Click();
    if (!butApply->isEnabled())
        close();
}

void frmSystem::butCancel_Click()
{
    close();
}

void frmSystem::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit unloaded();
}

void frmSystem::reject()
{
    close();
}
