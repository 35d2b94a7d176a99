/*
 * Works out the enabled and visible state of the main window's menu items from the connection, the
 * access levels, the pending edits and the configuration record. designMenuState gives the
 * starting state, and applyUpdateMenu then overwrites only the items it names, so an item it
 * leaves alone keeps its last value. Order matters inside applyUpdateMenu: the factory-access
 * block runs after the connection block, and the insulation-life check runs after both, so a later
 * step overrides what an earlier one set for the same item.
 */
#include "configurator/MenuRules.h"

#include "common/record/CfgSources.h"

#include <algorithm>

namespace {
// Any nonzero value counts as on, so -1 or 2 enable an option just as 1 does.
bool isSet(qint16 flag) { return flag != 0; }
} // namespace

MenuState designMenuState()
{
    MenuState s;
    s[MenuId::OptWtaSimulation].visible = false;
    return s;
}

void applyUpdateMenu(MenuState& s, const MenuInputs& in, const CfgRecord& r)
{
    const QString extra = getExtraRetrieveLetters(r, in.edition);
    // Firmware code 20201 or higher shows the Modbus and Quov items; 20200 hides them.
    const bool modern = r.firmwareCode >= 20201;

    if (in.connected) {
        for (MenuId id : {MenuId::CommRetrieve, MenuId::CommSend, MenuId::CommSetTime, MenuId::CommClearRelayTime})
            s[id].enabled = true;
        // Pyrx table calibration stays off while Pyrx edits are unsent.
        s[MenuId::CalPyrxTable].enabled = !in.pyrxChangesPending;
        s[MenuId::CalRtdTable].enabled = true;
        // Needs an 'M' among the edition's extra retrieve letters and no unsent retransmit edits.
        s[MenuId::CalRetransmit].enabled = extra.contains(QLatin1Char('M')) && !in.rtxChangesPending;

        s[MenuId::RelayMapLegacy].enabled = isSet(r.relayMapOption);
        s[MenuId::RelayMapConsolidated].enabled = !isSet(r.relayMapOption);

        s[MenuId::Ila].enabled = r.modelType != ModelNVB;
        s[MenuId::IlaDisable].enabled = isSet(r.ilaOption);
        s[MenuId::IlaEnable].enabled = !isSet(r.ilaOption);
        s[MenuId::IlaEnableReset].enabled = !isSet(r.ilaOption);

        s[MenuId::Dnp3Disable].enabled = isSet(r.dnp3Option);
        s[MenuId::Dnp3Enable].enabled = !isSet(r.dnp3Option);

        // Older firmware only hides these items; the Quov sub-items keep whatever enabled state
        // they had.
        if (!modern) {
            s[MenuId::ModbusDisable].visible = false;
            s[MenuId::ModbusEnable].visible = false;
            s[MenuId::QuovOptions].visible = false;
        } else {
            s[MenuId::ModbusDisable].visible = true;
            s[MenuId::ModbusEnable].visible = true;
            s[MenuId::ModbusDisable].enabled = isSet(r.modbusOption);
            s[MenuId::ModbusEnable].enabled = !isSet(r.modbusOption);
            s[MenuId::QuovOptions].visible = true;
            const bool quov = isSet(r.quovOption);
            s[MenuId::QuovDisable].enabled = quov;
            s[MenuId::QuovEnable].enabled = !quov;
            s[MenuId::QuovSingle].enabled = quov && isSet(r.quovMultiOption);
            s[MenuId::QuovMultiple].enabled = quov && !isSet(r.quovMultiOption);
        }
    } else {
        // Without a unit only the communication and calibration items are disabled; the option
        // items keep their last state.
        for (MenuId id : {MenuId::CommRetrieve, MenuId::CommSend, MenuId::CommSetTime, MenuId::CommClearRelayTime,
                          MenuId::CalPyrxTable, MenuId::CalRtdTable, MenuId::CalRetransmit})
            s[id].enabled = false;
    }

    const MenuId factoryItems[] = {MenuId::ProtocolOptions, MenuId::CommSetModel, MenuId::RelayMapLegacy,
                                   MenuId::RelayMapConsolidated, MenuId::ResetRequired, MenuId::Ila};
    // When disconnected, factory access disables these items, which overrides what the connection
    // block set for RelayMap and Ila.
    if (in.factoryAccess) {
        if (!in.connected) {
            for (MenuId id : factoryItems)
                s[id].enabled = false;
            s[MenuId::QuovOptions].enabled = false;
        }
        for (MenuId id : factoryItems)
            s[id].visible = true;
        // Even with factory access, Quov options appear only for modern firmware.
        s[MenuId::QuovOptions].visible = modern;
    } else {
        for (MenuId id : factoryItems)
            s[id].visible = false;
        s[MenuId::QuovOptions].visible = false;
    }

    s[MenuId::OptWtaSimulation].visible = in.engineeringAccess;

    // Matches "KL" as a substring, so both letters must be adjacent and in that order.
    const bool tables = extra.contains(QStringLiteral("KL"));
    s[MenuId::AdvCalibrationTables].enabled = tables;
    s[MenuId::OptSaveCalTables].enabled = tables;

    s[MenuId::AdvTransformer].visible = isSet(r.modelKP);

    // The clamp keeps begin() + alarmCount inside r.alarms; a negative count checks no alarm and
    // leaves the item disabled.
    const int alarmCount = std::clamp(in.edition.alarmCount, 0, int(cfg::kAlarmCount));
    s[MenuId::AdvAlarms].enabled =
        std::any_of(r.alarms.begin(), r.alarms.begin() + alarmCount, [](const AlarmCfg& a) { return isSet(a.enabled); });
    // Units without the insulation-life calculation have no such items.
    if (!in.edition.insulationLife)
        s[MenuId::Ila].visible = false;

    const bool pyrx = isSet(r.pyrxOption);
    s[MenuId::AdvPyrxAlarms].visible = pyrx;
    s[MenuId::AdvPyrxAlarms].enabled =
        pyrx && std::any_of(r.pyrx.begin(), r.pyrx.end(), [](const PyrxChannelCfg& c) {
            // Only an installed, enabled channel that is not a current input makes Pyrx alarms
            // worth editing.
            return isSet(c.installed) && isSet(c.enabled) && !isSet(c.currentInput);
        });
    s[MenuId::CalPyrxTable].visible = pyrx;

    s[MenuId::AdvRelays].enabled =
        std::any_of(r.relays.begin(), r.relays.end(), [](const RelayCfg& x) { return isSet(x.enabled); });
    s[MenuId::AdvRetransmit].enabled =
        std::any_of(r.rtx.begin(), r.rtx.end(), [](const RtxCfg& x) { return isSet(x.enabled); });
}
