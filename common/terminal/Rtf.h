#pragma once
// The small rich-text (RTF) dialect of the terminal's capture files and monthly logs:
// one font, a colour table, coloured text in paragraphs. The reader also takes the RTF a
// word processor writes when a user has opened and saved a log: it keeps the text and
// its colours and skips everything else.
#include "common/terminal/RichRun.h"

#include <QByteArray>
#include <QColor>
#include <optional>
#include <vector>

// The colour table every capture starts with: sent, received, connection, header.
std::vector<QColor> fixedRtfColourTable();

// A whole RTF document holding the runs. The colour table is the fixed one followed by
// any other colour the runs use. Characters outside printable ASCII are written as
// \'hh (Latin-1 code) or \uN?, so the file is 7-bit text.
QByteArray writeRtf(const RichRuns& runs);

// The document's text escaped for RTF, colours given as \cfN with N the 1-based index of
// the colour in the table (0: the reader's default). Paragraph ends are "\par" + CR LF.
QByteArray rtfBody(const RichRuns& runs, const std::vector<QColor>& table);

// What the reader found in a document. Byte offsets index the document's bytes.
struct RtfDocument
{
    RichRuns runs;                               // text and colours, '\n' ending paragraphs
    std::vector<std::optional<QColor>> colours;  // the colour table; nullopt = "auto"
    qsizetype colourTableBegin = -1;             // the "{" of the colour table group
    qsizetype colourTableEnd = -1;               // its "}"
    qsizetype fontTableEnd = -1;                 // the "}" of the font table group
    qsizetype headerWordEnd = -1;                // just after "\rtf1"
    qsizetype closingBrace = -1;                 // the "}" that ends the document
};

// Reads a document. nullopt when the bytes are not a complete RTF document (no "{\rtf"
// at the start, unbalanced groups, a truncated file); error then says why.
std::optional<RtfDocument> readRtf(const QByteArray& bytes, QString* error = nullptr);

// The log with the capture's text appended as its last paragraphs. The log's bytes stay
// as they are; only colours missing from its colour table are added to it. nullopt when
// either is not readable RTF (nothing is then to be written).
std::optional<QByteArray> appendRtf(const QByteArray& log, const QByteArray& capture, QString* error = nullptr);
