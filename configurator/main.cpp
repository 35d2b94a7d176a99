// KRVCFG0202: the configurator, started by the launch pad with the settings string.
#include "configurator/ConfiguratorMain.h"

int main(int argc, char** argv)
{
    return runConfigurator(argc, argv, ConfiguratorEdition::edition202());
}
