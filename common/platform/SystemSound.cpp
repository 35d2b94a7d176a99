/*
 * Sends each alias to the recorder when one is set; otherwise beeps for non-device aliases, and
 * only in a widget application not running offscreen.
 */
#include "common/platform/SystemSound.h"

#include <QApplication>

namespace {
std::function<void(const QString&)> g_recorder;
}

void playSystemSound(const QString& alias)
{
    if (g_recorder) {
        g_recorder(alias);
        return;
    }
    if (alias.startsWith(QLatin1String("Device")))
        return;
    // The cast fails without an application object or with a non-widget one.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())
        && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QApplication::beep();
}

void setSystemSoundRecorder(std::function<void(const QString&)> recorder)
{
    // An empty function ends recording.
    g_recorder = std::move(recorder);
}
