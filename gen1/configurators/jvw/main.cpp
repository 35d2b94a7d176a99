// JVWCFG0202: the configurator of the JVW line (model FK: RM, HW and QY units), started by
// the launch pad with the settings string.
#include "gen1/configurators/j5w/LineProgram.h"

int main(int argc, char** argv)
{
    return runLineConfigurator(argc, argv, LineProfile::jvw());
}
