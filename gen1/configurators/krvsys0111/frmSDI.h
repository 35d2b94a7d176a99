#pragma once
// KRVCFG0111's main window: the shared configurator frame with this program's third view
// (the visible setting list Text1), its Communication and Parameters menus, and the model
// flags, defaults and rebuilds of Krv111Program wired to its menus.
#include "gen1/common/Gen1ConfigWindow.h"
#include "gen1/configurators/krvsys0111/Krv111Program.h"
#include "gen1/configurators/krvsys0111/ItemEditor.h"

#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;

namespace krv111 {

class ParameterWindows;
class clsAlarm;
class clsPyrx;
class clsRelay;
class clsRtx;
class clsTable;

inline const QString kProgramTitle = QStringLiteral("Enhanced Stelmarin Configuration");

class frmSDI : public Gen1ConfigWindow
{
    Q_OBJECT
public:
    // ctx gets the program's title.
    explicit frmSDI(Gen1Context& ctx, QWidget* parent = nullptr);
    ~frmSDI() override;

    // The window's load: false (after "Use Launch Pad to start the application.") when the
    // program was started without a settings string; the program then ends.
    bool Form_Load(const QStringList& arguments);

    Krv111Program& program() { return m_program; }
    Krv111State& state() { return m_program.state; }
    // The system, option and transformer windows.
    ParameterWindows& parameterWindows() { return *m_windows; }
    QPlainTextEdit* Text1() const { return m_text1; }
    // Table Calibration item k (0 to 18): RTD tables 1 to 3, then AC and DC of each input.
    QAction* mnutb(int k) const { return m_mnutb.at(k); }

    // The alarm, relay or retransmit output being edited.
    int editItemNr = 0;
    bool noCoolingAlarm = false;
    bool pyrxTableActive = false;
    bool rtdTableActive = false;

    // Table calibration (frmSDITables.cpp): item k (0 to 18) of "Table Calibration ", the
    // module table's wizard lt and the RTD table's wizard rt (both may run), and their events.
    void mnutb_Click(int k);
    QPointer<clsTable> lt;
    QPointer<clsTable> rt;
    void lt_send();
    void lt_done();
    void rt_send();
    void rt_done();

    // The model's menu items follow the flags (start-up, a retrieve, a send, an opened file).
    void showModelMenus(const ModelMenus& menus);

    // The item editors the window holds, and the input of the module being edited.
    EditorSlot<clsAlarm> frmalm;
    EditorSlot<clsPyrx> frmpyrx;
    EditorSlot<clsRelay> frmrly;
    EditorSlot<clsRtx> frmrtx;
    int editPyrxNr = 0;
    // Parameters > "PYRX n" (1 to 8) and "Relay n" (1 to 12); shown while showForms is set.
    // Parameters > "Alarm n" (1 to 12) and "Retransmit n" (1 to 3).
    void mnualm_Click(int n);
    void mnurtx_Click(int n);
    void mnupyrxs_Click(int n);
    void mnurly_Click(int n);
    // The handlers of the editors' events.
    void frmalm_update();
    void frmalm_clos();
    // The limits of the alarm's spins for its source, with the suggested values.
    void frmalm_SrcChange(qint32 setpoint, qint32 hysteresis);
    void frmrtx_update();
    void frmrtx_clos();
    void frmpyrx_update();
    void frmpyrx_clos();
    void frmrly_update();
    void frmrly_clos();
    // An editor opened, applied and released without being shown (the rebuilds).
    void runEditorSilently(Krv111Windows::Editor editor, int n);
    // Send Data's relay pass (with showForms false): every relay whose menu item is shown is
    // opened and released unapplied, 50 ms apart; one that drives a cooling stage clears
    // noCoolingAlarm.
    void relaySendPass();
    // Send Data's alarm and retransmit passes: the shown items opened and released unapplied.
    void alarmSendPass();
    void retransmitSendPass();
    // Send Data's module pass: all eight inputs opened and released unapplied.
    void pyrxSendPass();
    // The highest current an alarm or output on a current source may take.
    qint32 getMaxCurrent(int source) const;

    // The Communication menu. Retrieve Data also ends the load when a unit is configured.
    void mnuRetrieve_Click();
    void mnuSend_Click();
    // A service command: the text (letter + "," + fields + ",") as one set frame, no read-back,
    // the reply not examined, no message; the Communication menu is disabled meanwhile. False
    // when the link could not be opened (after its own message).
    bool sendCommCmd(const QString& text, int timeoutMs);

protected:
    void FileNew(bool defaults) override;
    QWidget* activationTarget() const override;
    void Form_Unload() override;

private:
    // Table calibration: the items wired, the wizard window activation passes the focus to,
    // and both wizards released (the main window closing).
    void connectTableItems();
    QWidget* tableWindow() const;
    void releaseTables();

    void buildMenus();
    void connectCommMenu();
    // Send Data up to its end step; SetUpCooling: the user goes to set a relay up for cooling.
    enum class SendEnd { Sent, Refused, SetUpCooling };
    SendEnd sendData();
    // The unit's "V" answer names a model of this program; otherwise the link is closed and a
    // box says why.
    bool identityNamesModel(const QString& vAnswer);
    QAction* addItem(QMenu* menu, const QString& text, const QString& name);
    void showTableItems(const std::array<bool, 16>& items);
    void showVisibleList();
    void showOptionMenus(const Krv111OptionMenus& menus);
    // The main window is disabled while an editor is shown, and enabled when it goes.
    void releaseEditor(EditorSlotBase& slot);
    // The fields the user edited in a shown editor; none in a silent one.
    EditedFields editedFields(const ItemEditor& editor) const;
    // A shown editor the user changed nothing in: its OK, Apply or close writes nothing.
    bool nothingEdited(const ItemEditor& editor) const;
    // Opens (without showing) and releases item 1 to count of each shown menu item (every
    // item when itemName is empty), 50 ms apart.
    void openAndRelease(const QString& itemName, int count, void (frmSDI::*open)(int), EditorSlotBase& slot);

    Krv111Program m_program;
    std::unique_ptr<ParameterWindows> m_windows;
    QPlainTextEdit* m_text1 = nullptr;
    std::array<QAction*, 19> m_mnutb{};
    QMenu* m_tableMenu = nullptr;
    QList<QAction*> m_commItems;
    QList<QAction*> m_factoryItems;
};

} // namespace krv111
