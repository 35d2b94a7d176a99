#pragma once
// The unit-wide settings: RTD offsets, display and clock options, peak/valley mode and scale
// range, the seasonal setback, the four alarm-on-time schedules (each tab's edits kept until
// Apply or Cancel) and the LTC step and delay. Apply writes the record and clears the
// triggers of alarms and module channels whose schedule was switched off.
#include "configurator/editors/RecordWriteBack.h"
#include "common/rules/SystemRules.h"
#include "common/record/CfgRecord.h"
#include "configurator/sections/SectionWindow.h"

#include <QList>
#include <QPair>

#include <array>
#include <set>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTabBar;
class QTimeEdit;
class ctrVar;

class frmSystem : public SectionWindow
{
    Q_OBJECT
public:
    frmSystem(SectionWindowHost& host, QWidget* parent);

    // Fills every control from the record (also Restore). Returns the dates and times the
    // pickers could not show, which they show as 01/01 00:00.
    QStringList updateControls();
    void tabAltim_Click();
    void butApply_Click() override;

    // The window's copies of the four schedules (the shown one as last stored).
    const Schedules& schedules() const { return m_schedules; }
    int shownSchedule() const { return m_shown; }

    std::array<QWidget*, cfg::kRtdInputCount> frChannel{};
    std::array<QLabel*, cfg::kRtdInputCount> lblTitle{};
    std::array<ctrVar*, cfg::kRtdInputCount> vcOffSet{};
    QCheckBox* cbOperator = nullptr;
    QCheckBox* cbDst = nullptr;
    QCheckBox* cbDspFlash = nullptr;
    QCheckBox* cbDspCons = nullptr;
    std::array<QRadioButton*, 2> optMode{};
    std::array<QRadioButton*, 2> optScale{};
    std::array<ctrVar*, 2> vcSetback{};
    QLabel* lblSetbackCurrent = nullptr;
    std::array<QDateEdit*, 2> dtpSetbackDate{};
    std::array<QTimeEdit*, 2> dtpSetbackTime{};
    QTabBar* tabAltim = nullptr;
    QCheckBox* cbAltim = nullptr;
    std::array<QDateEdit*, 2> dtpAltimDate{};
    std::array<QTimeEdit*, 2> dtpAltimTime{};
    // An edition with a Daily and a Calendar window instead of four schedules: the Daily
    // start and length (no tab strip and no enable box then; the date and time pickers
    // above are the Calendar window's).
    std::array<QTimeEdit*, 2> dtpAltimDaily{};
    ctrVar* vcStep = nullptr;
    ctrVar* vcDelay = nullptr;
    QCheckBox* cbAuto = nullptr;
    QGroupBox* frChannels = nullptr;
    QGroupBox* frOptions = nullptr;
    QGroupBox* frSetback = nullptr;
    QGroupBox* frAltim = nullptr;
    QGroupBox* frLtc = nullptr;

protected:
    void restore() override { updateControls(); }

private:
    void buildControls();
    void buildSetback();
    void buildSchedules();
    void buildDailyCalendar();
    bool fourSchedules() const;
    // Shows the Daily window; the names of the values it could not show.
    QStringList showDailyWindow(const CfgRecord& record);
    void applyDailyCalendar(CfgRecord& record) const;
    // The controls' values into the record; the schedules' change lines (four schedules).
    QString writeControls(CfgRecord& r) const;
    // Stores the controls into the shown schedule.
    void updateLocAltim();
    void showSchedule(int index);
    void enableSchedulePickers();
    void layoutFrames(bool ltcShown);

    Schedules m_schedules{};
    // The schedules' enabled flags as they came, where other than 0 or 1 (0: none kept).
    std::array<qint32, cfg::kScheduleCount> m_schedulesKept{};
    // The record as Apply would write it with the controls as they were filled.
    CfgRecord m_shownAs;
    // A month, day or minute of day that came as a number its field cannot hold is shown as the
    // field's placeholder, its picker marked (KeptMark.h). The pickers marked so, each with its
    // field's key (keptFieldKey); the keys of those the user made a choice on, whose kept numbers
    // go at Apply.
    QList<QPair<QWidget*, int>> m_keptPickers;
    std::set<int> m_chosenKept;
    void markKeptFields(const std::array<QDateEdit*, 2>& dates, const std::array<QTimeEdit*, 2>& times, int period);
    void markKeptFlag(QCheckBox* box, int key);
    void noteKeptChoices();
    bool letChosenKeptGo(CfgRecord& record);
    // The number entries and the fields they edit.
    QList<std::pair<ctrVar*, CfgFieldChange>> numberEntries() const;
    // The option boxes and buttons, each of its own flag, and the flags they write (the option
    // chosen of each pair).
    QList<QWidget*> flagControls() const;
    QList<CodeControl> codeControls() const;
    int m_shown = 0;
    bool m_loading = false;
    QButtonGroup* m_mode = nullptr;
    QButtonGroup* m_scale = nullptr;
};
