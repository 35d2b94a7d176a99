#include "common/record/FirmwareTable.h"

#include "common/record/ProductTexts.h"

namespace {
enum class Models { Keep, KP, KPZ, KPNVB, JVW };

struct FirmwareRow
{
    int firstCode;
    int lastCode;
    Models models;
    const char* firmwareText; // nullptr: built from the code
    bool appendRevision;
    bool enhanced;            // product text: Enhanced Stelmarin, else Stelmarin II
    float protocol;
    qint32 generation;
};

const FirmwareRow kRows[] = {
    {4201, 4201, Models::KP, "J4WSYS0201 or J4WSYS0301", false, false, 0.7f, 1},
    {4202, 4202, Models::KP, "J4WSYS0202 or J4WSYS0302", true, false, 0.7f, 1},
    {5201, 5203, Models::KPZ, "J5WSYS0201, J5WSYS0202 or J5WSYS0203", false, false, 0.0f, 1},
    {5204, 5204, Models::KPZ, "J5WSYS0204 or J5WSYS0304", false, false, 0.0f, 1},
    {5205, 5205, Models::KPZ, "J5WSYS0205 or J5WSYS0305", true, false, 0.0f, 1},
    {8201, 8203, Models::KPNVB, "J8WSYS0201, J8WSYS0202 or J8WSYS0203", false, false, 0.0f, 1},
    {8204, 8204, Models::KPNVB, "J8WSYS0204 or J8WSYS0304", false, false, 0.0f, 1},
    {8205, 8205, Models::KPNVB, "J8WSYS0205 or J8WSYS0305", true, false, 0.0f, 1},
    {8206, 8207, Models::Keep, "KRVSYS0101 to KRVSYS0108", false, true, 0.0f, 1},
    {8208, 8209, Models::Keep, "KRVSYS0109", false, true, 0.0f, 1},
    {8211, 8211, Models::Keep, "KRVSYS0111", true, true, 0.9f, 2},
    {10200, 10200, Models::Keep, nullptr, true, true, 1.0f, 2},
    {10201, 10201, Models::JVW, nullptr, true, false, 0.0f, 1},
    {20200, 20200, Models::Keep, nullptr, true, true, 1.0f, 2},
    {20201, 20201, Models::Keep, nullptr, true, true, 1.0f, 2},
    {20202, 20202, Models::Keep, nullptr, true, true, 1.1f, 2},
};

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
    }
    r.modelHW = r.modelQY = r.modelNVB = cfg::kFalse;
}

QString builtFirmwareText(const CfgRecord& r)
{
    if (r.firmwareCode == 10201) {
        return r.revision == 3 ? QStringLiteral("JVWSYS0202 or JVWSYS0302")
                               : QStringLiteral("JVWSYS0201, JVWSYS0202 or JVWSYS0301");
    }
    const int base = r.firmwareCode >= 20000 ? 20000 : 10000;
    return QStringLiteral("KRVSYS") + QStringLiteral("%1").arg(r.firmwareCode - base, 4, 10, QLatin1Char('0'));
}
} // namespace

bool wantsUnitAck(qint16 firmwareCode, qint16 revision)
{
    return firmwareCode > 20202 || (firmwareCode == 20202 && revision > 2);
}

float checkValidFirmware(CfgRecord& r, QString& productText, QString& firmwareText, bool showRevision)
{
    r.firmwareGeneration = 1;
    float result = 0.0f;
    bool appendRevision = true; // an unknown code keeps its texts but still shows the revision

    for (const FirmwareRow& row : kRows) {
        if (r.firmwareCode < row.firstCode || r.firmwareCode > row.lastCode)
            continue;
        setModels(r, row.models);
        firmwareText = row.firmwareText ? QString::fromLatin1(row.firmwareText) : builtFirmwareText(r);
        productText = row.enhanced ? product::textEnhanced() : product::textOld();
        appendRevision = row.appendRevision;
        result = row.protocol;
        r.firmwareGeneration = row.generation;
        break;
    }

    if (showRevision && appendRevision)
        firmwareText += QStringLiteral(", Rev ") + QString::number(r.revision);
    return result;
}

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
