// Which open child window the main window hands its focus to.
#include "configurator/editors/EditorFocus.h"

#include <gtest/gtest.h>

namespace {

// Each case opens at most two children and names the one expected to win, so the table pins down
// pairwise precedence: relay over alarm, alarm over channel, retransmit over system, setup over
// system, tables over transformer, simulation over progress, and progress when it is open alone.
TEST(EditorFocus, FirstOpenChildInOrder)
{
    struct Case { const char* name; OpenChildren open; ChildWindow expected; };
    // Builds an OpenChildren by letting the given lambda set its flags, so each row states only
    // the flags it opens.
    const auto with = [](auto set) {
        OpenChildren o;
        set(o);
        return o;
    };
    const Case cases[] = {
        {"nothing", OpenChildren{}, ChildWindow::None},
        {"alarm editor", with([](OpenChildren& o) { o.alarmEditor = true; }), ChildWindow::AlarmEditor},
        {"relay editor over the alarm editor",
         with([](OpenChildren& o) { o.alarmEditor = o.relayEditor = true; }), ChildWindow::RelayEditor},
        {"channel editor", with([](OpenChildren& o) { o.pyrxEditor = o.progress = true; }), ChildWindow::PyrxEditor},
        {"relay editor over the channel editor",
         with([](OpenChildren& o) { o.pyrxEditor = o.relayEditor = true; }), ChildWindow::RelayEditor},
        {"alarm before channel editor", with([](OpenChildren& o) { o.pyrxEditor = o.alarmEditor = true; }),
         ChildWindow::AlarmEditor},
        {"relay editor alone", with([](OpenChildren& o) { o.relayEditor = o.setup = true; }), ChildWindow::RelayEditor},
        {"retransmit editor before the sections", with([](OpenChildren& o) { o.rtxEditor = o.system = true; }),
         ChildWindow::RtxEditor},
        {"setup before system", with([](OpenChildren& o) { o.system = o.setup = true; }), ChildWindow::Setup},
        {"tables before transformer", with([](OpenChildren& o) { o.transformer = o.calibrationTables = true; }),
         ChildWindow::CalibrationTables},
        {"simulation before progress", with([](OpenChildren& o) { o.progress = o.wtaSimulation = true; }),
         ChildWindow::WtaSimulation},
        {"progress last", with([](OpenChildren& o) { o.progress = true; }), ChildWindow::Progress},
    };
    // The case name goes into the failure message, so a failing row can be told apart from the
    // others.
    for (const Case& c : cases)
        EXPECT_EQ(focusTarget(c.open), c.expected) << c.name;
}

} // namespace
