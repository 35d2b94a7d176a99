// The main window's menu rules, worked out without a window.
#include "configurator/MenuRules.h"

#include <gtest/gtest.h>

namespace {

CfgRecord model(int type, int firmware, int revision = 2)
{
    CfgRecord r;
    // The casts narrow to qint16; every firmware code these tests use (20200 to 20202) fits below
    // its limit of 32767.
    r.firmwareCode = static_cast<qint16>(firmware);
    r.revision = static_cast<qint16>(revision);
    r.protocolVersion = 1.1f;
    setModel(type, r);
    return r;
}

// Each result starts from designMenuState and gets one applyUpdateMenu pass, so a case sees the
// menu as a fresh window would after one update, with nothing carried over from an earlier call.
MenuState after(const MenuInputs& in, const CfgRecord& r)
{
    MenuState s = designMenuState();
    applyUpdateMenu(s, in, r);
    return s;
}

// The second argument is the factory access level; engineering access stays off unless asked for,
// which keeps the simulation item hidden.
MenuInputs inputs(bool connected, bool factory, bool engineering = false)
{
    MenuInputs in;
    in.connected = connected;
    in.factoryAccess = factory;
    in.engineeringAccess = engineering;
    return in;
}

// The four unit-communication items, which the tests expect enabled exactly when a unit is
// connected, whatever the access level.
const MenuId kComm[] = {MenuId::CommRetrieve, MenuId::CommSend, MenuId::CommSetTime, MenuId::CommClearRelayTime};
// Items only factory access shows; without a unit they stay visible but disabled rather than
// hidden.
const MenuId kFactory[] = {MenuId::CommSetModel, MenuId::RelayMapLegacy, MenuId::RelayMapConsolidated,
                           MenuId::ProtocolOptions, MenuId::ResetRequired, MenuId::Ila};

// A factory login with no unit: communication and calibration items are disabled, factory items
// are shown but not enabled, and the simulation item stays hidden without engineering access.
TEST(MenuRules, FactoryUserWithoutUnitSeesDisabledFactoryItems)
{
    const MenuState s = after(inputs(false, true), model(ModelKP, 20202));
    for (MenuId id : kComm)
        EXPECT_FALSE(s[id].enabled);
    for (MenuId id : {MenuId::CalPyrxTable, MenuId::CalRtdTable, MenuId::CalRetransmit})
        EXPECT_FALSE(s[id].enabled);
    for (MenuId id : kFactory) {
        EXPECT_TRUE(s[id].visible) << static_cast<int>(id);
        EXPECT_FALSE(s[id].enabled) << static_cast<int>(id);
    }
    EXPECT_TRUE(s[MenuId::QuovOptions].visible);
    EXPECT_FALSE(s[MenuId::QuovOptions].enabled);
    EXPECT_FALSE(s[MenuId::OptWtaSimulation].visible);

    // Below firmware 20201 the QUOV options do not appear at all.
    EXPECT_FALSE(after(inputs(false, true), model(ModelKP, 20200))[MenuId::QuovOptions].visible);
}

TEST(MenuRules, UserLevelHidesFactoryItems)
{
    // Both connection states are checked, so hiding factory and QUOV items is shown to depend on
    // the access level alone.
    for (bool connected : {false, true}) {
        const MenuState s = after(inputs(connected, false), model(ModelKP, 20202));
        for (MenuId id : kFactory)
            EXPECT_FALSE(s[id].visible) << static_cast<int>(id);
        EXPECT_FALSE(s[MenuId::QuovOptions].visible);
        for (MenuId id : kComm)
            EXPECT_EQ(s[id].enabled, connected);
    }
}

// Each option pair offers only the switch to its other state: with ILA off and the other options
// as model leaves them, the enable items and the consolidated relay map are enabled; setting every
// option true flips each pair.
TEST(MenuRules, ConnectedUnitOptionsChooseTheirItems)
{
    CfgRecord r = model(ModelKP, 20202);
    r.ilaOption = cfg::kFalse;
    MenuState s = after(inputs(true, true), r);
    EXPECT_FALSE(s[MenuId::RelayMapLegacy].enabled);
    EXPECT_TRUE(s[MenuId::RelayMapConsolidated].enabled);
    EXPECT_FALSE(s[MenuId::IlaDisable].enabled);
    EXPECT_TRUE(s[MenuId::IlaEnable].enabled);
    EXPECT_TRUE(s[MenuId::IlaEnableReset].enabled);
    EXPECT_TRUE(s[MenuId::Dnp3Enable].enabled);
    EXPECT_FALSE(s[MenuId::Dnp3Disable].enabled);
    EXPECT_TRUE(s[MenuId::ModbusEnable].visible);
    EXPECT_FALSE(s[MenuId::QuovDisable].enabled);
    EXPECT_TRUE(s[MenuId::QuovEnable].enabled);
    // Single and Multiple both stay disabled while QUOV is off; once QUOV and its multiple option
    // are on, only Single is offered.
    EXPECT_FALSE(s[MenuId::QuovSingle].enabled);
    EXPECT_FALSE(s[MenuId::QuovMultiple].enabled);
    EXPECT_TRUE(s[MenuId::CalRetransmit].enabled);
    EXPECT_TRUE(s[MenuId::AdvCalibrationTables].enabled);

    r.relayMapOption = cfg::kTrue;
    r.ilaOption = cfg::kTrue;
    r.dnp3Option = cfg::kTrue;
    r.modbusOption = cfg::kTrue;
    r.quovOption = cfg::kTrue;
    r.quovMultiOption = cfg::kTrue;
    s = after(inputs(true, true), r);
    EXPECT_TRUE(s[MenuId::RelayMapLegacy].enabled);
    EXPECT_FALSE(s[MenuId::RelayMapConsolidated].enabled);
    EXPECT_TRUE(s[MenuId::IlaDisable].enabled);
    EXPECT_FALSE(s[MenuId::IlaEnable].enabled);
    EXPECT_FALSE(s[MenuId::IlaEnableReset].enabled);
    EXPECT_TRUE(s[MenuId::Dnp3Disable].enabled);
    EXPECT_TRUE(s[MenuId::ModbusDisable].enabled);
    EXPECT_FALSE(s[MenuId::ModbusEnable].enabled);
    EXPECT_TRUE(s[MenuId::QuovDisable].enabled);
    EXPECT_FALSE(s[MenuId::QuovEnable].enabled);
    EXPECT_TRUE(s[MenuId::QuovSingle].enabled);
    EXPECT_FALSE(s[MenuId::QuovMultiple].enabled);

    // An NVB model leaves the ILA menu disabled even for a connected factory user.
    EXPECT_FALSE(after(inputs(true, true), model(ModelNVB, 20202))[MenuId::Ila].enabled);
}

TEST(MenuRules, OlderFirmwareAndPendingEdits)
{
    // 20200 revision 5 reads "IN" after the standard letters: no retransmit calibration, no tables.
    MenuState s = after(inputs(true, true), model(ModelKP, 20200, 5));
    EXPECT_FALSE(s[MenuId::ModbusDisable].visible);
    EXPECT_FALSE(s[MenuId::ModbusEnable].visible);
    EXPECT_FALSE(s[MenuId::QuovOptions].visible);
    EXPECT_FALSE(s[MenuId::CalRetransmit].enabled);
    EXPECT_FALSE(s[MenuId::AdvCalibrationTables].enabled);
    EXPECT_FALSE(s[MenuId::OptSaveCalTables].enabled);

    // Engineering access here also makes the simulation item visible, checked at the end of the
    // test.
    MenuInputs in = inputs(true, true, true);
    in.pyrxChangesPending = true;
    in.rtxChangesPending = true;
    CfgRecord r = model(ModelKP, 20202);
    r.pyrxOption = cfg::kTrue;
    // Pending Pyrx and retransmit edits disable their own calibration items, while the RTD table
    // item, with no pending edits, stays enabled.
    s = after(in, r);
    EXPECT_TRUE(s[MenuId::CalPyrxTable].visible);
    EXPECT_FALSE(s[MenuId::CalPyrxTable].enabled);
    EXPECT_FALSE(s[MenuId::CalRetransmit].enabled);
    EXPECT_TRUE(s[MenuId::CalRtdTable].enabled);
    EXPECT_TRUE(s[MenuId::OptWtaSimulation].visible);
}

TEST(MenuRules, ItemEditorsFollowTheRecord)
{
    CfgRecord r = model(ModelKP, 20202);
    for (AlarmCfg& a : r.alarms)
        a.enabled = cfg::kFalse;
    for (RelayCfg& x : r.relays)
        x.enabled = cfg::kFalse;
    for (RtxCfg& x : r.rtx)
        x.enabled = cfg::kFalse;
    MenuState s = after(inputs(false, false), r);
    EXPECT_FALSE(s[MenuId::AdvAlarms].enabled);
    EXPECT_FALSE(s[MenuId::AdvRelays].enabled);
    EXPECT_FALSE(s[MenuId::AdvRetransmit].enabled);
    EXPECT_FALSE(s[MenuId::AdvPyrxAlarms].visible);
    EXPECT_FALSE(s[MenuId::CalPyrxTable].visible);
    EXPECT_TRUE(s[MenuId::AdvTransformer].visible);

    // One enabled entry of each kind is enough to enable its editor; index 23 means the record
    // holds at least 24 alarms.
    r.alarms[23].enabled = cfg::kTrue;
    r.relays[11].enabled = cfg::kTrue;
    r.rtx[2].enabled = cfg::kTrue;
    r.pyrxOption = cfg::kTrue;
    // The Pyrx alarms editor needs the option plus a channel that is both installed and enabled.
    r.pyrx[4].installed = cfg::kTrue;
    r.pyrx[4].enabled = cfg::kTrue;
    s = after(inputs(false, false), r);
    EXPECT_TRUE(s[MenuId::AdvAlarms].enabled);
    EXPECT_TRUE(s[MenuId::AdvRelays].enabled);
    EXPECT_TRUE(s[MenuId::AdvRetransmit].enabled);
    EXPECT_TRUE(s[MenuId::AdvPyrxAlarms].visible);
    EXPECT_TRUE(s[MenuId::AdvPyrxAlarms].enabled);

    // Marking that only channel as a current input disables the Pyrx alarms editor again.
    r.pyrx[4].currentInput = cfg::kTrue;
    EXPECT_FALSE(after(inputs(false, false), r)[MenuId::AdvPyrxAlarms].enabled);
    EXPECT_FALSE(after(inputs(false, false), model(ModelNVB, 20202))[MenuId::AdvTransformer].visible);
}

} // namespace

namespace {

// Edition 2.01: 12 alarms, no insulation-life items, its own retrieve letters (the
// calibration tables and the retransmit calibration come with firmware 20201).
struct OlderMenuCase
{
    const char* name;
    int firmware;
    int revision;
    // Whether the calibration tables and retransmit calibration items are expected enabled for
    // this firmware.
    bool tables;
};

class OlderMenus : public testing::TestWithParam<OlderMenuCase> {};

TEST_P(OlderMenus, FollowTheEditionsRecord)
{
    const OlderMenuCase& c = GetParam();
    MenuInputs in = inputs(true, true);
    // The 2.01 edition profile limits the record to twelve alarms and hides the ILA menu.
    in.edition = EditionProfile::edition201();
    CfgRecord r = model(ModelKP, c.firmware, c.revision);
    for (AlarmCfg& a : r.alarms)
        a.enabled = cfg::kFalse;
    // Index 12 is the thirteenth alarm, so on its own it must not enable the alarms editor; index
    // 11, the twelfth, does.
    r.alarms[12].enabled = cfg::kTrue;   // beyond the edition's alarms
    MenuState s = after(in, r);
    EXPECT_FALSE(s[MenuId::AdvAlarms].enabled);
    EXPECT_FALSE(s[MenuId::Ila].visible);
    EXPECT_EQ(s[MenuId::AdvCalibrationTables].enabled, c.tables);
    EXPECT_EQ(s[MenuId::CalRetransmit].enabled, c.tables);

    r.alarms[11].enabled = cfg::kTrue;
    s = after(in, r);
    EXPECT_TRUE(s[MenuId::AdvAlarms].enabled);
}

// Firmware 20201 brings the tables and retransmit calibration; 20200 at the same revision has
// neither.
const OlderMenuCase kOlderMenus[] = {
    {"Firmware20201", 20201, 5, true},
    {"Firmware20200", 20200, 5, false},
};

// The generator uses each case's name as the test name, so names must stay unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Firmware, OlderMenus, testing::ValuesIn(kOlderMenus),
                         [](const testing::TestParamInfo<OlderMenuCase>& info) { return std::string(info.param.name); });

} // namespace
