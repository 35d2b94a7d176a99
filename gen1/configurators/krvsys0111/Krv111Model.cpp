/*
 * Derives the six model flags and the module's input mask from a model type, from the unit's "V"
 * answer or from a file's model text. It turns them into the model's text, the S line, channel
 * titles, menu items and module table items. All of these functions depend only on their arguments
 * except getData1, which also reports to the error handler when a field cannot be read. The module
 * mask keeps one layout throughout: bits 0 to 2 for inputs 1 to 3 and bits 12 to 16 for inputs 4
 * to 8.
 */
#include "gen1/configurators/krvsys0111/Krv111Model.h"

#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/RecordLayouts.h"
#include "gen1/common/UnitInfo.h"

#include <cmath>
#include <limits>

namespace {
const QString kWithPyrx = QStringLiteral(" with PYRX");

QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

void reportGetData1(long number, const QString& description)
{
    handleError(QStringLiteral("getData1"), ErrorInfo{number, description, QStringLiteral("functions111")});
}

// The eight titles of a general channel, codes 1 to 8.
const char* const kGeneralTitles[] = {"Top Oil", "Winding", "X-Winding", "Y-Winding",
                                      "H-Winding", "Bottom Oil", "Ambient", "Fluid"};

// Fills codes 1 to 8 and leaves code 0 untouched, so callers set "Off" there or keep "NONE".
void generalTitles(std::array<QString, 9>& channel)
{
    for (int code = 1; code <= 8; ++code)
        channel[code] = QString::fromLatin1(kGeneralTitles[code - 1]);
}
} // namespace

ModelFlags modelFlagsOf(int modelType, bool pyrxOption)
{
    ModelFlags f;
    f.pyrxPresent = pyrxOption;
    // With the module present every input counts as installed.
    f.pyrxMask = pyrxOption ? kAllPyrxInputs : 0;
    // Types not listed, such as 3, leave every model flag false, and modelText names that RM.
    switch (modelType) {
    case 4: f.kpFlag = true; break;
    case 5: f.kpzFlag = f.kpFlag = true; break;
    case 6: f.nvbFlag = true; break;
    case 7: f.hwFlag = true; break;
    case 8: f.nvbFlag = f.kpFlag = true; break;
    case 9: f.qyFlag = true; break;
    default: break;
    }
    return f;
}

qint32 pyrxMaskOfInstalledWord(qint32 installed)
{
    qint32 mask = 0;
    // Example: installed 65280 moves channel 1 from bit 15 to bit 0, channel 3 from bit 13 to bit
    // 2, channel 4 from bit 12 to bit 12 and channel 8 from bit 8 to bit 16. The result is 126983.
    for (int k = 1; k <= 8; ++k)
        if (installed >> (16 - k) & 1)
            mask |= 1 << (k <= 3 ? k - 1 : k + 8);
    return mask;
}

qint32 pyrxMaskOfV(qint32 field)
{
    // An installed word has bits 8 to 15 only; anything beyond them is the mask itself.
    constexpr qint32 kInstalledBits = 0xFF00;
    // Example: 126983 has bits outside 0xFF00 (bits 0 to 2 and 16) and is returned unchanged.
    // 65280 has none and is converted. A field of 0 converts to 0.
    return (field & ~kInstalledBits) != 0 ? field : pyrxMaskOfInstalledWord(field);
}

ModelFlags modelFlagsOfV(const QString& vAnswer)
{
    ModelFlags f;
    f.nvbFlag = getData(vAnswer, 4) != 0;
    f.kpzFlag = getData(vAnswer, 5) != 0;
    f.kpFlag = getData(vAnswer, 6) != 0;
    f.pyrxPresent = getData(vAnswer, 7) != 0;
    f.pyrxMask = pyrxMaskOfV(getData(vAnswer, 8));
    f.hwFlag = getData(vAnswer, 11) != 0;
    f.qyFlag = getData(vAnswer, 12) != 0;
    // Whatever field 5 holds, a unit with both KP and NVB ends with kpzFlag false, matching what
    // modelFlagsOf gives for type 8.
    if (f.kpFlag && f.nvbFlag)
        f.kpzFlag = false;
    return f;
}

ModelFlags updateSettings(const UnitInfo& unit) { return modelFlagsOf(unit.modelType, unit.pyrxOption); }

QString identityRefusal(const QString& vAnswer)
{
    const QString answer = QStringLiteral("The unit's identity answer ") + quotedForMessage(vAnswer);
    const int count = recordFieldCount(vAnswer);
    // Any count other than twelve, more or fewer, is refused before the flags are read.
    if (count != kVFieldsRead)
        return answer + QStringLiteral(" has %1 fields where this program reads %2.").arg(count).arg(kVFieldsRead);
    const ModelFlags f = modelFlagsOfV(vAnswer);
    // The only answer refused here is one whose sole model flag is KPZ. Any of NVB, KP, QY or HW
    // names a model, and no flags at all means RM.
    const bool named = f.nvbFlag || f.kpFlag || f.qyFlag || f.hwFlag || !f.kpzFlag;
    if (named)
        return QString();
    return answer + QStringLiteral(" names no model this program knows: its model flags (NVB %1, KPZ %2, KP %3, HW %4, QY %5) "
                                   "match none of KP/NVB, NVB, KP, KPZ, QY, HW and RM.")
                        .arg(getData(vAnswer, 4)).arg(getData(vAnswer, 5)).arg(getData(vAnswer, 6))
                        .arg(getData(vAnswer, 11)).arg(getData(vAnswer, 12));
}

QString modelText(const ModelFlags& f)
{
    QString text;
    // The rules are tried in order, so flags that fit several models take the first match. For
    // example, KP with QY gives KP, and KPZ without KP falls through to QY, HW or RM.
    if (f.kpFlag && f.nvbFlag)
        text = QStringLiteral("KP/NVB");
    else if (f.nvbFlag)
        text = QStringLiteral("NVB");
    else if (f.kpFlag && !f.kpzFlag)
        text = QStringLiteral("KP");
    else if (f.kpzFlag && f.kpFlag)
        text = QStringLiteral("KPZ");
    else if (f.qyFlag)
        text = QStringLiteral("QY");
    else if (f.hwFlag)
        text = QStringLiteral("HW");
    else
        text = QStringLiteral("RM");
    if (f.pyrxPresent)
        text += kWithPyrx;
    return text;
}

QString sLineOf(const ModelFlags& f)
{
    // The second field is 1 for NVB or KPZ, and the mask is written in decimal. For example, a KP
    // unit with every module input gives "S,0,0,1,1,126983,0,0,".
    return QStringLiteral("S,") + flag(f.nvbFlag) + QStringLiteral(",") + flag(f.nvbFlag || f.kpzFlag)
           + QStringLiteral(",") + flag(f.kpFlag) + QStringLiteral(",") + flag(f.pyrxPresent) + QStringLiteral(",")
           + QString::number(f.pyrxMask) + QStringLiteral(",") + flag(f.hwFlag) + QStringLiteral(",")
           + flag(f.qyFlag) + QStringLiteral(",");
}

void setFlagsFromModelText(ModelFlags& f, const QString& fileModelText)
{
    QString model = fileModelText;
    if (model.endsWith(kWithPyrx))
        model.chop(kWithPyrx.size());
    // Only these three flags are reset. hwFlag, qyFlag and the module fields keep whatever the
    // caller set, and any other text (QY, HW, RM) leaves all three false.
    f.nvbFlag = f.kpzFlag = f.kpFlag = false;
    if (model == QLatin1String("KP/NVB")) {
        f.nvbFlag = f.kpFlag = true;
    } else if (model == QLatin1String("NVB")) {
        f.nvbFlag = true;
    } else if (model == QLatin1String("KP")) {
        f.kpFlag = true;
    } else if (model == QLatin1String("KPZ")) {
        f.kpzFlag = f.kpFlag = true;
    }
}

ChannelTitles loadTitles(const ModelFlags& f, bool ltcFunctionOn)
{
    ChannelTitles t;
    // Every code starts as "NONE", so only the entries set below count as titles.
    for (auto& channel : t)
        channel.fill(kNoTitle);

    auto& ch1 = t[0];
    // Channel 1 follows the first matching flag: KP gives codes 1 and 2, NVB gives only code 1,
    // and every other model gets the eight general titles.
    if (f.kpFlag) {
        ch1[1] = QStringLiteral("Top Oil");
        ch1[2] = QStringLiteral("Fluid");
    } else if (f.nvbFlag) {
        ch1[1] = QStringLiteral("Main Tank");
    } else {
        generalTitles(ch1);
    }

    auto& ch2 = t[1];
    if (f.hwFlag || f.qyFlag) {
        ch2[0] = QStringLiteral("Off");
        generalTitles(ch2);
    } else if (ltcFunctionOn && f.nvbFlag) {
        ch2[0] = kLtcTankTitle;
    } else if (f.kpzFlag) {
        ch2[0] = QStringLiteral("Off");
        ch2[1] = QStringLiteral("Ambient");
        ch2[2] = QStringLiteral("Bottom Oil");
    } else {
        ch2[0] = QStringLiteral("Off");
    }

    auto& ch3 = t[2];
    ch3[0] = QStringLiteral("Off");
    if (f.qyFlag) {
        generalTitles(ch3);
    } else if (f.kpFlag && f.nvbFlag) {
        if (ltcFunctionOn)
            ch3[1] = QStringLiteral("Main Tank");
        ch3[2] = QStringLiteral("Ambient");
        ch3[3] = QStringLiteral("Bottom Oil");
    }
    return t;
}

QString channelTitleOf(const ChannelTitles& titles, int channel, int code)
{
    if (channel < 0 || channel > 2)
        return kNoTitle;
    // A code outside 0 to 8 is never used as an index. On an LTC tank channel 2, any code, even
    // one out of range, still names the tank.
    if (code >= 0 && code < 9 && titles[channel][code] != kNoTitle)
        return titles[channel][code];
    if (channel == 1 && titles[1][0] == kLtcTankTitle)
        return kLtcTankTitle;
    return kNoTitle;
}

ModelMenus modelMenusOf(const ModelFlags& f)
{
    ModelMenus m;
    m.transformer = f.kpFlag;
    m.rtdTable2 = f.kpzFlag || f.qyFlag || f.hwFlag || f.nvbFlag;
    m.rtdTable3 = f.qyFlag || (f.kpFlag && f.nvbFlag);
    m.pyrxTables = f.pyrxPresent;
    return m;
}

std::array<bool, 16> pyrxTableItems(const ModelFlags& f, bool connected, qint32 w3,
                                    const std::array<qint32, 8>& inputKindFields)
{
    std::array<bool, 16> shown{};
    for (int i = 0; i < 8; ++i) {
        // Input i + 1's bit in the module mask: bit i for inputs 1 to 3, bit i + 9 for inputs 4 to
        // 8 (input 4 at bit 12).
        const int bit = i < 3 ? i : i + 9;
        if ((f.pyrxMask >> bit & 1) == 0)
            continue;
        // For inputs 1 to 3, a clear W3 bit 13 + i means the input carries a winding current,
        // which offers only the AC item.
        if (i < 3 && (w3 >> (13 + i) & 1) == 0) {
            shown[2 * i] = connected;
            continue;
        }
        // Integer division truncates, so fields 0 to 2047 give 0 (AC) and 2048 to 4095 give 1
        // (DC). From 8192 on, no item is shown.
        switch (inputKindFields[i] / 2048) {
        case 0:
        case 2: shown[2 * i] = connected; break;
        case 1:
        case 3: shown[2 * i + 1] = connected; break;
        default: break;
        }
    }
    return shown;
}

qint32 pyrxEnabledMaskOf(qint32 w1, qint32 w2)
{
    // Inputs 1 to 3 come from W2 bits 0 to 2. W1 bits 12 to 16 (126976), divided by 512, land on
    // bits 3 to 7; for example, W1 bit 12 becomes input 4 at bit 3. The two parts never overlap,
    // so the sum acts as an OR.
    return (w2 & 7) + (w1 & 126976) / 512;
}

bool pyrxInputShown(const ModelFlags& f, qint32 w1, qint32 w2, qint32 w3, int n)
{
    const auto bit = [](qint32 word, int b) { return (word >> b & 1) != 0; };
    // The input must first be in the module mask. Inputs 4 to 8 then need their W1 bit, 12 to 16.
    if (!f.pyrxPresent || n < 1 || n > 8 || !bit(f.pyrxMask, n <= 3 ? n - 1 : n + 8))
        return false;
    if (n > 3)
        return bit(w1, n + 8);
    // Inputs 1 to 3 need their W2 bit. On a KP unit they must also be general-purpose (W3 bit 13
    // to 15 set), so input 1 is never shown there.
    return bit(w2, n - 1) && (!f.kpFlag || (n != 1 && bit(w3, 12 + n)));
}

// Commas are counted from where the key starts, so a key ending in a comma counts that comma as
// the first. Example: text "V,3,7," with key "V," and n 2 stops after the commas at 1 and 3 and
// reads "7".
qint32 getData1(const QString& text, const QString& key, int n)
{
    qsizetype q = text.indexOf(key);
    if (q < 0) {
        reportGetData1(5, QStringLiteral("Invalid procedure call or argument"));
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), q);
        if (comma < 0) {
            reportGetData1(5, QStringLiteral("Invalid procedure call or argument"));
            return 0;
        }
        q = comma + 1;
        // A text that ends right after the n-th comma gives 0 without any report.
        if (q >= text.size())
            return 0;
    }
    // The field must end with a comma, so the last field of a text with no trailing comma is
    // reported instead of read.
    const qsizetype end = text.indexOf(QLatin1Char(','), q);
    if (end < 0) {
        reportGetData1(5, QStringLiteral("Invalid procedure call or argument"));
        return 0;
    }
    bool ok = false;
    const double value = parseDecimal(text.mid(q, end - q), &ok);
    if (!ok || !std::isfinite(value)) {
        reportGetData1(13, QStringLiteral("Type mismatch"));
        return 0;
    }
    // The value is rounded to a whole number before the 32-bit range check, so a value that rounds
    // outside qint32 reports Overflow.
    const qint64 whole = roundHalfEven(value);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max()) {
        reportGetData1(6, QStringLiteral("Overflow"));
        return 0;
    }
    return static_cast<qint32>(whole);
}
