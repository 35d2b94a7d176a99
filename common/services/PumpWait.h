#pragma once
#include <functional>

// Waits while pumping the program's events, on a monotonic clock: for a time in
// milliseconds, or until the condition holds (checked after every batch of events).
// Returns true when the condition ended the wait, false when the time ran out.
// Without a condition the wait sleeps until its end, waking only for events. With one, it
// also looks at the condition on a heartbeat of its own, so a condition that another thread
// or process changes is seen too.
bool pumpWait(int milliseconds, const std::function<bool()>& until = {});

// The same for a condition that only this thread's events change (a reply taken in on a
// timer's tick, a flag set by a click): the wait sleeps until an event comes or the time
// runs out, with no heartbeat. nextLookMs, when given, tells after each batch of events in
// how many milliseconds the condition must be looked at even without an event (a time-out
// that is the condition's own); below 0: only after an event.
bool pumpWaitForEvents(int milliseconds, const std::function<bool()>& until,
                       const std::function<long long()>& nextLookMs = {});
