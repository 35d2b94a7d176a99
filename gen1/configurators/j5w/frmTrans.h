#pragma once
// "Transformer Parameter": record F, the transformer data of the winding-temperature model.
// The rules are TransformerSettings.h.
#include "gen1/configurators/j5w/ParameterDialog.h"
#include "gen1/configurators/j5w/TransformerSettings.h"

#include <array>

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace j5w {

class frmTrans : public ParameterDialog
{
    Q_OBJECT
public:
    explicit frmTrans(frmSDI& main);

    void frmini();
    void butApply_Click() override;

    std::array<QRadioButton*, 2> optFLT{}, optWDT{}, optACR{};   // by caption index
    std::array<QRadioButton*, 3> optFCR{};                        // by the stored code: Forced, Natural, Directed
    QLineEdit *txtPRT, *txtIMX, *txtFLC, *txtCWT, *txtLVR, *txtHVR, *txtCSG;
    std::array<QLineEdit*, 3> txtGRD{};
    QGroupBox* frCSG = nullptr;

private:
    // The choices' options indexed by the value they stand for.
    QList<QRadioButton*> fluidTypeOptions() const;
    QList<QRadioButton*> windingTypeOptions() const;
    void showValues();
    TransformerValues m_values;
};
} // namespace j5w
