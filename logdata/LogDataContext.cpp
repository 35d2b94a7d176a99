/*
 * Builds the context from a profile, giving the program settings its edition, and hands the clock,
 * unit exchange, link setup and palette loading to shared helpers, using system time whenever no
 * clock is set.
 */
#include "logdata/LogDataContext.h"

#include "common/controls/dialogs/GraphColors.h"

#include <algorithm>

LogDataContext::LogDataContext(const LogDataProfile& logProfile)
    : profile(logProfile)
{
    // Reads the member copy, which is already set because profile is declared before program.
    program.edition = profile.edition;
}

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
    // The download follows the unit's record stream on this tick.
    prepareProgramLink(commLink, 10);
}

void LogDataContext::applyLinkChoice()
{
    ::applyLinkChoice(commLink, program.link);
}

void LogDataContext::loadPalette()
{
    const GraphColors colors = loadGraphColors();
    std::copy(colors.begin(), colors.end(), palette.begin());
}
