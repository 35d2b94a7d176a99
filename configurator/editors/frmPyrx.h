#pragma once
// The auxiliary-module (Pyrx) channel editor: a channel's input range and full scale, its
// high and low thresholds with their hysteresis, its operate relay with the delays, its
// associated relay and its time triggers. Which channels exist and whether they carry an
// on-board current transformer is only read here.
#include "configurator/editors/ItemEditorWindow.h"
#include "configurator/editors/RecordWriteBack.h"

#include <array>

class AlarmTriggerFrame;
class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;
class ctrVar;

class frmPyrx : public ItemEditorWindow
{
    Q_OBJECT
public:
    frmPyrx(ItemEditorHost& host, QWidget* parent);

    // True while the operate relay shown is the one already configured.
    bool rlyConfigured = false;
    // True while a range choice sets the default thresholds.
    bool settingRange = false;
    // True when the last filling chose "Amps AC" in place of the stored range.
    bool rangeForced = false;

    void updateControls() override;
    QString lossMessage() const override;

    // The selected range option, -1 when none is.
    int selectedRange() const;
    // The channel's input type when no range option stands for its type and full scale (-1
    // otherwise): shown with no option selected and kept as stored.
    int unlistedInputType() const { return m_unlistedInputType; }
    qint16 selectedOperateRelay() const;
    qint16 selectedAssociatedRelay() const;

    // The window's change handlers.
    void optRange_Click(int index);
    void vcFull_Change();
    void vcHithr_Change();
    void vcLothr_Change();
    void vcHyst_Change();
    void lstOprat_Click();
    void lstAssoc_Click();

    std::array<QRadioButton*, 11> optRange{};
    QGroupBox* frRange = nullptr;
    QGroupBox* frLimits = nullptr;
    QGroupBox* frAssoc = nullptr;
    QGroupBox* frOprat = nullptr;
    AlarmTriggerFrame* frTrigger = nullptr;
    QLabel* lblFull = nullptr;
    ctrVar* vcFull = nullptr;
    ctrVar* vcHithr = nullptr;
    ctrVar* vcLothr = nullptr;
    ctrVar* vcHyst = nullptr;
    ctrVar* vcPickup = nullptr;
    ctrVar* vcDropout = nullptr;
    QComboBox* lstOprat = nullptr;
    QComboBox* lstAssoc = nullptr;
    QAbstractButton* butOprat = nullptr;
    QAbstractButton* butAssoc = nullptr;
    std::array<QLabel*, 2> Lbl_Delay{};

    // The channel's number entries (full scale, high and low thresholds, hysteresis, pickup,
    // dropout) and the fields they edit; an entry whose number came with a NUL is marked kept.
    static constexpr int kValueEntries = 6;
    std::array<ctrVar*, kValueEntries> valueEntries() const
    {
        return {vcFull, vcHithr, vcLothr, vcHyst, vcPickup, vcDropout};
    }
    static CfgFieldChange valueField(int channel, int entry);
    // The controls that write the channel's word, as they stand: the range option chosen, the
    // trigger boxes or the trigger option chosen, the operate and associated relay lists. A word
    // that came in a text a Send cannot carry is marked on each.
    QList<CodeControl> codeControls(int channel) const;

protected:
    QList<int> listedItems() const override;
    QString listRow(int item) const override;
    void afterRestore() override;

private:
    void buildControls();
    // The low threshold's maximum and the high threshold's minimum keep the hysteresis
    // between them.
    void coupleHighThreshold();
    void coupleLowThreshold();
    void markProgramSet();
    // Every control that may show the channel's word: the range and trigger options, the trigger
    // boxes, the lists.
    QList<QWidget*> wordControls() const;
    double fullScale() const;
    // Whether a range option stands for the stored type and full scale: none is selected
    // otherwise, and the entries take the scale the type gives.
    bool selectStoredRange(const PyrxChannelCfg& channel);

    QButtonGroup* m_ranges = nullptr;
    int m_unlistedInputType = -1;
    // What the range frame says it keeps: the full scale in its type's unit, or the type.
    QString m_keptRangeText;
    QString m_rangeCaption;
};
