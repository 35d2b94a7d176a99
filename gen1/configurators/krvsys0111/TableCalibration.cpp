#include "gen1/configurators/krvsys0111/TableCalibration.h"

#include "gen1/configurators/krvsys0111/Krv111Tables.h"

namespace krv111 {

clsTable::clsTable(QWidget* owner)
    : TableWizard(owner, TableWindowLook{QStringLiteral("Table Calibration"), 14, 12})
{
    // Closed by its frame, the wizard is over: the holder releases it as after Done, so that
    // activating the main window never passes the focus to a closed window.
    connect(window(), &frmTable::closedByFrame, this, &clsTable::done);
}

void clsTable::tblNumber(int n)
{
    number = qint16(n);
    window()->setWindowTitle(krv111TableCaption(n));
    const QString title = krv111TableTitle(n);
    if (isPyrxTable(n))
        start(title, std::make_unique<PyrxTablePoints>(points, PyrxTableRange{unit, fullscale}, title));
    else
        start(title, std::make_unique<Krv111RtdPoints>(points, title));
}

QString clsTable::pointText(int point, const QString& value) const
{
    return QStringLiteral("Z,") + QString::number(number) + QLatin1Char(',') + QString::number(point) + QLatin1Char(',')
        + value + QLatin1Char(',');
}

} // namespace krv111
