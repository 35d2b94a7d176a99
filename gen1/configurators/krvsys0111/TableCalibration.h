#pragma once
// KRVCFG0111's table calibration wizard: the older programs' table wizard over one of the
// unit's 19 tables (Krv111Tables.h). The main window sets points (RTD: the unit's count),
// fullscale and unit before tblNumber, and sends out, the whole "Z" command of the point, on
// send. Its window's close box acts as Done.
#include "gen1/common/TableWizard.h"

namespace krv111 {

class clsTable : public TableWizard
{
    Q_OBJECT
public:
    explicit clsTable(QWidget* owner);

    qint16 number = 0;
    qint32 points = 7;
    qint32 fullscale = 0;
    QString unit;

    // Sets the table up and shows the window without waiting.
    void tblNumber(int n);

protected:
    // "Z," + table + "," + point + "," + value + ",".
    QString pointText(int point, const QString& value) const override;
};

} // namespace krv111
