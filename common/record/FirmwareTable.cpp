/*
 * Maps a record's firmware code to model fields, a firmware name, a product text, a protocol
 * version and a generation, using one of two constant row tables. kCurrentRows serves edition 2.02
 * and kRangeRows serves 2.01; the edition's firmwareTable chooses between them. lookUp takes the
 * first row whose inclusive code range holds firmwareCode. setModels then writes the model fields
 * and rowFirmwareText builds the name. An unmatched code leaves models and texts alone and yields
 * protocol 0 and generation 1. The revision is appended last, with the table's own separator.
 */
#include "common/record/FirmwareTable.h"

#include "common/record/EditionProfile.h"
#include "common/record/ProductTexts.h"

#include <limits>

namespace {
// Which model fields a row writes; Keep leaves them all as they are.
enum class Models { Keep, KP, KPZ, KPNVB, JVW, HW, QY };

// How a row names its firmware.
enum class TextKind {
    Fixed,     // the row's text
    Built,     // prefix + (code - base) with at least `digits` digits
    Jvw,       // the JVW line's names by revision
    Unchanged, // the caller's text stays
};

// firstCode and lastCode are inclusive. In kRangeRows the ranges run without gaps from kLowest to
// kHighest, so every code matches some row there.
struct FirmwareRow
{
    int firstCode;
    int lastCode;
    Models models;
    TextKind textKind;
    const char* text;         // Fixed: the text; Built: the prefix
    int base;                 // Built
    int digits;               // Built
    bool appendRevision;
    bool enhanced;            // product text: Enhanced Stelmarin, else Stelmarin II
    // A row whose protocol is 0 still names the firmware and sets models, but checkValidFirmware
    // returns 0 for it.
    float protocol;
    qint32 generation;
};

// Open ends of the first and last range rows of edition 2.01.
constexpr int kLowest = std::numeric_limits<int>::min();
constexpr int kHighest = std::numeric_limits<int>::max();

// Edition 2.02: the firmware it names; any other code keeps the caller's texts.
const FirmwareRow kCurrentRows[] = {
    {4201, 4201, Models::KP, TextKind::Fixed, "J4WSYS0201 or J4WSYS0301", 0, 0, false, false, 0.7f, 1},
    {4202, 4202, Models::KP, TextKind::Fixed, "J4WSYS0202 or J4WSYS0302", 0, 0, true, false, 0.7f, 1},
    {5201, 5203, Models::KPZ, TextKind::Fixed, "J5WSYS0201, J5WSYS0202 or J5WSYS0203", 0, 0, false, false, 0.0f, 1},
    {5204, 5204, Models::KPZ, TextKind::Fixed, "J5WSYS0204 or J5WSYS0304", 0, 0, false, false, 0.0f, 1},
    {5205, 5205, Models::KPZ, TextKind::Fixed, "J5WSYS0205 or J5WSYS0305", 0, 0, true, false, 0.0f, 1},
    {8201, 8203, Models::KPNVB, TextKind::Fixed, "J8WSYS0201, J8WSYS0202 or J8WSYS0203", 0, 0, false, false, 0.0f, 1},
    {8204, 8204, Models::KPNVB, TextKind::Fixed, "J8WSYS0204 or J8WSYS0304", 0, 0, false, false, 0.0f, 1},
    {8205, 8205, Models::KPNVB, TextKind::Fixed, "J8WSYS0205 or J8WSYS0305", 0, 0, true, false, 0.0f, 1},
    {8206, 8207, Models::Keep, TextKind::Fixed, "KRVSYS0101 to KRVSYS0108", 0, 0, false, true, 0.0f, 1},
    {8208, 8209, Models::Keep, TextKind::Fixed, "KRVSYS0109", 0, 0, false, true, 0.0f, 1},
    {8211, 8211, Models::Keep, TextKind::Fixed, "KRVSYS0111", 0, 0, true, true, 0.9f, 2},
    {10200, 10200, Models::Keep, TextKind::Built, "KRVSYS", 10000, 4, true, true, 1.0f, 2},
    {10201, 10201, Models::JVW, TextKind::Jvw, nullptr, 0, 0, true, false, 0.0f, 1},
    {20200, 20200, Models::Keep, TextKind::Built, "KRVSYS", 20000, 4, true, true, 1.0f, 2},
    {20201, 20201, Models::Keep, TextKind::Built, "KRVSYS", 20000, 4, true, true, 1.0f, 2},
    {20202, 20202, Models::Keep, TextKind::Built, "KRVSYS", 20000, 4, true, true, 1.1f, 2},
};

// Edition 2.01: every code by ranges. Of the enhanced codes 8206..8999 (code - 8100), 8206 is
// named 0101 and 8208 is 0109 (there was no 0108); 8211 is the one of protocol 0.9.
const FirmwareRow kRangeRows[] = {
    {kLowest, 4999, Models::KP, TextKind::Built, "J4WSYS0x", 4200, 2, true, false, 0.7f, 1},
    {5000, 5999, Models::KPZ, TextKind::Built, "J5WSYS0x", 5200, 2, true, false, 0.0f, 1},
    {6000, 7999, Models::HW, TextKind::Built, "J7WSYS0x", 7200, 2, true, false, 0.0f, 1},
    {8000, 8205, Models::KPNVB, TextKind::Built, "J8WSYS0x", 8200, 2, true, false, 0.0f, 1},
    {8206, 8206, Models::Keep, TextKind::Fixed, "KRVSYS0101", 0, 0, true, true, 0.0f, 1},
    {8207, 8207, Models::Keep, TextKind::Built, "KRVSYS", 8100, 4, true, true, 0.0f, 1},
    {8208, 8208, Models::Keep, TextKind::Fixed, "KRVSYS0109", 0, 0, true, true, 0.0f, 1},
    {8209, 8210, Models::Keep, TextKind::Built, "KRVSYS", 8100, 4, true, true, 0.0f, 1},
    {8211, 8211, Models::Keep, TextKind::Built, "KRVSYS", 8100, 4, true, true, 0.9f, 2},
    {8212, 8999, Models::Keep, TextKind::Built, "KRVSYS", 8100, 4, true, true, 0.0f, 1},
    {9000, 9999, Models::QY, TextKind::Built, "J9WSYS0x", 9200, 2, true, false, 0.0f, 1},
    {10000, 10199, Models::JVW, TextKind::Built, "JVWSYS0x", 10200, 2, true, false, 0.0f, 1},
    {10200, 10200, Models::Keep, TextKind::Fixed, "KRVSYS0200", 0, 0, true, true, 1.0f, 2},
    {10201, 10998, Models::JVW, TextKind::Built, "JVWSYS0x", 10200, 2, true, false, 0.0f, 1},
    {10999, 20199, Models::Keep, TextKind::Unchanged, nullptr, 0, 0, true, false, 0.0f, 1},
    {20200, kHighest, Models::Keep, TextKind::Built, "KRVSYS", 20000, 4, true, true, 1.0f, 2},
};

// Cases that break share the final clearing of HW, QY and NVB. Cases that return set every flag
// they touch themselves.
void setModels(CfgRecord& r, Models models)
{
    switch (models) {
    case Models::Keep:
        return;
    case Models::JVW:
        r.modelType = ModelJVW;
        r.modelKP = r.modelKPZ = r.modelNVB = cfg::kFalse;
        return;
    case Models::KP:
        r.modelType = ModelKP;
        r.modelKP = cfg::kTrue;
        r.modelKPZ = cfg::kFalse;
        break;
    case Models::KPZ:
        r.modelType = ModelKPZ;
        r.modelKP = r.modelKPZ = cfg::kTrue;
        break;
    case Models::KPNVB:
        // The J8W line reports KPZ as well.
        r.modelType = ModelKPNVB;
        r.modelKP = r.modelKPZ = r.modelNVB = cfg::kTrue;
        r.modelHW = r.modelQY = cfg::kFalse;
        return;
    case Models::HW:
        r.modelType = ModelHW;
        r.modelHW = cfg::kTrue;
        r.modelQY = r.modelKP = r.modelKPZ = r.modelNVB = cfg::kFalse;
        return;
    case Models::QY:
        r.modelType = ModelQY;
        r.modelQY = cfg::kTrue;
        r.modelHW = r.modelKP = r.modelKPZ = r.modelNVB = cfg::kFalse;
        return;
    }
    // Reached only from KP and KPZ.
    r.modelHW = r.modelQY = r.modelNVB = cfg::kFalse;
}

QString rowFirmwareText(const FirmwareRow& row, const CfgRecord& r, const QString& previous)
{
    switch (row.textKind) {
    case TextKind::Fixed:
        return QString::fromLatin1(row.text);
    case TextKind::Built:
        // The difference from base is zero-padded to digits places: code 20201 with base 20000 and
        // 4 digits gives "KRVSYS0201".
        return QString::fromLatin1(row.text)
            + QStringLiteral("%1").arg(int(r.firmwareCode) - row.base, row.digits, 10, QLatin1Char('0'));
    case TextKind::Jvw:
        // Revision 3 picks the first text; any other revision picks the second.
        return r.revision == 3 ? QStringLiteral("JVWSYS0202 or JVWSYS0302")
                               : QStringLiteral("JVWSYS0201, JVWSYS0202 or JVWSYS0301");
    case TextKind::Unchanged:
        break;
    }
    // Unchanged hands back the caller's text, passed in as previous.
    return previous;
}

template <std::size_t N>
float lookUp(const FirmwareRow (&rows)[N], const QString& revisionSeparator, CfgRecord& r, QString& productText,
             QString& firmwareText, bool showRevision)
{
    // Reset before the scan so that an unmatched code ends with generation 1.
    r.firmwareGeneration = 1;
    float result = 0.0f;
    bool appendRevision = true; // an unknown code keeps its texts but still shows the revision

    for (const FirmwareRow& row : rows) {
        if (r.firmwareCode < row.firstCode || r.firmwareCode > row.lastCode)
            continue;
        setModels(r, row.models);
        // The current firmwareText is passed as previous, so an Unchanged row keeps the caller's
        // text.
        firmwareText = rowFirmwareText(row, r, firmwareText);
        // Unchanged rows leave the product text as the caller had it too.
        if (row.textKind != TextKind::Unchanged)
            productText = row.enhanced ? product::textEnhanced() : product::textOld();
        appendRevision = row.appendRevision;
        result = row.protocol;
        r.firmwareGeneration = row.generation;
        // First match wins; later rows with overlapping codes are never consulted.
        break;
    }

    // The suffix is added after the row's text, so for an Unchanged row, or an unmatched code, it
    // goes onto the caller's own text.
    if (showRevision && appendRevision)
        firmwareText += revisionSeparator + QString::number(r.revision);
    return result;
}
} // namespace

bool wantsUnitAck(qint64 firmwareCode, qint64 revision)
{
    // 20202 at revision 2 gives false and at revision 3 gives true; 20203 gives true at any
    // revision.
    return firmwareCode > 20202 || (firmwareCode == 20202 && revision > 2);
}

float checkValidFirmware(CfgRecord& r, QString& productText, QString& firmwareText, bool showRevision)
{
    return lookUp(kCurrentRows, QStringLiteral(", Rev "), r, productText, firmwareText, showRevision);
}

float checkValidFirmware(CfgRecord& r, QString& productText, QString& firmwareText, bool showRevision,
                         const EditionProfile& edition)
{
    // Only ByRanges selects the range table; every other value uses the 2.02 table and its ", Rev
    // " separator.
    if (edition.firmwareTable == FirmwareTableId::ByRanges)
        return lookUp(kRangeRows, QStringLiteral(" Rev "), r, productText, firmwareText, showRevision);
    return checkValidFirmware(r, productText, firmwareText, showRevision);
}

// "a,b,c" with n 2 skips one comma, so start is 2 and the result is "b". With n 3 the last field
// "c" is found without a trailing comma. With n 4 the loop runs out of commas and gives "". Empty
// fields yield "", and spaces are not trimmed.
QString getTextFromCsv(const QString& text, int n)
{
    if (n < 1)
        return QString();
    int start = 0;
    for (int field = 1; field < n; ++field) {
        const int comma = text.indexOf(QLatin1Char(','), start);
        if (comma < 0)
            return QString();
        start = comma + 1;
    }
    const int end = text.indexOf(QLatin1Char(','), start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}
