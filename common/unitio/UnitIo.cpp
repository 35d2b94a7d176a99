#include "common/unitio/UnitIo.h"

#include "common/link/CommFrame.h"
#include "common/link/CommLink.h"
#include "common/record/ProgramSettings.h"

QDateTime UnitIo::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

QString UnitIo::programTitle() const
{
    return program.oem.programTitle;
}

QString queryUnitRecord(UnitIo& io, const QString& letter)
{
    return getCommCfg(io.link, letter, io.program.unitAckFlag, 0, io.program.binaryCsFlag);
}

void applyLinkChoice(CommLink& link, const LinkChoice& choice)
{
    link.setCommSettings(choice.settings);
    link.connected = choice.connected;
}
