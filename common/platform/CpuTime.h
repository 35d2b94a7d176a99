#pragma once
#include <QtGlobal>

// CPU time (user and system together) in seconds, for the benchmarks' cost figures; -1 when
// the platform cannot tell.

// Of a running process of this user, by its process id.
double processCpuSeconds(qint64 pid);

// Of the calling thread.
double threadCpuSeconds();
