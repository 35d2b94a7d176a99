#pragma once
#include <QtGlobal>

// Asks the serial driver to enable the receive FIFO of the port's UART with its trigger at
// one character, so that every received character is reported at once. handle is the
// native handle of the open port. Returns whether the driver took the request; callers
// ignore a refusal. Where the platform has no such request (Linux) it does nothing and
// returns false.
bool requestSerialRxFifo(qintptr handle);

// How many bytes the serial driver still holds to transmit on the open port of the native
// handle; -1 when the driver cannot say (Windows: only by clearing the port's error flags).
qint64 serialOutputQueued(qintptr handle);
