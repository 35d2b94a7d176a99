#pragma once
// KRVCFG0111's editor of one analog retransmit output: the window frmRtx ("Analog Retransmit
// Setup") and its wrapper clsRtx, thin over Krv111Alarm.h.
#include "gen1/configurators/krvsys0111/Krv111Alarm.h"
#include "gen1/configurators/krvsys0111/ItemEditor.h"

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace krv111 {

class frmRtx : public EditorWindow
{
    Q_OBJECT
public:
    frmRtx();

    std::array<QRadioButton*, kRtxSources> ch{};
    QLineEdit *Zero_I, *Full_I, *Zero_T, *Full_T;
    QLabel *ZeroUnit, *FullUnit;
    // The reference units follow the source.
    void sourceClicked(int k);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class clsRtx : public ItemEditor
{
    Q_OBJECT
public:
    explicit clsRtx(QObject* owner);
    frmRtx* form() const { return m_form; }

    // The opening values of output n; the controls bound to its fields.
    void open(int n, const RtxOpening& opening);
    void setRsource(int source);
    int rsource() const;
    RtxValues values() const;
    void setValues(const RtxValues& values);
    // Shown: the options the unit offers, a stored source it does not offer falling back to
    // channel 1. Not shown: nothing changes.
    void showform(bool show, QWidget* ownerWindow, const ChannelTitles& titles);
    // The stored source is one the unit does not offer (the window fell back).
    bool sourceUnshown() const { return m_fellBack; }

private:
    frmRtx* m_form;
    RtxOpening m_opening;
    bool m_fellBack = false;
};

} // namespace krv111
