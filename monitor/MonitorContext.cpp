#include "monitor/MonitorContext.h"

MonitorContext::MonitorContext(const MonitorProfile& monitorProfile)
    : profile(monitorProfile)
{
}

QDateTime MonitorContext::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

UnitIo MonitorContext::unitIo(frmBgraph* progress)
{
    return UnitIo{commLink, program, progress, clock};
}

void MonitorContext::prepareLink()
{
    commLink.setProfile(CommLinkProfile::standard());
    commLink.retries = profile.linkRetries;
    commLink.retriesLeft = profile.linkRetries;
    commLink.minTimeoutMs = profile.minTimeoutMs;
    commLink.terminatorPrefix.clear();
    commLink.commTimer().setInterval(profile.receiveTickMs);
    commLink.initCommTables();
}

void MonitorContext::applyLinkChoice()
{
    commLink.setCommSettings(program.link.settings);
    commLink.connected = program.link.connected;
}

void MonitorContext::loadMonitorSourceNames()
{
    sourceNames = loadSourceNames();
    const char* const currents[] = {"CURRENT 1", "CURRENT 2", "CURRENT 3"};
    const char* const lossOfLife[] = {"WINDING 1 LOL", "WINDING 2 LOL", "WINDING 3 LOL"};
    for (int i = 0; i < 3; ++i) {
        if (SrcWinding1Current + i < sourceNames.size())
            sourceNames[SrcWinding1Current + i] = QString::fromLatin1(currents[i]);
        if (SrcWinding1Lol + i < sourceNames.size())
            sourceNames[SrcWinding1Lol + i] = QString::fromLatin1(lossOfLife[i]);
    }
}
