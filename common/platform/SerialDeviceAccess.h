#pragma once
#include <QString>

// Whether this user may open a serial device, and who may. On Unix a device the user may
// not read and write fails to open with the same error as one that another program holds
// exclusively; the two call for different advice. Where the platform cannot tell (Windows,
// where a refused open means another holder), the device counts as permitted.
struct SerialDeviceAccess
{
    bool exists = false;     // the device node (or whatever the path names) is there
    bool permitted = true;   // this user may open it for reading and writing
    QString group;           // the group that owns it, "" when unknown
    bool groupMayOpen = false;   // its members may read and write it
    QString user;            // this user's login name, "" when unknown
};

SerialDeviceAccess serialDeviceAccess(const QString& device);
