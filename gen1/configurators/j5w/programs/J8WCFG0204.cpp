// J8WCFG0204: the configurator of the J8W line (model KP-NVB), started by the launch pad with
// the settings string.
#include "gen1/configurators/j5w/ConfiguratorProgram.h"

int main(int argc, char** argv)
{
    return runConfiguratorProgram(argc, argv, LineProfile::j8w());
}
