#pragma once
// What an item editor needs of the main window: the record it shows (never writes), the
// source names, the edition and the program's title for its boxes.
#include "common/record/CfgRecord.h"
#include "configurator/editors/ItemEditorEdition.h"

#include <QString>
#include <QStringList>

class ItemEditorHost
{
public:
    virtual ~ItemEditorHost() = default;
    virtual const CfgRecord& editedRecord() const = 0;
    // The source names (the RTD channels named after their inputs' functions).
    virtual QStringList editorSourceNames() const = 0;
    virtual const ItemEditorEdition& editorEdition() const = 0;
    virtual QString editorBoxTitle() const = 0;
};
