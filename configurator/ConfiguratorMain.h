#pragma once
// The configurator programs' start: the application, the main window of the program's
// edition, started with the settings string of the command line.
#include "configurator/ConfiguratorEdition.h"

int runConfigurator(int argc, char** argv, const ConfiguratorEdition& edition);
