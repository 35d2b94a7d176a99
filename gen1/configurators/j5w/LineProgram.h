#pragma once
// The program of a line: its main window with the line's profile, started by the launch pad
// with the settings string; it ends when the window unloads.
#include "gen1/configurators/j5w/LineProfile.h"

int runLineConfigurator(int argc, char** argv, LineProfile profile);
