// Built into every program of the suite (krv_add_program): before main runs, the system's end
// (SIGTERM, SIGHUP, SIGINT) is caught, so that a signal in the first moments of a start (as the
// program's libraries load, its settings are read or its window is made) ends the program
// through its own ending rather than by the signal's default action.
#include "common/platform/EndRequests.h"

namespace {
const bool g_endCaughtFromStart = [] {
    EndRequests::catchFromStart();
    return true;
}();
} // namespace
