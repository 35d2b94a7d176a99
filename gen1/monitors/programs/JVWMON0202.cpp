// JVWMON0202: the remote monitor of the FK line, started by the launch pad with the settings string.
#include "gen1/monitors/frmMonitor.h"

int main(int argc, char** argv)
{
    return runMonitorProgram(argc, argv, MonitorLineProfile::jvw());
}
