#pragma once
// Everything one run of the monitor works on: the configuration record (with the unit's
// live status), the settings it was started with, the link, the name lists and the
// monitor's profile. The main window owns one context; nothing here is global, so two
// monitors can live side by side in one process.
#include "common/link/CommLink.h"
#include "common/record/CfgRecord.h"
#include "common/record/NameLists.h"
#include "common/record/ProgramSettings.h"
#include "common/unitio/UnitIo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class frmBgraph;

// What one edition of the monitor reads and how its link is set: data, not code, so that
// another edition is a second profile of the same program.
struct MonitorProfile
{
    QString configLetters = QStringLiteral("VCDFGHW");   // the configuration read
    float minProtocol = 0.9f;                            // below it the unit is refused
    qint16 linkRetries = 75;                             // busy-port retries of a connect
    qint32 minTimeoutMs = 300;
    int receiveTickMs = 50;
    QString terminalTag = QStringLiteral("Monitor Utility");

    static MonitorProfile standard() { return {}; }
};

class MonitorContext
{
public:
    explicit MonitorContext(const MonitorProfile& profile = MonitorProfile::standard());
    MonitorContext(const MonitorContext&) = delete;
    MonitorContext& operator=(const MonitorContext&) = delete;

    MonitorProfile profile;
    CfgRecord globalCfg;
    ProgramSettings program;
    CommLink commLink;
    NameLists names;
    QStringList sourceNames;

    // The clock of the session's times and of the record's date (tests fix it).
    std::function<QDateTime()> clock;
    QDateTime now() const;

    UnitIo unitIo(frmBgraph* progress);
    bool unitNamed() const { return commLink.connected; }

    // The link as the monitor uses it, before the settings string is read.
    void prepareLink();
    // Hands the settings string's link choice to the link.
    void applyLinkChoice();
    // The source names with the monitor's own names for the currents and the loss of life.
    void loadMonitorSourceNames();
};
