#pragma once
#include <functional>

// Waits while pumping the program's events, on a monotonic clock: for a time in
// milliseconds, or until the condition holds (checked after every batch of events).
// Returns true when the condition ended the wait, false when the time ran out.
bool pumpWait(int milliseconds, const std::function<bool()>& until = {});
