// KRVCFG0111's Communication menu against the simulated unit: the service commands.
#include "gen1/krvsys0111/tests/Krv111SimHost.h"

#include <QMenu>
#include <QTimer>

using namespace krv111test;

namespace {

class ServiceCommands : public Krv111SimHost
{
};

// The text goes out as one set frame with the empty last field; nothing is read back.
TEST_F(ServiceCommands, SendCommCmdSendsOneFrameWithoutReadBack)
{
    ASSERT_TRUE(start(Gen1Via::Tcp));
    forget();
    QMenu* comm = window->findChild<QMenu*>(QStringLiteral("mnuComm"));
    bool disabledMeanwhile = false;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { disabledMeanwhile |= !comm->menuAction()->isEnabled(); });
    sample.start(1);
    window->sendCommCmd(QStringLiteral("T,13,2,"), 800);
    sample.stop();
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", gen1Frame(":00CT,13,2,,", 0x02, 0x77)}));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_TRUE(comm->menuAction()->isEnabled());
    EXPECT_TRUE(disabledMeanwhile);
}

} // namespace
