#pragma once
// What the item editors of the two configurator editions differ in. Edition 2.01 keeps 12
// alarms and one time-trigger value per item, shown as four options that the alarm-time
// schedules do not tie; its dry-contact range leaves the thresholds editable; its units have
// no insulation-life calculation, so the transformer window has no frame for it.
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"

enum class TriggerForm {
    Flags,    // four boxes Daily, Weekly, Monthly, Calendar, each usable while its schedule is enabled
    Options,  // one value None, Daily, Calendar, Both
};

struct ItemEditorEdition
{
    int alarmCount = cfg::kAlarmCount;
    TriggerForm triggerForm = TriggerForm::Flags;
    bool dryContactFixesThresholds = true;
    bool insulationLife = true;
    // Units below firmware 20201 offer the narrower RTD titles of their time.
    bool olderTitleRules = false;
    // The record's layouts: the list rows' source names and trigger cells.
    EditionProfile record;
    // A transformer rating in the "Change" state gets that state back after the ONAN rating
    // moved its minimum; off: the new minimum may clear it.
    bool onanFloorKeepsChange = true;

    static ItemEditorEdition edition202() { return ItemEditorEdition{}; }
    static ItemEditorEdition edition201()
    {
        return ItemEditorEdition{12, TriggerForm::Options, false, false, true, EditionProfile::edition201(), false};
    }
};
