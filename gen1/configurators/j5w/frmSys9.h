#pragma once
// "System Parameters" of the FK line: the titles of three channels (which also switch
// channels 2 and 3 off), their RTD offsets, the display and operator options, the SFR coil,
// peak/valley event, scale range, daylight saving, the seasonal setback and the alarm time
// windows. The rules are FkSystemSettings.h.
#include "gen1/configurators/j5w/FkSystemSettings.h"
#include "gen1/configurators/j5w/SystemDialog.h"

#include <array>

class QLabel;

namespace j5w {

class frmSys9 : public SystemDialog
{
    Q_OBJECT
public:
    explicit frmSys9(frmSDI& main);

    void frmini();
    void butApply_Click() override;

    // The title options of channel (1 to 3) and code (0 to 8), the design's optTTL(9 x
    // (channel - 1) + code).
    QRadioButton* optTTL(int channel, int code) const { return m_titles.at(9 * (channel - 1) + code); }
    QGroupBox* frTTL;

private:
    // The title options of a channel indexed by their code (none for channel 1's hidden OFF).
    QList<QRadioButton*> titleOptions(int channel) const;
    void showValues();
    void takeValues();

    std::array<QRadioButton*, 27> m_titles{};
    std::array<QLabel*, kFkTitleCodes> m_titleLabels{};
    std::array<QLabel*, 3> m_columnHeads{};
    FkSystemValues m_values;
};
} // namespace j5w
