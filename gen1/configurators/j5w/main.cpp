// J5WCFG0204: the configurator of the J5W line (model KP-Z), started by the launch pad with
// the settings string.
#include "gen1/configurators/j5w/ConfiguratorProgram.h"

int main(int argc, char** argv)
{
    return runConfiguratorProgram(argc, argv, LineProfile::j5w());
}
