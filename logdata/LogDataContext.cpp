#include "logdata/LogDataContext.h"

#include "common/controls/dialogs/GraphColors.h"

#include <algorithm>

QDateTime LogDataContext::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

UnitIo LogDataContext::unitIo(frmBgraph* progress)
{
    return UnitIo{commLink, program, progress, clock};
}

void LogDataContext::prepareLink()
{
    commLink.setProfile(CommLinkProfile::standard());
    commLink.minTimeoutMs = 300;
    commLink.terminatorPrefix.clear();
    commLink.retries = 20;
    commLink.retriesLeft = 20;
    // The download follows the unit's record stream on this tick.
    commLink.commTimer().setInterval(10);
    commLink.initCommTables();
}

void LogDataContext::applyLinkChoice()
{
    const LinkChoice& choice = program.link;
    commLink.setCommSettings(choice.settings);
    commLink.connected = choice.connected;
}

void LogDataContext::loadPalette()
{
    const GraphColors colors = loadGraphColors();
    std::copy(colors.begin(), colors.end(), palette.begin());
}
