#include "common/platform/SerialFifo.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <winioctl.h>

#ifndef IOCTL_SERIAL_SET_FIFO_CONTROL
#define IOCTL_SERIAL_SET_FIFO_CONTROL CTL_CODE(FILE_DEVICE_SERIAL_PORT, 39, METHOD_BUFFERED, FILE_ANY_ACCESS)
#endif

bool requestSerialRxFifo(qintptr handle)
{
    if (handle == 0 || handle == qintptr(-1))
        return false;
    ULONG control = 1; // FIFO enable, receive trigger at one character
    DWORD returned = 0;
    return DeviceIoControl(reinterpret_cast<HANDLE>(handle), IOCTL_SERIAL_SET_FIFO_CONTROL, &control,
                           sizeof control, nullptr, 0, &returned, nullptr) != 0;
}

qint64 serialOutputQueued(qintptr)
{
    // The driver's count comes with its error flags, which reading would clear before the
    // serial library sees them: a line error would go unreported.
    return -1;
}

#else
#include <sys/ioctl.h>

bool requestSerialRxFifo(qintptr)
{
    // The Linux serial drivers report received characters at once already; there is no
    // request to make.
    return false;
}

qint64 serialOutputQueued(qintptr handle)
{
    int queued = 0;
    if (handle < 0 || ::ioctl(int(handle), TIOCOUTQ, &queued) != 0)
        return -1;
    return queued;
}

#endif
