#pragma once
// The alarm editor: what an alarm watches (its source), its setpoint and hysteresis, the
// relay it operates with its delays, its time triggers, seasonal setback and sensor failure.
// The source decides which settings apply and the setpoint's limits. Alarms on auxiliary
// inputs are edited in the channel editor.
#include "configurator/editors/ItemEditorWindow.h"
#include "configurator/editors/RecordWriteBack.h"

#include <array>

class AlarmTriggerFrame;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class ctrVar;

constexpr int kAlarmSourceOptions = 23;   // SourceCode 0..22

class frmAlmPyrx : public ItemEditorWindow
{
    Q_OBJECT
public:
    frmAlmPyrx(ItemEditorHost& host, QWidget* parent);

    // True while the operate relay shown is the one already configured.
    bool rlyConfigured = false;
    // The source option selected before the current one; -1 after loading.
    int lastSource = -1;

    void updateControls() override;
    QString lossMessage() const override;

    // The selected source option, -1 when none is.
    int selectedSource() const;
    // The alarm's source when it has no option in this window (-1 otherwise): shown with no
    // option selected and kept as stored.
    int unlistedSource() const { return m_unlistedSource; }
    // The relay of the selected operate-relay row (0: None).
    qint16 selectedRelay() const;

    // Captions, visibility and enabled state of the source options from the record.
    void showSourceOptions(const QStringList& sourceNames);

    // The window's change handlers.
    void optSource_Click(int index);
    void cbAltim_Click(int index);
    void lstOprat_Click();

    std::array<QRadioButton*, kAlarmSourceOptions> optSource{};
    QGroupBox* frSource = nullptr;
    QGroupBox* frSetpoint = nullptr;
    QGroupBox* frHysteresis = nullptr;
    QGroupBox* frSfail = nullptr;
    QGroupBox* frSetback = nullptr;
    QGroupBox* frOprat = nullptr;
    AlarmTriggerFrame* frTrigger = nullptr;
    ctrVar* vcSetpoint = nullptr;
    ctrVar* vcHysteresis = nullptr;
    ctrVar* vcPickup = nullptr;
    ctrVar* vcDropout = nullptr;
    QCheckBox* cbSfail = nullptr;
    QCheckBox* cbSetbk = nullptr;
    QComboBox* lstOprat = nullptr;
    QAbstractButton* butRelay = nullptr;
    std::array<QLabel*, 2> lblDelay{};

    // The alarm's number entries (set point, hysteresis, pickup, dropout) and the fields they
    // edit. An entry whose number came in a text a Send cannot carry (a NUL in it) is marked
    // kept with that text, so that any choice on it, the number it shows included, replaces it.
    static constexpr int kValueEntries = 4;
    std::array<ctrVar*, kValueEntries> valueEntries() const { return {vcSetpoint, vcHysteresis, vcPickup, vcDropout}; }
    static CfgFieldChange valueField(int alarm, int entry);
    // The controls that write the alarm's word, as they stand: the source option chosen, the
    // trigger boxes or the trigger option chosen, the setback and sensor-failure boxes and the
    // operate-relay list. A word that came in a text a Send cannot carry is marked on each.
    QList<CodeControl> codeControls(int alarm) const;

protected:
    QList<int> listedItems() const override;
    QString listRow(int item) const override;
    void beforeListSelection() override;

private:
    enum class SourceKind { Temperature, Current, Pyrx, None, SensorFailure, Unlisted };
    static SourceKind kindOf(int source);

    void buildControls();
    void selectSource(int source);
    void showUnlistedSource(const AlarmCfg& alarm);
    void applyKindStates(SourceKind kind);
    void applyLimits(int source);
    void setOperateRelayEnabled(bool enabled);
    // Every control that may show the alarm's word: the source and trigger options, the boxes,
    // the list.
    QList<QWidget*> wordControls() const;

    QButtonGroup* m_sources = nullptr;
    int m_unlistedSource = -1;
};
