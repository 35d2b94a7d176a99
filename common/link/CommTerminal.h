#pragma once
#include <QString>
#include <QtGlobal>

// Colours of terminal text as the suite numbers them: 24-bit RGB with red in the low byte
// (red + green * 256 + blue * 65536). QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)
// turns one into a widget colour.
using CommColour = quint32;
constexpr CommColour kCommColourBlack = 0x000000;   // received text
constexpr CommColour kCommColourRed = 0x0000FF;     // connection lines
constexpr CommColour kCommColourBlue = 0xFF0000;    // sent text

// What the link needs of the terminal window: three calls, nothing else. A link without
// a terminal (a null pointer) works the same, it only shows nothing.
class CommTerminal
{
public:
    virtual ~CommTerminal() = default;

    // Link traffic for the log (formatted by the terminal: control characters, hex).
    virtual void addTerminalData(const QString& text, CommColour colour) = 0;
    // Replaces the one-line buffer view (traffic that is not logged).
    virtual void addTerminalImediate(const QString& text, CommColour colour) = 0;
    // A connection line for the log, inserted as it is.
    virtual void addTerminalControl(const QString& text, CommColour colour) = 0;
};
