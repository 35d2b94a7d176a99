#pragma once
// What a section window needs of the main window. A section window keeps its own copies of
// what it edits in its controls and writes the record itself on Apply; the main window then
// rebuilds its report. Commands to the unit go through the main window's sequencer.
#include "common/record/CfgRecord.h"
#include "configurator/editors/ItemEditorEdition.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class SectionWindowHost
{
public:
    virtual ~SectionWindowHost() = default;
    // The record the window shows and writes.
    virtual CfgRecord& sectionRecord() = 0;
    // The settings named a unit.
    virtual bool sectionUnitConnected() const = 0;
    virtual const ItemEditorEdition& sectionEdition() const = 0;
    virtual QString sectionBoxTitle() const = 0;
    virtual QDateTime sectionNow() const = 0;
    // The window has written the record: the report is rebuilt (with its reminder of the
    // values still to be set when displayWarnings).
    virtual void sectionApplied(bool displayWarnings) = 0;
    // The program's source names (the RTD channels named after their functions).
    virtual QStringList& sectionSourceNames() = 0;
    // Module channel or retransmit settings were changed: their calibration waits until the
    // unit holds them.
    virtual bool& sectionPyrxChangesPending() = 0;
    virtual bool& sectionRtxChangesPending() = 0;
    // The window changed what the menus follow: menus and report are rebuilt (the report with
    // its reminder).
    virtual void sectionMenusChanged() = 0;
    // Posts a sequencer command.
    virtual void postSectionCommand(qint16 command, qint16 par1, qint16 par2) = 0;
};
