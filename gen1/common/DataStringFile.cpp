/*
 * Reads, writes and judges the single-byte configuration files of the older units. A file's text
 * is checked in stages: fileContentsRefusal rejects text that is no configuration file,
 * recordFieldsOfFileRefusal rejects record fields a key search could misread, and
 * detectFileVersion names the model type and level from the keys and separator bytes it finds.
 * checkFileVersion turns these into a 1-based separator position or a refusal. readDataStringFile
 * then splits the text at that position and checks both halves before anything is handed back as
 * Loaded. dataStringFileBytes writes the layout the reader splits: data string, separator from
 * dataStringSeparator, S line, setting list, CR LF.
 */
#include "gen1/common/DataStringFile.h"

#include "common/text/Latin1.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/RecordLayouts.h"
#include "gen1/common/UnitInfo.h"

#include <QFile>

#include <algorithm>

namespace {
// Lines here are split and searched by this pair only; a lone LF does not end a line.
const QString kCrLf = QStringLiteral("\r\n");

// A key counts only when its line holds text after it.
bool present(const QString& text, const QString& key)
{
    // Only the first occurrence is examined: in "W,\r\nW,1" the first "W," has nothing after it,
    // so the key does not count even though a later line holds text.
    const qsizetype position = text.indexOf(key);
    if (position < 0)
        return false;
    const qsizetype from = position + key.size();
    qsizetype end = text.indexOf(kCrLf, from);
    if (end < 0)
        end = text.size();
    // Example: in "H,\r\n", from points at the CR, so end equals from and the key does not count.
    return end > from;
}

// Called only after present() has found the key, so the text after its first occurrence is read up
// to CR LF or the end.
QString afterKey(const QString& text, const QString& key)
{
    const qsizetype from = text.indexOf(key) + key.size();
    qsizetype end = text.indexOf(kCrLf, from);
    if (end < 0)
        end = text.size();
    return text.mid(from, end - from);
}

bool holds(const QString& text, int byte) { return text.contains(QChar(byte)); }

// The 1-based position of the first such character, 0 when absent (indexOf's -1 plus one), the
// convention of FileVersion::separator.
qsizetype position1(const QString& text, int byte) { return text.indexOf(QChar(byte)) + 1; }

// Why a setting list does not end with its "END" line (blank lines after it aside): a file cut
// inside its list has lost it, another has text after it; "" when it ends so.
QString settingListRefusal(QString list)
{
    // Example: "A: 1\r\nEND\r\n\r\n" loses both trailing pairs and then ends with "\r\nEND", so it
    // passes.
    while (list.endsWith(kCrLf))
        list.chop(2);
    if (list == QLatin1String("END") || list.endsWith(QStringLiteral("\r\nEND")))
        return QString();
    // An END line that is not the last means text follows it; with no END line at all the list was
    // cut.
    if (list.startsWith(QStringLiteral("END\r\n")) || list.contains(QStringLiteral("\r\nEND\r\n")))
        return QStringLiteral("Its setting list has text after its \"END\" line.");
    return QStringLiteral("Its setting list ends before its \"END\" line: the file is cut short.");
}

// The bytes that may end a data string: the separators of every line and firmware.
bool isSeparatorByte(QChar c)
{
    return isDataStringSeparator(c);
}

// The text of a file before its separator byte (the whole text without one).
QString dataStringOf(const QString& text)
{
    // With no separator byte, find_if returns the end iterator, so the whole text is kept.
    return text.left(std::find_if(text.cbegin(), text.cend(), isSeparatorByte) - text.cbegin());
}

// The letters of a data string's records, sorted; empty when a line is no record.
QString recordLetters(const QString& dataString)
{
    QString letters;
    for (const QString& line : crLfLines(dataString)) {
        // A line that is no record empties the result, which the caller treats as matching no
        // layout.
        if (recordFieldCount(line) < 0)
            return QString();
        letters += line.at(0);
    }
    std::sort(letters.begin(), letters.end());
    return letters;
}

const QString kNotCompatible = QStringLiteral("This configuration file is not compatible with your Stelmarin ");

const QString kNoSeparator = QStringLiteral(
    "It has no separator byte between its data string and its setting list: it is damaged or cut short.");
} // namespace

// Firmware 10201 offsets the byte by the model type: type 3 gives 249 - 3 = 246 and type 7 gives
// 242, the bytes detectFileVersion checks when naming those types.
QChar dataStringSeparator(const UnitInfo& unit)
{
    if (unit.firmware == 8211)
        return QChar(250);
    if (unit.firmware == 10201 && unit.modelType != 9)
        return QChar(249 - unit.modelType);
    return QChar(249);
}

QByteArray dataStringFileBytes(const UnitInfo& unit, const QString& sLine, const QString& dataString,
                               const QString& settingList)
{
    // The data string as it stands, as a Send writes it.
    QString text = dataString + dataStringSeparator(unit) + sLine;
    // A firmware 8211 file ends after the S line, but still gets the closing CR LF.
    if (unit.firmware != 8211)
        text += settingList;
    return latin1Bytes(text + kCrLf);
}

FileVersion detectFileVersion(const QString& text, int programModelType)
{
    FileVersion v;
    // Byte 250 anywhere decides level 6 before any key is examined.
    if (holds(text, 250)) {
        v.level = 6;
        return v;
    }
    if (present(text, QStringLiteral("W,"))) {
        const bool h = present(text, QStringLiteral("H,"));
        const bool f = present(text, QStringLiteral("F,"));
        // H, and F, decide the type ahead of any separator byte; only without both does a byte
        // pick type 9, 3 or 7, and with none of them the type stays 0.
        if (h)
            v.modelType = f ? 8 : 6;
        else if (f)
            v.modelType = (programModelType == 4 || programModelType == 5) ? programModelType : 4;
        else if (holds(text, 249))
            v.modelType = 9;
        else if (holds(text, 246))
            v.modelType = 3;
        else if (holds(text, 242))
            v.modelType = 7;
        // Without I, the level is 4; with it, a J, record or more than 15 characters after "I,"
        // give 6, else 5. Example: "I," followed by 16 characters gives 6.
        if (!present(text, QStringLiteral("I,")))
            v.level = 4;
        else
            v.level = present(text, QStringLiteral("J,")) || afterKey(text, QStringLiteral("I,")).size() > 15 ? 6 : 5;
        // The separator is searched with the byte that names the type: 246 for type 3, 242 for
        // type 7, 249 for every other type, 0 included.
        v.separator = position1(text, v.modelType == 3 ? 246 : v.modelType == 7 ? 242 : 249);
        return v;
    }
    // Without a W, record the text is read as key format, tried in order: IDF, then CWT, else type
    // 7.
    if (present(text, QStringLiteral("IDF"))) {
        v.modelType = 6;
        v.level = 0;
    } else if (present(text, QStringLiteral("CWT"))) {
        v.modelType = 4;
        if (present(text, QStringLiteral("ASR")))
            v.level = present(text, QStringLiteral("AL6")) ? 0 : -1;
        else
            v.level = present(text, QStringLiteral("RS1")) ? 3 : 2;
    } else {
        v.modelType = 7;
        if (present(text, QStringLiteral("RSC")))
            v.level = 0;
        else
            v.level = present(text, QStringLiteral("ALM0B")) ? 3 : 2;
    }
    // Key-format files are split at byte 249 only.
    v.separator = position1(text, 249);
    return v;
}

QString fileNotCompatibleText(const UnitInfo& unit, const QStringList& modelNames, int modelType, int level)
{
    // A zero or out-of-range model type gives an empty name, so at() is only called with a valid
    // index.
    const QString name = modelType > 0 && modelType < modelNames.size() ? modelNames.at(modelType) : QString();
    return kNotCompatible + unit.modelText
           + QStringLiteral(".") + kCrLf + QStringLiteral("It was created for an Stelmarin ") + name
           + QStringLiteral(" model, running firmware.") + kCrLf + getFirmwareMsg(modelType, level)
           + QStringLiteral(".") + kCrLf + QStringLiteral("Please, take one of the following actions:") + kCrLf
           + QStringLiteral("1) Select a compatible configuration file;") + kCrLf
           + QStringLiteral("2) Choose <Reset Defaults> from the <File> menu, to start with a default "
                            "configuration, OR")
           + kCrLf + QStringLiteral("3) Return to the Launch Pad and select the proper Model/Version to use this file.");
}

qsizetype checkFileVersion(const QString& text, const UnitInfo& unit, int cfgLevel,
                           const QStringList& modelNames, QString& refusal)
{
    refusal.clear();
    // The content and field checks run before detectFileVersion, so noise or a misreadable field
    // gets its own reason instead of a wrong model name.
    const QString contents = fileContentsRefusal(text);
    if (!contents.isEmpty()) {
        refusal = fileRefusalText(contents);
        return 0;
    }
    // A record field with a capital letter would have its text read as record keys (the "F," in
    // "0x1F,"), and the file taken for another model's.
    const QString fields = recordFieldsOfFileRefusal(text);
    if (!fields.isEmpty()) {
        refusal = fileRefusalText(fields);
        return 0;
    }
    const FileVersion v = detectFileVersion(text, unit.modelType);
    // A match returns the separator even when it is 0, with refusal then set, so a caller reads 0
    // as a refusal either way.
    if (v.modelType == unit.modelType && v.level == cfgLevel) {
        if (v.separator == 0)
            refusal = fileRefusalText(kNoSeparator);
        return v.separator;
    }
    // A record file that only its separator byte could name a model for (no H or F record),
    // without one: not a file of "no" model, but a damaged one.
    if (v.modelType == 0 && present(text, QStringLiteral("W,"))
        && std::none_of(text.cbegin(), text.cend(), isSeparatorByte)) {
        refusal = fileRefusalText(kNoSeparator);
        return 0;
    }
    refusal = fileNotCompatibleText(unit, modelNames, v.modelType, v.level);
    return 0;
}

qsizetype checkFileVersion(const QString& text, const UnitInfo& unit, int cfgLevel, const QStringList& modelNames,
                           const RecordLayouts& own, const QList<RecordLayouts>& levels, QString& refusal)
{
    const qsizetype separator = checkFileVersion(text, unit, cfgLevel, modelNames, refusal);
    // Only a not-compatible refusal is reconsidered; a found separator or any other refusal passes
    // through as it is.
    if (separator > 0 || !refusal.startsWith(kNotCompatible))
        return separator;
    const QString data = dataStringOf(text);
    const QString letters = recordLetters(data);
    const auto sameRecords = [&](const RecordLayouts& layouts) {
        QString l = layouts.letters();
        std::sort(l.begin(), l.end());
        return l == letters;
    };
    // The refusal stands when a line is no record, when no known level has exactly these record
    // letters, or when some level's layouts accept the data string, which makes it that level's
    // file. Otherwise the records are this program's but damaged.
    if (letters.isEmpty() || std::none_of(levels.cbegin(), levels.cend(), sameRecords)
        || std::any_of(levels.cbegin(), levels.cend(),
                       [&](const RecordLayouts& layouts) { return dataStringRefusal(data, layouts).isEmpty(); }))
        return separator;
    const QString why = dataStringRefusal(data, own);
    // When the own layouts find nothing wrong, the not-compatible message is kept.
    if (!why.isEmpty())
        refusal = fileRefusalText(why);
    return separator;
}

QString recordFieldsOfFileRefusal(const QString& text)
{
    // Only the data string is checked, and the first faulty line's reason is returned.
    for (const QString& line : dataStringOf(text).split(kCrLf)) {
        const QString why = recordFieldsRefusal(line);
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

QString fileContentsRefusal(const QString& text)
{
    // Empty text and text of blanks alone both count as empty.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return QStringLiteral("The file is empty.");
    const qsizetype separator = std::find_if(text.cbegin(), text.cend(), isSeparatorByte) - text.cbegin();
    qsizetype lineEnd = text.indexOf(kCrLf);
    // The first line ends at the first CR LF or at the separator byte, whichever comes first.
    if (lineEnd < 0 || lineEnd > separator)
        lineEnd = separator;
    const QString first = text.left(lineEnd);
    // A separator as the very first character leaves no record at all.
    if (first.isEmpty() && separator == 0)
        return QStringLiteral("It holds no records before its separator byte.");
    if (recordFieldCount(first) >= 0 || isKeyLine(first))
        return QString();
    return QStringLiteral("It is not a configuration file: its first line ") + quotedForMessage(first)
        + QStringLiteral(" is neither a record nor a key line.");
}

QString fileRefusalText(const QString& reason)
{
    return QStringLiteral("This configuration file cannot be opened.") + kCrLf + reason;
}

DataStringFileRead readDataStringFile(const QString& path, const UnitInfo& unit, int cfgLevel,
                                      const QStringList& modelNames, const RecordLayouts& records)
{
    return readDataStringFile(
        path,
        [&](const QString& text, QString& refusal) { return checkFileVersion(text, unit, cfgLevel, modelNames, refusal); },
        records);
}

DataStringFileRead readDataStringFile(const QString& path, const FileTextCheck& check, const RecordLayouts& records)
{
    DataStringFileRead r;
    QFile file(path);
    // An empty path is refused before any open; status stays CantOpen.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        r.message = QStringLiteral("Can't open file: ") + path;
        return r;
    }
    // The size is checked before reading, so an oversized file's contents are never read.
    if (file.size() >= kDataStringFileLimit) {
        r.status = DataStringFileRead::TooLarge;
        r.message = QStringLiteral("The file is too large to open.");
        return r;
    }
    const QString text = latin1Text(file.readAll());
    // p < 0: the check took the file over; p == 0: refused with whatever message the check set; p
    // > 0: the 1-based separator position.
    const qsizetype p = check(text, r.message);
    if (p < 0) {
        r.status = DataStringFileRead::TakenOver;
        // The records as the file holds them, before the program's rebuild of the document.
        r.dataString = dataStringOf(text);
        return r;
    }
    if (p == 0) {
        r.status = DataStringFileRead::Refused;
        return r;
    }
    // p is 1-based: left(p - 1) stops before the separator and mid(p) starts just after it.
    // Example: a separator at index 5 gives p = 6, data from indexes 0 to 4, setting list from
    // index 6.
    const QString dataString = text.left(p - 1);
    QString settingList = text.mid(p);
    // Only one trailing CR LF is removed, the one dataStringFileBytes adds after the list.
    if (settingList.endsWith(kCrLf))
        settingList.chop(2);
    // The setting list is judged only when the records pass, so one reason at most is reported.
    QString why = dataStringRefusal(dataString, records);
    if (why.isEmpty())
        why = settingListRefusal(settingList);
    if (!why.isEmpty()) {
        r.status = DataStringFileRead::Refused;
        r.message = fileRefusalText(why);
        return r;
    }
    r.status = DataStringFileRead::Loaded;
    r.dataString = dataString;
    r.settingList = settingList;
    return r;
}

bool noteChanged(const ConfigNote& note)
{
    // Both are needed: a write that restored the saved text leaves noteModified set but reports no
    // change.
    return note.noteModified && note.dataString.text() != note.savedCopy;
}
