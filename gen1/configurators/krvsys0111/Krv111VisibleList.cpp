/*
 * Builds the visible setting list by cutting blocks out of the full list text and moving one
 * display line. A block runs from its label to a label that follows it, so each cut depends on the
 * label order of the full list and on what earlier steps have already removed. A cut whose start
 * or end label is missing changes nothing. The steps run in a fixed order: alarms, channels 2 and
 * 3, module inputs, relays, retransmit outputs, LTC, winding items, and last the channel 3 display
 * line. The S line comes from the flags alone.
 */
#include "gen1/configurators/krvsys0111/Krv111VisibleList.h"

#include <functional>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kHighestEnabled = QStringLiteral("DISPLAY HIGHEST CURRENT: ENABLED") + kCrLf;
const QString kHighestDisabled = QStringLiteral("DISPLAY HIGHEST CURRENT: DISABLED") + kCrLf;

QString n(int value) { return QString::number(value); }

// The shift is done on the unsigned value, so bit 31 of a negative mask reads as 1 like any other
// bit.
bool bit(qint32 mask, int b) { return (static_cast<quint32>(mask) >> b & 1u) != 0; }

// Cuts from the first occurrence of from up to, not including, the first occurrence of to
// after it. Labels are matched as written: "ALARM 1 SOURCE" is not "ALARM 10 SOURCE".
void cut(QString& text, const QString& from, const QString& to)
{
    const qsizetype start = text.indexOf(from);
    if (start < 0)
        return;
    // The end is searched only after the start label, so an end label that appears earlier in the
    // text is not matched.
    const qsizetype end = text.indexOf(to, start + from.size());
    if (end < 0)
        return;
    // Only one block is removed per call; a label that occurs twice keeps its second block.
    text.remove(start, end - start);
}

// The highest-current display line, whichever value it holds.
void cutHighestCurrentLine(QString& text)
{
    // At most one line is removed, the enabled one first when both are present.
    qsizetype at = text.indexOf(kHighestEnabled);
    if (at >= 0) {
        text.remove(at, kHighestEnabled.size());
        return;
    }
    at = text.indexOf(kHighestDisabled);
    if (at >= 0)
        text.remove(at, kHighestDisabled.size());
}

// Item n's block runs from its label (prefix n suffix) up to the next item's label, the
// last one's up to lastEnd. Items are cut in order, so the next label is still there.
void cutDisabledBlocks(QString& text, int count, const std::function<bool(int)>& enabled, const QString& prefix,
                       const QString& suffix, const QString& lastEnd)
{
    for (int item = 1; item <= count; ++item) {
        if (enabled(item))
            continue;
        // Example: alarm 3 off and alarm 4 on cuts from "ALARM 3 SOURCE" up to "ALARM 4 SOURCE".
        // If alarm 4 is off as well, its label is still there when alarm 3 is cut, and its own
        // block is cut next. A disabled last item cuts up to lastEnd.
        cut(text, prefix + n(item) + suffix, item < count ? prefix + n(item + 1) + suffix : lastEnd);
    }
}

void cutWinding(QString& text, int winding, bool toWinding3)
{
    struct Cut
    {
        const char* label;   // with its winding number appended
        const char* end;     // the end label when the next winding's line is gone
    };
    static const Cut cuts[] = {
        {"I MAX WINDING ", "P RATING"},
        {"OD GRADIENT WINDING ", "PRIMARY WINDING 1"},
        {"OF GRADIENT WINDING ", "OD GRADIENT WINDING 1"},
        {"ON GRADIENT WINDING ", "OF GRADIENT WINDING 1"},
        {"PRIMARY WINDING ", "SECONDARY WINDING 1"},
        {"SECONDARY WINDING ", "SEASONAL SETBACK TEMPERATURE"},
        {"DISPLAY WINDING ", "DISPLAY HOTTEST WINDING"},
        {"DISPLAY CURRENT ", "DISPLAY HIGHEST CURRENT"},
    };
    for (const Cut& c : cuts) {
        const QString label = QString::fromLatin1(c.label);
        // When winding 3 stays, winding 2's block ends at winding 3's label. Otherwise it ends at
        // the fixed end label, which is next only because winding 3's blocks were cut first.
        cut(text, label + n(winding), toWinding3 ? label + n(3) : QString::fromLatin1(c.end));
    }
}
} // namespace

VisibleList buildVisibleList(const VisibleListInput& in)
{
    const ModelFlags& f = in.flags;
    VisibleList out;
    out.sLine = sLineOf(f);
    QString t = in.fullList;

    // Alarm a is enabled by W1 bit a - 1, so alarms 1 to 12 use bits 0 to 11; alarm 12's block
    // ends at the first module scale line.
    cutDisabledBlocks(t, 12, [&](int a) { return bit(in.w1, a - 1); }, QStringLiteral("ALARM "), QStringLiteral(" SOURCE"),
                      QStringLiteral("PYRX 1 INPUT SCALE"));

    // Channel 2 is present with any of the KPZ, HW or QY flags, or with NVB while the LTC function
    // is on.
    const bool channel2 = f.kpzFlag || f.hwFlag || f.qyFlag || (in.ltcFunctionOn && f.nvbFlag);
    if (!channel2) {
        cut(t, QStringLiteral("RTD 2 OFFSET"), QStringLiteral("RTD 3 OFFSET"));
        cut(t, QStringLiteral("CHANNEL 2 TITLE"), QStringLiteral("CHANNEL 3 TITLE"));
    }

    const bool channel3 = f.qyFlag || (f.kpFlag && f.nvbFlag);
    if (!channel3) {
        // Without channel 3, everything from the highest-current display line up to "DISPLAY CH2"
        // collapses into a single highest-current line. It keeps the enabled text if the list
        // holds it anywhere, else the disabled one.
        const qsizetype from = t.indexOf(QStringLiteral("DISPLAY HIGHEST CURRENT: "));
        const qsizetype to = from < 0 ? -1 : t.indexOf(QStringLiteral("DISPLAY CH2"), from);
        if (from >= 0 && to >= 0) {
            const QString keep = t.indexOf(kHighestEnabled) >= 0 ? kHighestEnabled : kHighestDisabled;
            t.replace(from, to - from, keep);
        }
        cut(t, QStringLiteral("RTD 3 OFFSET"), QStringLiteral("CHANNEL 1 TITLE"));
        cut(t, QStringLiteral("CHANNEL 3 TITLE"), QStringLiteral("STEP SIZE"));
    }

    if (!f.pyrxPresent) {
        cut(t, QStringLiteral("PYRX AUX 1"), QStringLiteral("RELAY 1"));
        cut(t, QStringLiteral("DISPLAY PYRX AUX1"), QStringLiteral("DISPLAY CONSERVER"));
        cut(t, QStringLiteral("PYRX 1 INPUT SCALE"), QStringLiteral("RELAY 1 SEQUENCING"));
    } else {
        // An input the option window hides (not installed, or input 1 of a unit with windings)
        // has no block either: no window changes what it holds.
        const auto shown = [&](int i) {
            // Inputs 1 to 3 need W2 bit i - 1 and W3 bit 12 + i; inputs 4 to 8 need W1 bit i + 8
            // (bits 12 to 16). Both kinds must also pass pyrxInputShown.
            return (i <= 3 ? bit(in.w2, i - 1) && bit(in.w3, 12 + i) : bit(in.w1, i + 8))
                   && pyrxInputShown(f, in.w1, in.w2, in.w3, i);
        };
        cutDisabledBlocks(t, 8, shown, QStringLiteral("PYRX "), QStringLiteral(" INPUT SCALE"),
                          QStringLiteral("RELAY 1 SEQUENCING"));
    }

    // Relay 12 is the sign bit.
    cutDisabledBlocks(t, 12, [&](int r) { return bit(in.w1, r + 19); }, QStringLiteral("RELAY "),
                      QStringLiteral(" SEQUENCING"), QStringLiteral("RTX 1 SOURCE"));

    for (int o = 1; o <= 3; ++o) {
        // Retransmit output o is enabled by W1 bit o + 16 (bits 17 to 19).
        if (bit(in.w1, o + 16))
            continue;
        // Output 3 ends at the line before "END" ("CALENDAR" holds "END" too, earlier on).
        const QString next = o < 3 ? QStringLiteral("RTX ") + n(o + 1) + QStringLiteral(" SOURCE")
                                   : QStringLiteral("\nEND");
        const qsizetype start = t.indexOf(QStringLiteral("RTX ") + n(o) + QStringLiteral(" SOURCE"));
        if (start < 0)
            continue;
        const qsizetype end = t.indexOf(next, start);
        if (end >= 0)
            t.remove(start, end - start + (o < 3 ? 0 : 1));
    }

    if (!in.ltcFunctionOn)
        cut(t, QStringLiteral("STEP SIZE"), QStringLiteral("PEAK/VALLEY EVENT"));

    if (!f.nvbFlag) {
        cut(t, QStringLiteral("LTC FUNCTION"), QStringLiteral("DISPLAY CH1"));
        const bool channel2General = f.kpzFlag || f.qyFlag || f.hwFlag;
        // With a general-purpose channel 2 the cut starts at the differential line and the lines
        // before it stay; otherwise it starts at "DISPLAY CH2". It ends at the first display line
        // that is sure to remain.
        cut(t, channel2General ? QStringLiteral("DISPLAY DIFFERENTIAL TEMP") : QStringLiteral("DISPLAY CH2"),
            f.pyrxPresent ? QStringLiteral("DISPLAY PYRX AUX1") : QStringLiteral("DISPLAY CONSERVER"));
    }

    if (!f.kpFlag) {
        cut(t, QStringLiteral("FLUID TYPE"), QStringLiteral("SEASONAL SETBACK TEMPERATURE"));
        cut(t, QStringLiteral("DISPLAY WINDING 1"), QStringLiteral("DISPLAY HIGHEST CURRENT:"));
        cutHighestCurrentLine(t);
    } else {
        // Winding n is active when module input n is enabled and W3 bit 13 + n is clear (bit 14
        // for winding 2, bit 15 for winding 3), the same test the calibration tables use.
        const bool winding2 = bit(in.pyrxEnabledMask, 1) && !bit(in.w3, 14);
        const bool winding3 = bit(in.pyrxEnabledMask, 2) && !bit(in.w3, 15);
        // Winding 3 goes first, so winding 2's cut knows whether winding 3's labels are left to
        // end at.
        if (!winding3)
            cutWinding(t, 3, false);
        if (!winding2)
            cutWinding(t, 2, winding3);
        if (!winding2 && !winding3) {
            cut(t, QStringLiteral("DISPLAY HOTTEST WINDING"), QStringLiteral("DISPLAY CURRENT 1"));
            cutHighestCurrentLine(t);
        }
    }

    if (channel3) {
        const qsizetype from = t.indexOf(QStringLiteral("DISPLAY CH3"));
        const qsizetype to = from < 0 ? -1 : t.indexOf(QStringLiteral("DISPLAY CH2"), from);
        if (from >= 0 && to >= 0) {
            // The channel 3 display line is lifted out and put in front of the differential,
            // module or conserver display line, whichever the flags say comes first. If that label
            // is gone, the line returns to the place it came from, which after the removal is the
            // same offset.
            const QString line = t.mid(from, to - from);
            t.remove(from, to - from);
            QString before = f.nvbFlag       ? QStringLiteral("DISPLAY DIFFERENTIAL")
                             : f.pyrxPresent ? QStringLiteral("DISPLAY PYRX AUX1")
                                             : QStringLiteral("DISPLAY CONSERVER");
            const qsizetype at = t.indexOf(before);
            t.insert(at >= 0 ? at : from, line);
        }
    }

    out.text = t;
    return out;
}
