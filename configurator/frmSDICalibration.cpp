// The main window's calibration menu entries: the calibration tables window and the
// retransmit calibration window, and the RTD and Pyrx table calibrations.
#include "configurator/frmSDI.h"

#include "configurator/clsTableCal.h"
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

void frmSDI::showRtdCalibration(int channel)
{
    showTableCalibration(scRtdCalPoint, channel);
}

void frmSDI::showPyrxCalibration(int channel)
{
    showTableCalibration(scPyrxCalPoint, channel);
}

void frmSDI::showTableCalibration(qint16 command, int channel)
{
    if (showLogin(false) == LoginResult::Refused)
        return;
    // A wrapper of this kind still held goes first, as a new one replaces it.
    releaseTableCalibration(command);
    const bool isPyrx = command == scPyrxCalPoint;
    const CalibrationWindowContext context{&m_ctx.globalCfg, m_ctx.program.factoryAccess, programTitle(),
                                           m_ctx.edition.calibrationPointSecondWait};
    clsTableCal* wrapper = nullptr;
    if (isPyrx) {
        pyrxCalibrationOpen = true;
        m_tblPyrxCal = new clsPyrxCal(context, this);
        wrapper = m_tblPyrxCal;
    } else {
        rtdCalibrationOpen = true;
        m_tblRtdCal = new clsRtdCal(context, this);
        wrapper = m_tblRtdCal;
    }
    setCalibrationPointClient(command, wrapper);
    connect(wrapper, &clsTableCal::Done, this, [this, command](bool newData) { tblCal_Done(command, newData); });
    connect(wrapper, &clsTableCal::Send, this, [this, command] { tblCal_Send(command); });
    setEnabled(false);
    wrapper->setCaption(isPyrx ? CalibrationKind::pyrx().caption : CalibrationKind::rtd().caption);
    // Over the main window, as a dialog would open.
    if (frmCalib* frm = wrapper->window()) {
        frm->setFont(font());
        frm->adjustSize();
        QRect place = frm->frameGeometry();
        place.moveCenter(frameGeometry().center());
        frm->move(place.topLeft());
    }
    wrapper->setChannel(qint16(channel));
}

void frmSDI::releaseTableCalibration(qint16 command)
{
    clsTableCal* wrapper = command == scPyrxCalPoint ? static_cast<clsTableCal*>(m_tblPyrxCal.data())
                                                     : static_cast<clsTableCal*>(m_tblRtdCal.data());
    if (command == scPyrxCalPoint)
        pyrxCalibrationOpen = false;
    else
        rtdCalibrationOpen = false;
    if (!wrapper)
        return;
    setCalibrationPointClient(command, nullptr);
    wrapper->disconnect(this);
    // The window may be in its own Exit handler: both go once it has returned.
    wrapper->deleteLater();
    if (frmCalib* frm = wrapper->window())
        frm->hide();
    if (command == scPyrxCalPoint)
        m_tblPyrxCal.clear();
    else
        m_tblRtdCal.clear();
    setEnabled(true);
}

void frmSDI::tblCal_Done(qint16 command, bool newData)
{
    releaseTableCalibration(command);
    activateWindow();
    if (!newData)
        return;
    // The whole configuration would replace changes not yet sent to the unit: they stay, and
    // only the new tables are read.
    if (m_ctx.unsentChanges())
        post(scReadCalTables, command);
    else
        post(scConfigTransfer, taRetrieve);
}

void frmSDI::tblCal_Send(qint16 command)
{
    post(command);
}

clsRtdCal* frmSDI::tblRtdCal() const
{
    return m_tblRtdCal.data();
}

clsPyrxCal* frmSDI::tblPyrxCal() const
{
    return m_tblPyrxCal.data();
}
