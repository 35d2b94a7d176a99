#pragma once
// JVWCFG0202's main window in the test process talking to the simulated JVW unit (firmware
// 10201, unit 00) of a model type, over TCP loopback or a pseudo-terminal.
#include "tests/FkHost.h"
#include "tests/J5wSimHost.h"

namespace fktest {

// The JVW unit of a model type, as the launch pad names it in the settings string.
inline SimIdentity fkUnit(int modelType)
{
    SimIdentity id;
    id.firmware = 10201;
    id.revision = 3;
    id.model = modelType;
    id.unitId = QStringLiteral("00");
    return id;
}

inline QString fkUnitText(int modelType)
{
    return QStringLiteral(" %1,0,%2, 10201, 3").arg(modelType).arg(modelName(modelType));
}

class FkSimHost : public j5wtest::WizardHost
{
protected:
    bool startFk(Gen1Via via, int modelType, const std::function<void(SimUnit&)>& prepare = {})
    {
        return startLine(via, fkUnit(modelType), LineProfile::jvw(), fkUnitText(modelType), prepare);
    }
};

} // namespace fktest
