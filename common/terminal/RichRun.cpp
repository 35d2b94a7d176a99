/*
 * normalizedRuns passes every run through appendRun into a new list, so it keeps both of
 * appendRun's rules: empty text is dropped and neighbours of equal colour merge.
 */
#include "common/terminal/RichRun.h"

void appendRun(RichRuns& runs, const QString& text, const QColor& colour)
{
    if (text.isEmpty())
        return;
    if (!runs.empty() && runs.back().colour == colour)
        runs.back().text += text;
    else
        runs.push_back({text, colour});
}

QString plainTextOf(const RichRuns& runs)
{
    QString text;
    for (const RichRun& run : runs)
        text += run.text;
    return text;
}

RichRuns normalizedRuns(const RichRuns& runs)
{
    RichRuns out;
    for (const RichRun& run : runs)
        appendRun(out, run.text, run.colour);
    return out;
}
