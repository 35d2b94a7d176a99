/*
 * Writes a ChoiceField's list line and record field. The line shows the chosen option's text, or
 * "kept:" with the stored number. The field is written only while an option is chosen, so an
 * unshown stored value stays untouched.
 */
#include "gen1/configurators/j5w/ChoiceField.h"

#include "gen1/common/ConfigNote.h"

void setChoiceText(NoteBox& list, const QString& label, const ChoiceField& choice,
                   const std::function<QString(int)>& text)
{
    setText(list, label, choice.chosen ? text(*choice.chosen) : QStringLiteral("kept: ") + QString::number(choice.stored));
}

void setChoiceSys(NoteBox& data, int cfgLevel, const QString& key, int n, const ChoiceField& choice)
{
    if (choice.chosen)
        setSys(data, cfgLevel, key, QString::number(*choice.chosen), n);
}
