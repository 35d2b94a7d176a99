#pragma once
// Encoding of a configuration record into record strings: the commands sent to a unit
// and the record lines of configuration and calibration files.
#include "common/record/CfgLetter.h"
#include "common/record/CfgRecord.h"

#include <QChar>
#include <QString>

#include <functional>
#include <optional>

struct EditionProfile;

// The record string of one letter (C, D, E, F, G, H, I, J, K, L, M, N, T, U, V, W) in the
// layouts of protocol 1.1. fileMode adds the K and L table markers and the integrity
// field. tableNumber (K, L and M only): 0 writes every table or output with its count,
// 1..n only that one with the count 1. When the record's protocolVersion is below 1.0,
// every letter but N gives only its letter and ",".
//
// Text fields (identification, notes, N record texts) are written without "," and line
// ends, which would otherwise shift every later field. A file line of C, D, E, F, G or H, and
// one of K, L or M with every table (tableNumber 0), carries the record's unplaced items of
// its letter after its placed ones (its count counting them); a unit's string never does.
// tableNumber kCfgUnplacedTables gives the file line of K, L or M that holds only them.
//
// Bit words are written from the words as they came (CfgBitWords), flags from the numbers
// they came as (cfgFlagField), a number no field could hold as it came while its field holds
// its placeholder (CfgKeptNumber), a field that came in another text than its number's plain
// form in that text while it holds the number, and the fields a string held after its layout
// after the layout's (CfgExtraFields): what no one changed goes back as it came. A letter that
// came with an item numbered outside its table, or with fewer items than its table
// (CfgAsCame::itemOrders), is written with its items in the order they came, in a file and for
// a unit alike, and no slot it did not hold unless a window changed it (cfgHoldChangedSlots).
constexpr int kCfgUnplacedTables = -1;
QString encodeCfgString(QChar letter, const CfgRecord& record, bool fileMode, int tableNumber = 0);
QString encodeCfgString(CfgLetter letter, const CfgRecord& record, bool fileMode, int tableNumber = 0);

// The same in an edition's layouts (the ones above are edition 2.02's). Edition 2.01 writes
// C with its 12 alarms and the one trigger value (no bits 17 and 18), H without bits 19 and
// 20, F without the insulation-life values, J with the 16 fields of the Daily and Calendar
// windows, V without the insulation-life bit, W as "23,21," and its flags, and no N.
QString encodeCfgString(QChar letter, const CfgRecord& record, bool fileMode, int tableNumber,
                        const EditionProfile& edition);
QString encodeCfgString(CfgLetter letter, const CfgRecord& record, bool fileMode, int tableNumber,
                        const EditionProfile& edition);

// The items of a line of C, D, E, F, G or H as the encoder writes them: slot numbers 1..slotCount
// and, for the i-th of the letter's unplaced items (cfgUnplacedItems), -i. A letter that came
// with an unplaced item, or without an item of some slot, gives its items in the order they
// came; else the table's slotCount, then in a file its unplaced items.
QList<qint64> cfgItemLine(const CfgRecord& record, QChar letter, int slotCount, bool fileMode);
QList<const CfgUnplacedItem*> cfgUnplacedItems(const CfgRecord& record, QChar letter);
// The slots of the table of C, D, E, F, G or H in the edition (0 for another letter).
int cfgItemSlots(QChar letter, const EditionProfile& edition);
// A window's write-back over a letter whose line keeps the order its items came in: a slot the
// line does not hold whose item the window changed (shown and applied differ in it) joins the
// line after the items that came, so that the edit goes with the Send and the saved file.
// True when one joined.
bool cfgHoldChangedSlots(CfgRecord& record, const CfgRecord& shown, const CfgRecord& applied,
                         const EditionProfile& edition);
// Whether a letter's line follows the order its items came in (cfgItemLine).
bool cfgItemsInOrderCame(const CfgRecord& record, QChar letter);

// The flags W carries in the edition: its own counts, or as many as came when more did
// (edition 2.02's spares, up to 33).
int cfgSourceEnabledCount(const CfgRecord& record, const EditionProfile& edition);
int cfgSourceDisplayedCount(const CfgRecord& record, const EditionProfile& edition);

// A record field as a window names it: a change that makes it hold another value (whatever it
// held) and leaves every other field alone.
using CfgFieldChange = std::function<void(CfgRecord&)>;
// Another value for the field of a change: 1 for 0, else 0.
template <typename T>
void cfgOtherValue(T& field)
{
    field = field == T(0) ? T(1) : T(0);
}
// The number kept as it came in place of the field the change names (CfgKeptNumber), which the
// field's control shows as its placeholder: none when the field holds a value of its own.
std::optional<qint64> cfgKeptNumberOf(const CfgRecord& record, const EditionProfile& edition, const CfgFieldChange& change);
// The text that number came in (its CfgKeptNumber's text): "" when none, or when it came plain.
QString cfgKeptTextOf(const CfgRecord& record, const EditionProfile& edition, const CfgFieldChange& change);
// A choice the user made on the field's control: its kept number goes, and the field is written
// as it holds, its placeholder included. True when one went.
bool cfgLetKeptNumberGo(CfgRecord& record, const EditionProfile& edition, const CfgFieldChange& change);

// A text as a record string may carry it: "," CR and LF removed.
QString cfgFieldText(const QString& text);

// The number kept as it came (CfgKeptNumber) at a place of a letter's string, item as the
// encoder counts (0 before the items, -1 after them, else the item's number) and field within
// it, while the field holds its placeholder; null when there is none.
const CfgKeptNumber* cfgKeptNumber(const CfgRecord& record, QChar letter, qint64 item, qint64 field, qint64 placeholder);
// The text a kept number goes back as: its text as it came, else its number.
QString cfgKeptNumberText(const CfgKeptNumber& kept);
// A whole-number field of an unplaced item as it goes back: its text as it came, else its number.
QString cfgUnplacedFieldText(const CfgUnplacedItem& item, qsizetype index);

// The fields a letter came with after its layout (CfgExtraFields), each ended by ",";
// null when it came with none.
const CfgExtraFields* cfgExtraFields(const CfgRecord& record, QChar letter);
