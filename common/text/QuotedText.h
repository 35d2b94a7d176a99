#pragma once
// A text as a message names it, so that what the user gave reads on one line.
#include <QString>

// Cut after 40 characters ("..." after the cut), a control character written as its code in
// angle brackets (a line feed as "<10>"), so that a break never splits the message.
QString shownForMessage(const QString& text);

// The same in quotes.
QString quotedForMessage(const QString& text);
