#include "configurator/clsTableCal.h"

clsTableCal::clsTableCal(const CalibrationWindowContext& context, bool isPyrx, QObject* parent)
    : QObject(parent)
    , m_frm(new frmCalib(context))
    , m_isPyrx(isPyrx)
{
    m_frm->isPYRX = isPyrx;
    m_frm->txtType = isPyrx ? CalibrationKind::pyrx().txtType : CalibrationKind::rtd().txtType;
    connect(m_frm, &frmCalib::EvDone, this, &clsTableCal::Done);
    connect(m_frm, &frmCalib::EvSend, this, [this](const QString& outS) {
        m_out = outS;
        emit Send();
    });
}

clsTableCal::~clsTableCal()
{
    // The window has no parent (it must stay usable while the main window is disabled), so
    // its wrapper unloads it. The main window releases a wrapper only once the event that
    // asked for it has returned, so the window is in none of its own handlers here.
    delete m_frm.data();
}

void clsTableCal::SetFocus()
{
    if (!m_frm)
        return;
    m_frm->raise();
    m_frm->activateWindow();
}

void clsTableCal::setStatus(const QString& text)
{
    if (m_frm)
        m_frm->statusReceived(text);
}

void clsTableCal::setCaption(const QString& caption)
{
    if (m_frm)
        m_frm->setWindowTitle(caption);
}

void clsTableCal::setChannel(qint16 channel)
{
    if (!m_frm)
        return;
    const CalibrationKind kind = m_isPyrx ? CalibrationKind::pyrx() : CalibrationKind::rtd();
    m_frm->channel = channel;
    m_frm->isPYRX = m_isPyrx;
    m_frm->txtType = kind.txtType;
    // The RTD window is set up before it shows; the Pyrx window sets itself up as it comes up.
    if (!m_isPyrx)
        m_frm->initializeControls();
    m_frm->show();
    SetFocus();
}

clsRtdCal::clsRtdCal(const CalibrationWindowContext& context, QObject* parent)
    : clsTableCal(context, false, parent)
{
}

clsPyrxCal::clsPyrxCal(const CalibrationWindowContext& context, QObject* parent)
    : clsTableCal(context, true, parent)
{
}
