#pragma once
// Shared pieces of the report tests: records as the configurator holds them and small
// file helpers.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/CfgSources.h"
#include "common/record/CfgRecord.h"
#include "common/record/ProgramSettings.h"
#include "common/text/Latin1.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace reporttest {

inline const QString kCrLf = QStringLiteral("\r\n");

// The settings string of a program started for files only (no port, no host).
inline QString filesOnlySettings(int model, bool module, const QString& modelName)
{
    return QStringLiteral("USTD, %1,%2,%3, 20202, 2,1.1,00, 0,115200,N,8,1,,0,")
        .arg(model)
        .arg(module ? 1 : 0)
        .arg(modelName);
}

// The record of a configurator started without a unit: the settings decoded, every Pyrx
// channel installed as the module flag says (used for winding temperatures, no own CT),
// then the model's defaults.
inline CfgRecord filesOnlyRecord(int model, bool module, const QString& modelName)
{
    ProgramSettings program;
    CfgRecord r;
    r.modelName = decodeSettings(filesOnlySettings(model, module, modelName), program, r);
    for (PyrxChannelCfg& p : r.pyrx) {
        p.installed = r.pyrxOption;
        p.wta = cfg::kTrue;
        p.onboardCt = cfg::kFalse;
    }
    setModel(r.modelType, r);
    return r;
}

// The messages of opening a file of another edition.
inline const QString kOlderFileMessage = QStringLiteral(
    "This Configuration File was created with an older version of the KRVCFG software.\r\n"
    "Configuration parameters will be upgraded and an <Untitled> file will be created.");
inline const QString kVersionMismatchMessage = QStringLiteral(
    "Version of Configuration File is not compatible. Operation cannot be completed.\r\n"
    "Select correct firmware version from Launch Pad!");

// The lines of a report file's bytes, the DATE line's value blanked out.
inline QStringList comparableReportLines(const QByteArray& bytes)
{
    QStringList lines = latin1Text(bytes).split(kCrLf);
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String("DATE: ")))
            line = QStringLiteral("DATE: <date>");
    }
    return lines;
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The record a unit's read gave, with what its saved file does not carry taken from the
// record that opening the file gave: the live status, the unit's password, the firmware
// generation, and the factors of outputs that were never calibrated. Equal to opened when
// the file gave back everything it carries.
inline CfgRecord asCarriedByItsFile(const CfgRecord& retrieved, const CfgRecord& opened)
{
    CfgRecord expected = retrieved;
    expected.status = opened.status;
    expected.userPassword = opened.userPassword;
    expected.firmwareGeneration = opened.firmwareGeneration;
    for (int i = 0; i < cfg::kRtxCount; ++i) {
        if (expected.rtx[i].calibrated == 0) {
            expected.rtx[i].calFactorA = opened.rtx[i].calFactorA;
            expected.rtx[i].calFactorB = opened.rtx[i].calFactorB;
        }
    }
    return expected;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline bool writeText(const QString& path, const QStringList& lines)
{
    return writeBytes(path, latin1Bytes(lines.join(kCrLf) + kCrLf));
}

// The scratch record the open flow reads a file into.
inline CfgRecord openScratch()
{
    CfgRecord s;
    s.identification = QStringLiteral("NOT APPLICABLE");
    return s;
}

// Clears the message box script and makes every box answer from the queue.
struct ScriptedBoxes
{
    ScriptedBoxes()
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
    }
    ~ScriptedBoxes() { MsgBoxScript::reset(); }
};

} // namespace reporttest
