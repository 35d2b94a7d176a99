#include "common/terminal/Rtf.h"

#include "common/terminal/TerminalColours.h"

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

// The file index of a colour in a table, or -1.
int colourIndex(const ColourTable& table, const QColor& colour)
{
    if (!colour.isValid())
        return 0;
    const QRgb rgb = colour.rgb();
    for (size_t i = 0; i < table.size(); ++i) {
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
bool isSkippedDestination(const QByteArray& word)
{
    static const char* const names[] = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "listtable",
        "listoverridetable", "rsidtbl", "generator", "xmlnsdecl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "filetbl", "revtbl", "pgdsctbl",
        "author", "operator", "title", "subject", "keywords", "comment", "doccomm", "company",
        "bkmkstart", "bkmkend", "shp", "shpinst", "nonshppict", "annotation", "atnid",
        "atnauthor", "txe", "xe", "tc", "mmathPr", "userprops", "template", "private"};
    for (const char* name : names) {
        if (word == name)
            return true;
    }
    return false;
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

        while (i < n) {
            const char c = m_in[i];
            if (c == '{') {
                if (m_stack.size() >= kMaxDepth)
                    return fail(error, QStringLiteral("groups nested too deep"));
                m_stack.push_back(m_state);
                m_state.openBrace = i;
                m_fallbackLeft = 0;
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
                if (c != '\r' && c != '\n' && c != '\0')
                    put(uchar(c), false);
                ++i;
            }
        }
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

    void closeGroup(qsizetype at)
    {
        if (m_state.destination == Destination::ColourTable && m_state.openBrace == m_doc.colourTableBegin) {
            m_doc.colourTableEnd = at;
            if (m_entryStarted)
                finishColourEntry();
        }
        if (m_state.destination == Destination::FontTable && m_doc.fontTableEnd < 0
            && (m_stack.empty() || m_stack.back().destination != Destination::FontTable)) {
            m_doc.fontTableEnd = at;
        }
        m_state = m_stack.back();
        m_stack.pop_back();
        m_fallbackLeft = 0;
    }

    // Reads a control word or symbol starting at the backslash; returns the next position.
    qsizetype controlAt(qsizetype i)
    {
        const qsizetype n = m_in.size();
        if (i + 1 >= n)
            return n;
        const char c = m_in[i + 1];
        if (!isLetter(c)) {
            switch (c) {
            case '\\': case '{': case '}':
                put(uchar(c), false);
                return i + 2;
            case '\'': {
                const int hi = i + 2 < n ? hexValue(m_in[i + 2]) : -1;
                const int lo = i + 3 < n ? hexValue(m_in[i + 3]) : -1;
                if (hi < 0 || lo < 0)
                    return i + 2;
                put(ushort(hi * 16 + lo), false);
                return i + 4;
            }
            case '*':
                m_state.destination = Destination::Skipped;
                return i + 2;
            case '~':
                put(0xA0, false);
                return i + 2;
            case '_':
                put('-', false);
                return i + 2;
            case '\r': case '\n':
                put('\n', true);
                return i + 2;
            default:
                return i + 2;   // optional hyphen, index entries and other symbols
            }
        }

        qsizetype j = i + 1;
        while (j < n && isLetter(m_in[j]) && j - i <= 32)
            ++j;
        const QByteArray word = m_in.mid(i + 1, j - i - 1);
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
        return handleWord(word, hasParam, param, i, j);
    }

    qsizetype handleWord(const QByteArray& word, bool hasParam, qint64 param, qsizetype start, qsizetype next)
    {
        if (word == "rtf") {
            if (m_doc.headerWordEnd < 0 && m_stack.size() == 1)
                m_doc.headerWordEnd = next;
            return next;
        }
        if (word == "bin") {
            const qint64 skip = std::clamp<qint64>(hasParam ? param : 0, 0, m_in.size() - next);
            return next + skip;
        }
        if (m_state.destination == Destination::Skipped)
            return next;
        if (word == "colortbl") {
            m_state.destination = Destination::ColourTable;
            if (m_doc.colourTableBegin < 0) {
                m_doc.colourTableBegin = m_state.openBrace;
                m_readingTable = true;
            } else {
                m_readingTable = false;   // a second table is not the document's
            }
            return next;
        }
        if (m_state.destination == Destination::ColourTable) {
            if (!m_readingTable)
                return next;
            const int value = int(std::clamp<qint64>(param, 0, 255));
            if (word == "red") { m_red = value; m_entryStarted = true; }
            else if (word == "green") { m_green = value; m_entryStarted = true; }
            else if (word == "blue") { m_blue = value; m_entryStarted = true; }
            return next;
        }
        if (word == "fonttbl") {
            m_state.destination = Destination::FontTable;
            return next;
        }
        if (isSkippedDestination(word)) {
            m_state.destination = Destination::Skipped;
            return next;
        }
        if (m_state.destination != Destination::Body)
            return next;

        if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row")
            put('\n', true);
        else if (word == "tab" || word == "cell")
            put('\t', true);
        else if (word == "cf")
            m_state.colour = int(std::clamp<qint64>(hasParam ? param : 0, 0, 1 << 20));
        else if (word == "plain")
            m_state.colour = 0;
        else if (word == "uc")
            m_state.unicodeSkip = int(std::clamp<qint64>(hasParam ? param : 1, 0, 16));
        else if (word == "u" && hasParam) {
            put(ushort(param < 0 ? param + 65536 : param), true);
            m_fallbackLeft = m_state.unicodeSkip;
        } else if (word == "lquote" || word == "rquote")
            put('\'', true);
        else if (word == "ldblquote" || word == "rdblquote")
            put('"', true);
        else if (word == "emdash" || word == "endash")
            put('-', true);
        else if (word == "bullet")
            put('*', true);
        else if (word == "emspace" || word == "enspace" || word == "qmspace")
            put(' ', true);
        Q_UNUSED(start);
        return next;
    }

    // One character of text; fromWord: produced by a control word (not a fallback candidate).
    void put(ushort code, bool fromWord)
    {
        if (!fromWord && m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return;
        }
        switch (m_state.destination) {
        case Destination::ColourTable:
            if (m_readingTable && code == ';')
                finishColourEntry();
            return;
        case Destination::Body:
            appendRun(m_doc.runs, QString(QChar(code)), colourOf(m_state.colour));
            return;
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
    int m_fallbackLeft = 0;
    bool m_readingTable = false;
    bool m_entryStarted = false;
    int m_red = 0, m_green = 0, m_blue = 0;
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

std::optional<QByteArray> appendRtf(const QByteArray& log, const QByteArray& capture, QString* error)
{
    QString why;
    const auto captured = readRtf(capture, &why);
    if (!captured) {
        if (error)
            *error = QStringLiteral("capture: ") + why;
        return std::nullopt;
    }
    if (log.trimmed().isEmpty())
        return capture;
    const auto logged = readRtf(log, &why);
    if (!logged) {
        if (error)
            *error = QStringLiteral("log: ") + why;
        return std::nullopt;
    }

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
        out += log.left(logged->colourTableEnd) + added;
        copied = logged->colourTableEnd;
    } else {
        const qsizetype at = logged->fontTableEnd >= 0 ? logged->fontTableEnd + 1 : logged->headerWordEnd;
        out += log.left(at) + QByteArrayLiteral("{\\colortbl ") + added + '}';
        copied = at;
    }
    out += log.mid(copied, logged->closingBrace - copied);

    const QString logText = plainTextOf(logged->runs);
    if (!logText.isEmpty() && !logText.endsWith(QLatin1Char('\n')))
        out += QByteArrayLiteral("\\par\r\n");
    out += QByteArrayLiteral("{\\pard\\plain\\fs20 ") + bodyFor(captured->runs, table) + QByteArrayLiteral("}\r\n");
    out += log.mid(logged->closingBrace);
    return out;
}
