#pragma once
#include <QtGlobal>

// Whether the system holds something to read on an open socket (bytes, its closing, or an
// error), asked without waiting. descriptor is the socket's native descriptor. True when it
// cannot tell, so a caller that reads on true loses nothing.
bool socketHasInput(qintptr descriptor);
