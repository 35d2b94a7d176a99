// The main window's calibration menu entries: the calibration tables window and the
// retransmit calibration window.
#include "configurator/frmSDI.h"

#include "configurator/frmRtxCalib.h"
#include "configurator/frmTables.h"

void frmSDI::showCalibrationTables()
{
    frmTablesActive = true;
    frmTables tables(*this);
    tables.exec();
}

void frmSDI::showRtxCalibration()
{
    // One window at a time: a second click brings the open one forward.
    if (m_rtxCalibWindow && m_rtxCalibWindow->isVisible()) {
        m_rtxCalibWindow->raise();
        m_rtxCalibWindow->activateWindow();
        return;
    }
    const LoginResult login = showLogin(true);
    if (login == LoginResult::Refused)
        return;
    frmRtxCalibActive = true;
    m_rtxCalibWindow = new frmRtxCalib(*this, login == LoginResult::User);
    // Over the main window, as a dialog would open.
    m_rtxCalibWindow->adjustSize();
    QRect place = m_rtxCalibWindow->frameGeometry();
    place.moveCenter(frameGeometry().center());
    m_rtxCalibWindow->move(place.topLeft());
    m_rtxCalibWindow->show();
}

frmRtxCalib* frmSDI::rtxCalibrationWindow() const
{
    return m_rtxCalibWindow.data();
}
