/*
 * Builds the table wizard's dialog and drives it. TableWizard keeps the point counter and moves it
 * with Back and Next. On Send it fills out, raises send, and locks Done until the 2-second timer
 * fires. The counter runs from the set's first point to one past its last, where Send and Next are
 * switched off. end tears the window down once. queryTablePointCounts reads the unit's "Y" answer
 * over a link that it opens and closes around the exchange.
 */
#include "gen1/common/TableWizard.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/link/CommFrame.h"
#include "gen1/common/Gen1ConfigWindow.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/RecordLineFraming.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmTable::frmTable(QWidget* owner, const TableWindowLook& look) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTable"));
    setWindowTitle(look.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    const auto label = [&](const QString& name, qreal size) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        QFont f = font();
        f.setPointSizeF(size);
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
        return l;
    };
    lblTitle = label(QStringLiteral("lblTitle"), look.titlePointSize);
    lblPoint = label(QStringLiteral("lblPoint"), look.pointPointSize);
    QFont buttonFont = font();
    buttonFont.setPointSizeF(12);
    buttonFont.setBold(true);
    auto* row = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFont(buttonFont);
        // With auto-default off, Enter in the dialog does not click whichever button has focus.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    butSend = button(QStringLiteral("Send"), QStringLiteral("butSend"));
    butBack = button(QStringLiteral("Back"), QStringLiteral("butBack"));
    butNext = button(QStringLiteral("Next"), QStringLiteral("butNext"));
    butDone = button(QStringLiteral("Done"), QStringLiteral("butDone"));
    // The wizard always starts at the first point, so there is nothing to go back to yet.
    butBack->setEnabled(false);
    layout->addLayout(row);
    tmrDelay = new QTimer(this);
    tmrDelay->setObjectName(QStringLiteral("tmrDelay"));
    // The 2000 ms interval is the Done lock after a send; tmrDelay_Timer stops the timer, so each
    // start fires only once.
    tmrDelay->setInterval(2000);
}

bool frmTable::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        emit activated();
    return QDialog::event(event);
}

void frmTable::reject()
{
    // The close box reaches here through QDialog's close handling, Escape directly.
    emit closedByFrame();
    QDialog::reject();
}

TableWizard::TableWizard(QWidget* owner, const TableWindowLook& look)
    : QObject(owner), m_frm(new frmTable(owner, look))
{
    connect(m_frm->butSend, &QPushButton::clicked, this, &TableWizard::butSend_Click);
    connect(m_frm->butNext, &QPushButton::clicked, this, &TableWizard::butNext_Click);
    connect(m_frm->butBack, &QPushButton::clicked, this, &TableWizard::butBack_Click);
    connect(m_frm->butDone, &QPushButton::clicked, this, &TableWizard::done);
    connect(m_frm->tmrDelay, &QTimer::timeout, this, &TableWizard::tmrDelay_Timer);
}

TableWizard::~TableWizard()
{
    end();
}

void TableWizard::end()
{
    // end runs from releaseWizard and again from the destructor; the second call returns here.
    if (m_ended)
        return;
    m_ended = true;
    if (m_frm) {
        // Disconnecting first keeps the timer and button signals of the dying window from reaching
        // the wizard. m_frm is a QPointer, so it is null if the owner already deleted the window.
        m_frm->disconnect(this);
        m_frm->tmrDelay->stop();
        m_frm->hide();
        // Deferred deletion, because end can run inside a handler of this window's own Done
        // button.
        m_frm->deleteLater();
    }
}

void TableWizard::start(const QString& title, std::unique_ptr<TablePoints> points)
{
    m_points = std::move(points);
    m_frm->lblTitle->setText(title);
    // points must not be null; every start resets the counter to the set's first point.
    pntCtr = m_points->firstPoint();
    showPoint();
    m_frm->show();
}

QString TableWizard::pointText(int, const QString& value) const
{
    return value;
}

void TableWizard::showPoint()
{
    // Back stays enabled here, so the technician can still step back from the finished text.
    if (finished()) {
        m_frm->lblPoint->setText(m_points->finishedLabel());
        m_frm->butNext->setEnabled(false);
        m_frm->butSend->setEnabled(false);
        return;
    }
    m_frm->lblPoint->setText(m_points->label(pntCtr));
}

void TableWizard::butSend_Click()
{
    if (finished())
        return;
    // Send stays off until Next or Back turn it on again, so a point goes out once per visit.
    m_frm->butNext->setFocus();
    m_frm->butDone->setEnabled(false);
    m_frm->butSend->setEnabled(false);
    // out is filled before send is emitted, so the holder's slot reads this point's text.
    out = pointText(pntCtr, m_points->value(pntCtr));
    m_frm->tmrDelay->start();
    emit send();
}

void TableWizard::tmrDelay_Timer()
{
    m_frm->tmrDelay->stop();
    m_frm->butDone->setEnabled(true);
}

void TableWizard::butNext_Click()
{
    // Example with points 1 to 3: from point 3, Next sets the counter to 4. That is finished, so
    // showPoint shows the finished text and turns Send and Next off.
    if (finished()) {
        m_frm->butNext->setEnabled(false);
    } else {
        ++pntCtr;
        m_frm->butSend->setEnabled(true);
        m_frm->butBack->setEnabled(true);
    }
    showPoint();
}

void TableWizard::butBack_Click()
{
    // From the finished state (counter 4 in the example) Back returns to 3. Back turns itself off
    // on reaching the first point.
    if (pntCtr > m_points->firstPoint()) {
        --pntCtr;
        m_frm->butSend->setEnabled(true);
        m_frm->butNext->setEnabled(true);
        if (pntCtr == m_points->firstPoint())
            m_frm->butBack->setEnabled(false);
    }
    showPoint();
}

bool queryTablePointCounts(Gen1ConfigWindow& window, Gen1Context& ctx, QString& answer)
{
    {
        // The inner block ends the exchange and closes the link before any message box appears. On
        // an open failure the link has already shown its own message.
        Gen1ConfigWindow::ExchangeRunning running(window);
        if (!openComm(ctx, true))
            return false;
        answer = getCfgQ(ctx, QStringLiteral("Y"), 500, 3, tablePointCountsFit);
        ctx.commLink.closeComm();
    }
    QString failure = replyFailureText(answer);
    // A reply that passed its checks but carries "ERROR" is still treated as a communication
    // error.
    if (failure.isEmpty() && answer.contains(QLatin1String("ERROR")))
        failure = kCommErrorText;
    if (failure.isEmpty())
        return true;
    myMsgBox(failure, MsgBoxFlags::Critical, ctx.programTitle);
    return false;
}
