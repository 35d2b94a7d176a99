#pragma once
// The transformer window: the cooling fluid, the winding type, the core and coil weight, the
// fluid capacity, and per winding the maximum current, the CT ratio and the gradient and
// power rating of each cooling stage; with the insulation-life calculation also the end of
// life, the initial expended life and the reset of the life the unit has recorded.
//
// Weights and capacities are shown in a unit of the user's choice; the record keeps US tons
// and US gallons. Required values not given yet show "change", values that do not apply
// "NA", and both are written back as they are unless edited. Apply writes only the values
// whose entries or options the user changed: a hidden winding keeps what it holds.
#include "configurator/editors/RecordWriteBack.h"
#include "common/record/CfgRecord.h"
#include "configurator/sections/SectionWindow.h"

#include <QList>

#include <array>
#include <utility>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;
class ctrVar;

class frmTransformer : public SectionWindow
{
    Q_OBJECT
public:
    frmTransformer(SectionWindowHost& host, QWidget* parent);
    // The last Apply found required values still missing: OK keeps the window open.
    bool missingValues = false;

    // Fills every control from the record and ends in the view state (also Restore).
    void updateControls();
    void butApply_Click() override;
    // Stays open while required values are missing.
    void butOk_Click() override;
    void butILA_Click();
    // The insulation-life controls are null in an edition without insulation life.
    void optWeightUnit_Click(int unit);
    void optFcapUnit_Click(int unit);
    void vcRatng_Change(int index);

    // The unit the weight and the capacity are shown in (0..2).
    int weightUnitShown() const { return m_weightUnit; }
    int capacityUnitShown() const { return m_capacityUnit; }
    // Whether winding w (0..2) is shown.
    bool windingShown(int w) const;

    std::array<QRadioButton*, 3> optFtype{};
    std::array<QRadioButton*, 3> optWtype{};
    std::array<QRadioButton*, 3> optWeightUnit{};
    std::array<QRadioButton*, 3> optFcapUnit{};
    ctrVar* vcCrwgt = nullptr;
    ctrVar* vcFcap = nullptr;
    std::array<ctrVar*, 3> vcImax{};
    std::array<ctrVar*, 3> vcCtPrimary{};
    std::array<ctrVar*, 3> vcCtSecondary{};
    std::array<ctrVar*, 18> vcGrad{};    // 6w + stage
    std::array<ctrVar*, 18> vcRatng{};   // 6w + stage
    std::array<QLabel*, 3> lblWind{};
    ctrVar* vcEOL = nullptr;
    ctrVar* vcIEL = nullptr;
    QAbstractButton* butILA = nullptr;
    QLabel* lblILA = nullptr;
    QGroupBox* frFluid = nullptr;
    QGroupBox* frWtype = nullptr;
    QGroupBox* frWeight = nullptr;
    QGroupBox* frFcap = nullptr;
    QGroupBox* frWinding = nullptr;
    QGroupBox* frIla = nullptr;

protected:
    void restore() override { updateControls(); }

private:
    // The number entries shown and the fields they edit, as a change names them.
    QList<std::pair<ctrVar*, CfgFieldChange>> numberEntries() const;
    // The fluid and winding-type options chosen and the codes they write.
    QList<CodeControl> codeControls() const;
    void buildIlaFrame();
    void buildControls();
    void buildWindingRows();
    // The winding entries of w in the order they are filled.
    void fillWinding(int w);
    void hideWinding(int w);
    void layoutFrames();
    void showWeight(float usTons, int unit);
    void showCapacity(float usGallons, int unit);
    void applyOnanFloor(int w);
    void reportError(const QString& procedure, const QString& what) const;
    // The controls' values into the record (windings, types, weight, capacity, life).
    void writeControls(CfgRecord& r) const;
    int windingWidth() const;

    QButtonGroup* m_fluid = nullptr;
    QButtonGroup* m_wtype = nullptr;
    QButtonGroup* m_weightUnits = nullptr;
    QButtonGroup* m_capacityUnits = nullptr;
    std::array<bool, 3> m_windingShown{true, true, true};
    int m_weightUnit = 0;
    int m_capacityUnit = 0;
    // The record as Apply would write it with the controls as they were filled.
    CfgRecord m_shownAs;
    // The design's width (twips), or wider where the winding entries need more room.
    int m_windowWidth = 11925;
};
