/*
 * Builds the calibration tables window's content from a CfgRecord and writes edits back, with no
 * widget code. calibrationTabs lists the tabs. Each tab's tag is mapped by calibrationTableKind
 * and calibrationTableIndex to one of three grid builders, which fill a CalibrationGrid row by
 * row: heading rows first, then one row per point or output. applyCellEdit maps a (row, column) of
 * that same layout back to a record field, so a builder and applyCellEdit must keep the same row
 * and column order. The other functions copy tables between channels, merge the window's copy into
 * the global record, and prepare and settle a record read from a calibration file.
 */
#include "common/calibration/CalibrationTables.h"

#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/record/RtxCoefficients.h"
#include "common/text/NumberText.h"

#include <algorithm>
#include <limits>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kDegree(0xBA);

// The converter's full count: the Pyrx engineering value of a point is (first + second)
// over this integer (not 4194304 x 0.4) times the full scale.
constexpr double kPyrxFullCount = 1677721.0;
constexpr double kRtdFullCount = 4194304.0;  // 2^22
constexpr double kRtdFullVolts = 2.5;
// Replaces the input kind's multiplier as the AC engineering divisor when the channel's
// currentInput flag is set (see pyrxGrid).
constexpr int kCurrentInputDivisor = 100;

// One heading row plus the point rows; rtdGrid loops kRtdRows - 1 times, so the grid has 15 rows
// in all.
constexpr int kRtdRows = 15;
constexpr int kPyrxRows = 10;
// The two Pyrx heading rows. applyCellEdit subtracts this from a grid row to reach the point
// index, so it must change together with pyrxGrid's headings.
constexpr int kPyrxFixedRows = 2;
constexpr int kRtxRows = 4;

// Flags are stored as qint16, and any nonzero value counts as set, not only 1.
bool isSet(qint16 flag) { return flag != 0; }

// Keeps a negative or oversized rtdCount from indexing outside rtdTables; a count of 0 gives no
// RTD tables at all.
int rtdTableCount(const CfgRecord& r) { return std::clamp<int>(r.rtdCount, 0, cfg::kRtdInputCount); }

QString pointCaption(int n) { return QStringLiteral("Point ") + signedText(n); }

// Heading cells are never editable; valueCell below never marks a cell fixed.
CalibrationGridCell fixedCell(const QString& text, bool centred = false)
{
    CalibrationGridCell c;
    c.text = text;
    c.fixed = true;
    c.centred = centred;
    return c;
}

CalibrationGridCell valueCell(const QString& text, bool editable, bool centred = false)
{
    CalibrationGridCell c;
    c.text = text;
    c.editable = editable;
    c.centred = centred;
    return c;
}

// Whole numbers the record keeps as 32-bit values.
bool fitsLong(qint64 v)
{
    // Both bounds are inclusive, so 2147483647 is kept while 2147483648 is refused.
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// The Pyrx engineering column of one table half: its heading and the text of point k.
struct PyrxColumn
{
    bool used = false;
    QString heading = QStringLiteral("N/A");
    double divisor = 1.0;
};

// Four columns: the caption, the raw AD count (editable), the volts derived from it (read-only)
// and the temperature, stored in hundredths (editable). Columns 1 and 3 are the ones applyCellEdit
// accepts.
void rtdGrid(const CfgRecord& r, int table, CalibrationGrid& g)
{
    const RtdTable& t = r.rtdTables[table];
    g.fixedRows = 1;
    g.columnWidthsTwips = {950, 1200, 1200, 1200};
    g.cells.append({fixedCell(QString()), fixedCell(QStringLiteral("AD Value"), true),
                    fixedCell(QStringLiteral(" AD Volt."), true),
                    fixedCell(QStringLiteral("Temp. ") + kDegree + QLatin1Char('C'), true)});
    for (int k = 0; k < kRtdRows - 1; ++k) {
        // For example, x = 2097152 gives 2097152 / 4194304 × 2.5 = 1.25000 V.
        const double volts = double(t.x[k]) / kRtdFullCount * kRtdFullVolts;
        // RTD rows are captioned from Point 0. y is kept ×100, so a stored 2534 shows as 25.34.
        g.cells.append({fixedCell(pointCaption(k)), valueCell(QString::number(t.x[k]), true),
                        valueCell(fixedText(volts, 5), false), valueCell(fixedText(double(t.y[k]) / 100.0, 2), true)});
    }
}

// getPyrxInputName reports through isDc which half the input kind belongs to, and only that half
// gets a real heading and engineering values. An empty kind name leaves both halves "N/A".
void pyrxGrid(const CfgRecord& r, int table, CalibrationGrid& g)
{
    const PyrxTable& t = r.pyrxTables[table];
    const PyrxChannelCfg& channel = r.pyrx[table];
    bool isDc = false;
    const QString kind = getPyrxInputName(channel.InputType, &isDc);
    const int kindDivisor = getPyrxMult(channel.InputType, channel.ScaleVal);
    PyrxColumn ac, dc;
    if (!kind.isEmpty()) {
        PyrxColumn& used = isDc ? dc : ac;
        used.used = true;
        used.heading = kind;
        // Only an AC column of a current input divides by 100; a DC column, or an AC column
        // without currentInput, uses getPyrxMult's value.
        used.divisor = !isDc && isSet(channel.currentInput) ? kCurrentInputDivisor : kindDivisor;
    }
    const auto engineering = [&](const PyrxColumn& column, qint32 first, qint32 second) {
        if (!column.used)
            return QStringLiteral("  N/A");
        // Example: first 838860 and second 838861 sum to 1677721, so the ratio is 1.0. With
        // ScaleVal 500 and divisor 100, the cell reads 5.000.
        return fixedText((double(first) + double(second)) / kPyrxFullCount * double(channel.ScaleVal) / column.divisor, 3);
    };

    g.fixedRows = kPyrxFixedRows;
    g.columnWidthsTwips = {950, 1000, 1000, 1000, 1000, 1000, 1000};
    const QString acTable = QStringLiteral("AC Table");
    const QString dcTable = QStringLiteral("DC Table");
    g.cells.append({fixedCell(QStringLiteral(" "), true), fixedCell(acTable, true), fixedCell(acTable, true),
                    fixedCell(acTable, true), fixedCell(dcTable, true), fixedCell(dcTable, true), fixedCell(dcTable, true)});
    g.cells.append({fixedCell(QStringLiteral(" "), true), fixedCell(QStringLiteral("Calib. Input"), true),
                    fixedCell(QStringLiteral("Difference"), true), fixedCell(ac.heading, true),
                    fixedCell(QStringLiteral("Calib. Input"), true), fixedCell(QStringLiteral("Difference"), true),
                    fixedCell(dc.heading, true)});
    // Each span is {row, column, rowSpan, columnSpan}. The blank corner covers both heading rows,
    // and "AC Table" and "DC Table" each cover three columns of row 0. The repeated texts in row 0
    // lie under these spans.
    g.spans = {{0, 0, 2, 1}, {0, 1, 1, 3}, {0, 4, 1, 3}};
    // Pyrx rows are captioned from Point 1, unlike RTD's Point 0. The editable columns 1, 2, 4 and
    // 5 are those applyCellEdit stores.
    for (int k = 0; k < cfg::kPyrxPoints; ++k) {
        g.cells.append({fixedCell(pointCaption(k + 1)), valueCell(QString::number(t.a[k]), true),
                        valueCell(QString::number(t.b[k]), true), valueCell(engineering(ac, t.a[k], t.b[k]), false),
                        valueCell(QString::number(t.c[k]), true), valueCell(QString::number(t.d[k]), true),
                        valueCell(engineering(dc, t.c[k], t.d[k]), false)});
    }
}

// One row per retransmit output, all on one tab. An output whose calibrated flag is clear shows "
// Not Available" in both coefficient cells, which stay editable; applyCellEdit refuses that text
// unless a number is typed.
void rtxGrid(const CfgRecord& r, CalibrationGrid& g)
{
    g.fixedRows = 1;
    g.columnWidthsTwips = {1100, 2000, 2000};
    g.cells.append({fixedCell(QString()), fixedCell(QStringLiteral(" Factory Coefficient"), true),
                    fixedCell(QStringLiteral(" User Coefficient"), true)});
    for (int n = 0; n < cfg::kRtxCount; ++n) {
        const RtxCfg& x = r.rtx[n];
        const bool calibrated = isSet(x.calibrated);
        const QString factory = calibrated ? fixedText(double(x.calFactorA), 6) : notAvailableText();
        // Shows the stored factor converted by rtxUserUnits, not the factor itself.
        const QString user = calibrated ? QString::number(rtxUserUnits(x.calFactorB)) : notAvailableText();
        g.cells.append({fixedCell(QStringLiteral("Channel ") + signedText(n + 1)), valueCell(factory, true, true),
                        valueCell(user, true, true)});
    }
}

} // namespace

// The ranges are half-open and tested in this order, so RTD wins any overlap with Pyrx. A tag
// outside every range, such as 254, is None.
CalibrationTableKind calibrationTableKind(int tag)
{
    if (tag >= kRtdTableTag && tag < kRtdTableTag + cfg::kRtdInputCount)
        return CalibrationTableKind::Rtd;
    if (tag >= kPyrxTableTag && tag < kPyrxTableTag + cfg::kPyrxCount)
        return CalibrationTableKind::Pyrx;
    if (tag == kRtxTableTag)
        return CalibrationTableKind::Rtx;
    return CalibrationTableKind::None;
}

// The index is the offset from the kind's base tag. Rtx and None both give 0, so callers must
// check the kind before using the index as a table number.
int calibrationTableIndex(int tag)
{
    switch (calibrationTableKind(tag)) {
    case CalibrationTableKind::Rtd: return tag - kRtdTableTag;
    case CalibrationTableKind::Pyrx: return tag - kPyrxTableTag;
    default: return 0;
    }
}

// Tabs come in a fixed order: RTD, then Pyrx, then RTX. An RTD table needs only its present flag,
// while a Pyrx table also needs its channel installed and is captioned from sourceNames at
// SrcPyrxAux1 + j. A single RTX tab stands for all outputs.
QList<CalibrationTab> calibrationTabs(const CfgRecord& r, const QStringList& sourceNames)
{
    QList<CalibrationTab> tabs;
    for (int j = 0; j < rtdTableCount(r); ++j) {
        if (isSet(r.rtdTables[j].present))
            tabs.append({QStringLiteral("RTD ") + signedText(j + 1), kRtdTableTag + j});
    }
    for (int j = 0; j < cfg::kPyrxCount; ++j) {
        if (isSet(r.pyrx[j].installed) && isSet(r.pyrxTables[j].present))
            tabs.append({listName(sourceNames, SrcPyrxAux1 + j), kPyrxTableTag + j});
    }
    const bool rtx = std::any_of(r.rtx.begin(), r.rtx.end(),
                                 [](const RtxCfg& x) { return isSet(x.enabled) && isSet(x.calibrated); });
    if (rtx)
        tabs.append({QStringLiteral("RTX Channels"), kRtxTableTag});
    return tabs;
}

QString noCalibrationDataText() { return QStringLiteral("No Calibration data available..."); }

QString notAvailableText() { return QStringLiteral(" Not Available"); }

// The heading starts with the tab caption. An RTD heading gets the name of its channel's source
// appended, and a None tag returns a grid with no cells, spans or widths.
CalibrationGrid calibrationGrid(const CfgRecord& r, const CalibrationTab& tab, const QStringList& sourceNames,
                                const EditionProfile& edition)
{
    CalibrationGrid g;
    g.tag = tab.tag;
    g.heading = tab.caption;
    const int index = calibrationTableIndex(tab.tag);
    switch (calibrationTableKind(tab.tag)) {
    case CalibrationTableKind::Rtd:
        g.heading += QStringLiteral(" - ") + listName(sourceNames, getChannelSource(index));
        rtdGrid(r, index, g);
        break;
    case CalibrationTableKind::Pyrx:
        // Channels 1 to 3 may measure the winding currents of the same number. Names of the
        // form "Current 1" say which winding in the heading: "- Winding Current 1".
        if (isSet(r.pyrx[index].currentInput) && index < cfg::kWindingCount)
            g.heading += (edition.windingCurrentNames ? QStringLiteral(" - ") : QStringLiteral(" - Winding "))
                         + listName(sourceNames, SrcWinding1Current + index);
        pyrxGrid(r, index, g);
        break;
    case CalibrationTableKind::Rtx:
        rtxGrid(r, g);
        break;
    case CalibrationTableKind::None:
        break;
    }
    return g;
}

// row and column are grid coordinates that count the heading rows and the caption column. The
// Unchanged test comes first, so committing a cell's own text never re-rounds the stored value.
CellEditResult applyCellEdit(CfgRecord& r, int tag, int row, int column, const QString& typed, const QString& shown)
{
    if (typed == shown)
        return CellEditResult::Unchanged;
    if (!beginsWithNumber(typed))
        return CellEditResult::Refused;
    const double value = leadingNumberValue(typed);
    const int index = calibrationTableIndex(tag);

    // Values are rounded halves-to-even before the range test: 2.5 stores 2 and 3.5 stores 4. An
    // infinite or NaN value is refused and the field is left untouched.
    const auto storeLong = [](qint32& field, double v) {
        const qint64 rounded = roundHalfEven(v);
        if (!std::isfinite(v) || !fitsLong(rounded))
            return CellEditResult::Refused;
        field = qint32(rounded);
        return CellEditResult::Stored;
    };

    switch (calibrationTableKind(tag)) {
    case CalibrationTableKind::Rtd: {
        // Row 0 is the heading, so k = -1 is refused. Column 2 holds derived volts, so it falls
        // through to Refused.
        const int k = row - 1;
        if (k < 0 || k >= cfg::kRtdPoints)
            return CellEditResult::Refused;
        RtdTable& t = r.rtdTables[index];
        if (column == 1)
            return storeLong(t.x[k], value);
        // A temperature typed in degrees is stored in hundredths: 25.345 becomes 2534.5, which
        // rounds to 2534.
        if (column == 3)
            return storeLong(t.y[k], value * 100.0);
        return CellEditResult::Refused;
    }
    case CalibrationTableKind::Pyrx: {
        // Grid row 2 is point 0. Columns 3 and 6 are computed engineering values and are refused.
        const int k = row - kPyrxFixedRows;
        if (k < 0 || k >= cfg::kPyrxPoints)
            return CellEditResult::Refused;
        PyrxTable& t = r.pyrxTables[index];
        switch (column) {
        case 1: return storeLong(t.a[k], value);
        case 2: return storeLong(t.b[k], value);
        case 4: return storeLong(t.c[k], value);
        case 5: return storeLong(t.d[k], value);
        default: return CellEditResult::Refused;
        }
    }
    case CalibrationTableKind::Rtx: {
        // Grid rows 1 to kRtxCount map to outputs 0 to kRtxCount - 1. The factory factor is stored
        // as a float with no rounding or range test, while the user column goes through
        // rtxUserCoefficient.
        if (row < 1 || row > cfg::kRtxCount || !std::isfinite(value))
            return CellEditResult::Refused;
        RtxCfg& x = r.rtx[row - 1];
        if (column == 1)
            x.calFactorA = float(value);
        else if (column == 2)
            x.calFactorB = rtxUserCoefficient(value);
        else
            return CellEditResult::Refused;
        return CellEditResult::Stored;
    }
    case CalibrationTableKind::None:
        break;
    }
    return CellEditResult::Refused;
}

QString copyTablePrompt() { return QStringLiteral("Enter origin and destination tables in <From,To> format:"); }

// copied is cleared first, so every early return reports nothing copied. Table numbers are 1-based
// and rounded, so "1,3" copies index 0 to index 2.
QString copyCalibrationTable(CfgRecord& r, CopyTableKind kind, const QString& answer, bool* copied)
{
    if (copied)
        *copied = false;
    if (answer.isEmpty())
        return QString();
    const QStringList fields = answer.split(QLatin1Char(','));
    const qint64 from = roundHalfEven(leadingNumberValue(fields.value(0))) - 1;
    const qint64 to = roundHalfEven(leadingNumberValue(fields.value(1))) - 1;
    // PyrxAc and PyrxDc share the Pyrx channel range.
    const qint64 last = kind == CopyTableKind::Rtd ? cfg::kRtdInputCount - 1 : cfg::kPyrxCount - 1;
    if (from < 0 || from > last || to < 0 || to > last)
        return QStringLiteral("Incorrect Channel number for origin or destination table: <") + answer + QStringLiteral(">.");

    switch (kind) {
    case CopyTableKind::Rtd:
        // The whole RTD table is assigned, including its present and userTable flags. The Pyrx
        // cases below copy only the point arrays.
        r.rtdTables[to] = r.rtdTables[from];
        break;
    case CopyTableKind::PyrxAc:
        r.pyrxTables[to].a = r.pyrxTables[from].a;
        r.pyrxTables[to].b = r.pyrxTables[from].b;
        break;
    case CopyTableKind::PyrxDc:
        r.pyrxTables[to].c = r.pyrxTables[from].c;
        r.pyrxTables[to].d = r.pyrxTables[from].d;
        break;
    }
    if (copied)
        *copied = true;
    return QString();
}

QString mergeQuestionText()
{
    // The empty strings become blank lines once the list is joined with CR LF.
    return QStringList{QStringLiteral("New calibration tables will be merged with current Configuration File."),
                       QStringLiteral("Only the available resources on the current Configuration File will be updated."),
                       QString(),
                       QStringLiteral("WARNING!!!"),
                       QStringLiteral("Performing a <Calibration from Configuration File> using the merged data, may cause "
                                      "incorrect operation of temperature and other analog readings."),
                       QString(),
                       QStringLiteral("Do you really want to proceed with the merging proccess?")}
        .join(kCrLf);
}

// The RTD count is taken from work, while the Pyrx and RTX filters use global's enabled flags. The
// snapshot in before is what the kept-line checks compare against.
void mergeCalibrationData(CfgRecord& global, const CfgRecord& work)
{
    const CfgRecord before = global;
    global.identification = work.identification;
    for (int j = 0; j < rtdTableCount(work); ++j)
        global.rtdTables[j] = work.rtdTables[j];
    if (isSet(work.pyrxOption)) {
        for (int j = 0; j < cfg::kPyrxCount; ++j) {
            if (isSet(global.pyrx[j].enabled))
                global.pyrxTables[j] = work.pyrxTables[j];
        }
    }
    for (int n = 0; n < cfg::kRtxCount; ++n) {
        if (!isSet(global.rtx[n].enabled))
            continue;
        global.rtx[n].calFactorA = work.rtx[n].calFactorA;
        global.rtx[n].calFactorB = work.rtx[n].calFactorB;
        global.rtx[n].calibrated = work.rtx[n].calibrated;
    }
    // The lines a file came with hold tables the record never took: once the record's tables
    // of a letter change, those of that letter are no longer the document's.
    const auto rtxChanged = [&] {
        for (int n = 0; n < cfg::kRtxCount; ++n) {
            const RtxCfg& a = before.rtx[n];
            const RtxCfg& b = global.rtx[n];
            if (a.calFactorA != b.calFactorA || a.calFactorB != b.calFactorB || a.calibrated != b.calibrated)
                return true;
        }
        return false;
    };
    // Because the comparison is against the snapshot, a merge that writes identical tables keeps
    // the file's lines of that letter.
    if (before.rtdTables != global.rtdTables)
        dropKeptLines(global, QLatin1Char('K'));
    if (before.pyrxTables != global.pyrxTables)
        dropKeptLines(global, QLatin1Char('L'));
    if (rtxChanged())
        dropKeptLines(global, QLatin1Char('M'));
}

// With every present and calibrated flag cleared, a flag set after the reader runs can only have
// come from the file.
CfgRecord calibrationLoadTarget(const CfgRecord& work)
{
    CfgRecord target = work;
    target.identification.clear();
    for (RtdTable& t : target.rtdTables)
        t.present = cfg::kFalse;
    for (PyrxTable& t : target.pyrxTables)
        t.present = cfg::kFalse;
    for (RtxCfg& x : target.rtx)
        x.calibrated = cfg::kFalse;
    return target;
}

// Meant to run after the reader fills a calibrationLoadTarget record and before
// mergeCalibrationData. An RTD table beyond rtdCount is left exactly as read, and a Pyrx table of
// an uninstalled channel keeps its userTable flag.
void settleLoadedCalibration(CfgRecord& loaded)
{
    for (int j = 0; j < rtdTableCount(loaded); ++j) {
        RtdTable& t = loaded.rtdTables[j];
        t.userTable = cfg::kFalse;
        if (!isSet(t.present)) {
            t.x.fill(0);
            t.y.fill(0);
        }
    }
    for (int j = 0; j < cfg::kPyrxCount; ++j) {
        PyrxTable& t = loaded.pyrxTables[j];
        if (isSet(loaded.pyrx[j].installed))
            t.userTable = cfg::kFalse;
        if (!isSet(t.present)) {
            t.a.fill(0);
            t.b.fill(0);
            t.c.fill(0);
            t.d.fill(0);
        }
    }
    for (RtxCfg& x : loaded.rtx) {
        if (!isSet(x.calibrated)) {
            // Both factors become 1.0, so an uncalibrated output merges with neutral coefficients
            // rather than whatever the copied record held.
            x.calFactorA = 1.0f;
            x.calFactorB = 1.0f;
        }
    }
}
