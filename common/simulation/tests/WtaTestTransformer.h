#pragma once
// The transformer the simulation's tests run on.
#include "common/record/CfgRecord.h"
#include "common/record/CfgSources.h"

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

// Relay n (1-based) drives this cooling equipment.
inline void addTestRelay(CfgRecord& r, int n, RelayFunction function, bool enabled = true)
{
    r.relays[size_t(n - 1)].enabled = cfgFlag(enabled);
    r.relays[size_t(n - 1)].cneqp = function;
}

// Alarm n (1-based) on a source, setpoint in tenths of ºC (or A), hysteresis 2.0, operating a
// relay with the pick-up given and a drop-out of 5 s.
inline void addTestAlarm(CfgRecord& r, int n, SourceCode source, qint32 setpoint, int relay, qint32 pickup = 5)
{
    AlarmCfg& a = r.alarms[size_t(n - 1)];
    a.enabled = cfg::kTrue;
    a.Source = source;
    a.Setpoint = setpoint;
    a.hyst = 20;
    a.oprat = qint16(relay);
    a.Pickup = pickup;
    a.Dropoff = 5;
}
