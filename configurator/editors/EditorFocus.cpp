#include "configurator/editors/EditorFocus.h"

#include <utility>

// Picks the child window that takes the focus when the main window is activated, from flags
// telling which children are open.
ChildWindow focusTarget(const OpenChildren& open)
{
    // An open relay editor takes precedence over an open alarm or Pyrx editor; otherwise the alarm
    // editor comes before the Pyrx editor.
    if (open.alarmEditor || open.pyrxEditor)
        return open.relayEditor ? ChildWindow::RelayEditor
                                : open.alarmEditor ? ChildWindow::AlarmEditor : ChildWindow::PyrxEditor;
    const std::pair<bool, ChildWindow> order[] = {
        {open.relayEditor, ChildWindow::RelayEditor},
        {open.rtxEditor, ChildWindow::RtxEditor},
        {open.setup, ChildWindow::Setup},
        {open.system, ChildWindow::System},
        {open.calibrationTables, ChildWindow::CalibrationTables},
        {open.transformer, ChildWindow::Transformer},
        {open.rtxCalibration, ChildWindow::RtxCalibration},
        {open.wtaSimulation, ChildWindow::WtaSimulation},
        {open.progress, ChildWindow::Progress},
    };
    for (const auto& [isOpen, child] : order) {
        if (isOpen)
            return child;
    }
    // With nothing open the main window keeps the focus.
    return ChildWindow::None;
}
