#include "gen1/configurators/krvsys0111/Krv111Ranges.h"

#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Pickers.h"
#include "gen1/configurators/krvsys0111/Krv111Pyrx.h"

#include <QHash>

#include <algorithm>

namespace {
const QChar kC(QLatin1Char('C')), kD(QLatin1Char('D')), kE(QLatin1Char('E')), kF(QLatin1Char('F')),
    kG(QLatin1Char('G')), kH(QLatin1Char('H')), kJ(QLatin1Char('J')), kW(QLatin1Char('W'));

// A field the program passes through as it comes (no window reads it as a number of its own):
// any whole number a Long holds.
FieldRange anyValue(QChar letter, int field, const QString& name)
{
    return FieldRange{letter, field, name, wholeRange::kLongMin, wholeRange::kLongMax};
}

// A temperature in tenths of a degree up to the scale range: 250.0 °C, 200.0 °C while G field 12 is 0.
FieldRange temperature(QChar letter, int field, const QString& name)
{
    return FieldRange{letter, field, name, -400, 2500}.highByField(kG, 12, {{0, 2000}});
}

// The module's input kinds whose input ranges have fixed full scales (field 2), as the PYRX
// editor offers them, each with its unit ("V AC"); amps AC takes any full scale its box gives,
// and a dry contact is one whatever its field 2 holds.
struct FixedScaleKind
{
    int kind;
    QString unit;
    QList<qint64> fullScales;
};
QList<FixedScaleKind> fixedScaleKinds()
{
    QList<FixedScaleKind> kinds;
    for (const krv111::PyrxRange& r : krv111::pyrxRanges()) {
        if (r.kind == 2 || r.kind == 4)
            continue;
        auto it = std::find_if(kinds.begin(), kinds.end(), [&r](const FixedScaleKind& k) { return k.kind == r.kind; });
        if (it == kinds.end())
            it = kinds.insert(kinds.end(), {r.kind, QString::fromLatin1(r.scaleText).section(QLatin1Char(' '), 1), {}});
        it->fullScales << r.fullScale;
    }
    for (FixedScaleKind& k : kinds)
        std::sort(k.fullScales.begin(), k.fullScales.end());
    return kinds;
}

QList<Krv111Range> buildRanges()
{
    QList<Krv111Range> r;
    const auto add = [&r](const FieldRange& range, const QString& label = QString()) { r.append({range, label}); };
    const auto n = [](int k) { return QString::number(k); };
    // A relay number, 0 (none) to 12, in four bits of a packed word.
    const auto relayBits = [&add](QChar letter, int field, const QString& name, int shift, const QString& label) {
        add(FieldRange{letter, field, name, 0, 12}.ofBits(shift, 4), label);
    };

    // G: the system window, and the LTC function of the option window (its bit 0; the other
    // bits pass through).
    add(FieldRange{kG, 1, QStringLiteral("channel 3 title"), 0, 8}, QStringLiteral("CHANNEL 3 TITLE: "));
    add(FieldRange{kG, 2, QStringLiteral("step size"), -2000, 0}, QStringLiteral("STEP SIZE: "));
    add(FieldRange{kG, 3, QStringLiteral("delay"), 0, 99999}, QStringLiteral("DELAY TIME: "));
    add(FieldRange{kG, 4, QStringLiteral("operator setup"), 0, 1}, QStringLiteral("OPERATOR SETUP: "));
    add(FieldRange{kG, 5, QStringLiteral("display flash"), 0, 1}, QStringLiteral("DISPLAY FLASH: "));
    for (int k = 1; k <= 3; ++k)
        add(FieldRange{kG, 5 + k, QStringLiteral("RTD %1 offset").arg(k), -250, 250}, QStringLiteral("RTD %1 OFFSET: ").arg(k));
    add(FieldRange{kG, 9, QStringLiteral("display conserver"), 0, 1}, QStringLiteral("DISPLAY CONSERVER: "));
    add(FieldRange{kG, 10, QStringLiteral("auto delay"), 0, 1}, QStringLiteral("AUTO DELAY: "));
    add(FieldRange{kG, 11, QStringLiteral("peak/valley event"), 0, 1}, QStringLiteral("PEAK/VALLEY EVENT: "));
    add(FieldRange{kG, 12, QStringLiteral("scale range"), 0, 1}, QStringLiteral("SCALE RANGE: "));
    add(anyValue(kG, 13, QStringLiteral("LTC function")));
    add(FieldRange{kG, 14, QStringLiteral("channel 1 title"), 1, 8}, QStringLiteral("CHANNEL 1 TITLE: "));
    add(FieldRange{kG, 15, QStringLiteral("channel 2 title"), 0, 8}, QStringLiteral("CHANNEL 2 TITLE: "));

    // J: the system window; a day no later than its month's last (29 in February).
    add(FieldRange{kJ, 1, QStringLiteral("daylight saving"), 0, 1}, QStringLiteral("DAY LIGHT SAVING: "));
    add(FieldRange{kJ, 2, QStringLiteral("seasonal setback temperature"), -500, 500}, QStringLiteral("SEASONAL SETBACK TEMPERATURE: "));
    add(FieldRange{kJ, 3, QStringLiteral("seasonal setback current"), -500, 500}, QStringLiteral("SEASONAL SETBACK CURRENT: "));
    const QList<FieldRange> pickers = pickerFieldRanges(kJ);
    for (qsizetype i = 0; i < pickers.size(); ++i) {
        FieldRange p = pickers.at(i);
        const SystemPicker& picker = systemPickers()[size_t(i / 2)];
        if (picker.isDate && p.field == picker.firstField + 1)
            p.monthField = picker.firstField;
        add(p, QString::fromLatin1(picker.listLabel));
    }

    // F: the transformer window (gradients in tenths, core weight and power rating in
    // hundredths, CT secondaries in tenths).
    add(FieldRange{kF, 1, QStringLiteral("fluid type"), 0, 1}, QStringLiteral("FLUID TYPE: "));
    add(FieldRange{kF, 2, QStringLiteral("fluid capacity"), 500, 50000}, QStringLiteral("FLUID CAPACITY: "));
    add(FieldRange{kF, 3, QStringLiteral("fluid circulation"), 0, 2}, QStringLiteral("FLUID CIRCULATION: "));
    add(FieldRange{kF, 4, QStringLiteral("air circulation"), 0, 1}, QStringLiteral("AIR CIRCULATION: "));
    add(FieldRange{kF, 5, QStringLiteral("winding type"), 0, 1}, QStringLiteral("WINDING TYPE: "));
    add(FieldRange{kF, 6, QStringLiteral("core weight"), 0, 99999}, QStringLiteral("CORE WEIGHT: "));
    for (int w = 1; w <= 3; ++w)
        add(FieldRange{kF, 6 + w, QStringLiteral("winding %1 maximum current").arg(w), 0, 99999},
            QStringLiteral("I MAX WINDING %1: ").arg(w));
    add(FieldRange{kF, 10, QStringLiteral("power rating"), 0, 99999}, QStringLiteral("P RATING: "));
    const char* const gradients[] = {"ON", "OF", "OD"};
    for (int k = 0; k < 3; ++k)
        for (int w = 1; w <= 3; ++w)
            add(FieldRange{kF, 10 + 3 * k + w, QStringLiteral("winding %1 %2 gradient").arg(w).arg(QLatin1String(gradients[k])), 0, 750},
                QStringLiteral("%1 GRADIENT WINDING %2: ").arg(QLatin1String(gradients[k])).arg(w));
    for (int w = 1; w <= 3; ++w)
        add(FieldRange{kF, 19 + w, QStringLiteral("winding %1 CT primary").arg(w), 1, 99999}, QStringLiteral("PRIMARY WINDING %1: ").arg(w));
    for (int w = 1; w <= 3; ++w)
        add(FieldRange{kF, 22 + w, QStringLiteral("winding %1 CT secondary").arg(w), 10, 200},
            QStringLiteral("SECONDARY WINDING %1: ").arg(w));

    // C: the alarms. The word's operate relay (bits 0-3) and source (bits 8-13: the codes the
    // editor opens, 13 and 14 as channel 3, 20 and 21 as an older file's none and sensor
    // failure); sources 5 to 8 (the currents) count in amperes, every other in tenths of a
    // degree up to the scale range.
    const QList<qint64> currentWords{5 * 256, 6 * 256, 7 * 256, 8 * 256};
    for (int a = 1; a <= 12; ++a) {
        const int first = 5 * (a - 1) + 1;
        const QString name = QStringLiteral("alarm %1 ").arg(a);
        const QString label = QStringLiteral("ALARM %1 ").arg(a);
        add(FieldRange{kC, first, name + QStringLiteral("word"), 0, 16383}, label + QStringLiteral("SOURCE: "));
        relayBits(kC, first, name + QStringLiteral("operate relay"), 0, label + QStringLiteral("OPERATE RELAY: "));
        FieldRange source = FieldRange{kC, first, name + QStringLiteral("source"), 0, 14}.ofBits(8, 6);
        source.sentinels = {20, 21, 22};
        add(source, label + QStringLiteral("SOURCE: "));
        add(temperature(kC, first + 1, name + QStringLiteral("set point")).whenNoneOf(first, currentWords, 0xFF00),
            label + QStringLiteral("SET POINT: "));
        add(FieldRange{kC, first + 1, name + QStringLiteral("set point"), 0, 199998}.whenOneOf(first, currentWords, 0xFF00),
            label + QStringLiteral("SET POINT: "));
        add(FieldRange{kC, first + 2, name + QStringLiteral("hysteresis"), 0, 200}, label + QStringLiteral("HYSTERESIS: "));
        add(FieldRange{kC, first + 3, name + QStringLiteral("pickup delay"), 0, 99999}, label + QStringLiteral("PICKUP DELAY: "));
        add(FieldRange{kC, first + 4, name + QStringLiteral("dropout delay"), 0, 99999}, label + QStringLiteral("DROPOUT DELAY: "));
    }

    // D: the relays. The word's sensor failure effect (bits 0-1) and connected equipment
    // (bits 5-7); the percent cooling is not edited here.
    for (int k = 1; k <= 12; ++k) {
        const QString name = QStringLiteral("relay %1 ").arg(k);
        const QString label = QStringLiteral("RELAY %1 ").arg(k);
        add(FieldRange{kD, 2 * k - 1, name + QStringLiteral("word"), 0, 255}, label + QStringLiteral("CONNECTED EQUIPMENT: "));
        add(FieldRange{kD, 2 * k - 1, name + QStringLiteral("sensor failure effect"), 0, 1}.ofBits(0, 2),
            label + QStringLiteral("SENSOR FAILURE EFFECT: "));
        add(FieldRange{kD, 2 * k - 1, name + QStringLiteral("connected equipment"), 0, 5}.ofBits(5, 3),
            label + QStringLiteral("CONNECTED EQUIPMENT: "));
        add(anyValue(kD, 2 * k, name + QStringLiteral("percent cooling")));
    }

    // E: the retransmit outputs; a current reference up to the largest a winding can have.
    const QList<qint64> currentCodes{5, 6, 7, 8};
    for (int k = 1; k <= 3; ++k) {
        const int first = 5 * (k - 1) + 1;
        // Named as its list lines are.
        const QString name = QStringLiteral("RTX %1 ").arg(k);
        const QString& label = name;
        add(FieldRange{kE, first, name + QStringLiteral("source"), 0, 14}, label + QStringLiteral("SOURCE: "));
        FieldRange zero{kE, first + 1, name + QStringLiteral("zero scale"), 0, 24000};
        zero.highField = first + 2;
        FieldRange full{kE, first + 2, name + QStringLiteral("full scale"), 0, 24000};
        full.lowField = first + 1;
        add(zero, label + QStringLiteral("ZERO SCALE: "));
        add(full, label + QStringLiteral("FULL SCALE: "));
        add(temperature(kE, first + 3, name + QStringLiteral("zero reference")).whenNoneOf(first, currentCodes, -1),
            label + QStringLiteral("ZERO REFERENCE: "));
        add(FieldRange{kE, first + 3, name + QStringLiteral("zero reference"), 0, 99999}.whenOneOf(first, currentCodes, -1),
            label + QStringLiteral("ZERO REFERENCE: "));
        add(temperature(kE, first + 4, name + QStringLiteral("full reference")).whenNoneOf(first, currentCodes, -1),
            label + QStringLiteral("FULL REFERENCE: "));
        add(FieldRange{kE, first + 4, name + QStringLiteral("full reference"), 0, 199998}.whenOneOf(first, currentCodes, -1),
            label + QStringLiteral("FULL REFERENCE: "));
    }

    // H: the module inputs. The word's operate relay (bits 0-3), associated relay (bits 7-10)
    // and kind (bits 11 up, 0 to 4; bit 6 is no part of it); thresholds within the input's
    // full scale (a dry contact's is fixed at 11.7 V), the hysteresis within the largest.
    const QList<qint64> dryContact{4 * 2048};
    for (int i = 1; i <= 8; ++i) {
        const int first = 8 * (i - 1) + 1;
        const QString name = QStringLiteral("PYRX %1 ").arg(i);
        const QString& label = name;
        add(FieldRange{kH, first, name + QStringLiteral("word"), 0, 10239}, label + QStringLiteral("INPUT SCALE: "));
        relayBits(kH, first, name + QStringLiteral("operate relay"), 0, label + QStringLiteral("OPERATE RELAY: "));
        relayBits(kH, first, name + QStringLiteral("associated relay"), 7, label + QStringLiteral("RELAY ASSOCIATION: "));
        add(FieldRange{kH, first + 1, name + QStringLiteral("full scale"), 0, 10000}, label + QStringLiteral("INPUT SCALE: "));
        // A kind of fixed full scales: one of its input ranges (the editor offers no other).
        for (const FixedScaleKind& k : fixedScaleKinds())
            add(FieldRange{kH, first + 1, name + QStringLiteral("full scale of kind %1, %2").arg(k.kind).arg(k.unit)}
                    .onlyOf(k.fullScales)
                    .whenOneOf(first, {qint64(k.kind) * 2048}, 0x3800),
                label + QStringLiteral("INPUT SCALE: "));
        add(anyValue(kH, first + 2, name + QStringLiteral("spare field")));
        add(FieldRange{kH, first + 3, name + QStringLiteral("hysteresis"), 0, 1000}, label + QStringLiteral("HYSTERESIS: "));
        FieldRange high{kH, first + 4, name + QStringLiteral("threshold high"), 0, 10000};
        high.highField = first + 1;
        add(high.whenNoneOf(first, dryContact, 0x3800), label + QStringLiteral("THRESHOLD HI: "));
        add(FieldRange{kH, first + 4, name + QStringLiteral("threshold high"), 0, 1170}.whenOneOf(first, dryContact, 0x3800),
            label + QStringLiteral("THRESHOLD HI: "));
        FieldRange low{kH, first + 5, name + QStringLiteral("threshold low"), 0, 10000};
        low.highField = first + 4;
        add(low, label + QStringLiteral("THRESHOLD LO: "));
        add(FieldRange{kH, first + 6, name + QStringLiteral("pickup delay"), 0, 99999}, label + QStringLiteral("PICKUP DELAY: "));
        add(FieldRange{kH, first + 7, name + QStringLiteral("dropout delay"), 0, 99999}, label + QStringLiteral("DROPOUT DELAY: "));
    }

    // W: the option window's masks, every bit of them.
    for (int k = 1; k <= 3; ++k)
        add(anyValue(kW, k, QStringLiteral("mask ") + n(k)));
    return r;
}
} // namespace

const QList<Krv111Range>& krv111Ranges()
{
    static const QList<Krv111Range> ranges = buildRanges();
    return ranges;
}

QList<FieldRange> krv111FieldRanges(bool windings)
{
    QList<FieldRange> ranges;
    for (const Krv111Range& r : krv111Ranges())
        if (windings || r.range.letter != QLatin1Char('F'))
            ranges << r.range;
    return ranges;
}

namespace {
bool bitOf(qint64 value, int bit) { return ((value >> bit) & 1) != 0; }

// Winding w (1 to 3) in use by the data string's masks: its module input installed, enabled
// and no general-purpose input.
bool windingInUse(const ModelFlags& flags, const FieldRange::FieldValue& value, int w)
{
    if (w == 1)
        return true;
    const std::optional<qint64> w2 = value(kW, 2), w3 = value(kW, 3);
    return flags.pyrxPresent && bitOf(flags.pyrxMask, w - 1) && w2 && bitOf(*w2, w - 1) && w3 && !bitOf(*w3, 12 + w);
}

// The load current limit of winding w: twice its maximum current, at most 20 times its CT ratio.
std::optional<qint64> windingLimit(const FieldRange::FieldValue& value, int w)
{
    const std::optional<qint64> maxCurrent = value(kF, 6 + w), primary = value(kF, 19 + w), secondary = value(kF, 22 + w);
    if (!maxCurrent || !primary || !secondary)
        return std::nullopt;
    const qint64 ratio = *secondary == 0 ? 0 : roundHalfEven(200.0 * double(*primary) / double(*secondary));
    return std::min(2 * *maxCurrent, ratio);
}
} // namespace

QList<FieldRange> krv111ModelRanges(const ModelFlags& f)
{
    QList<FieldRange> ranges = krv111FieldRanges(f.kpFlag);
    const auto ltcOn = [](const FieldRange::FieldValue& value) {
        const std::optional<qint64> g13 = value(kG, 13);
        return g13 && *g13 != 0;
    };
    QList<FieldRange> model;
    for (FieldRange r : ranges) {
        const int field = r.field;
        if (r.letter == kG) {
            // The LTC parameters, shown with an LTC tank whose function is on.
            if (field == 2 || field == 3) {
                if (!f.nvbFlag)
                    continue;
                r.holds = ltcOn;
            }
            // Channel 2's offset and title, channel 3's offset.
            if (field == 7 || field == 15) {
                if (f.nvbFlag && !f.kpzFlag && !f.qyFlag && !f.hwFlag)
                    r.holds = ltcOn;
                else if (!f.kpzFlag && !f.qyFlag && !f.hwFlag)
                    continue;
            }
            if (field == 8 && !f.qyFlag && !f.nvbFlag)
                continue;
            // The titles a model's list offers (a title the model fixes is any code).
            if (field == 14 && f.kpFlag)
                r.high = 2;
            if (field == 15 && f.kpzFlag && !f.nvbFlag)
                r.high = 2;
            if (field == 1 && f.kpFlag && f.nvbFlag && !f.qyFlag)
                r.high = 3;
        }
        if (r.letter == kF && f.kpFlag) {
            // Maximum currents 7 to 9, then gradients and CT ratios by threes from 11.
            const int w = field >= 7 && field <= 9 ? field - 6 : field >= 11 && field <= 25 ? (field - 11) % 3 + 1 : 1;
            if (w != 1)
                r.holds = [f, w](const FieldRange::FieldValue& value) { return windingInUse(f, value, w); };
        }
        // A module input's block is edited only in its PYRX window: while the option window
        // hides its item, a value outside its range goes back as it came and does not hold the
        // Send (named at the open and the retrieve all the same).
        if (r.letter == kH) {
            const int input = (field - 1) / 8 + 1;
            const auto shown = [f, input](const FieldRange::FieldValue& value) {
                const auto w = [&value](int k) { return qint32(value(kW, k).value_or(0)); };
                return pyrxInputShown(f, w(1), w(2), w(3), input);
            };
            FieldRange kept = r.keptAsItCame();
            kept.holds = [shown](const FieldRange::FieldValue& value) { return !shown(value); };
            r.holds = shown;
            model << r << kept;
            continue;
        }
        // A current set point up to the limit of its winding (the highest of those in use).
        if (r.letter == kC && field % 5 == 2 && r.whenField > 0 && !r.whenNot && f.kpFlag) {
            const int wordField = r.whenField;
            r.highOf = [f, wordField](const FieldRange::FieldValue& value) -> std::optional<std::pair<qint64, QString>> {
                const std::optional<qint64> word = value(kC, wordField);
                if (!word)
                    return std::nullopt;
                const int source = int((*word >> 8) & 63);
                const int first = source == 8 ? 1 : source - 4, last = source == 8 ? 3 : source - 4;
                std::optional<qint64> best;
                for (int w = first; w <= last; ++w)
                    if (windingInUse(f, value, w))
                        if (const std::optional<qint64> limit = windingLimit(value, w))
                            best = std::max(best.value_or(0), *limit);
                if (!best)
                    return std::nullopt;
                const QString which = source == 8 ? QStringLiteral("the windings'") : QStringLiteral("winding %1's").arg(first);
                return std::pair{*best, which + QStringLiteral(" maximum current and CT ratio in the F record")};
            };
        }
        model << r;
    }
    return model;
}

QList<Krv111OutOfRange> krv111OutOfRange(const QString& dataString, const RecordLayouts& layouts)
{
    // A range's line by its record and name: the names of one field's ranges share a line.
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> l;
        for (const Krv111Range& r : krv111Ranges())
            l.insert(r.range.letter + r.range.name, r.listLabel);
        return l;
    }();
    QList<Krv111OutOfRange> found;
    for (const OutOfRangeValue& v : outOfRangeFields(dataString, layouts)) {
        const FieldRange& r = layouts.ranges.at(v.range);
        found.append({{v.letter, v.field}, labels.value(r.letter + r.name), r.holdsSend});
    }
    return found;
}

QStringList krv111KeptLines(const Gen1Context& ctx, const std::function<bool(const FieldKey&)>& shownHere)
{
    // Each field once, as the open and the retrieve name it.
    const QString data = ctx.note.dataString.text();
    const QList<OutOfRangeValue> found = outOfRangeFields(data, ctx.records);
    QStringList lines;
    for (const QString& text : outOfRangeValues(data, ctx.records)) {
        const auto v = std::find_if(found.cbegin(), found.cend(), [&text](const OutOfRangeValue& o) { return o.text == text; });
        if (v != found.cend() && shownHere({v->letter, v->field}))
            lines << text;
    }
    return lines;
}

QString krv111KeptNote(const Gen1Context& ctx, const std::function<bool(const FieldKey&)>& shownHere,
                       const QStringList& more)
{
    QStringList lines = krv111KeptLines(ctx, shownHere);
    lines << more;
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Kept as it came until you change it (the configuration cannot be sent until then):\n")
        + lines.join(QLatin1Char('\n'));
}

QList<Krv111OutOfRange> relayUnshown(const Gen1Context& ctx, const FieldKey& word, int shift, int shown,
                                     const EditedFields& edited, const QString& listLabel)
{
    const std::optional<qint32> stored = readerLongValue(recordFieldText(ctx.note.dataString.text(), word.first, word.second));
    if (!stored || ((*stored >> shift) & 15) == shown || (edited.bits(word) & (qint64(15) << shift)) != 0)
        return {};
    return {{word, listLabel}};
}

QString recordFieldText(const QString& dataString, QChar letter, int field)
{
    for (const QString& line : crLfLines(dataString)) {
        if (!line.startsWith(QString(letter) + QLatin1Char(',')) || recordFieldCount(line) < field || field < 1)
            continue;
        return line.section(QLatin1Char(','), field, field);
    }
    return QString();
}

KeptValues::KeptValues(Gen1Context& ctx, const EditedFields& edited, const QList<Krv111OutOfRange>& unshown)
    : m_ctx(ctx), m_edited(edited), m_before(ctx.note.dataString.text()), m_listBefore(ctx.note.settingList.text()),
      m_unshown(unshown)
{
}

void KeptValues::discard()
{
    if (m_ctx.note.dataString.text() != m_before)
        m_ctx.note.dataString.setText(m_before);
    if (m_ctx.note.settingList.text() != m_listBefore)
        m_ctx.note.settingList.setText(m_listBefore);
}

void KeptValues::restore()
{
    NoteBox& data = m_ctx.note.dataString;
    const auto value = [](const QString& text) -> std::optional<qint64> {
        const std::optional<qint32> v = readerLongValue(text);
        return v ? std::optional<qint64>(*v) : std::nullopt;
    };
    // The document's records as the apply left them, by letter and field count (the last of
    // a kind counts), split once and again only after a write.
    QHash<QPair<QChar, int>, QStringList> records;
    bool recordsStale = true;
    const auto recordAfter = [&](QChar letter, int count) {
        if (recordsStale) {
            records.clear();
            for (const QString& l : crLfLines(data.text()))
                if (l.size() >= 2 && l.at(1) == QLatin1Char(','))
                    records.insert({l.at(0), recordFieldCount(l)}, l.split(QLatin1Char(',')));
            recordsStale = false;
        }
        return records.value({letter, count});
    };
    for (const QString& line : crLfLines(m_before)) {
        const int count = recordFieldCount(line);
        if (count <= 0)
            continue;
        const QChar letter = line.at(0);
        const QStringList before = line.split(QLatin1Char(','));
        // The record as the apply left it; a write below changes no other field's place.
        const QStringList after = recordAfter(letter, count);
        if (after.isEmpty())
            continue;
        for (int field = 1; field <= count; ++field) {
            const qint64 bits = m_edited.bits({letter, field});
            if (bits == -1 || before.at(field) == after.at(field))
                continue;
            const std::optional<qint64> was = value(before.at(field));
            const QString& nowText = after.at(field);
            const std::optional<qint64> now = value(nowText);
            if (!was)
                continue;
            // The edited bits of a packed word as the apply wrote them, the others as they stood.
            const qint64 kept = bits == 0 || !now ? *was : ((*was & ~bits) | (*now & bits));
            // A field no edit reached goes back in the text it had, " 700" or "700.0" too.
            const QString text = kept == *was ? before.at(field) : QString::number(kept);
            if (nowText != text) {
                setSys(data, m_ctx.cfgLevel, QString(letter) + QLatin1Char(','), text, field);
                recordsStale = true;
            }
        }
    }
    const auto error = [&](const QString& label) {
        if (!label.isEmpty())
            setText(m_ctx.note.settingList, label, QStringLiteral("Error"));
    };
    for (const Krv111OutOfRange& v : krv111OutOfRange(data.text(), m_ctx.records))
        if (v.holdsSend && m_edited.bits(v.key) != -1)
            error(v.listLabel);
    for (const Krv111OutOfRange& v : m_unshown)
        if (!m_edited.contains(v.key))
            error(v.listLabel);
}
