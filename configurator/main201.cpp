// KRVCFG0201: the configurator for units of firmware 20200 and 20201, started by the launch
// pad with the settings string.
#include "configurator/ConfiguratorMain.h"

int main(int argc, char** argv)
{
    return runConfigurator(argc, argv, ConfiguratorEdition::edition201());
}
