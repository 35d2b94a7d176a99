// Fuzz target: what the older generation's common code takes from outside: a unit's replies
// in both framings, its table point counts, the configuration note's records and key lines,
// and configuration files. A reply framed with its right checksum passes the check; a read
// of a record or key selects within its line; a set changes only the line the key is found
// in; a configuration file the program opens, saved and opened again, gives the same data
// string and setting list. Whatever enters, from a file opened by the document or as a unit's
// answer, holds only fields that read as the whole numbers they say; a file that is refused
// changes nothing of the document, and no refusal shows a control character.
//
// The input is a line of options, then the payload (Latin-1):
//   <words>\n<payload>
// Words: "level=N" (the format level, default 4), "type=N" (the program's model type,
// default 4), "fw=N" (the unit's firmware, default 5201). The payload is read as a reply, as
// the note's text and as a file.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/report/RecentFiles.h"
#include "common/testsupport/FuzzSupport.h"
#include "common/text/Latin1.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/DataStringFile.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/NoteDocument.h"
#include "gen1/common/KeyFraming.h"
#include "gen1/common/RecordLayouts.h"
#include "gen1/common/RecordLineFraming.h"
#include "gen1/common/TablePoints.h"
#include "gen1/common/UnitInfo.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

struct Options
{
    int level = 4;
    UnitInfo unit;
};

Options readOptions(const QList<QByteArray>& words)
{
    Options o;
    o.unit.firmware = 5201;
    o.unit.modelType = 4;
    for (const QByteArray& w : words) {
        const qsizetype eq = w.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray name = w.left(eq);
        const int value = w.mid(eq + 1).toInt();
        if (name == "level" && value >= -1 && value <= 6)
            o.level = value;
        else if (name == "type" && value >= 3 && value <= 10)
            o.unit.modelType = qint16(value);
        else if (name == "fw" && value > 0 && value <= 32767)
            o.unit.firmware = qint16(value);
    }
    return o;
}

// The line holding position: from after the line break before it to the break after it
// (CR or LF for records, CR for key lines).
qsizetype lineStartAt(const QString& text, qsizetype position)
{
    qsizetype start = position;
    while (start > 0 && text.at(start - 1) != QLatin1Char('\r') && text.at(start - 1) != QLatin1Char('\n'))
        --start;
    return start;
}
qsizetype lineEndAt(const QString& text, qsizetype position, bool lfEndsLine)
{
    qsizetype end = position;
    while (end < text.size() && text.at(end) != QLatin1Char('\r') && !(lfEndsLine && text.at(end) == QLatin1Char('\n')))
        ++end;
    return end;
}

// The text outside the line [start, end) is what it was.
bool onlyLineChanged(const QString& before, const QString& after, qsizetype start, qsizetype end)
{
    const QString tail = before.mid(end);
    return after.startsWith(before.left(start)) && after.endsWith(tail) && after.size() - tail.size() >= start;
}

// Every field of every record line of a text that entered reads as the number it says.
bool fieldsReadAsTheySay(const QString& text)
{
    for (const QString& line : crLfLines(text + QStringLiteral("\r\n"))) {
        const int count = recordFieldCount(line);
        if (count < 0)
            continue;
        for (int n = 1; n <= count; ++n) {
            bool ok = false;
            const qint64 said = getTextFromCsv(line, n + 1).toLongLong(&ok);
            if (!ok || getData(line, n) != said)
                return false;
        }
    }
    return true;
}

bool showsControlCharacters(const QString& message)
{
    const QString shown = QString(message).remove(QStringLiteral("\r\n"));
    return std::any_of(shown.cbegin(), shown.cend(),
                       [](QChar c) { return c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160); });
}

void checkReplies(const QString& payload, const QString& detail)
{
    QString reply = payload;
    if (verifyCsQ(reply))
        FUZZ_CHECK(payload.startsWith(reply), detail);
    verifyCsR(payload, payload.left(3));
    verifyCsR(payload, QStringLiteral(":01*"));

    // The same payload as a reply with its right checksum.
    const quint32 sum = latin1ByteSum(payload);
    if (sum <= 0xFFFF) {
        QString framed = payload + QChar(sum / 256) + QChar(sum % 256) + QStringLiteral(",\r");
        FUZZ_CHECK(verifyCsQ(framed), detail);
        FUZZ_CHECK(framed == payload + QChar(sum / 256) + QChar(sum % 256) + QLatin1Char(','), detail);
    }
    for (int table = 0; table < 4; ++table)
        rtdPointCount(payload, table);

    // The payload as a unit's answer to a record query: one the retrieve takes is stored
    // whole, and its fields read as they say.
    const RecordLayouts layouts = recordLayoutsOf(payload + QStringLiteral("\r\n"));
    const QString refusal = recordRefusal(payload, layouts);
    FUZZ_CHECK(!showsControlCharacters(refusal), detail + QStringLiteral("\nrefusal: ") + fuzzVisible(refusal));
    if (refusal.isEmpty()) {
        NoteBox note;
        note.tag = QStringLiteral("S");
        setTxtCfg(note, payload.left(1), QString(), payload, false);
        FUZZ_CHECK(note.text() == payload + QStringLiteral("\r\n") && fieldsReadAsTheySay(note.text()), detail);
    }
    for (const QChar letter : {QLatin1Char('V'), QLatin1Char('P')})
        if (singleAnswerRefusal(payload, letter, 1).isEmpty())
            FUZZ_CHECK(fieldsReadAsTheySay(payload), detail);
}

void checkNote(const QString& payload, const Options& o, const QString& detail)
{
    QString refused;
    noteSendable(payload, o.level, recordLayoutsOf(payload), &refused);

    NoteBox reader;
    reader.setText(payload);
    const QStringList keys{QStringLiteral("G,"), QStringLiteral("W,"), QStringLiteral("C"), QStringLiteral("CWT"),
                           QStringLiteral("RS1"), QStringLiteral("*")};
    for (const QString& key : keys) {
        const qsizetype position = payload.indexOf(key);
        for (const int n : {0, 1, 2, 7, 40})
            getSys(reader, key, n);
        for (const int level : {3, 4}) {
            for (const int n : {1, 2, 7}) {
                NoteBox box;
                box.setText(payload);
                setSys(box, level, key, QStringLiteral("123"), n);
                if (position < 0) {
                    FUZZ_CHECK(box.text() == payload, detail);
                    continue;
                }
                const bool record = level >= 4;
                FUZZ_CHECK(onlyLineChanged(payload, box.text(), record ? lineStartAt(payload, position) : position,
                                           lineEndAt(payload, position, record)),
                           detail + QStringLiteral("\nset %1 field %2 at level %3: ").arg(key).arg(n).arg(level)
                               + fuzzVisible(box.text()));
            }
        }
        getSysHex(reader, key);

        NoteBox box;
        box.setText(payload);
        const QString got = getTxtCfg(box, key.left(3), QStringLiteral("01"));
        FUZZ_CHECK(box.selStart >= 0 && box.selLength >= 0 && box.selStart + box.selLength <= payload.size(), detail);
        FUZZ_CHECK(!got.contains(QStringLiteral("\r\n")), detail);
        for (const bool retrieve : {false, true}) {
            NoteBox set;
            set.setText(payload);
            set.tag = retrieve ? QStringLiteral("S") : QString();
            const QString name = key.left(3) + QStringLiteral("01");
            const qsizetype at = payload.indexOf(name);
            setTxtCfg(set, key.left(3), QStringLiteral("01"), QStringLiteral("7F"), false);
            if (at >= 0)
                FUZZ_CHECK(onlyLineChanged(payload, set.text(), at > 0 && payload.at(at - 1) == QLatin1Char('*') ? at - 1 : at,
                                           payload.indexOf(QStringLiteral("\r\n"), at) < 0
                                               ? payload.size()
                                               : payload.indexOf(QStringLiteral("\r\n"), at)),
                           detail + QStringLiteral("\nsetTxtCfg ") + name + QStringLiteral(": ") + fuzzVisible(set.text()));
            else
                FUZZ_CHECK(set.text().startsWith(payload), detail);
        }
    }
}

QString writtenFile(const QByteArray& bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.cfg"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The document opens the file as the read said: a refused file changes nothing of it (its two
// texts, saved copy, changed mark, name), a loaded one becomes it.
void checkDocumentOpen(const QString& path, const Options& o, const RecordLayouts& layouts,
                       const DataStringFileRead& read, const QString& detail)
{
    static Gen1Context ctx;
    static RecentFiles recent;
    ctx.unit = o.unit;
    ctx.cfgLevel = qint16(o.level);
    ctx.modelNames = QStringList{"Model 0", "Model 1", "Model 2", "RM", "KP", "KPZ", "NVB", "HW", "KP/NVB", "QY", "Model 10"};
    ctx.records = layouts;
    const QString data = QStringLiteral("W,-1,\r\nG,2,-40,0,1,1,0,0,0,0,\r\n");
    const QString list = QStringLiteral("ALARM 1: ENABLED\r\nEND");
    ctx.note.dataString.setText(data);
    ctx.note.settingList.setText(list);
    ctx.note.savedCopy = QStringLiteral("W,-3,\r\n");
    ctx.note.noteModified = true;
    MsgBoxScript::setActive(true);
    MsgBoxScript::clearRecords();
    NoteDocument document(ctx, recent, {});
    const bool opened = document.openNoteFile(path);
    FUZZ_CHECK(opened == (read.status == DataStringFileRead::Loaded), detail);
    if (opened) {
        FUZZ_CHECK(ctx.note.dataString.text() == read.dataString && ctx.note.settingList.text() == read.settingList
                       && ctx.note.savedCopy == read.dataString && !ctx.note.noteModified && document.path() == path,
                   detail);
        return;
    }
    FUZZ_CHECK(ctx.note.dataString.text() == data && ctx.note.settingList.text() == list
                   && ctx.note.savedCopy == QStringLiteral("W,-3,\r\n") && ctx.note.noteModified && document.path().isEmpty(),
               detail + QStringLiteral("\nafter: ") + fuzzVisible(ctx.note.dataString.text()));
    FUZZ_CHECK(MsgBoxScript::records().size() == (read.message.isEmpty() ? 0 : 1), detail);
}

void checkFile(const QByteArray& bytes, const Options& o, const QString& detail)
{
    const QString text = QString::fromLatin1(bytes);
    for (int type = 3; type <= 10; ++type)
        detectFileVersion(text, type);
    static const QStringList modelNames{"Model 0", "Model 1", "Model 2", "RM",  "KP",
                                        "KPZ",     "NVB",     "HW",      "KP/NVB", "QY", "Model 10"};
    const QString path = writtenFile(bytes);
    if (path.isEmpty())
        return;
    // The records the program reads: those the file holds, with their own field counts.
    const RecordLayouts layouts = recordLayoutsOf(text);
    // A program that knows its levels' layouts splits where the shared check does, and refuses
    // what it refuses, at most naming a record of its own in place of another model.
    QString shared, own;
    const qsizetype sharedSplit = checkFileVersion(text, o.unit, o.level, modelNames, shared);
    const qsizetype ownSplit = checkFileVersion(text, o.unit, o.level, modelNames, layouts, {layouts}, own);
    FUZZ_CHECK(ownSplit == sharedSplit
                   && (own == shared || own.startsWith(QStringLiteral("This configuration file cannot be opened.\r\nThe ")))
                   && !showsControlCharacters(own),
               detail + QStringLiteral("\nown: ") + fuzzVisible(own));
    const DataStringFileRead read = readDataStringFile(path, o.unit, o.level, modelNames, layouts);
    FUZZ_CHECK(!showsControlCharacters(read.message), detail + QStringLiteral("\nbox: ") + fuzzVisible(read.message));
    checkDocumentOpen(path, o, layouts, read, detail);
    if (read.status != DataStringFileRead::Loaded)
        return;
    FUZZ_CHECK(fieldsReadAsTheySay(read.dataString), detail);
    const QByteArray saved = dataStringFileBytes(o.unit, QString(), read.dataString, read.settingList);
    FUZZ_CHECK(!writtenFile(saved).isEmpty(), detail);
    const DataStringFileRead again = readDataStringFile(path, o.unit, o.level, modelNames, layouts);
    FUZZ_CHECK(again.status == DataStringFileRead::Loaded && again.dataString == read.dataString
                   && (o.unit.firmware == 8211 || again.settingList == read.settingList),
               detail + QStringLiteral("\nsaved: ") + fuzzVisible(saved));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const FuzzHeadedInput input = fuzzSplitHead(data, size);
    const Options o = readOptions(input.words);
    const QString payload = QString::fromLatin1(input.payload);
    const QString detail = fuzzVisible(input.payload);
    checkReplies(payload, detail);
    checkNote(payload, o, detail);
    checkFile(input.payload, o, detail);
    return 0;
}
