#include "configurator/sections/frmSystem.h"

#include "common/codec/CfgEncoder.h"
#include "common/codec/CfgFieldRanges.h"
#include "common/controls/entry/KeptMark.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/EditionProfile.h"
#include "common/record/NameLists.h"
#include "common/rules/ConfigChanges.h"
#include "configurator/editors/EditorLayout.h"
#include "configurator/editors/RecordWriteBack.h"
#include "configurator/sections/SectionWindowHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimeEdit>

#include <algorithm>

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

// An entry with the limits and unit of its record field.
ctrVar* systemEntry(QWidget* parent, const QString& name, const QPoint& at, const CfgFieldRange& range, const char* format,
                    const QString& message)
{
    ctrVar* vc = entryAt(parent, name, at);
    vc->setMult(range.mult);
    vc->setMax(range.shownMaximum());
    vc->setMin(range.shownMinimum());
    vc->setFormatTxt(QLatin1String(format));
    vc->setUnit(range.unit);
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

using DatePickers = std::array<QDateEdit*, 2>;
using TimePickers = std::array<QTimeEdit*, 2>;

// A start and a stop under "Start" and "Stop", each a date picker over a time picker; at is
// the start date picker's place.
void pickerGrid(QWidget* frame, const QString& prefix, const QPoint& at, DatePickers& dates, TimePickers& times)
{
    labelAt(frame, QStringLiteral("lbl%1Start").arg(prefix), QStringLiteral("Start"), QRect(at.x(), at.y() - 300, 900, 240));
    labelAt(frame, QStringLiteral("lbl%1Stop").arg(prefix), QStringLiteral("Stop"), QRect(at.x() + 1100, at.y() - 300, 900, 240));
    labelAt(frame, QStringLiteral("lbl%1Date").arg(prefix), QStringLiteral("Date (MM/DD)"), QRect(150, at.y() + 50, 1500, 240));
    labelAt(frame, QStringLiteral("lbl%1Time").arg(prefix), QStringLiteral("Time (HH:MM)"), QRect(150, at.y() + 430, 1500, 240));
    for (int i = 0; i < 2; ++i) {
        dates[size_t(i)] = datePicker(frame, QStringLiteral("dtp%1Date_%2").arg(prefix).arg(i), at + QPoint(i * 1100, 0));
        times[size_t(i)] = timePicker(frame, QStringLiteral("dtp%1Time_%2").arg(prefix).arg(i), at + QPoint(i * 1100, 380));
    }
}

// A start or stop as the pickers show it: "13/01 00:00".
QString pointText(int month, int day, int hour, int minute)
{
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(month) + QLatin1Char('/') + two(day) + QLatin1Char(' ') + two(hour) + QLatin1Char(':') + two(minute);
}

// The start (0) or stop (1) of a period, as its fields.
struct PeriodPoint
{
    qint16 AlarmTimeCfg::*month;
    qint16 AlarmTimeCfg::*day;
    qint16 AlarmTimeCfg::*hour;
    qint16 AlarmTimeCfg::*minute;
};
const PeriodPoint kPoints[2] = {
    {&AlarmTimeCfg::startMonth, &AlarmTimeCfg::startDay, &AlarmTimeCfg::startHour, &AlarmTimeCfg::startMinute},
    {&AlarmTimeCfg::stopMonth, &AlarmTimeCfg::stopDay, &AlarmTimeCfg::stopHour, &AlarmTimeCfg::stopMinute}};

// The period with the start and stop the pickers show (the enabled flag is not theirs). A point
// the pickers showed as 01/01 00:00 in place of one they cannot show stays as it came until the
// user makes a choice on its date or its time picker.
AlarmTimeCfg readPickers(const DatePickers& dates, const TimePickers& times, const AlarmTimeCfg& asCame)
{
    AlarmTimeCfg t = asCame;
    for (int i = 0; i < 2; ++i) {
        if (keptUnchosen(dates[size_t(i)]) && keptUnchosen(times[size_t(i)]))
            continue;
        const PeriodPoint& p = kPoints[i];
        t.*p.month = qint16(dates[size_t(i)]->date().month());
        t.*p.day = qint16(dates[size_t(i)]->date().day());
        t.*p.hour = qint16(times[size_t(i)]->time().hour());
        t.*p.minute = qint16(times[size_t(i)]->time().minute());
    }
    return t;
}

// A point the pickers cannot show is shown as 01/01 00:00, both its pickers marked with the
// point as it came.
void showPickers(const DatePickers& dates, const TimePickers& times, const AlarmTimeCfg& t)
{
    for (int i = 0; i < 2; ++i) {
        const PeriodPoint& p = kPoints[i];
        QDateEdit* date = dates[size_t(i)];
        QTimeEdit* time = times[size_t(i)];
        clearKeptMark(date);
        clearKeptMark(time);
        const bool showable = pickerCanShow(t.*p.month, t.*p.day, t.*p.hour, t.*p.minute);
        date->setDate(showable ? QDate(kPickerYear, t.*p.month, t.*p.day) : QDate(kPickerYear, 1, 1));
        time->setTime(showable ? QTime(t.*p.hour, t.*p.minute) : QTime(0, 0));
        if (showable)
            continue;
        const QString kept = pointText(t.*p.month, t.*p.day, t.*p.hour, t.*p.minute);
        markKept(date, kept);
        markKept(time, kept);
    }
}

// The window's fields that may hold a number kept in their place (CfgKeptNumber), by key: the
// month, day or minute of day of a period's start (0) or stop (1): the setback's, a schedule's
// (its index); and the start (0) or length (1) of the Daily window of an edition without the four
// schedules.
constexpr int kSetbackPeriod = -1;
constexpr int kDailyPeriod = 10;
enum PointPart
{
    PartMonth,
    PartDay,
    PartTime,
    PartEnabled   // a schedule's enabled flag
};

int keptFieldKey(int period, int point, int part)
{
    return (period + 1) * 100 + point * 10 + part;
}

CfgFieldChange keptField(int key)
{
    const int period = key / 100 - 1;
    const int point = key / 10 % 10;
    const int part = key % 10;
    return [period, point, part](CfgRecord& r) {
        if (period == kDailyPeriod) {
            DailyWindow daily = dailyWindow(r);
            cfgOtherValue(point == 0 ? daily.startHour : daily.lengthHours);
            setDailyWindow(r, daily);
            return;
        }
        AlarmTimeCfg t = period == kSetbackPeriod ? setbackPeriod(r) : r.schedules[size_t(period)];
        const PeriodPoint& p = kPoints[point];
        if (part == PartEnabled)
            cfgOtherValue(t.enabled);
        else
            cfgOtherValue(part == PartMonth ? t.*p.month : part == PartDay ? t.*p.day : t.*p.hour);
        if (period == kSetbackPeriod)
            setSetbackPeriod(r, t);
        else
            r.schedules[size_t(period)] = t;
    };
}

// A minute of day or a length as it came: "24:00" for 1440.
QString minutesText(qint64 minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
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
    : SectionWindow(host, parent, QStringLiteral("frmSystem"), QStringLiteral("System Parameters"))
{
    buildControls();
    m_loading = true;
    const QStringList unshowable = updateControls();
    m_loading = false;
    QStringList notes;
    if (!unshowable.isEmpty())
        notes << unshowableDatesMessage(unshowable);
    if (!fourSchedules()) {
        const DailyWindow daily = dailyWindow(m_host.sectionRecord());
        if (isWholeDayLength(daily.lengthHours, daily.lengthMinutes))
            notes << wholeDayLengthNote();
    }
    if (!notes.isEmpty())
        myMsgBox(notes.join(QStringLiteral("\r\n\r\n")), MsgBoxFlags::Exclamation, m_host.sectionBoxTitle());
}

void frmSystem::buildControls()
{
    frChannels = frameAt(this, QStringLiteral("frChannels"), QStringLiteral("CHANNEL OPTIONS"), kChannelsRect);
    for (int i = 0; i < cfg::kRtdInputCount; ++i) {
        auto* row = new QWidget(frChannels);
        row->setObjectName(QStringLiteral("frChannel_%1").arg(i));
        placeTwips(row, QRect(60, 250 + i * 410, 4080, 410));
        frChannel[size_t(i)] = row;
        labelAt(row, QStringLiteral("lblChannel_%1").arg(i), QStringLiteral("# %1").arg(i + 1), QRect(60, 80, 400, 240));
        lblTitle[size_t(i)] = labelAt(row, QStringLiteral("lblTitle_%1").arg(i), QString(), QRect(450, 80, 1800, 240));
        vcOffSet[size_t(i)] = systemEntry(row, QStringLiteral("vcOffSet_%1").arg(i), QPoint(2280, 0),
                                          rtdOffsetRange(), "0.0", QStringLiteral("RTD %1 Offset").arg(i + 1));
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
    // Where the first option's caption needs more room than the design gives, the second
    // option of each pair moves right.
    const int secondLeft = std::max({optMode[1]->x(), optMode[0]->geometry().right() + 1, optScale[0]->geometry().right() + 1});
    for (QRadioButton* second : {optMode[1], optScale[1]})
        second->move(secondLeft, second->y());

    buildSetback();
    if (fourSchedules())
        buildSchedules();
    else
        buildDailyCalendar();

    frLtc = frameAt(this, QStringLiteral("frLtc"), QStringLiteral("LTC PARAMETERS"), kLtcRect);
    labelAt(frLtc, QStringLiteral("lblStep"), QStringLiteral("Step Size"), QRect(150, 330, 1300, 240));
    vcStep = systemEntry(frLtc, QStringLiteral("vcStep"), QPoint(1500, 270), stepSizeRange(), "0.00",
                         QStringLiteral("Step Size"));
    labelAt(frLtc, QStringLiteral("lblDelay"), QStringLiteral("Delay time"), QRect(150, 780, 1300, 240));
    vcDelay = systemEntry(frLtc, QStringLiteral("vcDelay"), QPoint(1500, 720), delaySecondsRange(), "0",
                          QStringLiteral("Delay time"));
    cbAuto = new QCheckBox(QStringLiteral("Auto Delay"), frLtc);
    cbAuto->setObjectName(QStringLiteral("cbAuto"));
    placeTwips(cbAuto, QRect(1500, 1150, 1500, 300));

    buildButtonBar(kWindowWidth);

    // A click on a box or a text typed into a picker is a change even where it leaves what the
    // control shows (a partly ticked box ticked, a date typed over itself): it replaces a value
    // the control kept (KeptMark.h).
    for (QCheckBox* box : findChildren<QCheckBox*>()) {
        connect(box, &QCheckBox::toggled, this, [this] { markChanged(); });
        connect(box, &QCheckBox::clicked, this, [this] { markChanged(); });
    }
    for (QAbstractSpinBox* picker : findChildren<QAbstractSpinBox*>()) {
        if (auto* text = picker->findChild<QLineEdit*>())
            connect(text, &QLineEdit::textEdited, this, [this] { markChanged(); });
    }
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
    // An option clicked over a value kept as it came is a change though it stays chosen.
    for (QRadioButton* option : findChildren<QRadioButton*>())
        whenKeptChosen(option, this, [this] { markChanged(); });
    if (fourSchedules()) {
        connect(cbAltim, &QCheckBox::toggled, this, &frmSystem::enableSchedulePickers);
        connect(tabAltim, &QTabBar::currentChanged, this, &frmSystem::tabAltim_Click);
    }
}

bool frmSystem::fourSchedules() const
{
    return m_host.sectionEdition().record.fourSchedules;
}

void frmSystem::buildDailyCalendar()
{
    frAltim = frameAt(this, QStringLiteral("frAltim"), QStringLiteral("ALARM TIME"), kAltimRect);
    labelAt(frAltim, QStringLiteral("lblDaily"), QStringLiteral("Daily"), QRect(150, 230, 1500, 240));
    labelAt(frAltim, QStringLiteral("lblDailyStart"), QStringLiteral("Start"), QRect(1700, 230, 900, 240));
    labelAt(frAltim, QStringLiteral("lblDailyLength"), QStringLiteral("Length"), QRect(2800, 230, 900, 240));
    labelAt(frAltim, QStringLiteral("lblDailyTime"), QStringLiteral("Time (HH:MM)"), QRect(150, 500, 1500, 240));
    for (int i = 0; i < 2; ++i)
        dtpAltimDaily[size_t(i)] = timePicker(frAltim, QStringLiteral("dtpAltimDaily_%1").arg(i), QPoint(1700 + i * 1100, 450));
    labelAt(frAltim, QStringLiteral("lblCalendar"), QStringLiteral("Calendar"), QRect(150, 800, 1500, 240));
    pickerGrid(frAltim, QStringLiteral("Altim"), QPoint(1700, 1100), dtpAltimDate, dtpAltimTime);
}

QStringList frmSystem::showDailyWindow(const CfgRecord& record)
{
    QStringList unshowable;
    const DailyWindow daily = dailyWindow(record);
    // A time the picker cannot show (a whole day's length, 24:00) is shown as 00:00 and marked.
    const auto show = [&unshowable](QTimeEdit* dtp, int hour, int minute, const QString& name) {
        clearKeptMark(dtp);
        const bool valid = hour >= 0 && hour < 24 && minute >= 0 && minute < 60;
        dtp->setTime(valid ? QTime(hour, minute) : QTime(0, 0));
        if (valid)
            return;
        unshowable << name;
        markKept(dtp, QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0')));
    };
    show(dtpAltimDaily[0], daily.startHour, daily.startMinute, QStringLiteral("Daily start"));
    // A whole day is a length, not a time that does not exist: it is shown as 00:00, kept until
    // the user makes a choice on the picker.
    if (isWholeDayLength(daily.lengthHours, daily.lengthMinutes)) {
        clearKeptMark(dtpAltimDaily[1]);
        dtpAltimDaily[1]->setTime(QTime(0, 0));
        markKept(dtpAltimDaily[1], QStringLiteral("24:00"));
    } else
        show(dtpAltimDaily[1], daily.lengthHours, daily.lengthMinutes, QStringLiteral("Daily length"));
    // A start or length that came as a number no day has shows 00:00 in its place, marked.
    for (int i = 0; i < 2; ++i) {
        const int key = keptFieldKey(kDailyPeriod, i, PartTime);
        if (m_chosenKept.count(key) != 0)
            continue;
        if (const std::optional<qint64> kept = cfgKeptNumberOf(record, m_host.sectionEdition().record, keptField(key))) {
            markKept(dtpAltimDaily[size_t(i)], minutesText(*kept));
            m_keptPickers.append({dtpAltimDaily[size_t(i)], key});
        }
    }
    return unshowable;
}

void frmSystem::applyDailyCalendar(CfgRecord& r) const
{
    // A start or length shown in place of one the picker cannot show stays until chosen.
    DailyWindow daily = dailyWindow(r);
    if (!keptUnchosen(dtpAltimDaily[0])) {
        daily.startHour = qint16(dtpAltimDaily[0]->time().hour());
        daily.startMinute = qint16(dtpAltimDaily[0]->time().minute());
    }
    if (!keptUnchosen(dtpAltimDaily[1])) {
        daily.lengthHours = qint16(dtpAltimDaily[1]->time().hour());
        daily.lengthMinutes = qint16(dtpAltimDaily[1]->time().minute());
    }
    setDailyWindow(r, daily);
    AlarmTimeCfg& calendar = r.schedules[TriggerCalendar];
    calendar = readPickers(dtpAltimDate, dtpAltimTime, calendar);
    settleCalendarWindow(calendar);
}

void frmSystem::buildSetback()
{
    frSetback = frameAt(this, QStringLiteral("frSetback"), QStringLiteral("SEASONAL SETBACK"), kSetbackRect);
    labelAt(frSetback, QStringLiteral("lblSetbackTemperature"), QStringLiteral("Temperature"), QRect(150, 330, 1300, 240));
    vcSetback[0] = systemEntry(frSetback, QStringLiteral("vcSetback_0"), QPoint(1500, 270), setbackTemperatureRange(), "0.0",
                               QStringLiteral("Seasonal setback temperature"));
    lblSetbackCurrent = labelAt(frSetback, QStringLiteral("lblSetbackCurrent"), QStringLiteral("Current"), QRect(150, 780, 1300, 240));
    vcSetback[1] = systemEntry(frSetback, QStringLiteral("vcSetback_1"), QPoint(1500, 720), setbackCurrentRange(), "0",
                               QStringLiteral("Seasonal setback current"));
    lblSetbackCurrent->hide();
    vcSetback[1]->hide();
    pickerGrid(frSetback, QStringLiteral("Setback"), QPoint(1500, 1520), dtpSetbackDate, dtpSetbackTime);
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
    pickerGrid(frAltim, QStringLiteral("Altim"), QPoint(1700, 1050), dtpAltimDate, dtpAltimTime);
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
    placeButtonBar(buttonsTop);
    setFixedSize(twipsPx(kWindowWidth), twipsPx(buttonsTop + kButtonSize.height() + kBottomGap));
}

// ---- Filling ----

QStringList frmSystem::updateControls()
{
    updating = true;
    const CfgRecord& shown = m_host.sectionRecord();
    m_keptPickers.clear();
    m_chosenKept.clear();
    // The pickers show what they cannot show as 01/01 00:00, marked as kept.
    CfgRecord mended = shown;
    QStringList unshowable = mendUnshowableDates(mended);
    for (QWidget* control : flagControls())
        clearKeptMark(control);

    layoutFrames(isSet(shown.modelNVB) && isSet(shown.ltcFunction));
    const QStringList functions = inputFunctionNames();
    for (int i = 0; i < cfg::kRtdInputCount; ++i) {
        lblTitle[size_t(i)]->setText(listName(functions, shown.inputFunction[size_t(i)]));
        vcOffSet[size_t(i)]->setStoredValue(shown.rtdInputs[size_t(i)].offset);
        frChannel[size_t(i)]->setVisible(shown.rtdCount >= i + 1);
    }
    const bool kp = isSet(shown.modelKP);
    lblSetbackCurrent->setVisible(kp);
    vcSetback[1]->setVisible(kp);

    vcSetback[0]->setStoredValue(shown.setbackTemperature);
    vcSetback[1]->setStoredValue(shown.setbackCurrent);
    showPickers(dtpSetbackDate, dtpSetbackTime, setbackPeriod(shown));
    markKeptFields(dtpSetbackDate, dtpSetbackTime, kSetbackPeriod);

    m_schedules = shown.schedules;
    m_schedulesKept = shown.asCame.scheduleEnabledKept;
    if (fourSchedules()) {
        // The copies were just loaded: the tab switch must not store the controls over them.
        m_shown = -1;
        {
            const QSignalBlocker quiet(tabAltim);
            tabAltim->setCurrentIndex(0);
        }
        showSchedule(0);
    } else {
        unshowable << showDailyWindow(shown);
        showPickers(dtpAltimDate, dtpAltimTime, shown.schedules[TriggerCalendar]);
        markKeptFields(dtpAltimDate, dtpAltimTime, TriggerCalendar);
    }

    cbOperator->setChecked(isSet(shown.operatorSetup));
    cbDst->setChecked(isSet(shown.daylightSaving));
    cbDspFlash->setChecked(isSet(shown.displayFlash));
    cbDspCons->setChecked(isSet(shown.displayConserver));
    optMode[isSet(shown.pvHourly) ? 1 : 0]->setChecked(true);
    optScale[isSet(shown.scale250) ? 1 : 0]->setChecked(true);
    vcStep->setStoredValue(shown.stepSize);
    vcDelay->setStoredValue(shown.delayTime);
    for (const auto& [entry, field] : numberEntries())
        markUnsendableKept(entry, shown, m_host.sectionEdition().record, field);
    cbAuto->setChecked(isSet(shown.autoDelay));
    markUnsendableKept(codeControls(), shown, m_host.sectionEdition().record);
    // What Apply would write with nothing changed: the fields that differ from it later are
    // the user's. What the pickers show in place of a date they cannot show is not written.
    m_shownAs = m_host.sectionRecord();
    writeControls(m_shownAs);
    updating = false;

    if (!m_loading)
        butCancel->setFocus();
    setViewButtons(editButtons, kExitIcon);
    return unshowable;
}

void frmSystem::updateLocAltim()
{
    if (!fourSchedules() || m_shown < 0 || m_shown >= cfg::kScheduleCount)
        return;
    noteKeptChoices();
    AlarmTimeCfg& s = m_schedules[size_t(m_shown)];
    qint32& kept = m_schedulesKept[size_t(m_shown)];
    const BoxFlag enabled = boxFlag(cbAltim, s.enabled, kept);
    s = readPickers(dtpAltimDate, dtpAltimTime, s);
    s.enabled = enabled.flag;
    kept = enabled.kept;
}

void frmSystem::showSchedule(int index)
{
    if (index < 0 || index >= cfg::kScheduleCount)
        return;
    m_shown = index;
    const AlarmTimeCfg& s = m_schedules[size_t(index)];
    const bool wasUpdating = updating;
    updating = true;
    showPickers(dtpAltimDate, dtpAltimTime, s);
    markKeptFields(dtpAltimDate, dtpAltimTime, index);
    showFlag(cbAltim, s.enabled, m_schedulesKept[size_t(index)]);
    markKeptFlag(cbAltim, keptFieldKey(index, 0, PartEnabled));
    enableSchedulePickers();
    updating = wasUpdating;
}

// A month, day or minute of day kept in its field's place: its picker marked with the point as
// it came ("13/01 24:00"), until the user makes a choice on it.
void frmSystem::markKeptFields(const DatePickers& dates, const TimePickers& times, int period)
{
    m_keptPickers.removeIf([&](const QPair<QWidget*, int>& kept) {
        return kept.first == dates[0] || kept.first == dates[1] || kept.first == times[0] || kept.first == times[1];
    });
    const CfgRecord& r = m_host.sectionRecord();
    const AlarmTimeCfg t = period == kSetbackPeriod ? setbackPeriod(r) : r.schedules[size_t(period)];
    for (int i = 0; i < 2; ++i) {
        const auto kept = [&](int part) -> std::optional<qint64> {
            const int key = keptFieldKey(period, i, part);
            if (m_chosenKept.count(key) != 0)
                return std::nullopt;
            return cfgKeptNumberOf(r, m_host.sectionEdition().record, keptField(key));
        };
        const std::optional<qint64> month = kept(PartMonth);
        const std::optional<qint64> day = kept(PartDay);
        const std::optional<qint64> minute = kept(PartTime);
        if (!month && !day && !minute)
            continue;
        const PeriodPoint& p = kPoints[i];
        const qint64 minutes = minute.value_or(qint64(t.*p.hour) * 60 + t.*p.minute);
        const QString text = QStringLiteral("%1/%2 ")
                                 .arg(month.value_or(t.*p.month), 2, 10, QLatin1Char('0'))
                                 .arg(day.value_or(t.*p.day), 2, 10, QLatin1Char('0'))
            + minutesText(minutes);
        QDateEdit* date = dates[size_t(i)];
        QTimeEdit* time = times[size_t(i)];
        if (month || day || keptUnchosen(date)) {
            markKept(date, text);
            if (month || day) {
                m_keptPickers.append({date, keptFieldKey(period, i, PartMonth)});
                m_keptPickers.append({date, keptFieldKey(period, i, PartDay)});
            }
        }
        if (minute || keptUnchosen(time)) {
            markKept(time, text);
            if (minute)
                m_keptPickers.append({time, keptFieldKey(period, i, PartTime)});
        }
    }
}

// A flag that came in a text the Send cannot carry (a NUL in it): its box, filled, marked with
// that text until the user clicks it; its field's text goes at Apply once the user did.
void frmSystem::markKeptFlag(QCheckBox* box, int key)
{
    m_keptPickers.removeIf([box](const QPair<QWidget*, int>& kept) { return kept.first == box; });
    if (m_chosenKept.count(key) != 0)
        return;
    const CfgFieldChange field = keptField(key);
    if (!cfgUnsendableAsCame(cfgKeptTextOf(m_host.sectionRecord(), m_host.sectionEdition().record, field)))
        return;
    markUnsendableKept({{box, field}}, m_host.sectionRecord(), m_host.sectionEdition().record);
    m_keptPickers.append({box, key});
}

void frmSystem::noteKeptChoices()
{
    for (const auto& [picker, key] : m_keptPickers) {
        if (!keptUnchosen(picker))
            m_chosenKept.insert(key);
    }
}

QList<std::pair<ctrVar*, CfgFieldChange>> frmSystem::numberEntries() const
{
    QList<std::pair<ctrVar*, CfgFieldChange>> entries{
        {vcSetback[0], [](CfgRecord& r) { cfgOtherValue(r.setbackTemperature); }},
        {vcSetback[1], [](CfgRecord& r) { cfgOtherValue(r.setbackCurrent); }},
        {vcStep, [](CfgRecord& r) { cfgOtherValue(r.stepSize); }},
        {vcDelay, [](CfgRecord& r) { cfgOtherValue(r.delayTime); }},
    };
    for (int i = 0; i < cfg::kRtdInputCount; ++i)
        entries.append({vcOffSet[size_t(i)], [i](CfgRecord& r) { cfgOtherValue(r.rtdInputs[size_t(i)].offset); }});
    return entries;
}

QList<QWidget*> frmSystem::flagControls() const
{
    return {cbOperator, cbDst, cbDspFlash, cbDspCons, optMode[0], optMode[1], optScale[0], optScale[1], cbAuto};
}

QList<CodeControl> frmSystem::codeControls() const
{
    const std::array<CfgFieldChange, 4> boxes{[](CfgRecord& r) { cfgOtherValue(r.operatorSetup); },
                                              [](CfgRecord& r) { cfgOtherValue(r.daylightSaving); },
                                              [](CfgRecord& r) { cfgOtherValue(r.displayFlash); },
                                              [](CfgRecord& r) { cfgOtherValue(r.displayConserver); }};
    QList<CodeControl> controls{{cbOperator, boxes[0]}, {cbDst, boxes[1]}, {cbDspFlash, boxes[2]},
                                {cbDspCons, boxes[3]}, {cbAuto, [](CfgRecord& r) { cfgOtherValue(r.autoDelay); }}};
    controls << codeControlsOf({optMode[0], optMode[1]}, [](CfgRecord& r) { cfgOtherValue(r.pvHourly); })
             << codeControlsOf({optScale[0], optScale[1]}, [](CfgRecord& r) { cfgOtherValue(r.scale250); });
    return controls;
}

// The kept numbers of the fields the user made a choice on go: each field is written as it holds.
bool frmSystem::letChosenKeptGo(CfgRecord& record)
{
    noteKeptChoices();
    bool gone = false;
    for (const int key : m_chosenKept)
        gone = cfgLetKeptNumberGo(record, m_host.sectionEdition().record, keptField(key)) || gone;
    return gone;
}

void frmSystem::tabAltim_Click()
{
    if (!tabAltim)
        return;
    const int index = tabAltim->currentIndex();
    if (index != m_shown)
        updateLocAltim();
    showSchedule(index);
}

// ---- Buttons ----

QString frmSystem::writeControls(CfgRecord& r) const
{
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
    setSetbackPeriod(r, readPickers(dtpSetbackDate, dtpSetbackTime, setbackPeriod(r)));

    if (fourSchedules()) {
        r.asCame.scheduleEnabledKept = m_schedulesKept;
        return applySchedules(r, m_schedules, m_host.sectionEdition().alarmCount);
    }
    // The one trigger value of an alarm does not depend on the windows: nothing to clear.
    applyDailyCalendar(r);
    return QString();
}

void frmSystem::butApply_Click()
{
    CfgRecord& r = m_host.sectionRecord();
    updateLocAltim();
    // Only what the user changed is written: a flag other than 0 or -1, a date the pickers
    // cannot show or a field the model does not use stays as it came.
    CfgRecord applied = r;
    const QString changes = writeControls(applied);
    applied.date = cfgDateText(m_host.sectionNow());
    bool changed = takeChangedFields(r, m_shownAs, applied, m_host.sectionEdition().record);
    if (letChosenKeptGo(r)) {
        r.date = applied.date;
        changed = true;
    }
    // A number that came in a text the Send cannot carry goes once the user chose on its entry or
    // box, the value it showed included.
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
    if (changed) {
        updateChannelNames(m_host.sectionSourceNames(), r);
        if (fourSchedules())
            showConfigChanges(changes, m_host.sectionBoxTitle());
        m_host.sectionApplied(true);
    }
    // What Apply would write now, for the next Apply.
    m_shownAs = r;
    writeControls(m_shownAs);
    butCancel->setFocus();
    setViewButtons(editButtons, kExitIcon);
}
