#pragma once
#include <QtGlobal>

// The memory this program can still take without pushing others out to disk, in bytes: the
// physical memory the system reports available (and, where the program runs under a memory
// limit of its own, what is left of that); -1 when the platform cannot tell.
qint64 availableMemoryBytes();
