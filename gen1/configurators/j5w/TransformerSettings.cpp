/*
 * Turns record F of the note's data string into the transformer window's entry texts and choices,
 * and writes them back on Apply. Reading divides each scaled integer field by its factor and
 * formats it. Applying goes the other way through one table of entries, each with its range,
 * format, message words, list label, field number, scale factor and width. The choices are written
 * before the entries. An entry that fails its check leaves its list line and field as they were,
 * and its message joins the returned text.
 */
#include "gen1/configurators/j5w/TransformerSettings.h"

#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"

namespace {
// The record key that every read and write in this file goes through.
const QString kF = QStringLiteral("F,");

// Units holding "°" are UTF-8 in the source text, so they are read as UTF-8; the plain-ASCII
// labels and names go through fromLatin1.
QString utf(const char* s) { return QString::fromUtf8(s); }
} // namespace

TransformerValues readTransformerValues(const ConfigNote& note)
{
    const auto f = [&](int n) { return getSys(note.dataString, kF, n); };
    TransformerValues v;
    // Stored in hundredths: a field of 12345 reads as "123.45".
    v.coreWeight = patternText(f(6) / 100.0, QStringLiteral("0.00"));
    v.fluidCapacity = signedText(f(2));
    for (int k = 0; k < 3; ++k)
        v.gradient[k] = patternText(f(9 + k) / 10.0, QStringLiteral("0.0"));
    v.highResistance = patternText(f(13) / 100.0, QStringLiteral("0.00"));
    v.maxCurrent = signedText(f(7));
    v.lowResistance = signedText(f(12));
    v.powerRating = patternText(f(8) / 100.0, QStringLiteral("0.00"));
    // Each choice takes its stored code with the bounds 0 and 1, or 0 and 2 for fluid circulation,
    // whose third caption is DIRECTED.
    v.fluidType = ChoiceField(f(1), 0, 1);
    v.fluidCirculation = ChoiceField(f(3), 0, 2);
    v.airCirculation = ChoiceField(f(4), 0, 1);
    v.windingType = ChoiceField(f(5), 0, 1);
    return v;
}

QString applyTransformerValues(ConfigNote& note, int cfgLevel, TransformerValues& v)
{
    NoteBox& list = note.settingList;
    NoteBox& data = note.dataString;
    const auto field = [&](int n, qint64 value) { setSys(data, cfgLevel, kF, QString::number(value), n); };
    const auto choice = [&](const char* label, int n, const ChoiceField& c, const std::function<QString(int)>& text) {
        setChoiceText(list, QString::fromLatin1(label), c, text);
        setChoiceSys(data, cfgLevel, kF, n, c);
    };
    // Any nonzero code reads NATURAL, so fluid circulation tests for 2 first to keep DIRECTED from
    // falling under this rule.
    const auto natural = [](int code) { return code ? QStringLiteral("NATURAL") : QStringLiteral("FORCED"); };
    choice("WINDING TYPE: ", 5, v.windingType,
           [](int code) { return code ? QStringLiteral("RECTANGULAR") : QStringLiteral("CYLINDRICAL"); });
    choice("AIR CIRCULATION: ", 4, v.airCirculation, natural);
    choice("FLUID CIRCULATION: ", 3, v.fluidCirculation,
           [&](int code) { return code == 2 ? QStringLiteral("DIRECTED") : natural(code); });
    choice("FLUID TYPE: ", 1, v.fluidType, [](int code) { return code ? QStringLiteral("MINERAL") : QStringLiteral("SILICON"); });

    struct Entry
    {
        QString* text;
        float low, high;
        const char* format;
        const char* name;
        const char* messageUnit;
        const char* listLabel;
        const char* listUnit;
        int field;
        double factor;
        bool sixteenBit;
    };
    // Level 5 caps the gradients at 50.0 °C; every other level caps them at 75.0 °C.
    const float gradientHigh = cfgLevel == 5 ? 50.0f : 75.0f;
    const Entry entries[] = {
        {&v.powerRating, 0, 999.99f, "0.00", "Power rate", " MVA", "P RATING: ", " MVA", 8, 100, false},
        {&v.lowResistance, 0, 2000, "0", "Low voltage winding resistance", " mOhms", "LOW RES: ", " mOHM", 12, 1, true},
        {&v.maxCurrent, 0, 99999, "0", "Maximum current", " A", "I MAX: ", " A", 7, 1, false},
        {&v.highResistance, 0, 50, "0.00", "High voltage winding resistance", " Ohms", "HIGH RES: ", " OHM", 13, 100, true},
        {&v.gradient[0], 0, gradientHigh, "0.0", "ON gradient", "°C", "ON GRADIENT: ", " °C", 9, 10, true},
        {&v.gradient[1], 0, gradientHigh, "0.0", "OF gradient", "°C", "OF GRADIENT: ", " °C", 10, 10, true},
        {&v.gradient[2], 0, gradientHigh, "0.0", "OD gradient", "°C", "OD GRADIENT: ", " °C", 11, 10, true},
        {&v.fluidCapacity, 500, 50000, "0", "Fluid capacity", " GAL", "FLUID CAPACITY: ", " GAL", 2, 1, false},
        {&v.coreWeight, 0, 999.99f, "0.00", "Core weight", " T", "CORE WEIGHT: ", " T", 6, 100, false},
    };
    QString messages;
    for (const Entry& e : entries) {
        // A failing entry's message goes into messages and the entry is skipped, so its list line
        // and field keep what they held.
        if (!checkTxtLim(*e.text, e.low, e.high, QString::fromLatin1(e.format), QString::fromLatin1(e.name),
                         utf(e.messageUnit), messages))
            continue;
        setText(list, QString::fromLatin1(e.listLabel), *e.text + utf(e.listUnit));
        // The parsed text times the factor, rounded half to even: a power rating of "12.5" becomes
        // 1250.
        const qint64 value = roundHalfEven(parseDecimal(*e.text) * e.factor);
        // The 16-bit fields stay inside their type because their ranges are checked first: at most
        // 2000, 5000 and 750 after scaling.
        field(e.field, e.sixteenBit ? static_cast<qint16>(value) : static_cast<qint32>(value));
    }
    return messages;
}
