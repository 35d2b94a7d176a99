#pragma once
#include <QColor>

// The colours of terminal text. Every program and the capture files use these; the
// capture's colour table lists them in this order.
inline QColor sentTextColour() { return QColor(0, 0, 255); }        // what the PC sends
inline QColor receivedTextColour() { return QColor(0, 0, 0); }      // what the unit answers
inline QColor connectionTextColour() { return QColor(255, 0, 0); }  // open, close, busy lines
inline QColor headerTextColour() { return QColor(128, 128, 128); }  // "LOG DATE" and trim notices
