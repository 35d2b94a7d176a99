#pragma once
// "System Parameters": channel title, RTD offsets, display and operator options, the SFR coil,
// the LTC step function, peak/valley event and, at format level 6, daylight saving, scale
// range, seasonal setback and the alarm time windows. The rules are SystemSettings.h.
#include "gen1/configurators/j5w/ParameterDialog.h"
#include "gen1/configurators/j5w/SystemSettings.h"

#include <array>

class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace j5w {

class frmSys8 : public ParameterDialog
{
    Q_OBJECT
public:
    explicit frmSys8(frmSDI& main);

    void frmini();
    void butApply_Click() override;

    // Frames and controls; a two-choice option is indexed by its stored value (opt[1] "Enable").
    QGroupBox *frTTL, *frLTC, *frRTD, *frFlash, *frCons, *frOper, *frSFR, *frPV, *frDLS, *frSCL, *frHYS, *frSBK, *frALT;
    std::array<QRadioButton*, 4> optTTL{};
    std::array<QRadioButton*, 2> optAUTO{}, optFLS{}, optDCN{}, optOPT{}, optSFR{}, optPV{}, optDLS{}, optSCL{};
    QLineEdit *txtSTEP, *txtDELAY, *txtIDF, *txtHYS, *txtSbkT, *txtSbkA;
    std::array<QLineEdit*, 3> txtRTD{};
    std::array<QWidget*, 3> lblRTD{};
    // The pickers in the order of systemPickers(): setback start date and time, stop date and
    // time, daily start and length, calendar start date and time, stop date and time.
    std::array<QDateTimeEdit*, 10> pickers{};

private:
    void showValues();
    void takeValues();

    SystemValues m_values;
};
} // namespace j5w
