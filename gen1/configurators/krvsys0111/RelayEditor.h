#pragma once
// KRVCFG0111's editor of one output relay: the window frmRelay ("Relay Setup") and its
// wrapper clsRelay, thin over Krv111Relay.h.
#include "gen1/configurators/krvsys0111/Krv111Relay.h"
#include "gen1/configurators/krvsys0111/ItemEditor.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace krv111 {

class frmRelay : public EditorWindow
{
    Q_OBJECT
public:
    frmRelay();

    std::array<QRadioButton*, 6> cr{};
    QGroupBox* pect;
    QLineEdit* perct;
    QCheckBox *seq, *Chk;
    std::array<QRadioButton*, 2> coil{}, seff{};
    QListWidget* source;
    // This relay's stage and the stage counts the equipment options keep.
    RelayStages stages;
    // An option of "Connected Equipment" chosen (by the user or by the opening).
    void equipmentClicked(int k);
};

class clsRelay : public ItemEditor
{
    Q_OBJECT
public:
    explicit clsRelay(QObject* owner);
    frmRelay* form() const { return m_form; }

    // The model and relay n as opened (flags, counts, sources, titles, circulation); the
    // controls bound to its word.
    void open(int n, const RelayOpening& opening, const ModelFlags& flags, const ChannelTitles& titles);
    // conn: the first selected of Alarm to None, else Change.
    RelayValues values() const;
    void showform(bool show, QWidget* ownerWindow);
    // Only the sensor failure operates the relay, which came with other equipment than
    // "Alarm" or with sequencing: any change the user makes writes "Alarm" without sequencing.
    bool forcedAlarm() const
    {
        return m_sources.sensorFailureOnly() && (m_opening.values.conn != kEquipAlarm || m_opening.values.seq);
    }
    // The note naming what such a relay came with ("" when it takes "Alarm" as it is).
    QString keptEquipmentText(int n) const;

private:
    frmRelay* m_form;
    RelayOpening m_opening;
    ModelFlags m_flags;
    RelaySources m_sources;
};

} // namespace krv111
