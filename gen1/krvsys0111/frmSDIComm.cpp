// The Communication menu of KRVCFG0111: the service commands.
#include "gen1/krvsys0111/frmSDI.h"

#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/RecordLineFraming.h"

#include <QMenu>

namespace krv111 {

void frmSDI::sendCommCmd(const QString& text, int timeoutMs)
{
    if (!openComm(m_ctx, true))
        return;
    ExchangeRunning running(*this);
    QAction* comm = findChild<QMenu*>(QStringLiteral("mnuComm"))->menuAction();
    comm->setEnabled(false);
    // The text keeps its final ",", so the line ends in two: "T,13,2," goes out as T,13,2,,
    setCfgQ(m_ctx, text.left(1), text.mid(2), timeoutMs, 0);
    m_ctx.commLink.closeComm();
    comm->setEnabled(true);
}

} // namespace krv111
