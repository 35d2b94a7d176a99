#pragma once
// "Alarm/Retransmit Option": an Enable/Disable pair per alarm and retransmit output over the
// enable mask (EnableMask.h). The mask mn1 belongs to the main window, so it outlives this one.
#include "gen1/configurators/j5w/ParameterDialog.h"

#include <QMap>

class QRadioButton;

namespace j5w {

class frmOption : public ParameterDialog
{
    Q_OBJECT
public:
    explicit frmOption(frmSDI& main);

    // The Enable and Disable choices of a mask bit's row.
    QRadioButton* enableOption(int bit) const { return m_enable.value(bit); }
    QRadioButton* disableOption(int bit) const { return m_disable.value(bit); }

    void frmini();
    void butApply_Click() override;

private:
    QMap<int, QRadioButton*> m_enable;
    QMap<int, QRadioButton*> m_disable;
};
} // namespace j5w
