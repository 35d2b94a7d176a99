#include "configurator/ConfiguratorContext.h"

ConfiguratorContext::ConfiguratorContext() = default;

QDateTime ConfiguratorContext::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

UnitIo ConfiguratorContext::unitIo(frmBgraph* progress)
{
    return UnitIo{commLink, program, progress, clock};
}

void ConfiguratorContext::prepareLink()
{
    commLink.minTimeoutMs = 300;
    commLink.terminatorPrefix.clear();
    commLink.retries = 20;
    commLink.retriesLeft = 20;
    // The configurator takes a reply on the tick after its carriage return: a short tick
    // keeps a full retrieve quick.
    commLink.commTimer().setInterval(10);
    commLink.initCommTables();
}

void ConfiguratorContext::applyLinkChoice()
{
    const LinkChoice& choice = program.link;
    commLink.setCommSettings(choice.settings);
    commLink.connected = choice.connected;
}
