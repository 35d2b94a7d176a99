#pragma once
// The visible setting list: the full list with the blocks of items the model lacks or the
// masks disable cut out, and the file's S line of the same moment.
#include "gen1/configurators/krvsys0111/Krv111Model.h"

#include <QString>

struct VisibleListInput
{
    QString fullList;        // labels and order of the default list
    qint32 w1 = 0;           // record W's three masks
    qint32 w2 = 0;
    qint32 w3 = 0;
    ModelFlags flags;
    bool ltcFunctionOn = true;
    qint32 pyrxEnabledMask = 0;   // bit i: module input i+1 enabled
};

struct VisibleList
{
    QString text;
    QString sLine;
};

VisibleList buildVisibleList(const VisibleListInput& input);
