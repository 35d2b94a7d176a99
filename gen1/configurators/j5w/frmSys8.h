#pragma once
// "System Parameters": channel title, RTD offsets, display and operator options, the SFR coil,
// the LTC step function, peak/valley event and, at format level 6, daylight saving, scale
// range, seasonal setback and the alarm time windows. The rules are SystemSettings.h.
#include "gen1/configurators/j5w/SystemDialog.h"
#include "gen1/configurators/j5w/SystemSettings.h"

#include <array>

class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace j5w {

class frmSys8 : public SystemDialog
{
    Q_OBJECT
public:
    explicit frmSys8(frmSDI& main);

    void frmini();
    void butApply_Click() override;

    // Its own frames and controls; a two-choice option is indexed by its stored value (opt[1] "On").
    QGroupBox *frTTL, *frLTC;
    std::array<QRadioButton*, 4> optTTL{};
    std::array<QRadioButton*, 2> optAUTO{};
    QLineEdit *txtSTEP, *txtDELAY, *txtIDF;

private:
    void showValues();
    void takeValues();

    SystemValues m_values;
};
} // namespace j5w
