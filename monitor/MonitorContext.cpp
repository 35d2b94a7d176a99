/*
 * Sets up what one monitor session runs with: a profile of edition values (here the r201 one), a
 * context that copies the profile's edition into the program state, a time source, a link prepared
 * from the profile, and the list of source names. When a clock function is set, both now() and
 * nowMs() read it instead of the system time, so the two stay consistent under a substituted
 * clock.
 */
#include "monitor/MonitorContext.h"

#include "common/platform/LocalClock.h"

MonitorProfile MonitorProfile::edition201()
{
    MonitorProfile p;
    p.programName = QStringLiteral("KRVMON0201");
    p.edition = EditionProfile::edition201();
    p.configLetters = QStringLiteral("VCDGHW");
    p.terminalTag = QStringLiteral("Monitor Utility r201");
    p.lostNotice = QStringLiteral("Lost connection");
    p.refusedNotice = QStringLiteral("Status refused");
    p.lostNoticeWidthTwips = 2400;
    p.insulationLifeTab = false;
    p.wtaCaption = QStringLiteral("WTA Timebase");
    p.wtaEngineeringOnly = true;
    p.restoreWtaOnClose = false;
    p.commandTimeoutMs = 300;
    p.keepAliveTimeoutMs = 100;
    p.keepAliveEvery = 11;
    p.mainGrid = MainGridLayout::fixed();
    p.wtaButtonInGrid = true;
    p.olderGraphControl = true;
    return p;
}

MonitorContext::MonitorContext(const MonitorProfile& monitorProfile)
    : profile(monitorProfile)
{
    program.edition = profile.edition;
}

QDateTime MonitorContext::now() const
{
    return clock ? clock() : localDateTimeNow();
}

qint64 MonitorContext::nowMs() const
{
    return clock ? clock().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

UnitIo MonitorContext::unitIo(frmBgraph* progress)
{
    return UnitIo{commLink, program, progress, clock};
}

void MonitorContext::prepareLink()
{
    // The assignments that follow come after the standard link profile, so the retries, minimum
    // timeout and receive tick taken from the monitor profile are the ones that stand. The tables
    // are initialised only after every setting is in place.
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
    sourceNames = loadSourceNames(profile.edition);
    // The older edition's list keeps its own names ("Current 1" and no loss of life).
    if (!profile.edition.windingCurrentNames)
        return;
    const char* const currents[] = {"CURRENT 1", "CURRENT 2", "CURRENT 3"};
    const char* const lossOfLife[] = {"WINDING 1 LOL", "WINDING 2 LOL", "WINDING 3 LOL"};
    for (int i = 0; i < 3; ++i) {
        // The size checks skip any name the loaded list is too short to hold, so a shorter list is
        // never indexed past its end.
        if (SrcWinding1Current + i < sourceNames.size())
            sourceNames[SrcWinding1Current + i] = QString::fromLatin1(currents[i]);
        if (SrcWinding1Lol + i < sourceNames.size())
            sourceNames[SrcWinding1Lol + i] = QString::fromLatin1(lossOfLife[i]);
    }
}
