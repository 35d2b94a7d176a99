#pragma once
// The patch file of the reboot-repair mode: the firmware fix a unit with the rebooting fault
// needs, named from the settings or from what the unit said on its way into the loader.
// The file is taken from the program's folder without a dialog, so a name is only built from
// a reply that gives a sound firmware number and revision.
#include <QString>
#include <QStringList>
#include <optional>

// Firmware 20200 below revision 5 is known from the settings alone.
bool patchNamedBySettings(qint16 firmwareCode, qint16 revision);
// "KRVSYS0200_rev" + revision + "_20111107_1630.txt".
QString settingsPatchName(qint16 revision);

// From the reply to ":" + ID + "UPL" (the firmware's "REBOOT" line and the loader's banner):
// the firmware number after "REBOOT" (at "v2", else at "2020"), the revision, and the flash
// family from the banner. Nothing when the reply lacks "REBOOT" or a banner, or when the
// firmware number is not five digits or the revision not one letter or digit.
std::optional<QString> replyPatchName(const QString& reply);

// The patch names a unit of this firmware and revision (the settings') can need: the one the
// settings name, or the one for either flash family that the detection can name. The
// detection reboots the unit into its loader, so these are looked for first.
QStringList expectedPatchNames(qint16 firmwareCode, qint16 revision);

// The detection's failure message.
QString patchDetectionErrorMessage();

// None of the names is in the folder: nothing was sent to the unit.
QString patchMissingMessage(const QString& folder, const QStringList& names);
