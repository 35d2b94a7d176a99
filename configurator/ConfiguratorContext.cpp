#include "configurator/ConfiguratorContext.h"

#include "common/codec/CfgFieldRanges.h"

#include <algorithm>

ConfiguratorContext::ConfiguratorContext() = default;

void ConfiguratorContext::setEdition(const ConfiguratorEdition& e)
{
    edition = e;
    program.edition = e.record;
}

bool ConfiguratorContext::unsentChanges() const
{
    if (!unitCfg)
        return true;
    CfgRecord known = *unitCfg;
    known.date = globalCfg.date;   // every Apply stamps it, changed or not
    return !(known == globalCfg);
}

bool ConfiguratorContext::nothingRead() const
{
    if (unreadLetters.isEmpty())
        return false;
    const QString letters = cfgSendLetters(globalCfg);
    return std::all_of(letters.cbegin(), letters.cend(), [this](QChar c) { return unreadLetters.contains(c); });
}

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
    // The configurator takes a reply on the tick after its carriage return: a short tick
    // keeps a full retrieve quick.
    prepareProgramLink(commLink, 10);
    if (minReplyMs > 0)
        commLink.minTimeoutMs = minReplyMs;
}

void ConfiguratorContext::applyLinkChoice()
{
    ::applyLinkChoice(commLink, program.link);
}
