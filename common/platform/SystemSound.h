#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Plays a system sound by its alias ("SystemHand", "SystemExclamation", "SystemQuestion",
// "DeviceConnect", "DeviceDisconnect", "DeviceFail"). On Linux a short beep stands for
// the alert sounds and the device sounds are silent.
void playSystemSound(const QString& alias);

// For tests: every alias asked for is passed to the recorder instead of being played.
void setSystemSoundRecorder(std::function<void(const QString&)> recorder);
