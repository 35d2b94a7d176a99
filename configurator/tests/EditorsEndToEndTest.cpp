// The editors against the simulated unit with the auxiliary module over TCP: what a user
// edits after the start-up retrieve reaches the unit with Send, and nothing else changes.
#include "configurator/editors/clsAlarms.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/frmAlmPyrx.h"
#include "configurator/editors/frmPyrx.h"
#include "configurator/editors/frmRelay.h"
#include "configurator/tests/EditorTestSupport.h"

#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/CfgSources.h"
#include "common/services/PumpWait.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

using namespace editors;

namespace {

// The groups of a table record string ("C,24,1,...,2,...") of groupSize fields each.
QStringList groupsOf(const QString& record, int groupSize)
{
    const QStringList fields = record.split(QLatin1Char(','));
    QStringList groups;
    for (int at = 2; at + groupSize <= fields.size(); at += groupSize)
        groups << fields.mid(at, groupSize).join(QLatin1Char(',')) + QLatin1Char(',');
    return groups;
}

class EditorsEndToEnd : public EditorTest
{};

TEST_F(EditorsEndToEnd, EditedAlarmAndChannelReachTheUnit)
{
    SimIdentity identity;
    identity.aux = true;
    startSim(identity);
    frmSDI& w = makeWindow();
    const QString settings = sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, QStringLiteral("KP with PYRX"), 20202,
                                              2, true);
    ASSERT_EQ(settings, QStringLiteral("USTD, 4,1,KP with PYRX, 20202, 2,1.1,01, 0,115200,N,8,1,127.0.0.1,%1,")
                            .arg(sim.tcpPort()));
    ASSERT_TRUE(w.Form_Load(settings));
    ASSERT_TRUE(waitIdle(w));
    const QMap<QChar, QString> served = sim.unit().records();
    ASSERT_EQ(groupsOf(served.value(QLatin1Char('C')), 7).value(0), QStringLiteral("1,43009,700,10,0,0,0,"));
    ASSERT_EQ(groupsOf(served.value(QLatin1Char('H')), 9).value(2), QStringLiteral("3,1,3000,150,1800,900,0,0,0,"));
    EXPECT_TRUE(w.mnuCalTables[0]->isEnabled());

    // Alarm 1 as a user edits it; the relay editor it opens is left with Exit.
    w.mnuAdv[5]->trigger();
    frmAlmPyrx* alarms = w.ctlAlarms()->window();
    ASSERT_EQ(alarms->frCfg->title(), QStringLiteral("ALARM  1"));
    alarms->optSource[SrcWinding1Temp]->click();
    enter(alarms->vcSetpoint, QStringLiteral("95.5"));
    enter(alarms->vcHysteresis, QStringLiteral("2.0"));
    choose(alarms->lstOprat, QStringLiteral("Relay 2"));
    enter(alarms->vcPickup, QStringLiteral("10"));
    alarms->butApply->click();
    ASSERT_TRUE(w.relayEditorOpen);
    EXPECT_EQ(w.ctlRelays()->window()->frCfg->title(), QStringLiteral("RELAY  2"));
    w.ctlRelays()->window()->butCancel->click();
    alarms->butCancel->click();
    EXPECT_FALSE(w.alarmEditorOpen || w.relayEditorOpen);

    // Channel 3 on "20 mA DC".
    w.mnuAdv[6]->trigger();
    frmPyrx* channels = w.ctlPyrx()->window();
    int row = -1;
    for (int i = 0; i < channels->lstItems->count(); ++i)
        if (channels->lstItems->item(i)->data(Qt::UserRole).toInt() == 3)
            row = i;
    ASSERT_GE(row, 0);
    channels->lstItems->setCurrentRow(row);
    ASSERT_EQ(channels->frCfg->title(), QStringLiteral("PYRX  3"));
    channels->optRange[1]->click();
    channels->butApply->click();
    channels->butCancel->click();
    EXPECT_FALSE(w.pyrxEditorOpen);
    EXPECT_FALSE(w.mnuCalTables[0]->isEnabled());

    MsgBoxScript::setHandler(sdi::yesToEverything);
    w.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(w));

    const QMap<QChar, QString> unit = sim.unit().records();
    QStringList alarmGroups = groupsOf(served.value(QLatin1Char('C')), 7);
    alarmGroups[0] = QStringLiteral("1,2053,955,20,10,0,0,");
    EXPECT_EQ(groupsOf(unit.value(QLatin1Char('C')), 7), alarmGroups);
    QStringList channelGroups = groupsOf(served.value(QLatin1Char('H')), 9);
    channelGroups[2] = QStringLiteral("3,98305,2000,100,1200,600,0,0,0,");
    EXPECT_EQ(groupsOf(unit.value(QLatin1Char('H')), 9), channelGroups);
    for (auto it = served.cbegin(); it != served.cend(); ++it) {
        if (it.key() != QLatin1Char('C') && it.key() != QLatin1Char('H')) {
            EXPECT_EQ(unit.value(it.key()), it.value()) << qPrintable(QString(it.key()));
        }
    }
    EXPECT_TRUE(w.mnuCalTables[0]->isEnabled());
    EXPECT_FALSE(w.context().pyrxChangesPending);
}

// OK clicked with the mouse at its centre, the way a user clicks it, after a value was typed
// (no Enter): the editor closes and, once sent, the value is the unit's. Alarm Setup and
// PYRX Setup of both editions, whose OK once lay under the frame beside it.
class OkAtItsCentre : public EditorTest, public testing::WithParamInterface<bool>
{
protected:
    OkAtItsCentre()
    {
        if (GetParam())
            edition = ConfiguratorEdition::edition201();
    }

    static void typeInto(QWidget* window, ctrVar* entry, const QString& text)
    {
        window->activateWindow();
        ASSERT_TRUE(pumpWait(sdi::kGenerousMs, [window] { return window->isActiveWindow(); }));
        ASSERT_TRUE(entry->isEnabled());
        entry->Txt_Ctr()->setFocus();
        entry->Txt_Ctr()->selectAll();
        QTest::keyClicks(entry->Txt_Ctr(), text);
    }
};

TEST_P(OkAtItsCentre, ClosesTheEditorAndTheValueReachesTheUnit)
{
    const bool older = GetParam();
    SimIdentity identity;
    identity.aux = true;
    identity.firmware = older ? 20201 : 20202;
    identity.revision = older ? 5 : 2;
    startSim(identity);
    if (older) {
        // The older unit's defaults have no module: its eight inputs, channel 2 on.
        ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("T,0,65472,")));
        QStringList h = sim.unit().record(QLatin1Char('H')).split(QLatin1Char(','));
        ASSERT_GT(h.size(), 12);
        h[12] = QStringLiteral("1");
        ASSERT_TRUE(sim.unit().setRecord(h.join(QLatin1Char(','))));
    }
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, QStringLiteral("KP with PYRX"),
                                             identity.firmware, identity.revision, true,
                                             older ? QStringLiteral("1.0") : QStringLiteral("1.1"))));
    ASSERT_TRUE(waitIdle(w));

    // Alarm 1's set point.
    w.mnuAdv[5]->trigger();
    ASSERT_TRUE(w.ctlAlarms());
    frmAlmPyrx* alarms = w.ctlAlarms()->window();
    ASSERT_EQ(w.ctlAlarms()->AlarmNr(), 1);
    alarms->optSource[SrcWinding1Temp]->click();
    typeInto(alarms, alarms->vcSetpoint, QStringLiteral("95.5"));
    sdi::clickAtCentre(alarms->butOk);
    EXPECT_FALSE(w.alarmEditorOpen) << "OK did not take the click";

    // The first listed channel's pick-up delay.
    w.mnuAdv[6]->trigger();
    ASSERT_TRUE(w.ctlPyrx());
    frmPyrx* channels = w.ctlPyrx()->window();
    const int channel = w.ctlPyrx()->pyrxNr();
    ASSERT_GE(channel, 1);
    typeInto(channels, channels->vcPickup, QStringLiteral("12"));
    sdi::clickAtCentre(channels->butOk);
    EXPECT_FALSE(w.pyrxEditorOpen) << "OK did not take the click";
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));

    MsgBoxScript::setHandler(sdi::yesToEverything);
    w.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    // C: count, then per alarm its number, word, set point ...; H: count, then per channel
    // its number, word, full scale, hysteresis, thresholds, pick-up ...
    const QStringList c = sim.unit().record(QLatin1Char('C')).split(QLatin1Char(','));
    EXPECT_EQ(c.value(2), QStringLiteral("1"));
    EXPECT_EQ(c.value(4), QStringLiteral("955"));
    const QStringList h = sim.unit().record(QLatin1Char('H')).split(QLatin1Char(','));
    EXPECT_EQ(h.value(2 + 9 * (channel - 1)), QString::number(channel));
    EXPECT_EQ(h.value(2 + 9 * (channel - 1) + 6), QStringLiteral("12"));
}

INSTANTIATE_TEST_SUITE_P(Editions, OkAtItsCentre, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Edition201") : std::string("Edition202");
                         });

} // namespace
