#pragma once
#include <QtGlobal>

// The memory this program can still take without pushing others out to disk, in bytes: the
// physical memory the system reports available, and, where the program runs under a memory
// limit of its own, no more than what is left of that (a control group's limit, or the
// process's own address-space limit); -1 when the platform cannot tell.
qint64 availableMemoryBytes();

// What is left of the process's own address-space limit (RLIMIT_AS, as "ulimit -v" sets it):
// the limit less the address space the process holds now; -1 when there is no such limit.
qint64 addressSpaceRoomBytes();
