// J8WMON0204: the remote monitor of the KP-NVB line, started by the launch pad with the settings string.
#include "gen1/monitors/frmMonitor.h"

int main(int argc, char** argv)
{
    return runMonitorProgram(argc, argv, MonitorLineProfile::j8w());
}
