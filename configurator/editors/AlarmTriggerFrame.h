#pragma once
// The "Alarm Time Trigger" frame of the alarm and channel editors: four boxes Daily,
// Weekly, Monthly and Calendar, or, in edition 2.01, one value chosen from four options
// None, Daily, Calendar and Both (Daily and Calendar flags underneath).
#include "common/record/CfgRecord.h"
#include "configurator/editors/ItemEditorEdition.h"

#include <QGroupBox>
#include <QList>
#include <QPoint>
#include <QSize>
#include <array>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

// Where the four boxes or options sit in the frame, in twips.
struct TriggerPlaces
{
    std::array<QPoint, cfg::kTriggerCount> places;
    QSize size;
};

class AlarmTriggerFrame : public QGroupBox
{
    Q_OBJECT
public:
    AlarmTriggerFrame(TriggerForm form, const TriggerPlaces& places, QWidget* parent);

    TriggerForm form() const { return m_form; }

    // The flag of trigger mode (0 Daily, 1 Weekly, 2 Monthly, 3 Calendar).
    bool trigger(int mode) const;
    std::array<bool, cfg::kTriggerCount> triggers() const;
    // The option value: 0 None, 1 Daily, 2 Calendar, 3 Both.
    qint16 Trigger() const;
    bool anyTrigger() const;

    // Shows the record's flags; each change reports as a click.
    void setTriggers(const TriggerFlags& flags);
    // Boxes: each usable exactly while its schedule is enabled. Options: all usable.
    void enableBySchedules(const std::array<AlarmTimeCfg, cfg::kScheduleCount>& schedules);
    // No trigger, nothing usable (the frame itself stays as it is).
    void clearAndDisable();

    std::array<QCheckBox*, cfg::kTriggerCount> cbAltim{};
    std::array<QRadioButton*, cfg::kTriggerCount> optAltim{};
    // The boxes or the options the form has.
    QList<QWidget*> controls() const;

signals:
    // A box or option changed, by the user or by the program.
    void clicked(int index);

private:
    TriggerForm m_form;
    QButtonGroup* m_options = nullptr;
};
