#pragma once
#include <QColor>
#include <QString>
#include <vector>

// A piece of log text in one colour. A '\n' in the text ends a paragraph (a line of the log).
struct RichRun
{
    QString text;
    QColor colour;

    bool operator==(const RichRun& other) const { return text == other.text && colour == other.colour; }
};

using RichRuns = std::vector<RichRun>;

// Appends a run, joining it to the last one when the colour is the same.
void appendRun(RichRuns& runs, const QString& text, const QColor& colour);

// The text of all runs, one after the other.
QString plainTextOf(const RichRuns& runs);

// Neighbouring runs of one colour joined, empty runs dropped: two texts that look the same
// compare equal after this.
RichRuns normalizedRuns(const RichRuns& runs);
