/*
 * Converts one auxiliary-module input between its eight fields in record H of the data string and
 * the texts its editor shows. readPyrxInput unpacks field 1 into kind, trigger and relays and
 * divides the thresholds by the range's multiplier. applyPyrxInput checks the typed texts,
 * rewrites the input's list lines in the setting list and packs the fields back, with KeptValues
 * putting back fields the user did not edit. The focus helpers and the no-range texts serve the
 * editor when the boxes change or when a stored kind and full scale match no range.
 */
#include "gen1/configurators/krvsys0111/Krv111Pyrx.h"

#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/EntryCheck.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"

#include <functional>

namespace krv111 {

namespace {
const QString kH = QStringLiteral("H,");

// Input n's field k sits at 8*(n-1)+k of record H, so input 3's full scale (k 2) is field 18 and
// inputs 1 to 8 use fields 1 to 64.
int fieldOf(int n, int k) { return 8 * (n - 1) + k; }

QString label(int n, const char* word)
{
    return QStringLiteral("PYRX ") + QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(word);
}

// Ranges 7 to 10 (5 V AC up to Amps AC) count as AC; the dry contact (6) is neither AC nor DC, so
// its table items stay unset.
bool isAcRange(int range) { return range >= 7 && range <= kPyrxAmpsAc; }
bool isDcRange(int range) { return range >= 0 && range <= 5; }
} // namespace

const std::array<PyrxRange, 11>& pyrxRanges()
{
    // Each row holds the caption, kind, full scale, threshold multiplier, INPUT SCALE text, high
    // limit and its text, and hysteresis limit (a tenth of the high limit) and its text; the Amps
    // AC row is empty because writePyrxInput takes its scale and limits from the typed full scale.
    static const std::array<PyrxRange, 11> ranges{{
        {"1 mA DC", 3, 100, 100, "1 mA DC", 1, "1 mA", 0.1, "0.1 mA"},
        {"20 mA DC", 3, 2000, 100, "20 mA DC", 20, "20 mA", 2, "2 mA"},
        {"5 V DC", 1, 500, 100, "5 V DC", 5, "5 V", 0.5, "0.5 V"},
        {"75 V DC", 1, 7500, 100, "75 V DC", 75, "75 V", 7.5, "7.5 V"},
        {"150 V DC", 1, 1500, 10, "150 V DC", 150, "150 V", 15, "15 V"},
        {"300 V DC", 1, 3000, 10, "300 V DC", 300, "300 V", 30, "30 V"},
        {"Dry Contract", 4, 1170, 100, "DRY CONTACT", 11.7, "11.7 V", 1.17, "1.17 V"},
        {"5 V AC", 0, 500, 100, "5 V AC", 5, "5 V", 0.5, "0.5 V"},
        {"150 V AC", 0, 1500, 10, "150 V AC", 150, "150 V", 15, "15 V"},
        {"300 V AC", 0, 3000, 10, "300 V AC", 300, "300 V", 30, "30 V"},
        {"Amps AC", 2, 0, 100, "", 0, "", 0, ""},
    }};
    return ranges;
}

QString pyrxUnitText(int range)
{
    if (range == kPyrxAmpsAc)
        return QStringLiteral("A");
    if (range == 0 || range == 1)
        return QStringLiteral("mA");
    return QStringLiteral("V");
}

// Kinds 2 and 4 are found by kind alone because each has one row; the others need kind and full
// scale to match, e.g. kind 1 with 7500 gives range 3 (75 V DC), kind 1 with 7000 gives -1.
int pyrxRangeOf(int kind, qint32 fullScale)
{
    if (kind == 2)
        return kPyrxAmpsAc;
    if (kind == 4)
        return kPyrxDryContact;
    const auto& ranges = pyrxRanges();
    for (int r = 0; r < static_cast<int>(ranges.size()); ++r)
        if (ranges[r].kind == kind && ranges[r].fullScale == fullScale)
            return r;
    return -1;
}

int triggerOfWord(qint32 word)
{
    // Bits 4-5: both set (48) is 0 Both, 32 is 1 Calendar, 16 is 2 Daily, neither is 3 None;
    // triggerBits maps back, and any altim outside 0-2 gives no bits.
    switch (word & 48) {
    case 48: return 0;
    case 32: return 1;
    case 16: return 2;
    default: return 3;
    }
}

qint32 triggerBits(int altim)
{
    switch (altim) {
    case 2: return 16;
    case 1: return 32;
    case 0: return 48;
    default: return 0;
    }
}

QString pyrxTitle(int n) { return QStringLiteral("PYRX ") + blankSigned(n); }

PyrxValues readPyrxInput(const Gen1Context& ctx, int n)
{
    const NoteBox& data = ctx.note.dataString;
    // Index 0 stays unused so that f[k] is field k.
    std::array<qint32, 9> f{};
    for (int k = 1; k <= 8; ++k)
        f[k] = getSys(data, kH, fieldOf(n, k));
    PyrxValues v;
    // The kind is the word's bits 11 and up; e.g. word 3*2048+48+5 = 6197 reads as kind 3, trigger
    // 0 (Both) and operate relay 5.
    v.range = pyrxRangeOf(f[1] / 2048, f[2]);
    if (v.range >= 0) {
        // Thresholds are stored as value times multiplier: on 75 V DC (multiplier 100) a field 5
        // of 6000 shows as a high of 60.
        const double d = pyrxRanges()[v.range].multiplier;
        v.hi = blankSigned(f[5] / d);
        v.hys = blankSigned(f[4] / d);
        v.lo = blankSigned(f[6] / d);
        if (v.range == kPyrxAmpsAc)
            v.acAmps = plainNumber(f[2] / 100.0);
    } else {
        // No range gives them a unit: the thresholds as the fields hold them.
        v.hi = QString::number(f[5]);
        v.hys = QString::number(f[4]);
        v.lo = QString::number(f[6]);
    }
    v.altim = triggerOfWord(f[1]);
    v.operateRelay = f[1] & 15;
    // Bits 7-10 of the word; bit 6 is skipped.
    v.associatedRelay = (f[1] >> 7) & 15;
    v.pickup = blankSigned(f[7]);
    v.dropout = blankSigned(f[8]);
    return v;
}

namespace {
struct Thresholds
{
    float hi, lo, hys;
};
// The rule reads the box it leaves only when the whole text is a number.
std::optional<Thresholds> thresholdsWhenNumeric(const QString& left, const QString& hi, const QString& lo,
                                                const QString& hys)
{
    // Only the box being left must parse as a whole number text; the other boxes count with
    // whatever leadingNumberValue reads from them.
    bool ok = false;
    parseDecimal(left, &ok);
    if (!ok)
        return std::nullopt;
    return Thresholds{static_cast<float>(leadingNumberValue(hi)), static_cast<float>(leadingNumberValue(lo)),
                      static_cast<float>(leadingNumberValue(hys))};
}
} // namespace

std::optional<QString> pyrxHighAfterLow(const QString& hi, const QString& lo, const QString& hys)
{
    const auto t = thresholdsWhenNumeric(lo, hi, lo, hys);
    // E.g. hi 10, lo 9, hys 2: 10 < 11, so High becomes "11".
    if (!t || !(t->hi < t->lo + t->hys))
        return std::nullopt;
    return plainNumber(t->lo + t->hys);
}

std::optional<QString> pyrxLowAfterHigh(const QString& hi, const QString& lo, const QString& hys)
{
    const auto t = thresholdsWhenNumeric(hi, hi, lo, hys);
    if (!t || !(t->hi < t->lo + t->hys))
        return std::nullopt;
    // With the same values Low becomes hi - hys, "8".
    return plainNumber(t->hi - t->hys);
}

namespace {
// judged(k): the checks of the input's field k (1 to 8) show their messages.
PyrxApplyResult writePyrxInput(Gen1Context& ctx, int n, const PyrxValues& values, bool enabled,
                               const std::function<bool(int)>& judged)
{
    NoteBox& list = ctx.note.settingList;
    PyrxApplyResult result;
    const QString prefix = QStringLiteral("PYRX ") + QString::number(n);
    // A fault shows its box and sets oor only for an enabled input whose field is judged; the list
    // line still reads "Error" either way.
    const auto fail = [&](const QString& text, int field) {
        if (!enabled || !judged(field))
            return;
        rangeBox(prefix + text);
        result.oor = true;
    };
    // Replaces the block from this label up to the next one with a single "PYRX n WORD: value"
    // line, so each call names the label that follows it in the list.
    const auto line = [&](const char* word, const char* nextWord, const QString& value) {
        replaceListBlock(list, label(n, word), label(n, nextWord), label(n, word) + QStringLiteral(": ") + value);
    };

    // A range of -1 or beyond Amps AC is written as range 0 (1 mA DC).
    const int range = values.range >= 0 && values.range <= kPyrxAmpsAc ? values.range : 0;
    const PyrxRange& spec = pyrxRanges()[range];
    const double hi = typedValue(values.hi);
    const double lo = typedValue(values.lo);
    const double hys = typedValue(values.hys);
    const double acAmps = typedValue(values.acAmps);
    std::array<qint64, 9> f{};
    // Fields of entries that are not a number keep what they held.
    std::array<bool, 9> kept{};
    // An entry that is not a number: its message, and its field kept. True when it is not.
    const auto notANumber = [&](const QString& text, const char* subject, const QString& advice, int field) {
        if (typedNumber(text))
            return false;
        fail(QLatin1Char(' ') + QString::fromLatin1(subject) + notANumberFault(text) + advice, field);
        kept[field] = true;
        return true;
    };

    const bool acScale = range == kPyrxAmpsAc;
    const QString acAdvice = QStringLiteral(". Use a value between 0 A and 100 A.");
    const bool scaleError = acScale && notANumber(values.acAmps, "input scale AC current", acAdvice, 2);
    if (acScale && !scaleError && acAmps > 100)
        fail(QStringLiteral(" input scale AC current out of range") + acAdvice, 2);
    const QString lowAdvice = QStringLiteral(". Use a value that is lower than threshold high");
    bool loError = notANumber(values.lo, "threshold low", lowAdvice, 6);
    if (!loError && typedNumber(values.hi) && hi <= lo) {
        loError = true;
        // The order fault is charged to field 5 when High is judged, else to 6, so editing only
        // High still reports it.
        fail(QStringLiteral(" threshold low has to be lower than threshold high") + lowAdvice, judged(5) ? 5 : 6);
    }

    QString scaleText = QString::fromLatin1(spec.scaleText);
    double highLimit = spec.highLimit;
    QString highLimitText = QString::fromLatin1(spec.highLimitText);
    double hysLimit = spec.hysteresisLimit;
    QString hysLimitText = QString::fromLatin1(spec.hysteresisLimitText);
    // Amps AC replaces the table's full scale with hundredths of the typed amps: 12.345 A gives
    // roundHalfEven(1234.5) = 1234.
    f[2] = spec.fullScale;
    if (acScale) {
        scaleText = scaleError ? QStringLiteral("Error") : values.acAmps + QStringLiteral(" A AC");
        highLimit = acAmps;
        highLimitText = values.acAmps + QStringLiteral(" A");
        // E.g. a 25 A scale allows up to 2.5 A of hysteresis.
        hysLimit = acAmps / 10;
        hysLimitText = plainNumber(hysLimit) + QStringLiteral(" A");
        f[2] = roundHalfEven(acAmps * 100);
    }
    line("INPUT SCALE", "TRIGGER", scaleText);
    // Without a scale the limits are unknown: the thresholds are checked for being numbers only.
    const QString highAdvice = scaleError ? QStringLiteral(".") : QStringLiteral(". Use a value lower than ") + highLimitText + QLatin1Char('.');
    bool hiError = notANumber(values.hi, "threshold high", highAdvice, 5);
    if (!hiError && !scaleError && hi > highLimit) {
        hiError = true;
        fail(QStringLiteral(" threshold high is higher than input scale") + highAdvice, 5);
    }
    const QString hysAdvice = scaleError ? QStringLiteral(".") : QStringLiteral(". Use a value lower than ") + hysLimitText + QLatin1Char('.');
    bool hysError = notANumber(values.hys, "hysteresis", hysAdvice, 4);
    if (!hysError && !scaleError && hys > hysLimit) {
        hysError = true;
        fail(QStringLiteral(" hysteresis is larger than 10% of input scale") + hysAdvice, 4);
    }
    // Field 1 is built as kind*2048, then the trigger bits, associated relay *128 and operate
    // relay are added; bit 6 and field 3 are left 0.
    f[1] = static_cast<qint64>(spec.kind) * 2048;
    // Out-of-range numbers are still stored here; e.g. 0.5 V on 5 V DC (multiplier 100) gives 50.
    f[4] = roundHalfEven(hys * spec.multiplier);
    f[5] = roundHalfEven(hi * spec.multiplier);
    f[6] = roundHalfEven(lo * spec.multiplier);
    // AC ranges give (connected, false), DC ranges (false, connected); the dry contact leaves
    // tableItems empty.
    if (isAcRange(range))
        result.tableItems = std::pair{ctx.commLink.connected, false};
    else if (isDcRange(range))
        result.tableItems = std::pair{false, ctx.commLink.connected};

    static const char* const kTriggers[] = {"BOTH", "CALENDAR", "DAILY", "NONE"};
    // A trigger outside 0-3 is written as NONE.
    const int altim = values.altim >= 0 && values.altim <= 3 ? values.altim : 3;
    line("TRIGGER", "THRESHOLD HI", QString::fromLatin1(kTriggers[altim]));
    f[1] += triggerBits(altim);

    const QString unit = QLatin1Char(' ') + pyrxUnitText(range);
    const auto threshold = [&](bool error, double v) { return error ? QStringLiteral("Error") : blankSigned(v) + unit; };
    line("THRESHOLD HI", "THRESHOLD LO", threshold(hiError, hi));
    line("THRESHOLD LO", "HYSTERESIS", threshold(loError, lo));
    line("HYSTERESIS", "RELAY ASSOCIATION", threshold(hysError, hys));

    const auto relayText = [](int r) { return r == 0 ? QStringLiteral("NONE") : blankSigned(r); };
    line("RELAY ASSOCIATION", "OPERATE RELAY", relayText(values.associatedRelay));
    f[1] += static_cast<qint64>(values.associatedRelay) * 128;
    line("OPERATE RELAY", "PICKUP DELAY", relayText(values.operateRelay));
    f[1] += values.operateRelay;

    // The delays have no range; text that is not a number is refused all the same.
    const QString delayAdvice = QStringLiteral(". Use a number of seconds.");
    const bool pickupError = notANumber(values.pickup, "pickup delay", delayAdvice, 7);
    const bool dropoutError = notANumber(values.dropout, "dropout delay", delayAdvice, 8);
    // A delay that is not a number still fills f[7] or f[8], but kept stops it from being written.
    f[7] = roundHalfEven(typedValue(values.pickup));
    f[8] = roundHalfEven(typedValue(values.dropout));
    const auto delayText = [](bool error, qint64 seconds) {
        return error ? QStringLiteral("Error") : blankSigned(static_cast<double>(seconds)) + QStringLiteral(" S");
    };
    line("PICKUP DELAY", "DROPOUT DELAY", delayText(pickupError, f[7]));
    const QString dropout = label(n, "DROPOUT DELAY");
    // The dropout line's block ends at the next input's INPUT line, or for input 8 at RELAY 1
    // SEQUENCING.
    const QString next = n < 8 ? QStringLiteral("PYRX ") + QString::number(n + 1) + QStringLiteral(" INPUT")
                               : QStringLiteral("RELAY 1 SEQUENCING");
    replaceListBlock(list, dropout, next, dropout + QStringLiteral(": ") + delayText(dropoutError, f[8]));

    // Every field not marked kept is written, field 3 always as 0.
    for (int k = 1; k <= 8; ++k)
        if (!kept[k])
            setSys(ctx.note.dataString, ctx.cfgLevel, kH, QString::number(f[k]), fieldOf(n, k));
    return result;
}
} // namespace

PyrxApplyResult applyPyrxInput(Gen1Context& ctx, int n, const PyrxValues& values, bool enabled,
                               const EditedFields& edited, const QList<Krv111OutOfRange>& unshown, bool judgeAll)
{
    // Built before the write, so that restore() can afterwards put back the unedited fields that
    // lie outside their range or are listed in unshown.
    KeptValues kept(ctx, edited, unshown);
    PyrxApplyResult result = writePyrxInput(ctx, n, values, enabled, [&](int k) {
        // Silent rebuilds judge every field; an edit judges only the H fields the user changed.
        return judgeAll || edited.contains({QLatin1Char('H'), fieldOf(n, k)});
    });
    // What the user's checks refuse never reaches the document, nor the table items.
    if (result.oor && !judgeAll) {
        // On a refused edit, discard() is called and the table items are dropped instead of
        // reported.
        kept.discard();
        result.tableItems.reset();
        return result;
    }
    kept.restore();
    return result;
}

QString pyrxNoRangeText(const Gen1Context& ctx, int n)
{
    // Reports the raw kind (word / 2048) and full scale together with the field numbers that hold
    // them.
    const qint32 word = getSys(ctx.note.dataString, kH, fieldOf(n, 1));
    const qint32 fullScale = getSys(ctx.note.dataString, kH, fieldOf(n, 2));
    return QStringLiteral("PYRX %1 input scale (kind %2 and full scale %3 in the H record, fields %4 and %5) is no range this "
                          "program offers. Choose an input range.")
        .arg(n)
        .arg(word / 2048)
        .arg(fullScale)
        .arg(fieldOf(n, 1))
        .arg(fieldOf(n, 2));
}

QString pyrxKeptRangeText(const Gen1Context& ctx, int n)
{
    const NoteBox& data = ctx.note.dataString;
    const auto f = [&](int k) { return getSys(data, kH, fieldOf(n, k)); };
    // Fields and values are given in the order 5, 6, 4, so the message reads high, low,
    // hysteresis.
    return QStringLiteral("The H record, fields %1 and %2 (PYRX %3 kind and full scale), hold kind %4 and full scale %5, "
                          "which no input range of this program shows; the thresholds are fields %6, %7 and %8 as they "
                          "came (high %9, low %10, hysteresis %11). Choose an input range to change them.")
        .arg(fieldOf(n, 1))
        .arg(fieldOf(n, 2))
        .arg(n)
        .arg(f(1) / 2048)
        .arg(f(2))
        .arg(fieldOf(n, 5))
        .arg(fieldOf(n, 6))
        .arg(fieldOf(n, 4))
        .arg(f(5))
        .arg(f(6))
        .arg(f(4));
}

QList<Krv111OutOfRange> pyrxUnshownFields(int n)
{
    const QChar h = QLatin1Char('H');
    // The word and the full scale both carry the INPUT SCALE label because both feed that one
    // line; fields 3, 7 and 8 are not listed.
    return {{{h, fieldOf(n, 1)}, label(n, "INPUT SCALE") + QStringLiteral(": ")},
            {{h, fieldOf(n, 2)}, label(n, "INPUT SCALE") + QStringLiteral(": ")},
            {{h, fieldOf(n, 4)}, label(n, "HYSTERESIS") + QStringLiteral(": ")},
            {{h, fieldOf(n, 5)}, label(n, "THRESHOLD HI") + QStringLiteral(": ")},
            {{h, fieldOf(n, 6)}, label(n, "THRESHOLD LO") + QStringLiteral(": ")}};
}

} // namespace krv111
