#pragma once
// The range of every field of this program's records, each with the setting-list line that
// shows it, and what an apply keeps of them. No widgets.
//
// The document is the one source of a value: a window writes back only what the user edits.
// A value outside its range (or one a window reports it cannot show) is put back after every
// apply that did not edit it, its list line reading "Error", so that the silent rebuilds after
// an open, a retrieve or a window's Apply never turn it into another value; the Send refuses
// it until it is mended.
#include "gen1/common/RecordLayouts.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

struct Gen1Context;

// A record field: its letter and its 1-based number.
using FieldKey = std::pair<QChar, int>;

struct Krv111Range
{
    FieldRange range;
    QString listLabel;   // the setting-list line that shows it, with its ": " ("" none)
};
// The ranges of the records C, D, E, F, G, H, J and W, every field at least once; a packed
// word also by its parts.
const QList<Krv111Range>& krv111Ranges();
// The ranges a model's document is held to: record F only with windings (kpFlag); the other
// models neither show nor edit it, and send it as the unit gave it.
QList<FieldRange> krv111FieldRanges(bool windings = true);

// The values of a data string outside the ranges of the layouts (a program's ranges, taken
// from krv111Ranges), each as its field with the label of its line.
struct Krv111OutOfRange
{
    FieldKey key;
    QString listLabel;
};
QList<Krv111OutOfRange> krv111OutOfRange(const QString& dataString, const RecordLayouts& layouts);

// The text of a record field ("" when the record or the field is not there).
QString recordFieldText(const QString& dataString, QChar letter, int field);

// What an apply keeps: made before it from the document as it stands, restore() after it
// puts back the value (in its plain form) of each field outside its range (the ranges of the
// program's records, ctx.records), and of each given
// as unshown, that is not among the edited ones, and writes "Error" into the list lines of
// all of them.
class KeptValues
{
public:
    KeptValues(Gen1Context& ctx, const QSet<FieldKey>& edited, const QList<Krv111OutOfRange>& unshown = {});
    void restore();

private:
    struct Kept
    {
        FieldKey key;
        QString text;   // plain
        QStringList listLabels;
    };
    Gen1Context& m_ctx;
    QList<Kept> m_kept;
};
