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
    // The choices shown; a choice of -1 shows no option, its frame marked with what the record
    // holds (the stored fields).
    void setValues(const AlarmValues& v);
    void setStored(const AlarmFields& stored) { m_stored = stored; }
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
    QGroupBox* A_sequencing = nullptr;
    QGroupBox* A_check = nullptr;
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

    void markKept(const AlarmValues& v);

    bool m_reacting = false;
    AlarmFields m_stored;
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
    void setValues(const AlarmValues& v, const AlarmFields& stored)
    {
        window()->setStored(stored);
        window()->setValues(v);
    }
    void setAlarmTitle(const QList<std::pair<QString, int>>& visibleItems, const QString& title);
    // Lays the window out; shows it when true.
    void setShowForm(bool show, const AlarmLayout& layout);
};

} // namespace j5w
