#pragma once
// While a child window is open the main window hands the focus to it whenever it is itself
// activated, so that the user works in one child at a time. A relay editor opened from an
// alarm or channel editor stays in front of it.

enum class ChildWindow {
    None,
    AlarmEditor,
    PyrxEditor,
    RelayEditor,
    RtxEditor,
    Setup,
    System,
    CalibrationTables,
    Transformer,
    RtxCalibration,
    WtaSimulation,
    Progress,
};

struct OpenChildren
{
    bool alarmEditor = false;
    bool pyrxEditor = false;
    bool relayEditor = false;
    bool rtxEditor = false;
    bool setup = false;
    bool system = false;
    bool calibrationTables = false;
    bool transformer = false;
    bool rtxCalibration = false;
    bool wtaSimulation = false;
    bool progress = false;
};

// The first open child in the order the main window tries them.
ChildWindow focusTarget(const OpenChildren& open);
