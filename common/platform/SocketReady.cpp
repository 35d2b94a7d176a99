/*
 * Asks once, with a zero timeout, whether a socket is readable: WSAPoll on Windows, poll
 * elsewhere.
 */
#include "common/platform/SocketReady.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <poll.h>
#endif

bool socketHasInput(qintptr descriptor)
{
    // No descriptor to ask: true, as for any answer it cannot give.
    if (descriptor < 0)
        return true;
#ifdef Q_OS_WIN
    WSAPOLLFD entry{};
    entry.fd = SOCKET(descriptor);
    entry.events = POLLRDNORM;
    const int ready = WSAPoll(&entry, 1, 0);
#else
    pollfd entry{};
    entry.fd = int(descriptor);
    entry.events = POLLIN;
    const int ready = ::poll(&entry, 1, 0);
#endif
    return ready != 0;   // ready, or a failure that says nothing
}
