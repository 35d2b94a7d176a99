#pragma once
// What every older-generation program does at start-up, and the connection steps of every
// exchange: the link set-up, the settings string, the unit's identification.
#include <QString>
#include <QStringList>

struct Gen1Context;
struct Gen1ServedUnits;
struct UnitInfo;
class CommLink;
class QWidget;

// The link as the older programs run it (revised profile with its serial receive point, no
// busy retries, 300 ms minimum time-out, no terminator prefix, the 50 ms receive tick,
// receive and send traffic logged), the settings string of the command line, the model
// names. False, after the critical box "Use Launch Pad to start the application.", when the
// program was started without a settings string, or after a critical box naming the unit
// when the settings string names a firmware or model type the program does not serve
// (ctx.served).
bool mainFormLoad(Gen1Context& ctx, const QStringList& arguments);

// Why a program serving these units cannot run for the unit of the settings string ("" when
// it can): the unit's firmware and model, what the program serves, and where to start it.
QString unservedUnitText(const Gen1ServedUnits& served, const UnitInfo& unit);

// Gives the link the suite's terminal window, belonging to the main window and tagged with
// the program's title (its capture file is named after the tag).
void attachTerminal(Gen1Context& ctx, QWidget* mainWindow);

// Reads the settings string into the unit record and the link; returns the model name
// (field 4). A field that cannot be read is reported under "decodeSettings" and the rest is
// still read. The level comes from the first character of field 1 ("FSTD": factory;
// "ESTD": engineering and factory).
QString decodeSettings(const QString& settings, UnitInfo& unit, CommLink& link);

// Opens the link; a busy port is given up at once. The link shows its own messages.
bool openComm(Gen1Context& ctx, bool showMessages);

// Opens the link and asks the unit who it is. True, with the link open and the progress
// window still shown, when the unit answered and is the unit of this run; reply gets the
// whole "V" answer. An answer with fewer fields than ctx.identityFields, or with a field that
// is no whole number, is a bad reply. On failure one critical box, the link closed, the
// progress window unloaded.
bool connectUnit(Gen1Context& ctx, QString& reply);

// Sets the unit's clock to the PC's ("S" once, the answer not examined, no message).
void setUnitTime(Gen1Context& ctx);

// The model names by model type (3 to 9 filled).
QStringList gen1ModelNames();

// The firmware names that match a model type and a format level.
QString getFirmwareMsg(int modelType, int level);

// The texts of a failed connect.
inline const QString kNoResponseText = QStringLiteral("No response from remote unit. Try again.");
inline const QString kCommErrorText = QStringLiteral("Communication Error. Check connection and try again.");
QString otherUnitText();
