#pragma once
// The J5W line's RTD table calibration wizard: the older programs' table wizard over the
// line's RTD points, with the holder's tableActive flag kept while it lives or its window is
// active. The holder reads rtdNr, pntCtr and out (the point's value) on send.
#include "gen1/common/TableWizard.h"

namespace j5w {

using ::frmTable;

class clsTable : public TableWizard
{
    Q_OBJECT
public:
    // cfgLevel: the format of the points; active: the holder's flag, set while the wizard lives
    // or its window is active.
    clsTable(QWidget* owner, int cfgLevel, bool& active);
    ~clsTable() override;

    int rtdNr = 0;
    int nrPoints = 0;

    void initTable(int r);
    // Ends the wizard: its window unloaded, the holder's flag cleared (also on destruction).
    void end() override;

private:
    int m_cfgLevel;
    bool& m_active;
};

} // namespace j5w
