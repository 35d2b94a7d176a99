#pragma once
// Everything one run of the configurator works on: the configuration record, the settings
// it was started with, the link to the unit, the name lists and the run's flags. The main
// window owns one context; nothing here is global, so two contexts can live side by side.
#include "common/link/CommLink.h"
#include "common/record/CfgRecord.h"
#include "common/record/NameLists.h"
#include "common/record/ProgramSettings.h"
#include "common/unitio/UnitIo.h"
#include "configurator/ConfiguratorEdition.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class frmBgraph;

class ConfiguratorContext
{
public:
    ConfiguratorContext();
    ConfiguratorContext(const ConfiguratorContext&) = delete;
    ConfiguratorContext& operator=(const ConfiguratorContext&) = delete;

    CfgRecord globalCfg;
    ProgramSettings program;
    // The program's edition; its record profile is program.edition (setEdition keeps both).
    ConfiguratorEdition edition;
    CommLink commLink;
    NameLists names;
    QStringList sourceNames;

    bool startupRetrievePending = false;  // the retrieve posted at start-up has not finished
    bool pyrxChangesPending = false;      // Pyrx settings edited since the last retrieve or send
    bool rtxChangesPending = false;       // retransmit settings edited since then
    QString setTimeText;                  // the last clock text offered to an engineering user
    // The configuration as the unit holds it after the last complete retrieve or send of this
    // run; none before, and then a send overwrites a configuration nobody has seen (after a
    // start-up retrieve that failed, the record holds the model's defaults). A model set on
    // the unit replaces its configuration: none again until a retrieve reads it.
    std::optional<CfgRecord> unitCfg;
    // The letters a start-up retrieve did not read (the one that failed and those after it),
    // or every letter of a model set on the unit until a retrieve reads them: the record
    // holds the model's defaults for them, and a Send leaves them out. Cleared by a complete
    // retrieve, an opened file and restored defaults.
    QString unreadLetters;
    // No record a Send writes was read from the unit: the record is the model's defaults.
    bool nothingRead() const;
    // The user password the connected unit reported (P record) at the last complete retrieve
    // or send; none before. The record's own userPassword cannot stand for it: a
    // configuration opened from a file replaces it with the file's 0.
    std::optional<qint32> unitPassword;
    QString txtFileName = QStringLiteral("Untitled");

    // The record differs from what the unit was last known to hold (its date aside): edits
    // applied and not sent, an opened file, or a unit never read.
    bool unsentChanges() const;

    // The clock of the record's date and of the unit's clock command (tests fix it).
    std::function<QDateTime()> clock;
    QDateTime now() const;
    // The smallest reply time-out the link is given at the load (0: the program's own); a
    // test on a loaded machine raises it so that a late reply is not taken for a lost one.
    qint32 minReplyMs = 0;

    // The link, settings and progress window lent to an exchange with the unit.
    UnitIo unitIo(frmBgraph* progress);

    void setEdition(const ConfiguratorEdition& e);

    // Link settings every configurator run starts with, before the settings string is read.
    void prepareLink();
    // Hands the settings string's link choice to the link.
    void applyLinkChoice();
};
