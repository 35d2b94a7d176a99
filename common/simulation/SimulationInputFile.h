#pragma once
// The simulation script file (*.sim): one script row per line, its three cells (time, top
// oil, current) as typed, joined by "," and ended by CR LF; Latin-1 text.
#include "common/simulation/WtaModel.h"

#include <QByteArray>
#include <QString>

namespace wta {

// Files larger than this are not script files (a day has 86400 seconds).
constexpr qint64 kMaxSimulationInputBytes = 8 * 1024 * 1024;

// A cell the file can hold as typed: no "," (it separates the cells), no line end, and
// only characters of the file's single-byte character set.
bool isScriptCellText(const QString& text);

// The file's bytes for the rows; false (and nothing) when a cell cannot be written as it is.
bool simulationInputBytes(const WtaScript& rows, QByteArray* bytes);

// The rows of a file's text, as readTextFile gives it (lines ended by CR LF): one row per
// line, the first three fields of each (a missing field gives an empty cell).
WtaScript parseSimulationInput(const QString& text);

// Reads a file into rows. False, with the reason in error and rows untouched, when it
// cannot be opened or read or is too large to be a script.
bool readSimulationInputFile(const QString& path, WtaScript& rows, QString* error);

// Writes the rows through a temporary file, so a failure leaves the earlier file as it was.
// False with the reason in error.
bool saveSimulationInputFile(const QString& path, const WtaScript& rows, QString* error);

} // namespace wta
