// The older configurators' configuration file: its bytes, the detection of the model and
// level that made it, and reading it back.
#include "gen1/common/ConfigNote.h"
#include "gen1/common/DataStringFile.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/RecordLayouts.h"
#include "gen1/common/UnitInfo.h"
#include "tests/J5wDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
// The setting list most cases use: CRLF lines closed by an END line. Its degree sign is one
// Latin-1 byte, so the saved file holds it as 0xB0.
const QString kList = QStringLiteral("TEMPERATURE UNIT: \u00b0C\r\nALARM 1: ENABLED\r\nEND\r\n");
// The J5W line's records at level 6.
RecordLayouts j5wRecords()
{
    return recordLayoutsOf(kJ5wLevel6, QStringLiteral("WCDEFGIJ"));
}

// The host unit as the readers see it. The defaults, model type 5 and firmware 5205, match the J5W
// level-6 data, so detection accepts that data. Cases pass other values to reach other separator
// bytes and refusals.
UnitInfo kpz(qint16 type = 5, qint16 firmware = 5205)
{
    UnitInfo u;
    u.firmware = firmware;
    u.modelType = type;
    u.modelText = QStringLiteral("KPZ");
    return u;
}

QString j8wLevel6()
{
    // A level-6 data string of another model, followed by separator byte 249 and the list.
    // Detection reads it as model type 8, so a type 5 host refuses it.
    return QStringLiteral("W,-1,\r\nF,1,5000,\r\nH,1,2,3,\r\nI,0,0,\r\nJ,1,0,\r\n") + QChar(249) + kList;
}

struct FileFixture : testing::Test
{
    // Writes the bytes to a named file in the temporary directory and returns its path. A failed
    // open is recorded as a test failure, but the path is still returned, so the case goes on.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The directory goes with the fixture, and every file written into it goes too.
    QTemporaryDir dir;
};
} // namespace

TEST(DataStringFile, BytesAreDataSeparatorListAndLineEnd)
{
    // The default bytes are the data string in Latin-1, separator 249, then the list. One more
    // CRLF follows the list's own final CRLF, so the file ends in "END\r\n\r\n".
    const QByteArray bytes = dataStringFileBytes(kpz(), QString(), kJ5wLevel6, kList);
    EXPECT_EQ(bytes, kJ5wLevel6.toLatin1() + QByteArray("\xF9") + QByteArray("TEMPERATURE UNIT: \xB0" "C\r\nALARM 1: ENABLED\r\nEND\r\n\r\n"));

    // Every field as the data string holds it, as a Send writes it: a number that came in
    // another form than its plain one goes back as it came.
    EXPECT_TRUE(dataStringFileBytes(kpz(), QString(), QStringLiteral("W,+1,\r\nG,-0,00005, 7,7.0,\r\n"), kList)
                    .startsWith("W,+1,\r\nG,-0,00005, 7,7.0,\r\n\xF9"));

    // Each row pairs a firmware and model type with the separator byte it must write, and whether
    // the list is written at all. Firmware 8211 with type 0 writes byte 250 and leaves the list
    // out.
    const struct { qint16 firmware; qint16 type; int separator; bool list; } cases[] = {
        {5205, 5, 249, true}, {8211, 0, 250, false}, {10201, 3, 246, true}, {10201, 7, 242, true}, {10201, 9, 249, true},
    };
    for (const auto& c : cases) {
        // "W,1,\r\n" is six bytes, so byte 6 is the separator. Byte 7 is the second argument, "S",
        // which the writer puts between the separator and the list.
        const QByteArray b = dataStringFileBytes(kpz(c.type, c.firmware), QStringLiteral("S"), QStringLiteral("W,1,\r\n"), kList);
        EXPECT_EQ(quint8(b.at(6)), c.separator) << c.firmware << " " << c.type;
        EXPECT_EQ(b.mid(7, 1), QByteArray("S"));
        // Whether "END" appears tells whether the list went into the file.
        EXPECT_EQ(b.contains("END"), c.list) << c.firmware;
        EXPECT_TRUE(b.endsWith("\r\n"));
    }
}

TEST(DataStringFile, DetectionAndRefusal)
{
    // The usual separator byte, between data string and list.
    const QChar s249(249);
    const struct {
        const char* name;
        QString text;
        int hostType;
        int type;
        int level;
        const char* firmwareLine;   // nullptr: accepted
    } cases[] = {
        {"J5W level 6", kJ5wLevel6 + s249 + kList, 5, 5, 6, nullptr},
        {"J8W level 6", j8wLevel6(), 5, 8, 6, "J8WSYS0205 or J8WSYS0305."},
        {"J5W level 5", QStringLiteral("W,-1,\r\nF,1,\r\nI,0,\r\n") + s249 + kList, 5, 5, 5,
         "J5WSYS0201, J5WSYS0301, J5WSYS0204 or J5WSYS0304."},
        {"level 6 by a long I line", QStringLiteral("W,-1,\r\nF,1,\r\nI,0,0,0,0,0,0,0,0,0,\r\n") + s249, 5, 5, 6, nullptr},
        {"level 4", QStringLiteral("W,-1,\r\nF,1,\r\n") + s249, 5, 5, 4, ""},
        {"key format J4W", QStringLiteral("CWT01\r\nASR02\r\nAL603\r\n") + s249, 5, 4, 0, "J4W0102 or J4W0201."},
        {"key format NVB", QStringLiteral("IDF1\r\n") + s249, 5, 6, 0, ""},
        {"byte 250", kJ5wLevel6 + QChar(250) + kList, 5, 0, 6, ""},
        {"F alone in a type 4 host", QStringLiteral("W,-1,\r\nF,1,\r\nI,0,0,\r\nJ,1,\r\n") + s249, 4, 4, 6, nullptr},
        {"F alone in a type 6 host", QStringLiteral("W,-1,\r\nF,1,\r\nI,0,0,\r\nJ,1,\r\n") + s249, 6, 4, 6, ""},
        {"W without text is not a record file", QStringLiteral("W,\r\nF,1,\r\nRSC1\r\n") + s249, 5, 7, 0, ""},
    };
    const QStringList names = gen1ModelNames();
    for (const auto& c : cases) {
        // Detection works from the text and the host's type alone. Key-format files give level 0,
        // and a 250 separator gives type 0. "F alone" gives type 4 in both its rows, but only the
        // type 4 host accepts it.
        const FileVersion v = detectFileVersion(c.text, c.hostType);
        EXPECT_EQ(v.modelType, c.type) << c.name;
        EXPECT_EQ(v.level, c.level) << c.name;

        QString refusal;
        // On acceptance the return value is the position just after the separator, where the list
        // begins, and the refusal text stays empty. On refusal it is 0 and the refusal text is
        // filled.
        const qsizetype p = checkFileVersion(c.text, kpz(qint16(c.hostType)), 6, names, refusal);
        if (!c.firmwareLine) {
            EXPECT_EQ(p, c.text.indexOf(s249) + 1) << c.name;
            EXPECT_TRUE(refusal.isEmpty()) << c.name;
            continue;
        }
        // Every refused case must return 0 and a refusal of exactly seven CRLF-separated lines.
        EXPECT_EQ(p, 0) << c.name;
        const QStringList lines = refusal.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 7) << c.name;
        EXPECT_EQ(lines[0], QStringLiteral("This configuration file is not compatible with your Stelmarin KPZ."));
        EXPECT_EQ(lines[1], QStringLiteral("It was created for an Stelmarin ") + (c.type ? names[c.type] : QString())
                                + QStringLiteral(" model, running firmware."))
            << c.name;
        if (*c.firmwareLine) {
            EXPECT_EQ(lines[2], QString::fromLatin1(c.firmwareLine)) << c.name;
        }
        EXPECT_EQ(lines[3], QStringLiteral("Please, take one of the following actions:"));
        EXPECT_EQ(lines[6], QStringLiteral("3) Return to the Launch Pad and select the proper Model/Version to use this file."));
    }
    // The name list's entry 8 is "KP/NVB".
    EXPECT_EQ(QStringList(gen1ModelNames())[8], QStringLiteral("KP/NVB"));
}

TEST_F(FileFixture, SaveAndOpenGiveBackBothTextsEveryTime)
{
    const UnitInfo unit = kpz();
    QString data = kJ5wLevel6;
    QString list = kList;
    // Round 2 saves exactly what round 1 read back. The data and list must survive a save and read
    // unchanged, with no CRLF gained or lost.
    for (int round = 0; round < 2; ++round) {
        const QString path = write(QStringLiteral("doc.txt"), dataStringFileBytes(unit, QString(), data, list));
        // The host is the default KPZ unit, and records are checked against the J5W level-6
        // layouts.
        const DataStringFileRead r = readDataStringFile(path, unit, 6, gen1ModelNames(), j5wRecords());
        ASSERT_EQ(r.status, DataStringFileRead::Loaded) << r.message.toStdString();
        EXPECT_EQ(r.dataString, kJ5wLevel6) << round;
        EXPECT_EQ(r.settingList, kList) << round;
        data = r.dataString;
        list = r.settingList;
    }
}

TEST_F(FileFixture, BadFilesLoadNothing)
{
    const UnitInfo unit = kpz();
    const QByteArray good = dataStringFileBytes(unit, QString(), kJ5wLevel6, kList);
    // The last 7 bytes of good are "END\r\n\r\n". Inserting there puts a padding line inside the
    // list, before END. Padding of 65000 − good.size() − 2 bytes plus its CRLF makes the file
    // exactly 65000 bytes.
    QByteArray exact = good;
    // A padding line inside the list, before its END.
    exact.insert(exact.size() - 7, QByteArray(65000 - good.size() - 2, 'x') + "\r\n");
    // 65000 bytes still loads; the next case adds one byte to reach TooLarge.
    ASSERT_EQ(exact.size(), 65000);
    // Writes a properly framed file around altered texts. Its refusal then comes from the record
    // or list checks, not from missing framing.
    const auto damaged = [&](const char* name, const QString& data, const QString& list) {
        return write(QString::fromLatin1(name), dataStringFileBytes(unit, QString(), data, list));
    };
    const QString kRefused = QStringLiteral("This configuration file cannot be opened.\r\n");
    // j6 and i6 must match lines of kJ5wLevel6 exactly, or the replace() calls below change
    // nothing and those cases load.
    const QString j6 = QStringLiteral("J,1,0,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,\r\n");
    const QString i6 = QStringLiteral("I,0,0,\r\n");
    // Each row gives the expected status and the start of the expected message. An empty message
    // means the read must report none.
    const struct { const char* name; QString path; DataStringFileRead::Status status; QString message; } cases[] = {
        {"65000 bytes", write(QStringLiteral("a.txt"), exact), DataStringFileRead::Loaded, ""},
        {"65001 bytes", write(QStringLiteral("b.txt"), exact + "x"), DataStringFileRead::TooLarge, "The file is too large to open."},
        {"missing", QDir(dir.path()).filePath(QStringLiteral("none.txt")), DataStringFileRead::CantOpen,
         "Can't open file: "},
        {"no separator", write(QStringLiteral("c.txt"), (kJ5wLevel6 + kList).toLatin1()), DataStringFileRead::Refused,
         kRefused + QStringLiteral("It has no separator byte between its data string and its setting list")},
        {"another model", write(QStringLiteral("d.txt"), j8wLevel6().toLatin1()), DataStringFileRead::Refused,
         "This configuration file is not compatible"},
        {"cut inside the list", damaged("e.txt", kJ5wLevel6, kList.left(kList.indexOf(QStringLiteral("EN")) + 2)),
         DataStringFileRead::Refused, kRefused + QStringLiteral("Its setting list ends before its \"END\" line")},
        {"empty list", damaged("f.txt", kJ5wLevel6, QString()), DataStringFileRead::Refused,
         kRefused + QStringLiteral("Its setting list ends before")},
        {"short I", damaged("g.txt", QString(kJ5wLevel6).replace(i6, QStringLiteral("I,0,\r\n")), kList),
         DataStringFileRead::Refused, kRefused + QStringLiteral("The I record \"I,0,\" has 1 field where this program reads 2.")},
        {"short G", damaged("h.txt", QString(kJ5wLevel6).replace(QStringLiteral("G,2,-40,0,"), QStringLiteral("G,")), kList),
         DataStringFileRead::Refused, kRefused + QStringLiteral("The G record")},
        {"calibration point", damaged("i.txt", kJ5wLevel6 + QStringLiteral("Z,0,1,-900,\r\n"), kList),
         DataStringFileRead::Refused, kRefused + QStringLiteral("The Z record \"Z,0,1,-900,\" is not one this program reads.")},
        {"clock", damaged("j.txt", QString(kJ5wLevel6).replace(j6, QStringLiteral("S,2013,7,10,8,50,5,\r\n") + j6), kList),
         DataStringFileRead::Refused, kRefused + QStringLiteral("The S record")},
        {"list lines after END", damaged("k.txt", kJ5wLevel6, kList + QStringLiteral("\r\n")), DataStringFileRead::Loaded, ""},
    };
    for (const auto& c : cases) {
        // Every case reads with the same host, level and layouts, so only the file differs.
        const DataStringFileRead r = readDataStringFile(c.path, unit, 6, gen1ModelNames(), j5wRecords());
        EXPECT_EQ(r.status, c.status) << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(r.message.startsWith(c.message)) << c.name << " " << r.message.toStdString();
        } else {
            EXPECT_TRUE(r.message.isEmpty()) << c.name;
        }
        // A read that does not load leaves both texts empty, so a caller never takes in part of a
        // bad file.
        if (c.status != DataStringFileRead::Loaded) {
            EXPECT_TRUE(r.dataString.isEmpty() && r.settingList.isEmpty()) << c.name;
        }
    }
    // The CantOpen message ends with the path it tried, even when no model names are passed.
    EXPECT_TRUE(readDataStringFile(cases[2].path, unit, 6, {}, j5wRecords()).message.endsWith(cases[2].path));
}

// A file that is no configuration file, or one whose damage keeps it from naming its model,
// is told what is wrong with it, not that it was made for a model and firmware it never was;
// a control character in it is written out. The document's own file of another program (a
// byte 250 behind its records) keeps the message of another model.
TEST_F(FileFixture, RefusalsSayWhatIsWrongWithTheFile)
{
    // The opening line of each "cannot be opened" refusal below, which then gives the file's
    // fault.
    const QString cannot = QStringLiteral("This configuration file cannot be opened.\r\n");
    const QString noSeparator =
        QStringLiteral("It has no separator byte between its data string and its setting list: it is damaged or cut short.");
    // Records of a model type 9 unit at firmware 10201. The cases with and without a separator
    // check them against their own layouts, taken from this text.
    const QString jvw = QStringLiteral("W,-1,\r\nG,1,1,1,1,1,0,0,0,0,\r\nE,2,4000,20000,0,1600,\r\n"
                                       "I,0,1,1,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,\r\n");
    QByteArray noise;
    // Byte k is (k*89+7)%256. The first bytes are 7, a control character, then 96, "`"; a first
    // line of such bytes names no record or key.
    for (int k = 0; k < 300; ++k)
        noise += char((k * 89 + 7) % 256);
    const struct
    {
        const char* name;
        QByteArray bytes;
        UnitInfo unit;
        RecordLayouts records;
        QString message;   // "" loaded
    } cases[] = {
        {"0 bytes", QByteArray(), kpz(), j5wRecords(), cannot + QStringLiteral("The file is empty.")},
        {"blank lines", "\r\n\r\n", kpz(), j5wRecords(), cannot + QStringLiteral("The file is empty.")},
        {"a letter", "Dear customer,\r\nthe file you asked for.\r\n", kpz(), j5wRecords(),
         cannot + QStringLiteral("It is not a configuration file: its first line \"Dear customer,\" is neither a record nor a key line.")},
        {"no records before the separator", QByteArray("\xF9") + kList.toLatin1(), kpz(), j5wRecords(),
         cannot + QStringLiteral("It holds no records before its separator byte.")},
        {"JVW without its separator", (jvw + kList).toLatin1(), kpz(9, 10201), recordLayoutsOf(jvw), cannot + noSeparator},
        {"JVW with it", (jvw + QChar(249) + kList).toLatin1(), kpz(9, 10201), recordLayoutsOf(jvw), QString()},
        {"text after END", (kJ5wLevel6 + QChar(249) + kList + QStringLiteral("ALARM 2: ENABLED")).toLatin1(), kpz(),
         j5wRecords(), cannot + QStringLiteral("Its setting list has text after its \"END\" line.")},
        {"blank lines after END", (kJ5wLevel6 + QChar(249) + kList + QStringLiteral("\r\n\r\n")).toLatin1(), kpz(),
         j5wRecords(), QString()},
        {"a list of END alone and text", (kJ5wLevel6 + QChar(249) + QStringLiteral("END\r\nx")).toLatin1(), kpz(),
         j5wRecords(), cannot + QStringLiteral("Its setting list has text after its \"END\" line.")},
        {"cut before END", (kJ5wLevel6 + QChar(249) + QStringLiteral("ALARM 1: EN")).toLatin1(), kpz(), j5wRecords(),
         cannot + QStringLiteral("Its setting list ends before its \"END\" line: the file is cut short.")},
        // Its "F," would be read as a record key (the line seen as another model's): the field is named.
        {"a W field in hexadecimal",
         (QString(kJ5wLevel6).replace(QStringLiteral("W,-1,"), QStringLiteral("W,0x1F,")) + QChar(249) + kList).toLatin1(),
         kpz(), j5wRecords(),
         cannot + QStringLiteral("The W record \"W,0x1F,\" has field 1 \"0x1F\", which is not a number this program "
                                 "reads (one from -2147483648 to 4294967295 at its start, and no capital letter).")},
    };
    // Every case overwrites the same file name, so only that case's bytes are read.
    for (const auto& c : cases) {
        const QString path = write(QStringLiteral("file.txt"), c.bytes);
        const DataStringFileRead r = readDataStringFile(path, c.unit, 6, gen1ModelNames(), c.records);
        // An empty expected message means the file must load; the message is printed only to
        // explain a failure.
        if (c.message.isEmpty()) {
            EXPECT_EQ(r.status, DataStringFileRead::Loaded) << c.name << ": " << r.message.toStdString();
            continue;
        }
        EXPECT_EQ(r.status, DataStringFileRead::Refused) << c.name;
        // Refusal messages are compared whole, not just by their start.
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_TRUE(r.dataString.isEmpty() && r.settingList.isEmpty()) << c.name;
    }
    // Noise is no configuration file; its box shows its first line cut, with no control character.
    const DataStringFileRead r = readDataStringFile(write(QStringLiteral("noise.txt"), noise), kpz(), 6, gen1ModelNames(), j5wRecords());
    EXPECT_EQ(r.status, DataStringFileRead::Refused);
    // Control byte 7 is written out as "<7>", followed by the "`" of byte 96.
    EXPECT_TRUE(r.message.startsWith(cannot + QStringLiteral("It is not a configuration file: its first line \"<7>`")))
        << r.message.toStdString();
    // The first line shown is cut and ends in "...".
    EXPECT_TRUE(r.message.endsWith(QStringLiteral("...\" is neither a record nor a key line."))) << r.message.toStdString();
    const QString shown = r.message.mid(cannot.size());
    // No character below 32 or from 127 to 159 may reach the message box.
    EXPECT_TRUE(std::none_of(shown.cbegin(), shown.cend(), [](QChar c) { return c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160); }))
        << r.message.toStdString();

    // Another program's file keeps the message of another model.
    QString refusal;
    // Records then a 250 separator, as another program writes them. This is refused as another
    // model's file, with "not compatible" rather than "cannot be opened".
    EXPECT_EQ(checkFileVersion(kJ5wLevel6 + QChar(250) + QStringLiteral("S,0,1,1,1,126983,0,0,\r\n"), kpz(), 6,
                               gen1ModelNames(), refusal),
              0);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("This configuration file is not compatible"))) << refusal.toStdString();
}

TEST(DataStringFile, ChangedWhenTheDataDiffersFromTheSavedCopy)
{
    ConfigNote note;
    note.dataString.setText(kJ5wLevel6);
    note.savedCopy = kJ5wLevel6;
    // A note counts as changed only when its modified flag is set and its data differs from the
    // saved copy. In "not written" the text differs, but the flag is clear.
    const struct { const char* name; QString data; bool modified; bool changed; } cases[] = {
        {"as saved", kJ5wLevel6, true, false},
        {"a line appended", kJ5wLevel6 + QStringLiteral("H,1,2,\r\n"), true, true},
        {"a field changed", QString(kJ5wLevel6).replace(QStringLiteral("W,-1"), QStringLiteral("W,-3")), true, true},
        {"not written", kJ5wLevel6 + QStringLiteral("H,1,\r\n"), false, false},
    };
    for (const auto& c : cases) {
        // The same note is reused, so each case sets both the text and the flag.
        note.dataString.setText(c.data);
        note.noteModified = c.modified;
        EXPECT_EQ(noteChanged(note), c.changed) << c.name;
    }
}
