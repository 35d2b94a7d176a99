#pragma once
// What the logged data utility's two editions differ in. KRVLOG0202 and KRVLOG0201 are the
// same window, download engine, conversion, file module and exports; each program's main picks
// one of these and the pieces read its switches.
#include "common/graph/GraphLayout.h"
#include "common/record/EditionProfile.h"

#include <QString>

struct LogDataProfile
{
    QString programName = QStringLiteral("KRVLOG0202");
    // The record, codec, firmware table and frame dialogue of the edition.
    EditionProfile edition = EditionProfile::edition202();
    QString terminalTag = QStringLiteral("Log Splice");

    // ---- The download's reply time-outs ----
    int requestTimeoutMs = 1000;       // the request, until the announcement
    int announcedTimeoutMs = 15000;    // after the announcement
    int countedTimeoutMs = 5000;       // after the count line, restarted by every piece
    // Non-zero: after every piece of text the time-out becomes this (the link keeps its timer
    // through a download) or pieceTimeoutShortMs (it does not), in place of the two above.
    int pieceTimeoutMs = 0;
    int pieceTimeoutShortMs = 0;
    // The first time-out completes the download (the unit's older firmware may stop without a
    // closing line); the second one is the unit not answering. Off: any time-out ends it.
    bool firstTimeoutCompletes = false;
    // Units below protocol 1.0 are asked with "P&V," and answer bare record lines without a
    // count line, a checksum or a closing line.
    bool olderProtocolStream = false;
    // A receive-buffer overflow of the serial port is noted at the end of the download.
    bool overflowNote = true;
    // The end of the stream reaches the terminal as received data (else as a control line).
    bool closingEchoAsData = true;

    // ---- The delete of the unit's history ----
    // An "ACK=WAIT" first reply is followed by a second wait for the result. Off: the first
    // reply is the result, read only from protocol 1.0 on.
    bool deleteSecondWait = true;

    // ---- The graph ----
    GraphFeatures graph = GraphFeatures::standard();

    static LogDataProfile edition202() { return {}; }
    static LogDataProfile edition201()
    {
        LogDataProfile p;
        p.programName = QStringLiteral("KRVLOG0201");
        p.edition = EditionProfile::edition201();
        p.terminalTag = QStringLiteral("Log Splice r201");
        p.requestTimeoutMs = 15000;
        p.announcedTimeoutMs = 10000;
        p.countedTimeoutMs = 0;
        p.pieceTimeoutMs = 15000;
        p.pieceTimeoutShortMs = 3000;
        p.firstTimeoutCompletes = true;
        p.olderProtocolStream = true;
        p.overflowNote = false;
        p.closingEchoAsData = false;
        p.deleteSecondWait = false;
        p.graph = GraphFeatures::edition201();
        return p;
    }
};
