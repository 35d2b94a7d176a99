#include "common/terminal/Rtf.h"

#include "common/terminal/TerminalColours.h"

#include <QSet>
#include <algorithm>

namespace {

using ColourTable = std::vector<std::optional<QColor>>;

QByteArray colourEntry(const std::optional<QColor>& colour)
{
    if (!colour)
        return QByteArrayLiteral(";");
    return QByteArrayLiteral("\\red") + QByteArray::number(colour->red())
        + QByteArrayLiteral("\\green") + QByteArray::number(colour->green())
        + QByteArrayLiteral("\\blue") + QByteArray::number(colour->blue()) + ';';
}

// The file index of a colour in a table, or -1. Entry 0 is never used for a colour:
// readers differ on whether \cf0 names it or the default text colour.
int colourIndex(const ColourTable& table, const QColor& colour)
{
    if (!colour.isValid())
        return 0;
    const QRgb rgb = colour.rgb();
    for (size_t i = 1; i < table.size(); ++i) {
        if (table[i] && table[i]->rgb() == rgb)
            return int(i);
    }
    return -1;
}

// Adds every colour of the runs that the table lacks; returns the entries added as RTF.
QByteArray extendTable(ColourTable& table, const RichRuns& runs)
{
    QByteArray added;
    for (const RichRun& run : runs) {
        if (run.text.isEmpty() || colourIndex(table, run.colour) >= 0)
            continue;
        table.emplace_back(QColor(run.colour.rgb()));
        added += colourEntry(table.back());
    }
    return added;
}

QByteArray bodyFor(const RichRuns& runs, const ColourTable& table)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    int current = -1;
    for (const RichRun& run : runs) {
        if (run.text.isEmpty())
            continue;
        const int index = std::max(0, colourIndex(table, run.colour));
        if (index != current) {
            out += QByteArrayLiteral("\\cf") + QByteArray::number(index) + ' ';
            current = index;
        }
        for (const QChar ch : run.text) {
            const ushort code = ch.unicode();
            if (code == '\n') {
                out += QByteArrayLiteral("\\par\r\n");
            } else if (code == '\\' || code == '{' || code == '}') {
                out += '\\';
                out += char(code);
            } else if (code >= 32 && code < 127) {
                out += char(code);
            } else if (code < 256) {
                out += QByteArrayLiteral("\\'");
                out += hex[code >> 4];
                out += hex[code & 15];
            } else {
                out += QByteArrayLiteral("\\u") + QByteArray::number(qint16(code)) + '?';
            }
        }
    }
    return out;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

enum class Destination { Body, ColourTable, FontTable, Skipped };

struct GroupState
{
    Destination destination = Destination::Body;
    int colour = 0;
    int unicodeSkip = 1;
    qsizetype openBrace = 0;
};

// Destinations whose text is not part of the document's visible text.
bool isSkippedDestination(QByteArrayView word)
{
    static const QSet<QByteArray> names = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "listtable",
        "listoverridetable", "rsidtbl", "generator", "xmlnsdecl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "filetbl", "revtbl", "pgdsctbl",
        "author", "operator", "title", "subject", "keywords", "comment", "doccomm", "company",
        "bkmkstart", "bkmkend", "shp", "shpinst", "nonshppict", "annotation", "atnid",
        "atnauthor", "txe", "xe", "tc", "mmathPr", "userprops", "template", "private"};
    return names.contains(QByteArray::fromRawData(word.data(), word.size()));
}

// The words that may follow "\rtf1" before the tables: character set and default fonts.
bool isHeaderWord(QByteArrayView word)
{
    static const QSet<QByteArray> names = {"ansi", "mac", "pc", "pca", "ansicpg", "deff", "adeff",
                                           "deflang", "deflangfe", "adeflang", "fbidis"};
    return names.contains(QByteArray::fromRawData(word.data(), word.size()));
}

constexpr int kMaxDepth = 2000;

class RtfReader
{
public:
    explicit RtfReader(const QByteArray& bytes) : m_in(bytes) {}

    std::optional<RtfDocument> read(QString* error)
    {
        qsizetype i = 0;
        const qsizetype n = m_in.size();
        while (i < n && (m_in[i] == ' ' || m_in[i] == '\r' || m_in[i] == '\n' || m_in[i] == '\t'))
            ++i;
        if (!m_in.mid(i, 5).startsWith("{\\rtf"))
            return fail(error, QStringLiteral("not an RTF document"));

        while (i < n && m_error.isEmpty()) {
            const char c = m_in[i];
            if (c == '{') {
                if (m_stack.size() >= kMaxDepth)
                    return fail(error, QStringLiteral("groups nested too deep"));
                openGroup(i);
                ++i;
            } else if (c == '}') {
                if (m_stack.empty())
                    return fail(error, QStringLiteral("unbalanced groups"));
                closeGroup(i);
                if (m_stack.empty()) {
                    m_doc.closingBrace = i;
                    break;
                }
                ++i;
            } else if (c == '\\') {
                i = controlAt(i);
            } else {
                // Line ends in the file are not text.
                if (c != '\r' && c != '\n' && c != '\0' && !skippedAsFallback()) {
                    startToken();
                    put(uchar(c));
                }
                ++i;
            }
        }
        if (!m_error.isEmpty())
            return fail(error, m_error);
        if (m_doc.closingBrace < 0)
            return fail(error, QStringLiteral("the document is incomplete"));
        m_doc.runs = normalizedRuns(m_doc.runs);
        return m_doc;
    }

private:
    std::optional<RtfDocument> fail(QString* error, const QString& why)
    {
        if (error)
            *error = why;
        return std::nullopt;
    }

    void openGroup(qsizetype at)
    {
        startToken();
        m_stack.push_back(m_state);
        m_state.openBrace = at;
        m_fallbackLeft = 0;   // a group ends the characters a \u stands in for
        m_firstInGroup = true;
    }

    void closeGroup(qsizetype at)
    {
        if (m_state.destination == Destination::ColourTable && m_state.openBrace == m_doc.colourTableBegin) {
            m_doc.colourTableEnd = at;
            m_doc.colourTableStandIns = std::max(0, m_fallbackLeft);
            if (m_entryStarted) {
                finishColourEntry();
                m_doc.colourTableOpenEntry = true;
            }
        }
        if (m_state.destination == Destination::FontTable && m_state.openBrace == m_fontTableBegin)
            m_doc.fontTableEnd = at;
        m_state = m_stack.back();
        m_stack.pop_back();
        m_fallbackLeft = 0;
        m_firstInGroup = false;
        m_starPending = false;
        m_inHeader = false;
    }

    // The characters after a \uN that stand in for it where Unicode is not read: each text
    // character, control symbol or control word counts as one.
    bool skippedAsFallback()
    {
        if (m_fallbackLeft <= 0)
            return false;
        --m_fallbackLeft;
        return true;
    }

    // Anything but "\*" that comes next in the group. A "\*" not followed by a destination
    // word makes the group one to skip.
    void startToken()
    {
        if (m_starPending)
            m_state.destination = Destination::Skipped;
        m_starPending = false;
        m_firstInGroup = false;
        m_inHeader = false;
    }

    // Reads a control word or symbol starting at the backslash; returns the next position.
    qsizetype controlAt(qsizetype i)
    {
        const qsizetype n = m_in.size();
        if (i + 1 >= n)
            return n;
        const char c = m_in[i + 1];
        if (!isLetter(c))
            return symbolAt(i, c);

        qsizetype j = i + 1;
        while (j < n && isLetter(m_in[j]))
            ++j;
        const QByteArrayView word(m_in.constData() + i + 1, j - i - 1);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (j < n && m_in[j] == '-' && j + 1 < n && isDigit(m_in[j + 1])) {
            negative = true;
            ++j;
        }
        int digits = 0;
        while (j < n && isDigit(m_in[j])) {
            if (digits < 10)
                param = param * 10 + (m_in[j] - '0');
            ++digits;
            hasParam = true;
            ++j;
        }
        if (negative)
            param = -param;
        if (j < n && m_in[j] == ' ')
            ++j;
        if (word == "bin") {
            // Binary data is never text, whatever the group; with its word it counts as
            // one stand-in character.
            if (!skippedAsFallback())
                startToken();
            return j + std::clamp<qint64>(hasParam ? param : 0, 0, n - j);
        }
        if (skippedAsFallback())
            return j;
        return handleWord(word, hasParam, param, j);
    }

    qsizetype symbolAt(qsizetype i, char c)
    {
        const qsizetype n = m_in.size();
        int hexCode = -1;
        qsizetype next = i + 2;
        if (c == '\'') {
            const int hi = i + 2 < n ? hexValue(m_in[i + 2]) : -1;
            const int lo = i + 3 < n ? hexValue(m_in[i + 3]) : -1;
            if (hi >= 0 && lo >= 0) {
                hexCode = hi * 16 + lo;
                next = i + 4;
            }
        }
        if (skippedAsFallback())
            return next;
        if (c == '*') {
            // Marks the group as one to skip unless its destination is known; anywhere
            // else readers disagree on what it means.
            if (!m_firstInGroup) {
                m_error = QStringLiteral("a \\* that does not begin a group");
                return next;
            }
            m_starPending = true;
            return next;
        }
        startToken();
        switch (c) {
        case '\\': case '{': case '}':
            put(uchar(c));
            break;
        case '\'':
            if (hexCode >= 0)
                put(ushort(hexCode));
            break;
        case '~':
            put(0xA0);
            break;
        case '_':
            put('-');
            break;
        case '\r': case '\n':
            put('\n');
            break;
        default:
            break;   // optional hyphen, index entries and other symbols
        }
        return next;
    }

    qsizetype handleWord(QByteArrayView word, bool hasParam, qint64 param, qsizetype next)
    {
        const bool first = m_firstInGroup;
        const bool star = m_starPending;
        const bool inHeader = m_inHeader;
        m_starPending = false;
        m_firstInGroup = false;

        if (!m_started) {
            // The document's first word names the format and its version.
            m_started = true;
            if (word != "rtf" || !hasParam) {
                m_error = QStringLiteral("not an RTF document");
                return next;
            }
            m_doc.headerEnd = next;
            m_inHeader = true;
            return next;
        }
        m_inHeader = inHeader && m_stack.size() == 1 && isHeaderWord(word);
        if (m_inHeader)
            m_doc.headerEnd = next;

        if (m_state.destination == Destination::Skipped)
            return next;
        if (star && word != "colortbl" && word != "fonttbl") {
            m_state.destination = Destination::Skipped;
            return next;
        }
        if (word == "uc") {
            m_state.unicodeSkip = int(std::clamp<qint64>(hasParam ? param : 1, 0, 16));
            return next;
        }
        if (word == "u") {
            if (hasParam) {
                put(ushort(param < 0 ? param + 65536 : param));
                m_fallbackLeft = m_state.unicodeSkip;
            }
            return next;
        }
        if (m_state.destination == Destination::ColourTable) {
            const int value = int(std::clamp<qint64>(param, 0, 255));
            if (word == "red") { m_red = value; m_entryStarted = true; }
            else if (word == "green") { m_green = value; m_entryStarted = true; }
            else if (word == "blue") { m_blue = value; m_entryStarted = true; }
            return next;
        }
        if (m_state.destination != Destination::Body)
            return next;
        if (handleBodyWord(word, hasParam, param))
            return next;
        if (word == "colortbl" || word == "fonttbl") {
            if (!first) {
                m_error = QStringLiteral("a table that does not begin its group");
                return next;
            }
            if (word == "fonttbl") {
                m_state.destination = Destination::FontTable;
                if (m_fontTableBegin < 0)
                    m_fontTableBegin = m_state.openBrace;
                return next;
            }
            if (m_doc.colourTableBegin >= 0) {
                m_error = QStringLiteral("two colour tables");
                return next;
            }
            m_state.destination = Destination::ColourTable;
            m_doc.colourTableBegin = m_state.openBrace;
            return next;
        }
        if (isSkippedDestination(word))
            m_state.destination = Destination::Skipped;
        return next;   // any other word does not change the text or its colour
    }

    // The words of the body that make text or set its colour; false for any other.
    bool handleBodyWord(QByteArrayView word, bool hasParam, qint64 param)
    {
        if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row")
            put('\n');
        else if (word == "tab" || word == "cell")
            put('\t');
        else if (word == "cf")
            m_state.colour = int(std::clamp<qint64>(hasParam ? param : 0, 0, 1 << 20));
        else if (word == "plain")
            m_state.colour = 0;
        else if (word == "lquote" || word == "rquote")
            put('\'');
        else if (word == "ldblquote" || word == "rdblquote")
            put('"');
        else if (word == "emdash" || word == "endash")
            put('-');
        else if (word == "bullet")
            put('*');
        else if (word == "emspace" || word == "enspace" || word == "qmspace")
            put(' ');
        else
            return false;
        return true;
    }

    // One character of text in the current destination.
    void put(ushort code)
    {
        switch (m_state.destination) {
        case Destination::ColourTable:
            if (code == ';')
                finishColourEntry();
            return;
        case Destination::Body: {
            if (m_state.colour != m_colourIndex) {
                m_colourIndex = m_state.colour;
                m_colour = colourOf(m_colourIndex);
                // Index 0 of a missing or empty table reads as the default colour before and
                // after a table with "auto" first is given to it.
                if (size_t(m_colourIndex) >= std::max<size_t>(m_doc.colours.size(), 1))
                    m_doc.colourBeyondTable = true;
            }
            const QColor& colour = m_colour;
            if (!m_doc.runs.empty() && m_doc.runs.back().colour == colour)
                m_doc.runs.back().text += QChar(code);
            else
                m_doc.runs.push_back({QString(QChar(code)), colour});
            return;
        }
        default:
            return;
        }
    }

    void finishColourEntry()
    {
        if (m_entryStarted)
            m_doc.colours.emplace_back(QColor(m_red, m_green, m_blue));
        else
            m_doc.colours.emplace_back(std::nullopt);
        m_red = m_green = m_blue = 0;
        m_entryStarted = false;
        m_colourIndex = -1;
    }

    QColor colourOf(int index) const
    {
        if (index >= 0 && size_t(index) < m_doc.colours.size() && m_doc.colours[size_t(index)])
            return *m_doc.colours[size_t(index)];
        return QColor(0, 0, 0);   // "auto": the reader's default text colour
    }

    const QByteArray& m_in;
    RtfDocument m_doc;
    GroupState m_state;
    std::vector<GroupState> m_stack;
    QString m_error;
    qsizetype m_fontTableBegin = -1;
    int m_fallbackLeft = 0;
    bool m_started = false;       // the first word, "\rtf1", was read
    bool m_inHeader = false;      // only header words since "\rtf1"
    bool m_firstInGroup = false;  // nothing but "{" (and perhaps "\*") read of this group
    bool m_starPending = false;   // "\*" read, its destination word not yet
    bool m_entryStarted = false;
    int m_red = 0, m_green = 0, m_blue = 0;
    int m_colourIndex = -1;   // the colour of the last text, looked up once per change
    QColor m_colour;
};

} // namespace

std::vector<QColor> fixedRtfColourTable()
{
    return {sentTextColour(), receivedTextColour(), connectionTextColour(), headerTextColour()};
}

QByteArray rtfBody(const RichRuns& runs, const std::vector<QColor>& table)
{
    ColourTable fileTable{std::nullopt};
    for (const QColor& colour : table)
        fileTable.emplace_back(colour);
    return bodyFor(runs, fileTable);
}

QByteArray writeRtf(const RichRuns& runs)
{
    ColourTable table{std::nullopt};
    for (const QColor& colour : fixedRtfColourTable())
        table.emplace_back(colour);
    extendTable(table, runs);

    QByteArray out = QByteArrayLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
        "{\\colortbl ");
    for (const auto& entry : table)
        out += colourEntry(entry);
    out += QByteArrayLiteral("}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ");
    out += bodyFor(runs, table);
    out += QByteArrayLiteral("}\r\n");
    return out;
}

std::optional<RtfDocument> readRtf(const QByteArray& bytes, QString* error)
{
    return RtfReader(bytes).read(error);
}

namespace {

// Where two readings part: the first character whose text or colour differs (the colour
// of a line break is not seen and not compared), or -1 when they read the same.
qsizetype firstDifference(const RichRuns& got, const RichRuns& expected)
{
    struct Cursor
    {
        const RichRuns& runs;
        size_t run = 0;
        qsizetype offset = 0;
        bool atEnd()
        {
            while (run < runs.size() && offset >= runs[run].text.size()) {
                ++run;
                offset = 0;
            }
            return run >= runs.size();
        }
        QChar ch() const { return runs[run].text.at(offset); }
        QRgb rgb() const { return runs[run].colour.rgb(); }
    };
    Cursor a{got}, b{expected};
    qsizetype position = 0;
    for (;; ++position, ++a.offset, ++b.offset) {
        const bool endA = a.atEnd();
        const bool endB = b.atEnd();
        if (endA || endB)
            return endA && endB ? -1 : position;
        if (a.ch() != b.ch() || (a.ch() != QLatin1Char('\n') && a.rgb() != b.rgb()))
            return position;
    }
}

} // namespace

std::optional<QByteArray> appendRtf(const QByteArray& log, const QByteArray& capture, QString* error)
{
    QString why;
    const auto captured = readRtf(capture, &why);
    if (!captured) {
        if (error)
            *error = QStringLiteral("capture: ") + why;
        return std::nullopt;
    }
    if (log.trimmed().isEmpty()) {
        // The first capture becomes the log, byte for byte. One whose end leaves what follows
        // unread (a destination word left in force at its top level) would refuse every later
        // capture, and one whose text names a colour past its table's end would refuse every
        // capture bringing enough new colours to reach that index; such a one becomes the log
        // as the suite writes its text and colours.
        // The probe brings the terminal's colours, as every later capture does.
        RichRuns probeRuns{{QStringLiteral("-\n"), QColor(0, 0, 0)}};
        for (const QColor& colour : fixedRtfColourTable())
            probeRuns.push_back({QStringLiteral("-\n"), colour});
        const QByteArray probe = writeRtf(probeRuns);
        if (!captured->colourBeyondTable && appendRtf(capture, probe))
            return capture;
        return writeRtf(captured->runs);
    }
    const auto logged = readRtf(log, &why);
    if (!logged) {
        if (error)
            *error = QStringLiteral("log: ") + why;
        return std::nullopt;
    }
    if (captured->runs.empty())
        return log;

    // The capture's colours go by the log's table; missing ones are added to its end so
    // that every index the log already uses keeps its colour.
    ColourTable table = logged->colours;
    QByteArray added;
    if (table.empty()) {
        table.emplace_back(std::nullopt);
        added = QByteArrayLiteral(";");
    }
    added += extendTable(table, captured->runs);

    QByteArray out;
    qsizetype copied = 0;
    if (logged->colourTableBegin >= 0 && logged->colourTableEnd > logged->colourTableBegin) {
        out += log.left(logged->colourTableEnd);
        // A \u of the table would take the first added characters as its stand-ins, and the
        // colours would read one place off: "?"s pay them first. Not blanks: after a control
        // word (the table may end "\u5}") a blank is the word's delimiter and pays nothing.
        if (!added.isEmpty())
            out += QByteArray(logged->colourTableStandIns, '?');
        // Else the first added colour would merge into the log's last one.
        if (logged->colourTableOpenEntry && !added.isEmpty())
            out += ';';
        out += added;
        copied = logged->colourTableEnd;
    } else {
        const qsizetype at = logged->fontTableEnd >= 0 ? logged->fontTableEnd + 1 : logged->headerEnd;
        out += log.left(at) + QByteArrayLiteral("{\\colortbl ") + added + '}';
        copied = at;
    }
    out += log.mid(copied, logged->closingBrace - copied);

    RichRuns expected = logged->runs;
    const QString logText = plainTextOf(logged->runs);
    if (!logText.isEmpty() && !logText.endsWith(QLatin1Char('\n'))) {
        // In a group of its own: a group also ends any stand-in characters of a \u the
        // log left unfinished.
        out += QByteArrayLiteral("{\\par}\r\n");
        expected.push_back({QStringLiteral("\n"), QColor()});
    }
    // The log may leave any \uc in force; the group sets its own.
    out += QByteArrayLiteral("{\\pard\\plain\\uc1\\fs20 ") + bodyFor(captured->runs, table) + QByteArrayLiteral("}\r\n");
    out += log.mid(logged->closingBrace);

    expected.insert(expected.end(), captured->runs.begin(), captured->runs.end());
    const auto result = readRtf(out, &why);
    const qsizetype differs = result ? firstDifference(result->runs, expected) : 0;
    if (!result || differs >= 0) {
        if (error) {
            *error = result ? QStringLiteral("log: the appended log would read differently from character %1 on").arg(differs + 1)
                            : QStringLiteral("log: the appended log would not be readable: ") + why;
        }
        return std::nullopt;
    }
    return out;
}
