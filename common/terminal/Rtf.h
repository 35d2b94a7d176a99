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
    bool colourTableOpenEntry = false;           // its last entry lacks the closing ";"
    int colourTableStandIns = 0;                 // characters still owed, where the table
                                                 // ends, to a \u inside it: text put there
                                                 // would be skipped until they are paid
    bool colourBeyondTable = false;              // some text names a colour past the table's
                                                 // end, so reads as the default colour, which
                                                 // a colour added to the table would change
    qsizetype fontTableEnd = -1;                 // the "}" of the font table group
    qsizetype headerEnd = -1;                    // just after "\rtf1" and the character set
                                                 // and default font words that follow it
    qsizetype closingBrace = -1;                 // the "}" that ends the document
};

// Reads a document as a word processor shows it: \ucN and the characters a \uN stands
// for, destinations marked \* skipped unless they are tables it knows, other unknown
// control words ignored. nullopt when the bytes are not a complete RTF document (no
// "{\rtf1" at the start, unbalanced groups, a truncated file) or hold what readers take
// in different ways (a \* that does not begin a group, a table not at the start of its
// group, two colour tables); error then says why.
std::optional<RtfDocument> readRtf(const QByteArray& bytes, QString* error = nullptr);

// The log with the capture's text appended as its last paragraphs, starting on a line of
// its own. The log's bytes stay as they are; only colours missing from its colour table
// are added to it. The appended group sets everything it relies on itself (character
// formatting, \uc), whatever the log left in force. The result is read back before it is
// returned: nullopt when either input is not readable RTF, or when the result would not
// read as the log's text and colours followed by the capture's (nothing is then to be
// written). error then says why. With an empty log the capture becomes the log: as it is,
// unless it could not take every later capture (a destination left in force at its end,
// text naming a colour its table lacks), then as writeRtf writes its text and colours.
std::optional<QByteArray> appendRtf(const QByteArray& log, const QByteArray& capture, QString* error = nullptr);
