#pragma once
// The main window of the J5W-line configurators (J5W, and with their profiles J8W and J4W):
// the shared configurator frame with the Communication and Parameters menus, the defaults of
// the unit's format level and the silent pass of the parameter windows.
#include "gen1/common/Gen1ConfigWindow.h"
#include "gen1/configurators/j5w/AlarmGroup.h"
#include "gen1/configurators/j5w/ConfigPasses.h"
#include "gen1/configurators/j5w/EnableMask.h"
#include "gen1/configurators/j5w/LineProfile.h"
#include "gen1/configurators/j5w/RtxGroup.h"

#include <QPointer>
#include <array>

class QMenu;

namespace j5w {
class clsAlarm;
class clsRtx;
class clsTable;

class frmSDI : public Gen1ConfigWindow
{
    Q_OBJECT
public:
    frmSDI(Gen1Context& ctx, LineProfile profile, QWidget* parent = nullptr);
    ~frmSDI() override;

    // The load: false (after its box) when the program must end; otherwise the window is shown.
    bool Form_Load(const QStringList& arguments);

    Gen1Context& context() { return m_ctx; }
    const LineProfile& profile() const { return m_profile; }

    // The peak/valley caption flag: 0 when the second choice reads "Daily".
    int pvHourly = 1;
    // False while the parameter windows run unseen.
    bool showForms = true;
    // True while FileNew's pass builds the defaults: only then do the windows fit the values
    // to the model (outputs and channels it does not have switched off).
    bool loadingDefaults = false;
    // The option window's mask; it outlives the window (the alarm editor changes it).
    qint32 mn1 = -1;

    // Retrieve Data, Send Data, Set Time and the RTD table calibration follow the link; the
    // table items the model's channels.
    void updateMenu();
    void FileNew(bool defaults) override;
    // Shows a parameter window modally (shown) or loads and unloads it unseen.
    void runParameterWindow(ParameterWindow window, bool shown);
    // The alarm and retransmit items and their separators follow the enable mask.
    void showParameterItems(const EnableMenus& menus);

    // The Parameters menu's items: alarm items 1 to 11, retransmit items 1 to 3.
    QAction* mnualm(int item) const { return m_alarmItems.at(item); }
    QAction* mnurtx(int item) const { return m_rtxItems.at(item); }
    QAction* mnupspa1() const { return m_alarmSeparator; }
    QAction* mnupspa2() const { return m_rtxSeparator; }

    // The Communication menu: Retrieve Data, Send Data, Set Time and the RTD table wizard of
    // table index n (0-based).
    void mnurd_Click();
    void mnuwd_Click();
    void mnust_Click();
    void mnutb_Click(int index);
    QMenu* parametersMenu() const { return m_parametersMenu; }

    // The send checks the editors' loads leave.
    SendChecks sendChecks;

    // The alarm and retransmit editors (one of each at a time) and their handlers.
    int almIndex = 0;
    int rtxIndex = 0;
    bool editorReloading = false;
    clsAlarm* ctlAlarm() const;
    clsRtx* ctlRtx() const;
    void mnualm_Click(int item);
    void ctlAlarm_update();
    void ctlAlarm_reload(int item);
    void mnurtx_Click(int output);
    void ctlRtx_update();
    void ctlRtx_reload(int output);
    // What the editors read of the line and the note.
    AlarmEnv editorEnv() const;
    // The setting list's lines of the values kept as they came say so.
    void showKeptValues();

    // The RTD table wizard; tableActive while it lives or its window is active.
    bool tableActive = false;
    clsTable* ctlCal() const;
    void ctlCal_send();
    void ctlCal_done();

protected:
    bool closeRefused() const override { return tableActive; }
    QWidget* activationTarget() const override;

private:
    // Retrieve Data's pass after the records have arrived: every alarm and retransmit output
    // applied unseen, then the line's windows.
    void updateControlsUnseen();
    void releaseAlarm();
    void releaseRtx();
    void releaseTable();
    QList<std::pair<QString, int>> visibleItems(const QList<QAction*>& items) const;
    void buildCommunicationMenu();
    void buildParametersMenu();

    LineProfile m_profile;
    QList<QAction*> m_commItems;   // enabled with a unit
    QList<QAction*> m_tableItems;  // the RTD table submenu's items, by table
    std::array<QAction*, 12> m_alarmItems{};
    std::array<QAction*, 4> m_rtxItems{};
    QAction* m_alarmSeparator = nullptr;
    QAction* m_rtxSeparator = nullptr;
    QMenu* m_parametersMenu = nullptr;
    QPointer<clsAlarm> m_ctlAlarm;
    // What the open editors loaded: their updates write only what differs from it.
    AlarmValues m_alarmLoaded;
    RtxValues m_rtxLoaded;
    QPointer<clsRtx> m_ctlRtx;
    QPointer<clsTable> m_ctlCal;
};
} // namespace j5w
