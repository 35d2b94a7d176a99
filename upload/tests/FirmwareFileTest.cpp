// Firmware files: the file type from the header, and the check of every line before the
// first one is sent.
#include "upload/CommandFile.h"
#include "upload/FirmwareFile.h"
#include "upload/testhost/FirmwareFileMaker.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray joined(const QStringList& lines, const char* lineEnd = "\r\n")
{
    return lines.join(QString::fromLatin1(lineEnd)).toLatin1() + lineEnd;
}

} // namespace

TEST(FirmwareFile, TypeFromTheHeader)
{
    struct Case { const char* header; qint32 type; };
    const Case cases[] = {
        {"S0030000FC", 1},
        {"S0070000FFFFFFFEFD", -2},
        {"S007000000000005F3", 5},
        {"S0070000000000020", 2},   // 11 characters or more: the eight digits from the 9th
        {"S0130000", 2},            // shorter: the 3rd character plus 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(firmwareFileType(QString::fromLatin1(c.header)), c.type) << c.header;
    for (qint32 type : {1, 2, 5, 7, -2, -4, 0x7FFFFFFF})
        EXPECT_EQ(firmwareFileType(firmwareHeader(type)), type) << type;
}

TEST(FirmwareFile, WellFormedRecords)
{
    struct Case { const char* line; bool good; };
    const Case cases[] = {
        {"S0030000FC", true},
        {"S9030000FC", true},
        {"S11F00007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000026", true},
        {"s11F00007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000026", false},  // "s"
        {"S11F00007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000027", false},  // checksum
        {"S12000007C0802A6900100049421FFF07C6C1B787C8C23783C6000003863000026", false},  // count
        {"S11F00007C0802A6900100049421FFF07C6C1B787C8C2378GC6000003863000026", false},  // "G"
        {"S11f00007c0802a6900100049421fff07c6c1b787c8c23783c6000003863000026", true},   // lower-case digits
        {"SX030000FC", false},
        {"S0030000F", false},
        {"S003", false},
        {"S0030000FC ", false},
        {" S0030000FC", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWellFormedSRecord(QString::fromLatin1(c.line)), c.good) << c.line;
}

TEST(FirmwareFile, EveryLineIsCheckedBeforeAnythingIsSent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList good = firmwareLines(5, 8);
    auto damaged = [&](int line, const QString& text) {
        QStringList lines = good;
        lines[line - 1] = text;
        return lines;
    };
    QString wrongChecksum = good.at(6);
    wrongChecksum[wrongChecksum.size() - 1] = wrongChecksum.back() == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    QString wrongCount = good.at(4);
    wrongCount.replace(2, 2, QStringLiteral("15"));
    QString notHex = good.at(5);
    notHex[12] = QLatin1Char('G');

    using Status = FirmwareFileCheck::Status;
    const qsizetype n = good.size();
    struct Case { const char* name; QByteArray bytes; Status status; qsizetype line; };
    const Case cases[] = {
        {"blank", joined(damaged(3, QLatin1Char(' ') + good.at(2))), Status::Damaged, 3},
        {"checksum", joined(damaged(7, wrongChecksum)), Status::Damaged, 7},
        {"count", joined(damaged(5, wrongCount)), Status::Damaged, 5},
        {"letter G", joined(damaged(6, notHex)), Status::Damaged, 6},
        {"no header first", joined(good.mid(1)), Status::Damaged, 1},
        {"empty line inside", joined(damaged(4, QString())), Status::Damaged, 4},
        {"empty file", QByteArray(), Status::Empty, 0},
        {"ends with a line break", joined(good), Status::Ok, 0},
        {"no final line break", good.join(QStringLiteral("\r\n")).toLatin1(), Status::Ok, 0},
        {"LF only", joined(good, "\n"), Status::Ok, 0},
        {"CR only", joined(good, "\r"), Status::Ok, 0},
        // The empty line after the termination record is a line of the file.
        {"two line breaks at the end", joined(good) + "\r\n", Status::Damaged, n + 1},
        // One file and its termination record, and then another: the loader stops at the first.
        {"two files joined", joined(good + firmwareLines(5, 3)), Status::Damaged, n + 1},
        {"termination record inside", joined(damaged(4, QStringLiteral("S9030000FC"))), Status::Damaged, 5},
        // Cut after a record: every line there is good, but the termination record is missing
        // after the last one; the message names that last line, not one past the end.
        {"cut after a record", joined(good.mid(0, n - 1)), Status::CutShort, n - 1},
        {"cut without a final line break", good.mid(0, n - 1).join(QStringLiteral("\r\n")).toLatin1(), Status::CutShort, n - 1},
        {"header alone", joined(good.mid(0, 1)), Status::CutShort, 1},
        // Cut inside a record: that last line is the bad one.
        {"cut inside a record", joined(good.mid(0, n - 1)) + good.at(n - 1).left(5).toLatin1(), Status::Damaged, n},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FirmwareFileCheck check = readFirmwareFile(writeBytes(dir, QString::fromLatin1(c.name) + ".txt", c.bytes));
        EXPECT_EQ(check.status, c.status);
        EXPECT_EQ(check.line, c.line);
        switch (c.status) {
        case Status::Ok:
            EXPECT_TRUE(check.message.isEmpty());
            EXPECT_EQ(check.file.lines, good);
            EXPECT_EQ(check.file.fileType, 5);
            break;
        case Status::Empty: EXPECT_EQ(check.message, firmwareFileEmptyMessage()); break;
        case Status::Damaged: EXPECT_EQ(check.message, firmwareFileDamagedMessage(c.line)); break;
        case Status::CutShort: EXPECT_EQ(check.message, firmwareFileCutShortMessage(c.line)); break;
        default: ADD_FAILURE() << "unexpected case";
        }
        if (c.status != Status::Ok)
            EXPECT_TRUE(check.file.lines.isEmpty());
    }
    EXPECT_EQ(firmwareFileDamagedMessage(3),
              QStringLiteral("Selected file does not contain a firmware update or it is currupted in line < 3>. Select a valid file."));
    EXPECT_EQ(firmwareFileCutShortMessage(151),
              QStringLiteral("Selected file does not contain a firmware update or it is cut short: the termination record "
                             "is missing after its last line < 151>. Select a valid file."));
    EXPECT_EQ(firmwareFileEmptyMessage(),
              QStringLiteral("Selected file does not contain a firmware update: it is empty. Select a valid file."));

    // S7 and S8 end a file as S9 does; S5 (a record count) does not.
    using Kind = FirmwareLinesFault::Kind;
    struct End { const char* record; Kind kind; qsizetype line; };
    for (const End& e : {End{"S70500000000FA", Kind::None, 0}, End{"S804000000FB", Kind::None, 0},
                         End{"S5030001FB", Kind::EndMissing, n}}) {
        QStringList lines = good;
        lines.last() = QString::fromLatin1(e.record);
        const FirmwareLinesFault fault = firmwareLinesFault(lines);
        EXPECT_EQ(fault.kind, e.kind) << e.record;
        EXPECT_EQ(fault.line, e.line) << e.record;
    }

    // A header whose data is no hexadecimal number never passes as some file type.
    const FirmwareLinesFault header = firmwareLinesFault({QStringLiteral("S0070000ZZZZZZZZFD"), QStringLiteral("S9030000FC")});
    EXPECT_EQ(header.kind, Kind::BadLine);
    EXPECT_EQ(header.line, 1);

    const QString missing = dir.filePath(QStringLiteral("gone.txt"));
    const FirmwareFileCheck gone = readFirmwareFile(missing);
    EXPECT_EQ(gone.status, FirmwareFileCheck::Status::Missing);
    EXPECT_EQ(gone.message, QStringLiteral("File <") + missing + QStringLiteral("> does not exist."));
}

// A path chosen as a firmware or command file that names no regular file is refused for what
// it is, before anything is read: a pipe would hold the program until something wrote to it.
TEST(FirmwareFile, WhatIsNoFileIsNamedForWhatItIs)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A name whose bytes are no UTF-8 text, as the file dialog hands it on.
    const QByteArray rawName = QFile::encodeName(dir.path()) + "/fw\xff.txt";
    const int fd = ::open(rawName.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString undecodable = QFile::decodeName(rawName);
    const struct { QString path; FirmwareFileCheck::Status status; QString message; } cases[] = {
        {dir.path(), FirmwareFileCheck::Status::NotAFile,
         QStringLiteral("File <") + dir.path() + QStringLiteral("> is a folder, not a file. Select a valid file.")},
        {fifo, FirmwareFileCheck::Status::NotAFile,
         QStringLiteral("File <") + fifo + QStringLiteral("> is a pipe (FIFO), not a file. Select a valid file.")},
        {QStringLiteral("/dev/null"), FirmwareFileCheck::Status::NotAFile,
         QStringLiteral("File </dev/null> is a device, not a file. Select a valid file.")},
        {undecodable, FirmwareFileCheck::Status::Missing,
         QStringLiteral("File <") + undecodable
             + QStringLiteral("> cannot be opened: its name is not text this system can read (not UTF-8). "
                              "Rename the file and select it again.")},
    };
    for (const auto& c : cases) {
        const FirmwareFileCheck check = readFirmwareFile(c.path);
        EXPECT_EQ(check.status, c.status) << qPrintable(c.path);
        EXPECT_EQ(check.message, c.message);
        const CommandFileRead read = readCommandFile(c.path);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.message, c.message);
    }
}

TEST(FirmwareFile, LargeFilesAreCountedWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList lines = firmwareLines(7, 70000 - 2);
    const QString path = dir.filePath(QStringLiteral("big_NewFlash.txt"));
    ASSERT_TRUE(writeFirmwareFile(path, lines));
    const FirmwareFileCheck check = readFirmwareFile(path);
    ASSERT_EQ(check.status, FirmwareFileCheck::Status::Ok);
    EXPECT_EQ(check.file.lineCount(), 70000);
    EXPECT_EQ(check.file.lines.last(), QStringLiteral("S9030000FC"));
    EXPECT_FALSE(check.file.loaderUpgrade());
    EXPECT_TRUE(FirmwareFile::isLoaderUpgradeFile(QStringLiteral("/a/KRVUPG0202_NewFlash.txt")));
}

TEST(FirmwareFile, FileLargerThanAnyFirmwareIsRefusedUnread)
{
    // The largest file the upload's 16-bit line count and the longest record allow.
    EXPECT_EQ(kMaxFirmwareFileBytes, 16907772);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case { const char* name; qint64 bytes; FirmwareFileCheck::Status status; };
    const Case cases[] = {
        // As large as a firmware file may be: read, and refused for what it holds.
        {"at the limit", kMaxFirmwareFileBytes, FirmwareFileCheck::Status::Damaged},
        {"one byte more", kMaxFirmwareFileBytes + 1, FirmwareFileCheck::Status::TooLarge},
        {"a large wrong file", qint64(300) * 1024 * 1024, FirmwareFileCheck::Status::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(c.bytes));   // sparse: nothing to write
        file.close();
        const FirmwareFileCheck check = readFirmwareFile(path);
        EXPECT_EQ(check.status, c.status);
        EXPECT_TRUE(check.file.lines.isEmpty());
        if (c.status == FirmwareFileCheck::Status::TooLarge) {
            EXPECT_EQ(check.message, firmwareFileTooLargeMessage(c.bytes));
            EXPECT_EQ(check.line, 0);
        } else {
            EXPECT_EQ(check.line, 1);
        }
    }
    EXPECT_EQ(firmwareFileTooLargeMessage(16907773),
              QStringLiteral("Selected file does not contain a firmware update: with 16907773 bytes it is larger than any "
                             "firmware update file. Select a valid file."));
}
