#pragma once
// Everything one run of the logged data utility works on besides its logs: the unit's
// configuration record, the settings it was started with, the link and the name lists. The
// main window owns one context; nothing here is global.
#include "common/link/CommLink.h"
#include "common/record/CfgRecord.h"
#include "common/record/NameLists.h"
#include "common/record/ProgramSettings.h"
#include "common/unitio/UnitIo.h"
#include "logdata/LogDataProfile.h"

#include <QColor>
#include <QDateTime>
#include <array>
#include <functional>

class frmBgraph;

class LogDataContext
{
public:
    explicit LogDataContext(const LogDataProfile& profile = LogDataProfile::edition202());
    LogDataContext(const LogDataContext&) = delete;
    LogDataContext& operator=(const LogDataContext&) = delete;

    LogDataProfile profile;
    CfgRecord globalCfg;
    ProgramSettings program;
    CommLink commLink;
    NameLists names;
    // The graph's series colours, in the order series take them.
    std::array<QColor, 31> palette{};

    // The clock of the logs' header lines (tests fix it).
    std::function<QDateTime()> clock;
    QDateTime now() const;

    // The link, settings and progress window lent to an exchange with the unit.
    UnitIo unitIo(frmBgraph* progress);

    // The standard link with 20 retries, a 300 ms minimum time-out and a 10 ms receive tick,
    // before the settings string is read.
    void prepareLink();
    // The series colours of the suite's graphs.
    void loadPalette();
    // Hands the settings string's link choice to the link.
    void applyLinkChoice();
    // The settings name a unit (a COM port or a TCP host).
    bool unitConnected() const { return commLink.connected; }
};
