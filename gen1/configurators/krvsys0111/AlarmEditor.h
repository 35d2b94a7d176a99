#pragma once
// KRVCFG0111's editor of one alarm: the window frmAlarm ("Alarm Setup") with its scaled spin
// buttons, and its wrapper clsAlarm, thin over Krv111Alarm.h.
#include "common/controls/entry/UpDown.h"
#include "gen1/configurators/krvsys0111/Krv111Alarm.h"
#include "gen1/configurators/krvsys0111/ItemEditor.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;

namespace krv111 {

// A spin button over a whole-number value with limits and a multiplier (the box beside it
// shows value / multiplier). Held down, its step grows by 10 after 2 s and then every 5 s;
// it is 1 again on release.
class ScaledSpin : public UpDown
{
    Q_OBJECT
public:
    explicit ScaledSpin(QWidget* parent = nullptr);

    qint32 value() const { return m_value; }
    qint32 minimum() const { return m_min; }
    qint32 maximum() const { return m_max; }
    qint32 multiplier() const { return m_multiplier; }
    int step() const { return m_step; }
    // A value outside the limits is held at the nearer limit; false then.
    bool setValue(qint32 v);
    void setLimits(qint32 minimum, qint32 maximum);
    void setMultiplier(qint32 m) { m_multiplier = m > 0 ? m : 1; }
    // "0.0" for a multiplier of 10, else "0".
    QString text(qint32 v) const;
    QTimer* holdTimer() const { return m_hold; }

signals:
    void valueChanged(qint32 value);

private:
    qint32 m_value = 0, m_min = 0, m_max = 0, m_multiplier = 1;
    int m_step = 1;
    QTimer* m_hold;
};

class frmAlarm : public EditorWindow
{
    Q_OBJECT
public:
    frmAlarm();

    QGroupBox *A_source, *A_setpoint, *hys, *A_sfall, *A_seasonal_setback, *A_trigger, *A_oprelay;
    std::array<QRadioButton*, kAlarmSources> ch{};
    std::array<QLineEdit*, 4> ALM_Var{};
    std::array<ScaledSpin*, 4> UD_Ctr{};
    std::array<QLabel*, 4> ALM_Label{};
    QLabel *Label1, *Label2;
    QCheckBox *Checksf, *Checkssb;
    std::array<QRadioButton*, 4> altim{};
    QComboBox* oprelay;
    QTimer* Src_Timer;
    qint32 laux = 0;

    // The option of source k chosen, as a click does.
    void sourceClicked(int k);
    void selectSource(int k);
    // Value 0, then the multiplier, the limits and the value: the box shows the value even
    // when the spin has to hold it at a limit.
    void setSpin(int i, qint32 multiplier, qint32 minimum, qint32 maximum, qint32 value);
    // The box's number taken into the spin when it lies within the limits.
    bool Check_Limits(int i);
    // What is wrong with box i against the limits of its spin ("" when nothing).
    QString limitsFault(int i) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void boxLeft(int i, Qt::FocusReason reason);
    void enableParameters(bool setpoint, bool sensorFailure, bool setback, bool trigger, bool relay, bool delays);
};

class clsAlarm : public ItemEditor
{
    Q_OBJECT
public:
    explicit clsAlarm(QObject* owner);
    frmAlarm* form() const { return m_form; }

    // The opening values the first source change takes (-10000: not yet taken).
    qint32 iniSetPoint = -10000;
    qint32 iniHysteresis = -10000;
    // The highest current of a current source, from the main window.
    std::function<qint32(int source)> maxCurrent;
    // The set point and hysteresis the alarm opened with are kept values (outside their ranges,
    // or of a source no option shows): whatever source the user chooses, they stay offered, and
    // stay, until the user changes them.
    bool keepOpeningValues = false;

    // Steps 3 to 11 of the opening: the relay list, the options and values of the word; the
    // controls bound to the alarm's fields.
    void open(const AlarmOpening& opening);
    // The word when its source selects no option (an older file's none without the upgrade,
    // or a module input's code, which no word carries): it stays unless edited.
    QList<Krv111OutOfRange> unshownFields() const;
    // Selects the source's option; it becomes the opening and the previous source.
    void setSource(int source);
    int source() const;
    // Some source option is chosen.
    bool sourceChosen() const;
    void setSfail(bool on);
    void setSbk(bool on);
    AlarmValues values() const;
    // The stored source is one no option of the unit shows (none is chosen).
    bool sourceUnshown() const { return m_fellBack; }
    // Lays the options out for the unit (an option it hides chosen by none); shown first when show.
    void showform(bool show, QWidget* ownerWindow, const ChannelTitles& titles);

signals:
    // The suggested set point and hysteresis (scaled) for the source now chosen.
    void SrcChange(qint32 setpoint, qint32 hysteresis);

private:
    void sourceTimer();
    void fallBack();

    frmAlarm* m_form;
    AlarmOpening m_opening;
    int m_openingSource = 0;
    int m_previousSource = 0;
    bool m_fellBack = false;
};

} // namespace krv111
