#pragma once
// Shared pieces of the codec tests: an error-box recorder and records at a protocol.
#include "common/codec/CfgEncoder.h"
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"
#include "common/services/ErrorHandler.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

// Records every error box instead of showing it. Recorders nest: the innermost one
// gets the boxes, and the presenter is never left empty, so no test can block on a
// modal box.
class ErrorBoxes
{
public:
    ErrorBoxes()
        : m_previous(current())
    {
        current() = this;
        setErrorBoxPresenter([](const QString&, const QString& text) {
            if (current())
                current()->texts << text;
        });
    }
    ~ErrorBoxes() { current() = m_previous; }
    ErrorBoxes(const ErrorBoxes&) = delete;
    ErrorBoxes& operator=(const ErrorBoxes&) = delete;

    int count() const { return int(texts.size()); }
    int countFor(const QString& procedure) const
    {
        return int(texts.filter(QStringLiteral("Procedure: ") + procedure).size());
    }
    QStringList texts;

private:
    static ErrorBoxes*& current()
    {
        static ErrorBoxes* recorder = nullptr;
        return recorder;
    }
    ErrorBoxes* m_previous;
};

// A model's default record at a protocol version.
inline CfgRecord modelRecord(int type, float protocol = 1.1f, bool withModule = false)
{
    CfgRecord r;
    r.pyrxOption = cfgFlag(withModule);
    setModel(type, r, QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    r.protocolVersion = protocol;
    return r;
}

// Fields joined with "," and ended by ",": fields({"C", "1"}) gives "C,1,".
inline QString fields(const QStringList& parts)
{
    return parts.join(QLatin1Char(',')) + QLatin1Char(',');
}

// A model's defaults with every field the letters carry moved away from its default,
// within what the unit can hold.
inline CfgRecord variedRecord(int type, bool withModule)
{
    CfgRecord r;
    r.pyrxOption = cfgFlag(withModule);
    for (PyrxChannelCfg& p : r.pyrx)
        p.wta = cfg::kTrue;   // without the WTA/CT bits every channel counts for WTA
    if (withModule) {
        // Channels 1, 2 and 5 fitted; WTA/CT bits valid, channel 2 with its own CT.
        for (int k : {0, 1, 4})
            r.pyrx[k].installed = cfg::kTrue;
        r.moduleWord = (1 << 15) | (1 << 14) | (1 << 11) | (1 << 7) | (1 << 6) | (1 << 2);
        r.pyrx[1].wta = cfg::kFalse;
        r.pyrx[1].onboardCt = cfg::kTrue;
        r.pyrx[2].wta = cfg::kFalse;
    }
    r.dnp3Option = cfg::kTrue;
    setModel(type, r, QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    r.moduleReserved = 77;

    for (int i = 0; i < cfg::kAlarmCount; ++i) {
        AlarmCfg& a = r.alarms[i];
        a.enabled = cfgFlag(i % 3 != 0);
        a.oprat = qint16(i % 13);
        a.Source = qint16(i % 26);
        a.trigger = {cfgFlag(i & 1), cfgFlag(i & 2), cfgFlag(i & 4), cfgFlag(i & 8)};
        a.setback = cfgFlag(i % 5 == 0);
        a.sFail = cfgFlag(i % 7 == 0);
        a.hyst = 5 + i;
        a.Pickup = 60 * i;
        a.Dropoff = 30 * i;
        a.reserved = i == 4 ? -12345 : 0;
    }
    for (int i = 0; i < cfg::kRelayCount; ++i) {
        RelayCfg& rl = r.relays[i];
        rl.enabled = cfgFlag(i != 3);
        rl.coil = cfgFlag(i % 2 == 0);
        rl.check = cfgFlag(i % 3 == 0);
        rl.seqnc = cfgFlag(i % 4 == 0);
        rl.sneff = cfgFlag(i % 5 == 0);
        rl.cneqp = qint16(i);
        rl.value = qint16(i * 3);
    }
    for (int k = 0; k < cfg::kPyrxCount; ++k) {
        PyrxChannelCfg& p = r.pyrx[k];
        p.Assoc = qint16(k + 1);
        p.oprat = qint16(12 - k);
        p.trigger = {cfgFlag(k & 1), cfgFlag(k & 2), cfgFlag(k & 4), cfgFlag(k == 7)};
        p.hyst = 100 + k;
        p.lothr = -k;
        p.hithr = 2000 + k;
        p.Pickup = k;
        p.Dropoff = 2 * k;
        p.reserved = 1000 * k;
        p.InputType = qint16(k % 5);
        for (int pt = 0; pt < cfg::kPyrxPoints; ++pt) {
            r.pyrxTables[k].a[pt] = 100 * k + pt;
            r.pyrxTables[k].b[pt] = -pt;
            r.pyrxTables[k].c[pt] = pt * pt;
            r.pyrxTables[k].d[pt] = 70000 + pt;
        }
        r.pyrxTables[k].userTable = cfgFlag(k % 2 == 0);
        r.pyrxTables[k].present = cfg::kTrue;
    }
    for (int k = 0; k < cfg::kRtxCount; ++k) {
        RtxCfg& x = r.rtx[k];
        x.enabled = cfgFlag(k != 1);
        x.Source = qint16(4 * k + 1);
        x.Zero_uA = qint16(3900 + k);
        x.Full_uA = qint16(20100 - k);
        x.Zero_Read = -100 * k;
        x.Full_Read = 1500 + k;
        x.calFactorA = 1.0f + 0.125f * float(k);
        x.calFactorB = -0.5f + float(k);
        x.calibrated = cfg::kTrue;
    }
    r.fluidType = 2;
    r.windingType = 1;
    r.wtaIeee = cfg::kFalse;
    r.fluidCapacity = 7000;
    r.coreCoilWeight = 4125;
    r.endOfLife = 180000;
    r.initialExpendedLife = 2500;
    for (int w = 0; w < cfg::kWindingCount; ++w) {
        WindingCfg& wd = r.windings[w];
        wd.maxCurrent = 600 + w;
        wd.ctPrimary = 1200;
        wd.ctSecondary = 10;
        for (int s = 0; s < cfg::kCoolingStages; ++s) {
            wd.rating[s] = 1000 * s + w;
            wd.gradient[s] = 100 + s - w;
        }
    }
    r.displayConserver = cfg::kTrue;
    r.scale250 = cfg::kTrue;
    r.autoDelay = cfg::kTrue;
    r.pvHourly = cfg::kFalse;
    r.stepSize = -35;
    r.initialDifferential = 15;
    r.delayTime = 90;
    for (int i = 0; i < cfg::kRtdInputCount; ++i) {
        r.rtdInputs[i].offset = -3 + i;
        r.rtdInputs[i].calPoints = qint16(10 + i);
    }
    for (int t = 0; t < cfg::kRtdInputCount; ++t) {
        const bool written = t < r.rtdCount;
        for (int pt = 0; pt < cfg::kRtdPoints && written; ++pt) {
            r.rtdTables[t].x[pt] = 100 * pt + t;
            r.rtdTables[t].y[pt] = 3000 - pt;
        }
        r.rtdTables[t].userTable = cfgFlag(written && t != 1);
        r.rtdTables[t].present = cfgFlag(written);
    }
    r.setbackTemperature = -50;
    r.setbackCurrent = 250;
    r.setbackStartMonth = 11;
    r.setbackStartDay = 15;
    r.setbackStartHour = 6;
    r.setbackStartMinute = 30;
    r.setbackStopMonth = 3;
    r.setbackStopDay = 1;
    r.setbackStopHour = 23;
    r.setbackStopMinute = 59;
    for (int k = 0; k < cfg::kScheduleCount; ++k) {
        AlarmTimeCfg& s = r.schedules[k];
        s.enabled = cfgFlag(k != 2);
        s.startMonth = qint16(k + 1);
        s.startDay = qint16(10 + k);
        s.startHour = qint16(k * 5);
        s.startMinute = qint16(k * 7);
        s.stopMonth = qint16(12 - k);
        s.stopDay = qint16(28 - k);
        s.stopHour = qint16(23 - k);
        s.stopMinute = qint16(59 - k);
    }
    r.sourceDisplayed[1] = r.sourceEnabled[1];
    r.sourceDisplayed[5] = r.sourceEnabled[5];
    r.notes = QStringLiteral("Commissioned 3/7/2024 by J. Ortiz");
    r.identification = QStringLiteral("Riverside T2 \u00c9ast");
    r.nRecord = {11072011, 1630, QStringLiteral("KRVSYS0202"), QStringLiteral("BOOT 2.1"), 1, -2, 3, 400000};
    return r;
}

// The lines the configuration report writes, in its order: CDEFGHJTVW, then the extra
// letters with one line per table or output, and N where the edition has it.
inline QStringList fileLines(const CfgRecord& r, const EditionProfile& edition = EditionProfile::edition202())
{
    QStringList lines;
    for (QChar letter : QStringLiteral("CDEFGHJTVWIU"))
        lines << encodeCfgString(letter, r, true, 0, edition);
    for (int t = 1; t <= r.rtdCount; ++t)
        lines << encodeCfgString(QChar('K'), r, true, t, edition);
    for (int t = 1; t <= cfg::kPyrxCount; ++t)
        lines << encodeCfgString(QChar('L'), r, true, t, edition);
    for (int t = 1; t <= cfg::kRtxCount; ++t)
        lines << encodeCfgString(QChar('M'), r, true, t, edition);
    if (edition.nRecord)
        lines << encodeCfgString(QChar('N'), r, true, 0, edition);
    return lines;
}

// A record read back from file lines takes from the source what no letter carries: the date,
// the model name, the firmware family, the password (read only) and the live status.
inline void takeWhatNoLetterCarries(CfgRecord& back, const CfgRecord& source)
{
    back.date = source.date;
    back.modelName = source.modelName;
    back.firmwareGeneration = source.firmwareGeneration;
    back.userPassword = source.userPassword;
    back.statusChanged = source.statusChanged;
    back.status = source.status;
}
