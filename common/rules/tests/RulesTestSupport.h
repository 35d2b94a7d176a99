#pragma once
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/record/CfgRecord.h"
#include "common/record/CfgSources.h"

#include <gtest/gtest.h>

// Every box is answered by the script and recorded; none is shown.
class ScriptedBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
    }
    void TearDown() override { MsgBoxScript::reset(); }
};

// A KP unit (winding 1 measured) with every relay driving nothing yet.
inline CfgRecord kpRecord()
{
    CfgRecord r;
    setModel(ModelKP, r);
    for (RelayCfg& relay : r.relays)
        relay.cneqp = RelayNone;
    return r;
}

// Channel `channel` (0-based: 1 or 2) of the module measures its winding's current, so that
// winding is fitted; the source lists follow.
inline void measureWindingCurrent(CfgRecord& r, int channel)
{
    r.pyrx[size_t(channel)].currentInput = cfg::kTrue;
    PyrxControl control;
    getPyrxControl(r, control);
    setSourceEnable(r, control, r.inputFunction, false);
    setPyrxControl(control, r);
}

inline void setRelay(CfgRecord& r, int n, int cneqp, bool seqnc = false, bool enabled = true)
{
    RelayCfg& relay = r.relays[n - 1];
    relay.cneqp = qint16(cneqp);
    relay.seqnc = cfgFlag(seqnc);
    relay.enabled = cfgFlag(enabled);
}

inline std::vector<int> sequencedRelays(const CfgRecord& r)
{
    std::vector<int> on;
    for (int i = 0; i < cfg::kRelayCount; ++i) {
        if (r.relays[i].seqnc != 0)
            on.push_back(i + 1);
    }
    return on;
}
