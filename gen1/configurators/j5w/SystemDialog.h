#pragma once
// What the line's two system windows (J5W frmSys8, FK frmSys9) show alike: the RTD offsets,
// the two-option frames, the hidden hysteresis frame, and the seasonal setback and alarm-time
// frames with their ten date and time pickers.
#include "gen1/common/Gen1Pickers.h"
#include "gen1/configurators/j5w/ParameterDialog.h"

#include <array>
#include <initializer_list>

class QDateTimeEdit;
class QLineEdit;
class QVBoxLayout;

namespace j5w {

class SystemDialog : public ParameterDialog
{
    Q_OBJECT
public:
    // setbackCurrent: the setback frame has its "Current (A)" box (txtSbkA).
    SystemDialog(frmSDI& main, bool setbackCurrent);

    QGroupBox *frRTD, *frFlash, *frCons, *frOper, *frSFR, *frPV, *frDLS, *frSCL, *frHYS, *frSBK, *frALT;
    std::array<QRadioButton*, 2> optFLS{}, optDCN{}, optOPT{}, optSFR{}, optPV{}, optDLS{}, optSCL{};
    std::array<QLineEdit*, 3> txtRTD{};
    std::array<QWidget*, 3> lblRTD{};
    QLineEdit *txtHYS, *txtSbkT;
    QLineEdit* txtSbkA = nullptr;
    // In the order of systemPickers(): setback start date and time, stop date and time, daily
    // start and length, calendar start date and time, stop date and time.
    std::array<QDateTimeEdit*, 10> pickers{};

protected:
    // The user's changes of a picker go to its field.
    void followPickers(std::array<PickerField, 10>& fields);
    void showPickers(const std::array<PickerField, 10>& fields);
    // A column of frames; a hidden frame leaves no gap.
    static QVBoxLayout* column(std::initializer_list<QWidget*> frames);
    // The window's columns over its buttons.
    void layOut(std::initializer_list<QVBoxLayout*> columns);
};
} // namespace j5w
