#pragma once
// The calibration file: the machine part of the configuration file under a calibration
// banner, holding only what identifies the unit (I, G, V) and its calibration records. The
// configuration-file reader opens it; the integrity field of every record protects it.
#include "common/record/CfgRecord.h"
#include "common/report/ConfigReport.h"

#include <QString>
#include <QStringList>

// The banner's title line: "***", blanks, the product text in capitals + " CALIBRATION",
// as many blanks again, "***". The blanks are half of what the title leaves of 78
// characters, halves rounded to the even neighbour.
QString calibrationBannerTitle(const QString& productText);

// The file's lines, the last one the empty line the file ends with: the date and banner,
// "MODEL: " + modelName, the version lines of the running program (options), then
// "CFG = " + I, G and V of record and one line per present RTD table (1..rtdCount), per
// installed Pyrx channel with a present table and per calibrated retransmit output.
// dateText and modelName come from the window's copy; everything else from record, the
// calibration data as applied. The record strings, the version lines and the layout line
// follow the options' edition and versions.
QStringList calibrationFileLines(const CfgRecord& record, const QString& dateText, const QString& modelName,
                                 const ReportOptions& options);

// The lines joined by CR LF: the text that saveStrFileAs is given (it adds the last line end).
QString calibrationFileText(const CfgRecord& record, const QString& dateText, const QString& modelName,
                            const ReportOptions& options);
