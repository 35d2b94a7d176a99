#pragma once
// How a piece of link traffic is written into the terminal's log.
#include <QString>

struct TerminalDisplayOptions
{
    bool displayControls = true;   // "Display <Controls>"
    bool hex = false;              // "Log data as HEX"
};

// The outcome of formatting one piece: first remove removeFromLog characters from the end
// of the log (backspaces that reached back past this piece), then append text. A '\n' in
// text is a line break of the log.
struct FormattedData
{
    QString text;
    int removeFromLog = 0;
};

// Formats one piece of link data. sentText marks text the PC sent (hex mode puts it on
// a line of its own). pendingCR carries a carriage return seen at the end of one piece
// into the next, so CR in one piece and LF in the next make one line break.
FormattedData formatTerminalData(const QString& data, bool sentText, const TerminalDisplayOptions& options,
                                 bool& pendingCR);
