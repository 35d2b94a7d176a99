#pragma once
// The relay editor: the equipment a relay drives, its normal coil status, relay check,
// relay sequencing and its state on a sensor failure; and, read only, which alarm sources
// operate it. A relay that a "Sensor Failure" alarm operates can drive only "Alarm" or
// "Supervisor".
#include "configurator/editors/ItemEditorWindow.h"
#include "configurator/editors/RecordWriteBack.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

constexpr int kRelayEquipmentOptions = 16;   // RelayFunction 0..15, 15 "Change"

class frmRelay : public ItemEditorWindow
{
    Q_OBJECT
public:
    frmRelay(ItemEditorHost& host, QWidget* parent);

    // True when an alarm on "Sensor Failure" operates the relay shown.
    bool sensorFailureSource = false;

    void updateControls() override;
    QString lossMessage() const override;

    // The selected equipment option among 0..14; 15 ("Change") when none of them is.
    int selectedEquipment() const;

    // The equipment rule (also run again by the wrapper after Apply).
    void optCneqp_Click(int index);
    void optCoil_Click(int index);

    // The controls that write the relay's word, as they stand: the equipment, coil and sensor
    // effect options chosen and the sequencing and check boxes. A word that came in a text a Send
    // cannot carry is marked on each.
    QList<CodeControl> codeControls(int relay) const;

    std::array<QRadioButton*, kRelayEquipmentOptions> optCneqp{};
    std::array<QRadioButton*, 2> optCoil{};
    std::array<QRadioButton*, 2> optSneff{};
    QGroupBox* frCneqp = nullptr;
    QGroupBox* frSeqnc = nullptr;
    QGroupBox* frCheck = nullptr;
    QGroupBox* frCoil = nullptr;
    QGroupBox* frSource = nullptr;
    QGroupBox* frSneff = nullptr;
    QCheckBox* cbSeqnc = nullptr;
    QCheckBox* cbCheck = nullptr;
    QListWidget* lstSource = nullptr;

protected:
    QList<int> listedItems() const override;
    QString listRow(int item) const override;

private:
    void buildControls();
    void selectEquipment(int index);
    void setSensorEffectEnabled(bool enabled);
    void setCoilEnabled(bool enabled);
    // Every control that may show the relay's word: the options and the boxes.
    QList<QWidget*> wordControls() const;

    QButtonGroup* m_equipment = nullptr;
    QButtonGroup* m_coil = nullptr;
    QButtonGroup* m_effect = nullptr;
};
