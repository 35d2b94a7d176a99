#pragma once
// A line configurator started as a program by the launch pad's "Configuration and
// Calibration" for the simulated unit it found on a pseudo-terminal mapped as COM5.
#include "tests/Gen1LaunchRun.h"
#include "tests/J5wSimHost.h"

#ifdef Q_OS_UNIX
namespace j5wtest {
using ::expectLaunchPadStartsAndRetrieves;
} // namespace j5wtest
#endif
