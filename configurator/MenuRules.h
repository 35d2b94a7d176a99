#pragma once
// Which of the main window's menu items are enabled and visible, worked out without a window.
// The window keeps one MenuState for the whole run (items the rules do not touch keep what
// they had), runs applyUpdateMenu whenever the record, the link or the pending edits change,
// and copies the state onto its menus.
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"

#include <array>

enum class MenuId : int {
    CommRetrieve,          // mnuComm(0)
    CommSend,              // mnuComm(1)
    CommSetTime,           // mnuComm(2)
    CommClearRelayTime,    // mnuComm(3)
    CommSetModel,          // mnuComm(4)
    RelayMapLegacy,        // mnuRelayMap(0)
    RelayMapConsolidated,  // mnuRelayMap(1)
    Ila,                   // mnuILA
    IlaDisable,            // mnuILAOpt(0)
    IlaEnable,             // mnuILAOpt(1)
    IlaEnableReset,        // mnuILAOpt(2)
    ProtocolOptions,       // mnuProtocolOpt
    Dnp3Disable,           // mnuProtocol(0)
    Dnp3Enable,            // mnuProtocol(1)
    ModbusDisable,         // mnuProtocol(2)
    ModbusEnable,          // mnuProtocol(3)
    QuovOptions,           // mnuQuovOpt
    QuovDisable,           // mnuQuov(0)
    QuovEnable,            // mnuQuov(1)
    QuovSingle,            // mnuQuov(2)
    QuovMultiple,          // mnuQuov(3)
    ResetRequired,         // mnuResetReq
    CalPyrxTable,          // mnuCalTables(0)
    CalRtdTable,           // mnuCalTables(1)
    CalRetransmit,         // mnuCalTables(2)
    AdvRelays,             // mnuAdv(1)
    AdvTransformer,        // mnuAdv(3)
    AdvAlarms,             // mnuAdv(5)
    AdvPyrxAlarms,         // mnuAdv(6)
    AdvRetransmit,         // mnuAdv(7)
    AdvCalibrationTables,  // mnuAdv(9)
    OptSaveCalTables,      // mnuOpt(3)
    OptWtaSimulation,      // mnuOpt(4)
    Count
};

struct MenuItemState
{
    bool enabled = true;
    bool visible = true;
    bool operator==(const MenuItemState&) const = default;
};

struct MenuState
{
    std::array<MenuItemState, static_cast<int>(MenuId::Count)> items{};

    MenuItemState& operator[](MenuId id) { return items[static_cast<int>(id)]; }
    const MenuItemState& operator[](MenuId id) const { return items[static_cast<int>(id)]; }
    bool operator==(const MenuState&) const = default;
};

// The items as the window is designed: everything enabled and visible but the WTA simulation.
MenuState designMenuState();

struct MenuInputs
{
    bool connected = false;          // the settings name a unit
    bool factoryAccess = false;
    bool engineeringAccess = false;
    bool pyrxChangesPending = false; // Pyrx settings edited since the last retrieve or send
    bool rtxChangesPending = false;  // retransmit settings edited since then
    EditionProfile edition;          // alarm count, insulation-life items, retrieve letters
};

void applyUpdateMenu(MenuState& state, const MenuInputs& inputs, const CfgRecord& record);
