#pragma once
// The transformer the simulation's tests run on.
#include "common/record/CfgRecord.h"

// Winding 1: 1000 A, ONAN 30.00 MVA with a 20.0 ºC gradient, no other stage; 5000 US
// gallons, 25.00 US tons, Mineral, Cylindrical; no relay or alarm enabled.
inline void setTestTransformer(CfgRecord& r)
{
    WindingCfg& w = r.windings[0];
    w.maxCurrent = 1000;
    w.rating.fill(cfg::kNotApplicable);
    w.gradient.fill(cfg::kNotApplicable);
    w.rating[StageONAN] = 3000;
    w.gradient[StageONAN] = 200;
    r.fluidCapacity = 5000;
    r.coreCoilWeight = 2500;
    r.fluidType = 1;
    r.windingType = 0;
    for (RelayCfg& relay : r.relays)
        relay.enabled = cfg::kFalse;
    for (AlarmCfg& alarm : r.alarms)
        alarm.enabled = cfg::kFalse;
}
