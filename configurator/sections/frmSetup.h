#pragma once
// The enable/disable window of the whole unit: alarms, relays, retransmit outputs, module
// channels (and whether channels 1 to 3 measure a winding current), the LTC function, the RTD
// titles and the values the unit's display shows. It edits copies; only Apply writes the
// record, then names the consequences in one summary.
#include "configurator/editors/RecordWriteBack.h"
#include "common/rules/SetupRules.h"
#include "configurator/sections/SectionWindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QRadioButton;

class frmSetup : public SectionWindow
{
    Q_OBJECT
public:
    frmSetup(SectionWindowHost& host, QWidget* parent);
    // False while filling: the module, LTC and display handlers keep quiet.
    bool ready = false;

    void updateControls();
    void updateDisplay(bool rebuildTitles);
    void butApply_Click() override;
    void cbPyrx_Click(int i);
    void optCurrent_Click(int i, bool currentInput);
    void cbLtcOn_Click();
    void lstTitle_Click(int c);
    void lstDisplay_ItemCheck(QListWidgetItem* item);
    void cbDsp_Click(int i);

    // The window's copies (what Apply writes).
    const SetupCopies& copies() const { return m_copies; }

    std::array<QCheckBox*, cfg::kAlarmCount> cbAlarm{};
    std::array<QCheckBox*, cfg::kRelayCount> cbRelay{};
    std::array<QCheckBox*, cfg::kRtxCount> cbRtx{};
    std::array<QWidget*, cfg::kPyrxCount> frPyrx{};
    std::array<QCheckBox*, cfg::kPyrxCount> cbPyrx{};
    std::array<QLabel*, cfg::kPyrxCount> lblPyrx{};
    std::array<QRadioButton*, cfg::kWindingCount> optCurrent{};
    std::array<QRadioButton*, cfg::kWindingCount> optGpi{};
    std::array<QWidget*, cfg::kRtdInputCount> frTitle{};
    std::array<QComboBox*, cfg::kRtdInputCount> lstTitle{};
    QListWidget* lstDisplay = nullptr;
    // The display rows of an edition that shows one row per source 0..20 (null otherwise);
    // the RTD rows 0, 9 and 10 hold the title lists.
    static constexpr int kDisplayRows = 21;
    std::array<QWidget*, kDisplayRows> frDsp{};
    std::array<QCheckBox*, kDisplayRows> cbDsp{};
    std::array<QLabel*, kDisplayRows> lblDsp{};
    QCheckBox* cbLtcOn = nullptr;
    // 0 STANDARD ALARM, 1 ANALOG RETRANSMIT, 2 PYRX MODULE ALARM, 3 DISPLAY VIEWING,
    // 4 FUNCTION OPTIONS, 5 RELAY.
    std::array<QGroupBox*, 6> frAux{};

protected:
    void restore() override { updateControls(); }

private:
    SetupChoices readChoices() const;
    void buildControls();
    void layoutFrames();
    void fillTitle(int c, const QList<int>& choices);
    // Channel c's function, as a record field.
    static CfgFieldChange titleField(int c);
    void showPyrxRows();
    void buildDisplayRows();
    void showDisplayRows();
    bool displayRowsPerSource() const;
    bool ltcTicked() const;
    int rowsExtraWidth() const;

    SetupCopies m_copies;
    // The copies and the choices as the window was filled: Apply writes what differs from them.
    SetupCopies m_shownCopies;
    SetupChoices m_shownChoices;
    // A channel whose function came as a number its field cannot hold shows no row, marked with
    // the number, until the user chooses one: that choice, the function shown in its place
    // included, goes at Apply.
    std::array<bool, cfg::kRtdInputCount> m_titleKeptChosen{};
    // A displayed flag that came in a text a Send cannot carry (a NUL in it) shows its row marked
    // with that text until the user clicks the row's box: that click, the state shown included,
    // lets the text go at Apply.
    std::array<bool, cfg::kSourceListSize> m_displayedChosen{};
    static CfgFieldChange displayedField(int source);
    // The item boxes, each of the word its item's enabled flag is a bit of, and the LTC box, of
    // the system word.
    QList<CodeControl> codeControls() const;
    // How much wider than the design (twips) the display rows are where the font needs it.
    int m_displayRowExtra = 0;
};
