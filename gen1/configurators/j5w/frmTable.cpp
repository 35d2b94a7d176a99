#include "gen1/configurators/j5w/frmTable.h"

#include "gen1/configurators/j5w/RtdTable.h"
#include "gen1/configurators/j5w/WindowParts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace j5w {

frmTable::frmTable(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTable"));
    makeFixedDialog(this, QStringLiteral("RTD Table Calibration"));
    auto* layout = new QVBoxLayout(this);
    QFont big = font();
    big.setPointSizeF(13.5);
    big.setBold(true);
    const auto label = [&](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setFont(big);
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
        return l;
    };
    lblTitle = label(QStringLiteral("lblTitle"));
    lblPoint = label(QStringLiteral("lblPoint"));
    QFont buttonFont = font();
    buttonFont.setPointSizeF(12);
    buttonFont.setBold(true);
    auto* row = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFont(buttonFont);
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    butSend = button(QStringLiteral("Send"), QStringLiteral("butSend"));
    butBack = button(QStringLiteral("Back"), QStringLiteral("butBack"));
    butNext = button(QStringLiteral("Next"), QStringLiteral("butNext"));
    butDone = button(QStringLiteral("Done"), QStringLiteral("butDone"));
    butBack->setEnabled(false);
    layout->addLayout(row);
    tmrDelay = new QTimer(this);
    tmrDelay->setObjectName(QStringLiteral("tmrDelay"));
    tmrDelay->setInterval(2000);
}

bool frmTable::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        emit activated();
    return QDialog::event(event);
}

void frmTable::closeEvent(QCloseEvent* event)
{
    emit closedByFrame();
    QDialog::closeEvent(event);
}

clsTable::clsTable(QWidget* owner, int cfgLevel, bool& active)
    : QObject(owner), m_frm(new frmTable(owner)), m_cfgLevel(cfgLevel), m_active(active)
{
    connect(m_frm->butSend, &QPushButton::clicked, this, &clsTable::butSend_Click);
    connect(m_frm->butNext, &QPushButton::clicked, this, &clsTable::butNext_Click);
    connect(m_frm->butBack, &QPushButton::clicked, this, &clsTable::butBack_Click);
    connect(m_frm->butDone, &QPushButton::clicked, this, &clsTable::done);
    connect(m_frm->tmrDelay, &QTimer::timeout, this, &clsTable::tmrDelay_Timer);
    connect(m_frm, &frmTable::activated, this, [this] { m_active = true; });
    connect(m_frm, &frmTable::closedByFrame, this, [this] { m_active = false; });
    m_active = true;
}

clsTable::~clsTable()
{
    end();
}

void clsTable::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_frm) {
        m_frm->disconnect(this);
        m_frm->tmrDelay->stop();
        m_frm->hide();
        m_frm->deleteLater();
    }
    m_active = false;
}

void clsTable::initTable(int r)
{
    m_frm->lblTitle->setText(rtdTableTitle(r));
    rtdNr = r != 0 ? r - 1 : 0;
    pntCtr = 1;
    showPoint();
    m_frm->show();
}

void clsTable::SetFocus()
{
    if (m_frm) {
        m_frm->raise();
        m_frm->activateWindow();
    }
}

void clsTable::showPoint()
{
    if (pntCtr <= nrPoints)
        m_temperature = rtdPointTemperature(pntCtr, nrPoints, m_cfgLevel);
    m_frm->lblPoint->setText(rtdPointLabel(pntCtr, nrPoints, m_cfgLevel));
    if (pntCtr > nrPoints) {
        m_frm->butNext->setEnabled(false);
        m_frm->butSend->setEnabled(false);
    }
}

void clsTable::butSend_Click()
{
    if (pntCtr > nrPoints)
        return;
    m_frm->butDone->setEnabled(false);
    m_frm->butSend->setEnabled(false);
    out = rtdPointOut(m_temperature, m_cfgLevel);
    m_frm->tmrDelay->start();
    emit send();
}

void clsTable::tmrDelay_Timer()
{
    m_frm->tmrDelay->stop();
    m_frm->butDone->setEnabled(true);
}

void clsTable::butNext_Click()
{
    if (pntCtr > nrPoints) {
        m_frm->butNext->setEnabled(false);
    } else {
        ++pntCtr;
        m_frm->butSend->setEnabled(true);
        m_frm->butBack->setEnabled(true);
    }
    showPoint();
}

void clsTable::butBack_Click()
{
    if (pntCtr > 1) {
        --pntCtr;
        m_frm->butSend->setEnabled(true);
        m_frm->butNext->setEnabled(true);
        if (pntCtr == 1)
            m_frm->butBack->setEnabled(false);
    }
    showPoint();
}

} // namespace j5w
