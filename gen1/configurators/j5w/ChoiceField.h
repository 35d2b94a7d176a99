#pragma once
// A record field shown by a group of options, one option for each value from low to high. A
// stored value no option stands for shows no option chosen and stays as stored, its field and
// its list line alike, until the user chooses an option: a window writes back only what the
// user set, never its own stand-in for a value it cannot show.
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class NoteBox;

struct ChoiceField
{
    ChoiceField() = default;
    ChoiceField(qint64 storedValue, int low, int high) : stored(storedValue)
    {
        if (stored >= low && stored <= high)
            chosen = int(stored);
    }

    qint64 stored = 0;          // as the note holds it
    std::optional<int> chosen;  // the value of the chosen option; none while no option shows it
};

// The choice's setting-list line (label + the text of the chosen value, or "kept: " and the
// stored value while no option is chosen) and its record field (setSys), written only while an
// option is chosen.
void setChoiceText(NoteBox& list, const QString& label, const ChoiceField& choice,
                   const std::function<QString(int)>& text);
void setChoiceSys(NoteBox& data, int cfgLevel, const QString& key, int n, const ChoiceField& choice);
