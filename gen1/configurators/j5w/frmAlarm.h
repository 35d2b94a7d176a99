#pragma once
// "Alarm Setup": the alarm editor's window (frmAlarm) and its wrapper (clsAlarm), which
// gives the window's choices as properties, lays it out for the model type and the format
// level, and raises update (Apply, closing) and reload (a choice in the title list).
#include "gen1/configurators/j5w/AlarmGroup.h"
#include "gen1/configurators/j5w/EditorWindow.h"

#include <QObject>
#include <QPointer>

class QGridLayout;
class QLabel;

namespace j5w {

class frmAlarm : public EditorWindow
{
    Q_OBJECT
public:
    explicit frmAlarm(QWidget* owner);

    AlarmValues values() const;
    void setValues(const AlarmValues& v);
    void applyLayout(const AlarmLayout& layout);

    QButtonGroup* ch = nullptr;
    QButtonGroup* seq = nullptr;
    QButtonGroup* chk = nullptr;
    QButtonGroup* coil = nullptr;
    QButtonGroup* sfail = nullptr;
    QButtonGroup* seff = nullptr;
    QButtonGroup* cr = nullptr;
    QButtonGroup* altim = nullptr;
    QButtonGroup* sbk = nullptr;
    QLineEdit* setpoint = nullptr;
    QLineEdit* ahys = nullptr;
    QLabel* lblSet = nullptr;
    QLabel* lblHys = nullptr;
    QGroupBox* A_source = nullptr;
    QGroupBox* A_coil = nullptr;
    QGroupBox* A_sfall = nullptr;
    QGroupBox* A_seff = nullptr;
    QGroupBox* A_conn = nullptr;
    QGroupBox* hys = nullptr;
    QGroupBox* A_trigger = nullptr;
    QGroupBox* A_seasonal_setback = nullptr;

private:
    // The reactions of the options: the choices are rewritten through the rules of AlarmGroup.
    void react(const std::function<void(AlarmValues&)>& change);
    void showUnitLabels(int source);
    void showEquipment(int conn);
    void placeCoilFrames(int column);

    bool m_reacting = false;
    QGridLayout* m_grid = nullptr;
};

class clsAlarm : public EditorWrapper
{
    Q_OBJECT
public:
    explicit clsAlarm(QWidget* owner);

    frmAlarm* window() const { return static_cast<frmAlarm*>(m_window.data()); }

    // The properties of the window's option groups and boxes, all at once.
    AlarmValues values() const { return window()->values(); }
    void setValues(const AlarmValues& v) { window()->setValues(v); }
    void setAlarmTitle(const QList<std::pair<QString, int>>& visibleItems, const QString& title);
    // Lays the window out; shows it when true.
    void setShowForm(bool show, const AlarmLayout& layout);
};

} // namespace j5w
