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
    if (!io.program.edition.replyClassification)
        return getCommCfgPlain(io.link, letter, io.program.binaryCsFlag);
    return getCommCfg(io.link, letter, io.program.unitAckFlag, io.program.edition.timeouts.recordQueryMs,
                      io.program.binaryCsFlag);
}

void applyLinkChoice(CommLink& link, const LinkChoice& choice)
{
    link.setCommSettings(choice.settings);
    link.connected = choice.connected;
}
