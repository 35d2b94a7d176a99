/*
 * Defines the write-back for each of the record's structure kinds, the write-back of the whole
 * record, and the helpers that mark and then release numbers kept as unsendable text. Each
 * structure overload names its members, so takeChangedMembers compares and copies them one by one
 * and never the structure as a whole: a changed alarm setpoint leaves the alarm's other members as
 * they came. takeChangedFields walks the record group by group, then clears the module channels'
 * rule flags where the rule's inputs changed, and stamps the date. The entry and CodeControl
 * helpers surround it: markUnsendableKept runs after a fill, letUnsendableKeptGo after the
 * write-back.
 */
#include "configurator/editors/RecordWriteBack.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgFieldRanges.h"
#include "common/controls/entry/KeptMark.h"
#include "common/controls/entry/ctrVar.h"

#include <QRadioButton>

bool takeChanged(RelayCfg& field, const RelayCfg& shown, const RelayCfg& applied)
{
    // Only the members named here are ever written; a RelayCfg member left off this list stays as
    // it came even when its applied value differs.
    return takeChangedMembers(field, shown, applied, &RelayCfg::enabled, &RelayCfg::coil, &RelayCfg::check,
                              &RelayCfg::seqnc, &RelayCfg::sneff, &RelayCfg::cneqp, &RelayCfg::value);
}

bool takeChanged(AlarmCfg& field, const AlarmCfg& shown, const AlarmCfg& applied)
{
    return takeChangedMembers(field, shown, applied, &AlarmCfg::enabled, &AlarmCfg::setback, &AlarmCfg::sFail,
                              &AlarmCfg::Source, &AlarmCfg::trigger, &AlarmCfg::Setpoint, &AlarmCfg::hyst,
                              &AlarmCfg::oprat, &AlarmCfg::Pickup, &AlarmCfg::Dropoff, &AlarmCfg::reserved);
}

bool takeChanged(PyrxChannelCfg& field, const PyrxChannelCfg& shown, const PyrxChannelCfg& applied)
{
    using P = PyrxChannelCfg;
    return takeChangedMembers(field, shown, applied, &P::installed, &P::enabled, &P::currentInput, &P::wta,
                              &P::onboardCt, &P::InputType, &P::Assoc, &P::trigger, &P::oprat, &P::ScaleVal,
                              &P::hyst, &P::lothr, &P::hithr, &P::Pickup, &P::Dropoff, &P::reserved);
}

bool takeChanged(RtxCfg& field, const RtxCfg& shown, const RtxCfg& applied)
{
    return takeChangedMembers(field, shown, applied, &RtxCfg::enabled, &RtxCfg::Source, &RtxCfg::Zero_uA,
                              &RtxCfg::Full_uA, &RtxCfg::Zero_Read, &RtxCfg::Full_Read, &RtxCfg::calFactorA,
                              &RtxCfg::calFactorB, &RtxCfg::calibrated);
}

bool takeChanged(WindingCfg& field, const WindingCfg& shown, const WindingCfg& applied)
{
    return takeChangedMembers(field, shown, applied, &WindingCfg::maxCurrent, &WindingCfg::ctPrimary,
                              &WindingCfg::ctSecondary, &WindingCfg::rating, &WindingCfg::gradient);
}

bool takeChanged(RtdInput& field, const RtdInput& shown, const RtdInput& applied)
{
    return takeChangedMembers(field, shown, applied, &RtdInput::offset, &RtdInput::calPoints);
}

bool takeChanged(AlarmTimeCfg& field, const AlarmTimeCfg& shown, const AlarmTimeCfg& applied)
{
    using T = AlarmTimeCfg;
    return takeChangedMembers(field, shown, applied, &T::enabled, &T::startDay, &T::startMonth, &T::startHour,
                              &T::startMinute, &T::stopDay, &T::stopMonth, &T::stopHour, &T::stopMinute);
}

bool takeChangedFields(CfgRecord& record, const CfgRecord& shown, const CfgRecord& applied,
                       const EditionProfile& edition)
{
    using R = CfgRecord;
    // Each group's result is held in its own constant so that every group runs. Joined with || in
    // a single expression, short-circuiting would skip every group after the first one that
    // changed.
    const bool options = takeChangedMembers(
        record, shown, applied, &R::modelType, &R::modelKP, &R::modelKPZ, &R::modelHW, &R::modelQY, &R::modelNVB,
        &R::pyrxOption, &R::relayMapOption, &R::dnp3Option, &R::modbusOption, &R::quovOption, &R::quovMultiOption,
        &R::ilaOption, &R::rtdCount);
    const bool items = takeChangedMembers(record, shown, applied, &R::relays, &R::alarms, &R::pyrx, &R::rtx);
    // This runs after the items are taken, so it sees the changed items already in the record. Its
    // work is not counted in changed, so on its own it never stamps the date.
    cfgHoldChangedSlots(record, shown, applied, edition);
    const bool transformer = takeChangedMembers(
        record, shown, applied, &R::wtaIeee, &R::fluidType, &R::windingType, &R::fluidCapacity, &R::coreCoilWeight,
        &R::endOfLife, &R::initialExpendedLife, &R::windings, &R::moduleReserved, &R::moduleWord);
    const bool system = takeChangedMembers(
        record, shown, applied, &R::statusChanged, &R::ltcFunction, &R::displayFlash, &R::displayConserver,
        &R::operatorSetup, &R::scale250, &R::rtdInputs, &R::inputFunction, &R::rtdTables, &R::pyrxTables,
        &R::stepSize, &R::initialDifferential, &R::delayTime, &R::autoDelay, &R::pvHourly, &R::daylightSaving,
        &R::schedules);
    const bool setback = takeChangedMembers(
        record, shown, applied, &R::setbackTemperature, &R::setbackCurrent, &R::setbackStartDay,
        &R::setbackStartMonth, &R::setbackStartHour, &R::setbackStartMinute, &R::setbackStopDay,
        &R::setbackStopMonth, &R::setbackStopHour, &R::setbackStopMinute);
    const bool sources = takeChangedMembers(record, shown, applied, &R::sourceEnabled, &R::sourcePossible,
                                            &R::sourceDisplayed, &R::notes, &R::identification);
    // A flag's kept number that a window dropped (the user chose on its box) goes with it.
    using K = CfgAsCame;
    // These members are compared on the asCame parts of shown and applied and written into
    // record.asCame, so a window that drops a kept number only in its applied run makes that
    // number go.
    const bool keptFlags = takeChangedMembers(record.asCame, shown.asCame, applied.asCame, &K::scheduleEnabledKept,
                                              &K::sourceEnabledKept, &K::sourceDisplayedKept);
    // A module channel's enabled bit kept clear under the current-input rule goes with any
    // change of what the rule ties to it: the module, winding k's current, the channel's flags.
    for (std::size_t k = 0; k < 3; ++k) {
        // Channel k is paired with source flag k + 1: for k = 0 the test reads sourceEnabled[1].
        // Any of the four differences clears pyrxEnabledByRule[0] even when nothing else of
        // channel 0 changed; this clearing is not counted in changed.
        if (shown.pyrxOption != applied.pyrxOption || shown.sourceEnabled[k + 1] != applied.sourceEnabled[k + 1]
            || shown.pyrx[k].enabled != applied.pyrx[k].enabled
            || shown.pyrx[k].currentInput != applied.pyrx[k].currentInput)
            record.asCame.pyrxEnabledByRule[k] = false;
    }
    // The date comes from applied. If only an alarm's hyst changed, items is true and record.date
    // becomes applied.date; if no field changed, record.date stays as it was.
    const bool changed = options || items || transformer || system || setback || sources || keptFlags;
    if (changed)
        record.date = applied.date;
    return changed;
}

void markUnsendableKept(ctrVar* entry, const CfgRecord& record, const EditionProfile& edition,
                        const CfgFieldChange& field)
{
    // The mark is cleared first so that an entry filled again drops any earlier mark; an entry
    // that is Kept() after the fill keeps its own value and gets no text mark.
    clearKeptMark(entry);
    const QString came = cfgKeptTextOf(record, edition, field);
    if (!entry->Kept() && cfgUnsendableAsCame(came))
        markKept(entry, cfgQuotedText(came));
}

bool letUnsendableKeptGo(const ctrVar* entry, CfgRecord& record, const EditionProfile& edition,
                         const CfgFieldChange& field)
{
    // The tests run in order: the user chose on the entry, the entry holds no kept value of its
    // own, and the field's text as it came cannot be sent. Because of &&, cfgLetKeptNumberGo is
    // called only when all three hold, so nothing in the record changes otherwise.
    return !keptUnchosen(entry) && !entry->Kept() && cfgUnsendableAsCame(cfgKeptTextOf(record, edition, field))
        && cfgLetKeptNumberGo(record, edition, field);
}

QList<CodeControl> codeControlsOf(const QList<QWidget*>& controls, const CfgFieldChange& field)
{
    QList<CodeControl> chosen;
    for (QWidget* control : controls) {
        // qobject_cast returns null for anything but a radio button, so lists and check boxes
        // always join, while options join only when checked. A null control never joins.
        auto* option = qobject_cast<QRadioButton*>(control);
        if (control && (!option || option->isChecked()))
            chosen.append({control, field});
    }
    return chosen;
}

void markUnsendableKept(const QList<CodeControl>& controls, const CfgRecord& record, const EditionProfile& edition)
{
    for (const CodeControl& c : controls) {
        // A control that keptUnchosen reports is skipped, so a mark the fill already set stays in
        // place.
        if (!c.control || keptUnchosen(c.control))
            continue;
        const QString came = cfgKeptTextOf(record, edition, c.field);
        if (cfgUnsendableAsCame(came))
            markKeptShown(c.control, cfgQuotedText(came));
    }
}

bool letUnsendableKeptGo(const QList<CodeControl>& controls, CfgRecord& record, const EditionProfile& edition)
{
    bool gone = false;
    for (const CodeControl& c : controls) {
        if (c.control && !keptUnchosen(c.control) && cfgUnsendableAsCame(cfgKeptTextOf(record, edition, c.field)))
            gone = cfgLetKeptNumberGo(record, edition, c.field) || gone;
    }
    return gone;
}
