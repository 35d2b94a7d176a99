#pragma once
// The program-level state of an older-generation program: one value per program, owned by
// its main window and lent to every procedure, so two programs' states can live side by side.
#include "common/link/CommLink.h"
#include "common/terminal/LazyTerminal.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/RecordLayouts.h"
#include "gen1/common/UnitInfo.h"
#include "gen1/common/frmLabel.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

struct Gen1Context
{
    Gen1Context();

    QString programTitle;   // the title of boxes and windows (and the terminal's tag)
    UnitInfo unit;
    // The format level of the note, the framing and the files: each program's start-up sets
    // 5 or 6 (record lines, record-line framing); 3 and below select key lines and the key framing.
    qint16 cfgLevel = 6;
    QStringList modelNames;  // by model type; 3 to 9 filled by mainFormLoad
    // The units this program serves (its line's firmware numbers and model types, as the
    // launch pad's application list pairs them with it): a settings string naming another
    // is refused at start-up. Empty: any.
    Gen1ServedUnits served;
    // The records the configurator reads, in retrieve order, with the field counts a unit's
    // answer, an opened file's data string and a sent line may have (none: every one refused).
    RecordLayouts records;
    // The fields of the unit's "V" answer the program reads (the identity is field 1): an
    // answer with fewer, or with a field that is no whole number, is a bad reply.
    int identityFields = 1;
    CommLink commLink;
    // The terminal of the link (attachTerminal); declared after the link, so it goes first.
    std::unique_ptr<LazyTerminal> terminal;
    ConfigNote note;
    frmLabel progress;
    std::function<QDateTime()> clock;   // empty: the PC's present date and time
    // The smallest reply time-out the link is given at the load (0: the program's own); a
    // test on a loaded machine raises it so that a late reply is not taken for a lost one.
    qint32 minReplyMs = 0;
    // An open or a retrieve has named the values out of range in its one message: the silent
    // passes that follow it show no range box of their own.
    bool quietRangeBoxes = false;
    // The main window has unloaded while an exchange still waited: its failure shows no box.
    bool windowGone = false;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
};
