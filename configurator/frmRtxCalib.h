#pragma once
// "Analog Retransmit Calibration": new factory or user coefficients for the three retransmit
// outputs by one of four methods, sent to the unit as one "M" record through the main
// window's sequencer. The window is modeless; it registers with the main window as the
// retransmit calibration client while it is open and deletes itself when closed.
#include "common/controls/dialogs/EditButtons.h"
#include "common/record/CfgRecord.h"
#include "configurator/CalibrationClients.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class ctrVar;
class frmSDI;

class frmRtxCalib : public QWidget, public RtxCalibrationClient
{
    Q_OBJECT
public:
    // userPass: the login took the unit's own password, which leaves the two user methods.
    frmRtxCalib(frmSDI& sdi, bool userPass);
    ~frmRtxCalib() override;

    // RtxCalibrationClient
    QString rtxCommand() const override { return m_rtxCommand; }
    void statusReceived(const QString& text) override;

    // The instructions and status as the window words them (lines joined by CR LF).
    QString statusText() const;

    const bool userPass;
    bool closeOnOk = false;

    // ---- Controls ----
    std::array<QRadioButton*, 5> optMethod{};   // 4: "disable", never shown (no method)
    std::array<QCheckBox*, 3> cbChannel{};
    std::array<QLabel*, 3> lblSource{};
    std::array<ctrVar*, 3> vcFull{};
    std::array<ctrVar*, 3> vcReading{};
    std::array<ctrVar*, 3> vcFactory{};
    std::array<ctrVar*, 3> vcUser{};
    std::array<QLabel*, 7> lblValues{};
    QPlainTextEdit* txtStatus = nullptr;
    QPushButton* butOk = nullptr;
    QPushButton* butCancel = nullptr;
    QPushButton* butApply = nullptr;
    QPushButton* butRestore = nullptr;
    QTimer* tmrUnload = nullptr;

    // ---- Handlers ----
    void optMethod_Click(int index);
    void cbChannel_Click(int index);
    void butOk_Click();
    void butApply_Click();
    void butRestore_Click();
    // The method chosen (rtxNoMethod when none).
    int method() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void updateControls();
    void sendCalibration();
    void setRowEnabled(int n, bool enabled);
    void showRecordCoefficients(int n);
    void vcReading_Change(int n);
    void vcLocalOrUser_Change(int n);
    void setEditState();
    void setStatus(const QString& text);
    // No longer the main window's retransmit calibration client.
    void unregister();
    const CfgRecord& record() const;
    QString productTitle() const;

    frmSDI& m_sdi;
    EditButtons m_buttons{};
    bool m_updating = false;
    bool m_registered = false;   // the main window's retransmit calibration client
    QString m_rtxCommand;
    QString m_status;
    // The coefficients the last send carries; they go into the configuration once the unit
    // has taken them.
    std::array<RtxCfg, cfg::kRtxCount> m_sent{};
    // The entries the user (or a method's working out) gave a value since they were filled.
    std::array<bool, cfg::kRtxCount> m_factoryEdited{};
    std::array<bool, cfg::kRtxCount> m_userEdited{};
};
