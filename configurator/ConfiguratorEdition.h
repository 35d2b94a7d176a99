#pragma once
// What the configurator's two editions differ in, beyond the record, codec and link (the
// EditionProfile) and the item editors (ItemEditorEdition). KRVCFG0202 and KRVCFG0201 are the
// same main window, sequencer, report, rules and editors; each program's main picks one of
// these and the pieces read its switches.
#include "common/graph/GraphLayout.h"
#include "common/record/EditionProfile.h"
#include "configurator/SequencerCommands.h"
#include "configurator/editors/ItemEditorEdition.h"

#include <QString>

struct ConfiguratorEdition
{
    EditionProfile record = EditionProfile::edition202();
    ItemEditorEdition editors = ItemEditorEdition::edition202();

    // The terminal window's tag, set at start-up and by Ctrl+T.
    QString terminalTag = QStringLiteral("Configuration Utility");
    // tmrCommand's design interval: the start-up retrieve runs this long after the window loads.
    int firstPostMs = 250;
    // "&Set Time": its F7 shortcut, and the clock text an engineering user may edit first.
    bool setTimeShortcut = true;
    bool setTimeInputBox = true;
    // A calibration point the unit answers "ACK=WAIT" gets a second wait for its result.
    bool calibrationPointSecondWait = true;
    // The text chained to a command after which the unit resets without a reboot.
    QString shortHoldText = seqtext::retrieveFollows();
    // The build of the graph control the program carries (the simulation draws with it).
    GraphFeatures graph = GraphFeatures::standard();

    static ConfiguratorEdition edition202() { return {}; }
    static ConfiguratorEdition edition201()
    {
        ConfiguratorEdition e;
        e.editors = ItemEditorEdition::edition201();
        e.record = e.editors.record;
        e.terminalTag = QStringLiteral("Configuration Utility r201");
        e.firstPostMs = 50;
        e.setTimeShortcut = false;
        e.setTimeInputBox = false;
        e.calibrationPointSecondWait = false;
        e.shortHoldText = seqtext::retrieveFollowsShort();
        e.graph = GraphFeatures::edition201();
        return e;
    }
};
