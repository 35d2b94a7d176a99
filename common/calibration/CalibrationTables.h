#pragma once
// The calibration tables window's logic without the window: which tables a record shows,
// the grid of each (headings and cell texts), the engineer's cell edits, Copy Table, the
// merge of Apply and the preparation of a record that a calibration file is loaded into.
//
// A table is named by its tag: 0..2 the RTD tables, 3..10 the Pyrx tables 1..8, 255 the
// retransmit outputs.
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"

#include <QList>
#include <QString>
#include <QStringList>

constexpr int kRtdTableTag = 0;
constexpr int kPyrxTableTag = 3;
constexpr int kRtxTableTag = 255;

enum class CalibrationTableKind { Rtd, Pyrx, Rtx, None };
CalibrationTableKind calibrationTableKind(int tag);
// The RTD or Pyrx table index of a tag (0-based); 0 for the retransmit tag.
int calibrationTableIndex(int tag);

struct CalibrationTab
{
    QString caption;
    int tag = kRtxTableTag;
    bool operator==(const CalibrationTab&) const = default;
};

// The tabs in their order: each present RTD table 1..rtdCount ("RTD  1"), each installed Pyrx
// channel with a present table (named after its source), and "RTX Channels" when an enabled
// output is calibrated. sourceNames: the source-name list as the window shows it.
QList<CalibrationTab> calibrationTabs(const CfgRecord& record, const QStringList& sourceNames);

// What the window says when there is no tab.
QString noCalibrationDataText();

struct CalibrationGridCell
{
    QString text;
    bool fixed = false;     // a heading cell, not a value
    bool centred = false;
    bool editable = false;  // a value an engineer may change
};

struct CalibrationGridSpan
{
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

// One tab's grid: every cell (fixed rows and the fixed first column included), its merged
// heading cells and its column widths.
struct CalibrationGrid
{
    int tag = kRtxTableTag;
    QString heading;                 // the text above the grid
    int fixedRows = 1;
    QList<int> columnWidthsTwips;
    QList<QList<CalibrationGridCell>> cells;   // [row][column]
    QList<CalibrationGridSpan> spans;

    int rows() const { return int(cells.size()); }
    int columns() const { return int(columnWidthsTwips.size()); }
    const CalibrationGridCell& cell(int row, int column) const { return cells.at(row).at(column); }
};

// The edition gives the winding-current names' form in the heading of a current input.
CalibrationGrid calibrationGrid(const CfgRecord& record, const CalibrationTab& tab, const QStringList& sourceNames,
                                const EditionProfile& edition = EditionProfile::edition202());

// The retransmit cell text of a coefficient not read from a unit or a file.
QString notAvailableText();

enum class CellEditResult {
    Unchanged,  // the text is the cell's own: nothing to store
    Stored,     // the value went into the record
    Refused     // not a number (or not one the field can hold): the record is unchanged
};

// An engineer's edit of a value cell: typed replaces shown. RTD "AD Value" and the Pyrx
// columns take the number rounded (halves to even), the RTD temperature 100 x the number
// rounded, the factory coefficient the number and the user coefficient 1 + number / 100000.
// A text that does not begin with a number is refused, so that a slip of the keyboard never
// puts 0 into a calibration point.
CellEditResult applyCellEdit(CfgRecord& record, int tag, int row, int column, const QString& typed,
                             const QString& shown);

enum class CopyTableKind { Rtd, PyrxAc, PyrxDc };

// The question of Copy Table.
QString copyTablePrompt();

// Copy Table with the answer "<From>,<To>" (1-based table numbers). An empty answer does
// nothing and returns "". Table numbers outside 1..3 (RTD) or 1..8 (Pyrx) copy nothing and
// return the message to show. RTD copies the whole table with its flags; "PYRX AC" the
// a and b points, "PYRX DC" the c and d points, never the Pyrx table's flags. copied tells
// whether anything was copied.
QString copyCalibrationTable(CfgRecord& record, CopyTableKind kind, const QString& answer, bool* copied = nullptr);

// The question Apply asks before merging (lines joined by CR LF).
QString mergeQuestionText();

// Apply: the global record takes from the window's copy the identification, the RTD tables
// 1..rtdCount of the copy, and, when the copy has the Pyrx option, the table of every Pyrx
// channel the global record has enabled, and the coefficients and calibrated flag of every
// retransmit output the global record has enabled. The lines of a letter whose tables this
// changed that the record kept from its file (CfgAsCame::keptLines) go. Nothing else changes.
void mergeCalibrationData(CfgRecord& global, const CfgRecord& work);

// The record a calibration file is read into: a copy of the window's record with the
// identification emptied and no table present and no output calibrated, so that what the
// reader finds is exactly what the file holds.
CfgRecord calibrationLoadTarget(const CfgRecord& work);

// After the reader took a file: the RTD tables 1..rtdCount become factory tables, the Pyrx
// tables of installed channels too; tables the file did not hold become all zeros and
// outputs it did not calibrate get the coefficients 1.0, so that Apply merges exactly the file.
void settleLoadedCalibration(CfgRecord& loaded);
