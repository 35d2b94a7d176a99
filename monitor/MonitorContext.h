#pragma once
// Everything one run of the monitor works on: the configuration record (with the unit's
// live status), the settings it was started with, the link, the name lists and the
// monitor's profile. The main window owns one context; nothing here is global, so two
// monitors can live side by side in one process.
#include "common/link/CommLink.h"
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"
#include "common/record/NameLists.h"
#include "common/record/ProgramSettings.h"
#include "common/unitio/UnitIo.h"
#include "monitor/MainGridModel.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class frmBgraph;

// What one edition of the monitor reads, shows and sends, and how its link is set: data,
// not code, so that another edition is a second profile of the same program.
struct MonitorProfile
{
    QString programName = QStringLiteral("KRVMON0202");
    // The record layouts, the firmware table and the frame dialogue of the edition: with
    // reply classification the poll reads reply tokens and the unit's acknowledges; without,
    // the raw reply and the link's time-out flag.
    EditionProfile edition = EditionProfile::edition202();
    QString configLetters = QStringLiteral("VCDFGHW");   // the configuration read
    float minProtocol = 0.9f;                            // below it the unit is refused
    qint16 linkRetries = 75;                             // busy-port retries of a connect
    qint32 minTimeoutMs = 300;
    int receiveTickMs = 50;
    QString terminalTag = QStringLiteral("Monitor Utility");
    QString lostNotice = QStringLiteral("Lost\r\nConnection");
    // In the same place: the unit answers, but its status does not read.
    QString refusedNotice = QStringLiteral("Status\r\nRefused");
    int lostNoticeWidthTwips = 1330;
    bool insulationLifeTab = true;   // shown when the unit has the insulation-life option

    // The temporary WTA speed: the button's caption, whether only the engineering level sees
    // it (else it is there for units with the current-transformer option) and whether
    // closing puts the normal speed back (else the unit ends the speed at its time limit).
    QString wtaCaption = QStringLiteral("WTA Speed");
    bool wtaEngineeringOnly = false;
    bool restoreWtaOnClose = true;

    // The poll's commands: the reply time-out of a command record and of the keep-alive,
    // and how many polls one keep-alive serves while relay tests run.
    int commandTimeoutMs = 250;
    int keepAliveTimeoutMs = 200;
    int keepAliveEvery = 1;

    // What the windows show: the main grid's layout; whether the WTA button stands in the
    // main grid beside the WTA rows (else in the controls frame); whether the graphs are the
    // older build of the graph control (no X title, zero lines, ValuesOff or stick-to-series).
    MainGridLayout mainGrid = MainGridLayout::standard();
    bool wtaButtonInGrid = false;
    bool olderGraphControl = false;

    static MonitorProfile standard() { return {}; }
    static MonitorProfile edition201();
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
    // The same moment as milliseconds since the epoch: for time spans, which need no look at
    // the time zone.
    qint64 nowMs() const;

    UnitIo unitIo(frmBgraph* progress);
    bool unitNamed() const { return commLink.connected; }

    // The link as the monitor uses it, before the settings string is read.
    void prepareLink();
    // Hands the settings string's link choice to the link.
    void applyLinkChoice();
    // The source names with the monitor's own names for the currents and the loss of life.
    void loadMonitorSourceNames();
};
