// J4WCFG0204: the configurator of the J4W line (model KP), started by the launch pad with the
// settings string.
#include "gen1/configurators/j5w/LineProgram.h"

int main(int argc, char** argv)
{
    return runLineConfigurator(argc, argv, LineProfile::j4w());
}
