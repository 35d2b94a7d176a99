// J4WMON0204: the remote monitor of the KP line, started by the launch pad with the settings string.
#include "gen1/monitors/frmMonitor.h"

int main(int argc, char** argv)
{
    return runMonitorProgram(argc, argv, MonitorLineProfile::j4w());
}
