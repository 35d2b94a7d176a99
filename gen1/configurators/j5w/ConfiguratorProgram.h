#pragma once
// The start of a J5W-line configurator program: the line's profile is all that tells the
// J5W, J8W and J4W programs apart.
#include "gen1/configurators/j5w/LineProfile.h"

// Runs the main window with the line's profile until it unloads; the exit code.
int runConfiguratorProgram(int argc, char** argv, LineProfile profile);
