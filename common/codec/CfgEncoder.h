#pragma once
// Encoding of a configuration record into record strings: the commands sent to a unit
// and the record lines of configuration and calibration files.
#include "common/record/CfgLetter.h"
#include "common/record/CfgRecord.h"

#include <QChar>
#include <QString>

// The record string of one letter (C, D, E, F, G, H, I, J, K, L, M, N, T, U, V, W) in the
// layouts of protocol 1.1. fileMode adds the K and L table markers and the integrity
// field. tableNumber (K, L and M only): 0 writes every table or output with its count,
// 1..n only that one with the count 1. When the record's protocolVersion is below 1.0,
// every letter but N gives only its letter and ",".
//
// Text fields (identification, notes, N record texts) are written without "," and line
// ends, which would otherwise shift every later field.
QString encodeCfgString(QChar letter, const CfgRecord& record, bool fileMode, int tableNumber = 0);
QString encodeCfgString(CfgLetter letter, const CfgRecord& record, bool fileMode, int tableNumber = 0);

// A text as a record string may carry it: "," CR and LF removed.
QString cfgFieldText(const QString& text);
