#pragma once
// A program ended by the system (SIGTERM from a process manager, SIGHUP as the session or the
// display goes, SIGINT from Ctrl+C, the end of a Windows session) ends as through the close box
// of its main window: the window's close rules and its unload run, so the link is closed, what
// must still reach a unit goes out, and the terminal's capture is written and handed to the
// splicer. No question is asked on the way: a close rule reads EndRequests::requested(), a
// message box is not shown once the end is requested (it answers as its close box), and an
// editor or section window whose own check refuses the close closes all the same.
#include <QWidget>
#include <functional>

// Each program's main window calls this once as it loads. A box or dialog open over the
// program is closed first as its close box would close it; a window that cannot close yet (a
// poll cycle under way, a progress window) is asked again until it has gone. close asks the
// window as the program needs (the window's own close() when none); it returns true once the
// window has gone or its going is under way.
void endWithSystem(QWidget& mainWindow, std::function<bool()> close = {});
