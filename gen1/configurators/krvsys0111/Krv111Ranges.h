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
#include "gen1/configurators/krvsys0111/Krv111Model.h"

#include <QHash>
#include <functional>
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
// The ranges the document of a model is held to: those above, without the fields the model
// does not use (the LTC values without an LTC tank, the offset of an absent channel, the
// values of an inactive winding), which it keeps and sends as they came; a title code among
// the titles the model's list offers; a current set point up to what the F record's ratings
// of its windings allow.
QList<FieldRange> krv111ModelRanges(const ModelFlags& flags);

// The values of a data string outside the ranges of the layouts (a program's ranges, taken
// from krv111Ranges), each as its field with the label of its line.
struct Krv111OutOfRange
{
    FieldKey key;
    QString listLabel;
    bool holdsSend = true;   // false: no window changes it; its line does not read "Error"
};
QList<Krv111OutOfRange> krv111OutOfRange(const QString& dataString, const RecordLayouts& layouts);

// The note a window shows of the values it keeps as they came: each of its fields outside its
// range as the open and the retrieve name it, then the given lines ("" none).
QString krv111KeptNote(const Gen1Context& ctx, const std::function<bool(const FieldKey&)>& shownHere,
                       const QStringList& more = {});
// The lines of that note naming the fields outside their ranges, as the open and the retrieve do.
QStringList krv111KeptLines(const Gen1Context& ctx, const std::function<bool(const FieldKey&)>& shownHere);

// The text of a record field ("" when the record or the field is not there).
QString recordFieldText(const QString& dataString, QChar letter, int field);

// The parts of record fields the user edited: each field with the bits edited (-1: all of it,
// as for a number; the bits of its parts for a packed word).
class EditedFields
{
public:
    EditedFields() = default;
    EditedFields(std::initializer_list<FieldKey> keys)
    {
        for (const FieldKey& k : keys)
            insert(k);
    }
    void insert(const FieldKey& key, qint64 bits = -1) { m_bits[key] |= bits; }
    EditedFields& operator<<(const FieldKey& key)
    {
        insert(key);
        return *this;
    }
    // Some bit of the field was edited.
    bool contains(const FieldKey& key) const { return m_bits.value(key, 0) != 0; }
    qint64 bits(const FieldKey& key) const { return m_bits.value(key, 0); }
    bool isEmpty() const { return m_bits.isEmpty(); }

private:
    QHash<FieldKey, qint64> m_bits;
};

// What an apply keeps: made before it from the document as it stands, restore() after it puts
// back every field, and every bit of a packed word, that is not among the edited ones, as it
// stood (in its plain form): no apply normalises a value the user did not touch. The list
// line of each value then outside its range, and of each given as unshown that was not
// edited, reads "Error".
class KeptValues
{
public:
    KeptValues(Gen1Context& ctx, const EditedFields& edited, const QList<Krv111OutOfRange>& unshown = {});
    // One more field the window found it cannot show.
    void addUnshown(const Krv111OutOfRange& field) { m_unshown << field; }
    void restore();
    // An apply the window's checks refused: the document (data string and list) as it stood
    // before, whole.
    void discard();

private:
    Gen1Context& m_ctx;
    EditedFields m_edited;
    QString m_before;
    QString m_listBefore;
    QList<Krv111OutOfRange> m_unshown;
};

// A relay a packed word names that its editor's list does not offer (a relay the unit lacks):
// the word's line, when the list shows another relay and the user did not choose one.
QList<Krv111OutOfRange> relayUnshown(const Gen1Context& ctx, const FieldKey& word, int shift, int shown,
                                     const EditedFields& edited, const QString& listLabel);
