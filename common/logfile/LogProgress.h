#pragma once
// How the long operations on a log report their progress. The window shows them in its
// progress window; the benchmark and the tests run them without one.
#include <QString>

class LogProgress
{
public:
    virtual ~LogProgress() = default;
    // The operation begins: its message and the bar's maximum.
    virtual void start(const QString& message, int maximum) = 0;
    // A new bar maximum and a new message partway ("" keeps the message).
    virtual void restart(const QString& message, int value, int maximum) = 0;
    // The bar's position; the window lets its events through here now and then.
    virtual void position(int value) = 0;
    // The operation ended ("" keeps the message): the done picture and the countdown.
    virtual void finish(const QString& message) = 0;
};
