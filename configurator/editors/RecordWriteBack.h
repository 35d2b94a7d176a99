#pragma once
// Writing back by difference. A window's Apply, OK or Done writes into the record only what
// its controls changed: the window's own write-back runs twice, once with the controls as
// they were filled ("shown") and once as they stand now ("applied"), and only the fields
// where the two differ go into the record. A field no control changed (a hidden winding, a
// value no option stands for, a flag the window reads as a tick) stays exactly as it came;
// a field the window binds to a changed control changes with it, because its write-back
// changes it in the applied run only. A control that shows a kept value in place of one it
// cannot show leaves the field as it came in both runs until the user makes a choice on it
// (KeptMark.h); from then on the applied run writes what it shows, so that a choice of the
// value it showed differs from the kept one and is taken. A flag's kept number is a field of
// its own here: a box clicked writes its flag with no number kept.
#include "common/codec/CfgEncoder.h"
#include "common/record/CfgRecord.h"

#include <QList>

#include <array>
#include <cstddef>

struct EditionProfile;

// One value: taken from applied when it differs from shown.
template <typename T>
bool takeChanged(T& field, const T& shown, const T& applied)
{
    if (applied == shown)
        return false;
    field = applied;
    return true;
}

bool takeChanged(RelayCfg& field, const RelayCfg& shown, const RelayCfg& applied);
bool takeChanged(AlarmCfg& field, const AlarmCfg& shown, const AlarmCfg& applied);
bool takeChanged(PyrxChannelCfg& field, const PyrxChannelCfg& shown, const PyrxChannelCfg& applied);
bool takeChanged(RtxCfg& field, const RtxCfg& shown, const RtxCfg& applied);
bool takeChanged(WindingCfg& field, const WindingCfg& shown, const WindingCfg& applied);
bool takeChanged(RtdInput& field, const RtdInput& shown, const RtdInput& applied);
bool takeChanged(AlarmTimeCfg& field, const AlarmTimeCfg& shown, const AlarmTimeCfg& applied);

// Element by element.
template <typename T, std::size_t N>
bool takeChanged(std::array<T, N>& field, const std::array<T, N>& shown, const std::array<T, N>& applied)
{
    bool changed = false;
    for (std::size_t i = 0; i < N; ++i)
        changed = takeChanged(field[i], shown[i], applied[i]) || changed;
    return changed;
}

// The members named, each by its own kind. It comes after every kind's overload so that it sees
// them all: a member that is an array of numbers (the source flags, the input functions, a
// winding's ratings) is taken element by element too, never as a whole.
template <typename S, typename... M>
bool takeChangedMembers(S& field, const S& shown, const S& applied, M S::*... members)
{
    bool changed = false;
    ((changed = takeChanged(field.*members, shown.*members, applied.*members) || changed), ...);
    return changed;
}

// Every configuration field of the record (its date aside, which is stamped only when a field
// changed: true then). The identity, the live status and the items kept as they came are no
// window's and are left alone. A changed item in a slot its record's line did not hold (a
// record of fewer items than its table) joins that line (cfgHoldChangedSlots).
bool takeChangedFields(CfgRecord& record, const CfgRecord& shown, const CfgRecord& applied,
                       const EditionProfile& edition);

class QWidget;
class ctrVar;

// A number entry whose field's number came in a text a Send cannot carry (a NUL in it): marked
// kept with that text, so that any choice on it, the number it shows included, replaces it.
void markUnsendableKept(ctrVar* entry, const CfgRecord& record, const EditionProfile& edition,
                        const CfgFieldChange& field);
// After the write-back: that text goes once the user chose on the entry, or wrote its number back
// over an earlier choice; not while the entry shows a value outside its limits as it came. True
// when one went.
bool letUnsendableKeptGo(const ctrVar* entry, CfgRecord& record, const EditionProfile& edition,
                         const CfgFieldChange& field);
// A control that shows a code or flag (a list, an option, a check box) and the field it writes:
// for a bit of a packed word, the word.
struct CodeControl
{
    QWidget* control = nullptr;
    CfgFieldChange field;
};
// The controls that write one field, each with it; of the options among them, only the one chosen.
QList<CodeControl> codeControlsOf(const QList<QWidget*>& controls, const CfgFieldChange& field);
// After the window filled them: each control whose field's number came in a text a Send cannot
// carry (a NUL in it) is marked kept with that text, showing the value as it is (a check box
// keeps its tick), so that any choice on it, the value it shows included, replaces it. A control
// the fill already marked (a flag kept as another number) keeps its mark. The window takes the
// marks off before it fills the controls.
void markUnsendableKept(const QList<CodeControl>& controls, const CfgRecord& record, const EditionProfile& edition);
// After the write-back: the text of a field goes once the user chose on one of the controls
// that write it, so that the field is written as the controls show it. True when one went.
bool letUnsendableKeptGo(const QList<CodeControl>& controls, CfgRecord& record, const EditionProfile& edition);

// The same for each of an editor's entries, fieldOf(i) naming entry i's field.
template <std::size_t N, typename FieldOf>
bool letUnsendableKeptGo(const std::array<ctrVar*, N>& entries, CfgRecord& record, const EditionProfile& edition,
                         FieldOf fieldOf)
{
    bool gone = false;
    for (std::size_t i = 0; i < N; ++i)
        gone = letUnsendableKeptGo(entries[i], record, edition, fieldOf(int(i))) || gone;
    return gone;
}
