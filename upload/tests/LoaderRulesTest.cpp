// The upload's rules without a link: compatibility codes, the X5 record, patch names, the
// pacing of records, the set-model command, progress texts and the banner's family.
#include "common/record/ProgramSettings.h"
#include "upload/FlashCompatibility.h"
#include "upload/LoaderCommands.h"
#include "upload/LoaderMarks.h"
#include "upload/LoaderProgress.h"
#include "upload/PatchFile.h"
#include "upload/testhost/UploadTestHost.h"

#include <gtest/gtest.h>

// Lets gtest show a QString in a failed comparison as quoted text, converted through toStdString,
// instead of as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {
// Appended after the reason line whenever the check offers the NewFlash suffix; the trailing CRLF
// lets the expected messages be built by plain concatenation.
const QString kNewFlashLine = QStringLiteral("For the connected unit, you must select a file ending with <*_NewFlash.txt>.\r\n");
const QString kOldFlashLine = QStringLiteral("For the connected unit, you must select a file ending with <*_OldFlash.txt>.\r\n");
} // namespace

TEST(LoaderRules, FileCompatibility)
{
    // family and type are the two inputs to checkFileCompatibility; code, message and offered are
    // the expected code, message and suffixToOffer. In this table a negative family offers
    // OldFlash and a positive one NewFlash for codes 3 and 4, e.g. {-4, 1} gives 3 with OldFlash
    // and {7, 2} gives 3 with NewFlash.
    struct Case { qint32 family; qint32 type; int code; QString message; QString offered; };
    const QString tooOld = QStringLiteral("The selected file is too old for the connected unit.\r\n");
    const Case cases[] = {
        {1, 1, 0, {}, {}},
        {2, 2, 0, {}, {}},
        {2, 1, 2, tooOld, {}},
        {-4, 1, 3, tooOld + kOldFlashLine, QStringLiteral("OldFlash")},
        {7, 2, 3, tooOld + kNewFlashLine, QStringLiteral("NewFlash")},
        {4, -2, 4, QStringLiteral("The selected file was created for another type of flash memory.\r\n") + kNewFlashLine,
         QStringLiteral("NewFlash")},
        {-4, 5, 4, QStringLiteral("The selected file was created for another type of flash memory.\r\n") + kOldFlashLine,
         QStringLiteral("OldFlash")},
        {7, 5, 0, {}, {}},
        {-1, -2, 0, {}, {}},
        {4, 5, 5,
         QStringLiteral("The connected unit does not allow upgrade of firmware for selected file.\r\n"
                        "Check upgrade allowance for your version of Bootloader.\r\n"),
         {}},
        {1, 5, 6,
         QStringLiteral("The selected file is not compatible with the connected unit.\r\n"
                        "To upload this file, an upgrade of the connected unit Bootloader is required.\r\n")
             + kOldFlashLine,
         QStringLiteral("OldFlash")},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // The callback sets asked and returns true through the assignment, so any case that
        // consulted the warning would be caught by the check below.
        const CompatibilityResult r = checkFileCompatibility(c.family, c.type, [&] { return asked = true; });
        EXPECT_EQ(r.code, c.code) << c.family << "," << c.type;
        EXPECT_EQ(r.message, c.message) << c.family << "," << c.type;
        EXPECT_EQ(r.suffixToOffer, c.offered) << c.family << "," << c.type;
        EXPECT_FALSE(asked) << c.family << "," << c.type;
        // No case in the table asks the warning, so the default reset is never marked as accepted.
        EXPECT_FALSE(r.defaultResetAccepted);
    }

    // Family 1 and a type-2 file: the warning decides.
    for (bool ok : {false, true}) {
        int asked = 0;
        // Family 1 with a type-2 file is the only pair here that consults the callback, exactly
        // once; its answer alone picks code 0 or 1 and the accepted flag, with an empty message
        // either way.
        const CompatibilityResult r = checkFileCompatibility(1, 2, [&] { ++asked; return ok; });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(r.code, ok ? 0 : 1);
        EXPECT_TRUE(r.message.isEmpty());
        EXPECT_EQ(r.defaultResetAccepted, ok);
    }
    // The refused text wraps the reason between an ERROR header and the cancel line, with blank
    // lines in between.
    EXPECT_EQ(refusedFileMessage(tooOld), QStringLiteral("ERROR!\r\n\r\n") + tooOld + QStringLiteral("\r\nUpload will be cancelled."));
    EXPECT_TRUE(defaultResetWarningText().startsWith(QStringLiteral("WARNING!!!\r\n\r\nUploading this file may cause")));
    EXPECT_EQ(flashSuffix(2), QStringLiteral("OldFlash"));
    EXPECT_EQ(flashSuffix(3), QStringLiteral("NewFlash"));
}

TEST(LoaderRules, DateRecordAndHex)
{
    // In both records the bytes after X5 read 09, 0000, year minus 2000, month, day, hour, minute,
    // second, and the last is the inverted byte sum: 0x09+0x0D+0x07+0x0F+0x0C+0x22+0x38 = 0x92,
    // inverted 0x6D.
    EXPECT_EQ(getX5Command(QDateTime(QDate(2013, 7, 15), QTime(12, 34, 56))), QStringLiteral("X50900000D070F0C22386D"));
    EXPECT_EQ(getX5Command(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0))), QStringLiteral("X5090000000101000000F4"));
    struct Case { qint64 value; int bytes; const char* text; };
    // formatHex keeps only the low bytes*2 uppercase digits, zero-padded: 0x1FF in one byte gives
    // FF, and -2 in four bytes gives its two's complement FFFFFFFE.
    const Case cases[] = {{9, 1, "09"}, {0, 2, "0000"}, {0x1FF, 1, "FF"}, {255, 2, "00FF"}, {-2, 4, "FFFFFFFE"}, {0xABC, 1, "BC"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatHex(c.value, c.bytes), QLatin1String(c.text)) << c.value;
}

TEST(LoaderRules, PatchNames)
{
    // Only version 20200 with revision 4 takes its name from the settings; another revision or
    // version does not.
    EXPECT_TRUE(patchNamedBySettings(20200, 4));
    EXPECT_FALSE(patchNamedBySettings(20200, 5));
    EXPECT_FALSE(patchNamedBySettings(20201, 1));
    EXPECT_EQ(settingsPatchName(4), QStringLiteral("KRVSYS0200_rev4_20111107_1630.txt"));

    struct Case { QString reply; QString name; };
    const QString bootBanner5 = QStringLiteral("\r\nBOOTLOADER,2.02,20110905-101500,5,KRV,\r\n");
    // A BOOTLOADER banner yields the B letter and NewFlash, a LOADER= line yields A and OldFlash
    // (family -1 as well as -4); version 20202 becomes 0202, and the APP line can supply version
    // and revision when the REBOOT line has none.
    const Case cases[] = {
        {QStringLiteral("REBOOT KRVSYS v20202 rev2\r") + bootBanner5, QStringLiteral("KRVSYS0202_rev2B_20111107_1630_NewFlash.txt")},
        {QStringLiteral("REBOOT\r\nLOADER=Halbrick,x,-4,\r\nAPP 20201,3,"), QStringLiteral("KRVSYS0201_rev3A_20111107_1630_OldFlash.txt")},
        {QStringLiteral("REBOOT KRVSYS v20200 rev3\r") + bootBanner5, QStringLiteral("KRVSYS0200_rev3B_20111205_1500_NewFlash.txt")},
        {QStringLiteral("REBOOT KRVSYS v20200 rev3\r\nLOADER=Halbrick,x,-1,"), QStringLiteral("KRVSYS0200_rev3A_20111205_1500_OldFlash.txt")},
        {QStringLiteral("REBOOT KRVSYS v20201 rev7\r") + bootBanner5, QStringLiteral("KRVSYS0201_rev7B_20111107_1630_NewFlash.txt")},
        // The detection fails: no sound firmware number or revision, no REBOOT, no banner.
        {QStringLiteral("REBOOT KRVSYS v2x202 rev2\r") + bootBanner5, {}},
        {QStringLiteral("REBOOT KRVSYS v2020"), {}},
        {QStringLiteral("REBOOT KRVSYS v20201 rev/\r") + bootBanner5, {}},
        {QStringLiteral("REBOOT KRVSYS v20201 rev\r") + bootBanner5, {}},
        {QStringLiteral("REBOOT\r\nLOADER=Halbrick,x,-4,\r\nAPP 20201,/..\\x,"), {}},
        {QStringLiteral("KRVSYS v20202 rev2\r") + bootBanner5, {}},
        {QStringLiteral("REBOOT KRVSYS v20202 rev2\r"), {}},
    };
    for (const Case& c : cases) {
        // An empty expected name marks a case where detection must fail, so no name may be
        // returned at all.
        const std::optional<QString> name = replyPatchName(c.reply);
        if (c.name.isEmpty())
            EXPECT_FALSE(name.has_value()) << qPrintable(c.reply) << " -> " << qPrintable(name.value_or(QString()));
        else
            EXPECT_EQ(name.value_or(QStringLiteral("<none>")), c.name) << qPrintable(c.reply);
    }
    EXPECT_EQ(patchDetectionErrorMessage(), QStringLiteral("Error detecting the unit's configuration.\r\n"
                                                           "Please exit and try again, OR select the correct patch file manually."));
}

TEST(LoaderRules, BannerFamily)
{
    // The family is the fourth comma field counting BOOTLOADER or LOADER=... as the first; a
    // banner cut off before that field gives 0, while text with no banner gives no family.
    struct Case { const char* text; std::optional<qint32> family; };
    const Case cases[] = {
        {"BOOTLOADER,2.02,22555555-555555,7,KRV,\r\nPress U... starting i", 7},
        {"LOADER=Halbrick,20110905-101500,-4,KRV,", -4},
        {"REBOOT KRVSYS v20202 rev2\r\n\r\nBOOTLOADER,2.02,x,5,", 5},
        {"BOOTLOADER,2.02,", 0},
        {"Command OK.", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loaderFamily(QString::fromLatin1(c.text)), c.family) << c.text;
    // The mark returned is the error phrase itself, and it is empty when the text holds no such
    // phrase.
    EXPECT_EQ(loaderErrorMark(QStringLiteral("...\r\nFlash erase error, contact factory for more help!\r\n")),
              QStringLiteral("contact factory for more help!"));
    EXPECT_TRUE(loaderErrorMark(QStringLiteral("Start loading...\r\n*****")).isEmpty());
}

TEST(LoaderRules, PacingAndCommands)
{
    // All four values fit (characters + 1) × 10 bits at the baud rate plus 2 ms, rounded to
    // nearest: (44+1)×10/9600 = 46.875 ms, plus 2 is 48.875, giving 49.
    EXPECT_EQ(recordPacingMs(44, 9600), 49);
    EXPECT_EQ(recordPacingMs(44, 115200), 6);
    EXPECT_EQ(recordPacingMs(44, 19200), 25);   // 23.4375 + 2
    EXPECT_EQ(recordPacingMs(10, 9600), 13);    // 11.458 + 2

    // On the link: the serial port's speed, or 115200 on TCP.
    LaunchSettings serial = uploadTestSettings();
    serial.commPort = 3;
    serial.serialSettings = QStringLiteral("9600,N,8,1");
    // With the serial port at 9600 the dialogue paces a 44-character record exactly as
    // recordPacingMs(44, 9600).
    UploadTestHost onSerial(formatLaunchSettings(serial));
    EXPECT_EQ(onSerial.dialogue.pacingMs(44), 49);
    LaunchSettings tcp = serial;
    // Port 0 with a TCP host selects the TCP link, which paces as 115200 and so gives 6.
    tcp.commPort = 0;
    tcp.tcpHost = QStringLiteral("127.0.0.1");
    tcp.tcpPort = 5001;
    UploadTestHost onTcp(formatLaunchSettings(tcp));
    EXPECT_EQ(onTcp.dialogue.pacingMs(44), 6);
    // The firmware table's family stands until a loader states its own.
    EXPECT_EQ(onTcp.context.record.firmwareGeneration, 2);

    EXPECT_EQ(setModelCommand(4, 1.1f), QStringLiteral("T,5,4,0,"));
    EXPECT_EQ(setModelCommand(8, 0.9f), QStringLiteral("T,8,5,"));
}

TEST(LoaderRules, ProgressTexts)
{
    struct Case { qint64 ms; const char* text; };
    // Times are cut to whole seconds (59999 ms shows 00:59); under an hour the form is mm:ss, and
    // from 3600000 ms it becomes h:mm:ss with unpadded hours.
    const Case cases[] = {{0, "00:00"}, {59999, "00:59"}, {61000, "01:01"}, {3599999, "59:59"}, {3600000, "1:00:00"},
                          {36061000, "10:01:01"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatUploadTime(c.ms), QLatin1String(c.text)) << c.ms;
    // One of three records after 20000 ms gives 33% and an estimate of 20000 × 3 / 1 = 60000 ms,
    // shown as 01:00; the estimate line ends in three spaces.
    EXPECT_EQ(uploadProgressText(1, 3, 20000),
              QStringLiteral("Uploading firmware... 33%\r\nElapsed   time: 00:20\r\nEstimated time: 01:00   \r\n"));
    EXPECT_EQ(uploadProgressText(1, 8, 1000).left(26), QStringLiteral("Uploading firmware... 12%\r"));   // 12.5 to even
    // Once all records are done the estimate equals the elapsed time, 4000000 ms = 1:06:40;
    // mid(24) starts inside "100%", at its last "0%".
    EXPECT_EQ(uploadProgressText(100, 100, 4000000).mid(24), QStringLiteral("0%\r\nElapsed   time: 1:06:40\r\nEstimated time: 1:06:40   \r\n"));
    QString turns;
    // The spinner cycles through four characters, so turn 4 repeats turn 0.
    for (int turn = 0; turn < 5; ++turn)
        turns += uploadSpinner(turn);
    EXPECT_EQ(turns, QStringLiteral("-\\|/-"));
}

TEST(LoaderRules, ReceivedDataText)
{
    // What the unit sends, as "Received Data" shows it: a CR is a line break, an LF is dropped,
    // a backspace takes back the character before it (a line break counting as one).
    LaunchSettings serial = uploadTestSettings();
    serial.commPort = 3;
    // Each step empties rxBuffer into the shown text, which keeps growing across cases, so every
    // expected text starts with the earlier ones.
    UploadTestHost host(formatLaunchSettings(serial));
    struct Case { const char* in; const char* shown; };
    const Case cases[] = {
        {"BOOTLOADER,2.02,\r\n", "BOOTLOADER,2.02,\r\n"},
        {"ab\bc", "BOOTLOADER,2.02,\r\nac"},
        {"\r\b\b", "BOOTLOADER,2.02,\r\na"},
        {"\n\n*\r", "BOOTLOADER,2.02,\r\na*\r\n"},
    };
    for (const Case& c : cases) {
        host.context.link.rxBuffer = QString::fromLatin1(c.in);
        host.dialogue.step();
        EXPECT_EQ(host.dialogue.receivedData(), QString::fromLatin1(c.shown)) << c.in;
        EXPECT_TRUE(host.context.link.rxBuffer.isEmpty());
    }
}
