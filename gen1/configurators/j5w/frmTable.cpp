#include "gen1/configurators/j5w/frmTable.h"

#include "gen1/configurators/j5w/RtdTable.h"

namespace j5w {

clsTable::clsTable(QWidget* owner, int cfgLevel, bool& active)
    : TableWizard(owner, TableWindowLook{QStringLiteral("RTD Table Calibration"), 13.5, 13.5}),
      m_cfgLevel(cfgLevel), m_active(active)
{
    connect(window(), &frmTable::activated, this, [this] { m_active = true; });
    connect(window(), &frmTable::closedByFrame, this, [this] { m_active = false; });
    m_active = true;
}

clsTable::~clsTable()
{
    end();
}

void clsTable::end()
{
    // Once only: a wizard released before its successor came must not clear the successor's flag.
    if (ended())
        return;
    TableWizard::end();
    m_active = false;
}

void clsTable::initTable(int r)
{
    rtdNr = r != 0 ? r - 1 : 0;
    start(rtdTableTitle(r), std::make_unique<RtdTablePoints>(nrPoints, m_cfgLevel));
}

} // namespace j5w
