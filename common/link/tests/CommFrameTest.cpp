// The frame, checksum and time-out rules and the settings copy, without a unit.
#include "common/link/CommFrame.h"
#include "common/testsupport/RecordedErrors.h"
#include "common/link/CommLink.h"
#include "common/link/SerialTransport.h"
#include "common/platform/SerialLineEvents.h"
#include "common/services/ErrorHandler.h"
#include "common/text/Latin1.h"

#include <gtest/gtest.h>

namespace {
// Builds a string with one character per code, so raw byte values such as the two bytes of a
// binary checksum can be placed into a frame's text; a code above 255 would not be a single
// Latin-1 byte.
QString bytesText(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s.append(QChar(ushort(c)));
    return s;
}

// A record reply with a two-byte checksum whose sum, div or mod 256, is the wanted code:
// the checksum bytes then hold the code of "," or CR.
QString binaryReplyWithChecksumByte(int wanted, bool high)
{
    // Tries up to 200 padding fields and 1000 record numbers, so the byte sum runs through many
    // values until its chosen byte matches the wanted code.
    for (int pad = 0; pad < 200; ++pad) {
        for (int n = 0; n < 1000; ++n) {
            QString text = QStringLiteral(":01AV,") + QString::number(n) + QLatin1Char(',');
            for (int i = 0; i < pad; ++i)
                text += QStringLiteral("9,");
            const quint32 sum = latin1ByteSum(text);
            // The binary checksum is the sum as two bytes, high byte first (482 gives the bytes 1
            // and 226 below), so matching sum / 256 puts the code in the first checksum byte and
            // sum % 256 in the second.
            if ((high ? sum / 256 : sum % 256) == quint32(wanted))
                return text + commChecksum(text, true) + QStringLiteral(",\r");
        }
    }
    // Empty when no combination matched; the test asserts that this never happens for the codes it
    // asks for.
    return {};
}

} // namespace

TEST(CommFrame, QueryFramesDecimalAndBinary)
{
    // The checksum is the byte sum of everything before it, colon and unit ID included: ":00QDDC,"
    // gives 58+48+48+81+68+68+67+44 = 482. With ID "01" and V (86) instead of C (67), the sum is
    // 482+1+19 = 502.
    EXPECT_EQ(addCommIdCs(QStringLiteral("01"), QStringLiteral("QDDV,"), false), QStringLiteral(":01QDDV,502,\r"));
    EXPECT_EQ(addCommIdCs(QStringLiteral("00"), QStringLiteral("QDDC,"), false), QStringLiteral(":00QDDC,482,\r"));
    const QString binary = addCommIdCs(QStringLiteral("00"), QStringLiteral("QDDC,"), true);
    EXPECT_EQ(binary, QStringLiteral(":00QDDC,") + bytesText({ 1, 226 }) + QStringLiteral(",\r"));
    // 482 = 0x01E2, so the binary frame ends in the bytes 0x01, 0xE2, a comma and CR.
    EXPECT_EQ(latin1Bytes(binary).right(4), QByteArray("\x01\xE2,\r", 4));

    // The link overload takes the unit ID from the link and must build the same frame as the
    // string overload.
    CommLink link;
    link.unitId = QStringLiteral("01");
    EXPECT_EQ(addCommIdCs(link, QStringLiteral("QDDV,"), false), QStringLiteral(":01QDDV,502,\r"));
    EXPECT_EQ(commAcknowledge(QStringLiteral("01"), QStringLiteral("A")), QStringLiteral(":01KA,\r"));
}

TEST(CommFrame, VerifyChecksumCases)
{
    const QString body = QStringLiteral(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,");
    const QString good = body + commChecksum(body, false) + QStringLiteral(",\r");
    // The decimal and binary checksums hold the same sum: 1911 = 7 * 256 + 119, so goodBinary ends
    // in the bytes 7 and 119.
    EXPECT_EQ(good, QStringLiteral(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1911,\r"));
    const QString goodBinary = body + commChecksum(body, true) + QStringLiteral(",\r");

    struct Case { QString reply; bool binary; bool ok; };
    // Each failing case changes only the field before the final ",\r": a sum one too high, a
    // missing CR, an empty, overflowing or non-digit field, a leading space or sign. The binary
    // bytes 7 and 120 make 1912, one above the true sum, and "ab,\r" has too few bytes to hold a
    // checksum.
    const Case cases[] = {
        { good, false, true },
        { good + QStringLiteral("junk"), false, true },                       // taken one tick late
        { body + QStringLiteral("1912,\r"), false, false },
        { body + QStringLiteral("1911,"), false, false },                      // no final CR
        { body + QStringLiteral(",\r"), false, false },                        // empty field reads 0
        { QStringLiteral("1911,\r"), false, false },                           // no comma before the field
        { body + QStringLiteral("99999999999999999999,\r"), false, false },
        { body + QStringLiteral("1911xyz,\r"), false, false },                 // digits only
        { body + QStringLiteral(" 1911,\r"), false, false },
        { body + QStringLiteral("+1911,\r"), false, false },
        { QStringLiteral(":01AP,0,436,\r"), false, true },
        { QStringLiteral(":01AP,0,436xyz,\r"), false, false },
        { goodBinary, true, true },
        { body + bytesText({ 7, 120 }) + QStringLiteral(",\r"), true, false },
        { QStringLiteral("ab,\r"), true, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(verifyCommCs(c.reply, c.binary), c.ok) << qPrintable(c.reply);
}

TEST(CommFrame, BinaryChecksumHoldingCommaOrReturnIsReadByPlace)
{
    // Comma is 44 and CR is 13; a binary checksum byte with either value must not be taken for the
    // field separator or the end of the frame.
    for (const auto& [code, high] : { std::pair { 44, false }, std::pair { 13, false }, std::pair { 44, true },
             std::pair { 13, true } }) {
        const QString reply = binaryReplyWithChecksumByte(code, high);
        ASSERT_FALSE(reply.isEmpty());
        // The checksum bytes are the two just before the closing ",\r": size - 4 is the high byte
        // and size - 3 the low one.
        const QString cs = reply.mid(reply.size() - 4, 2);
        EXPECT_EQ(cs.at(high ? 0 : 1).unicode(), code);
        EXPECT_TRUE(verifyCommCs(reply, true)) << code << high;
        // One wrong bit in the checksum still fails.
        QString bad = reply;
        // Flipping the lowest bit of the low byte changes the encoded sum by exactly one.
        bad[bad.size() - 3] = QChar(ushort(bad.at(bad.size() - 3).unicode() ^ 1));
        EXPECT_FALSE(verifyCommCs(bad, true));
    }
}

TEST(CommFrame, BinaryChecksumBeyondTwoBytesIsReported)
{
    RecordedErrors errors;
    // 700 * 122 for 'z', plus 67 for 'C' and 155 for ":01", is 85622, which two bytes (at most
    // 65535) cannot hold.
    const QString body = QStringLiteral("C") + QString(700, QLatin1Char('z'));   // sum above 65535
    const QString frame = addCommIdCs(QStringLiteral("01"), body, true);
    ASSERT_EQ(errors.boxes.size(), 1);
    EXPECT_TRUE(errors.boxes.first().contains(QStringLiteral("Procedure: addCommIdCs")));
    EXPECT_EQ(frame.right(2), QStringLiteral(",\r"));
    // Colon, two-character ID, body, two checksum bytes and ",\r": the frame keeps its shape even
    // though the sum could not be encoded.
    EXPECT_EQ(frame.size(), 1 + 2 + body.size() + 2 + 2);
}

TEST(CommLinkRules, ReplyTimeOut)
{
    struct Case { int length; int given; int usPerChar; int expected; };
    // The base is the given time-out, or the minimum (300) when none is given, plus the reply's
    // characters at usPerChar microseconds each; the result is never below the minimum and halves
    // round to even.
    const Case cases[] = {
        { 13, 0, 1042, 314 },      // 300 + 13.546
        { 13, 0, 100, 301 },       // TCP: 300 + 1.3
        { 30, 1500, 8333, 1750 },  // 1500 + 249.99
        { 5, 100, 100, 300 },      // below the minimum
        { 5, 8000, 100, 8000 },    // 8000.5 rounds to the even 8000
        { 15, 8000, 100, 8002 },   // 8001.5 rounds to the even 8002
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommLink::replyTimeoutMs(c.length, c.given, 300, c.usPerChar), c.expected) << c.length << " " << c.given;
}

TEST(CommLinkRules, ReplyWithoutItsReturnOverdue)
{
    struct Case { qint64 elapsed; qsizetype length; qint32 timeout; qint32 usPerChar; bool overdue; };
    // The limit is twice the time-out plus the reply's length at its pace, where a pace faster
    // than a 9600-baud line counts as 1042 microseconds: 600 + 1000 * 1.042 = 1642. At 1200 baud,
    // 600 + 4000 * 8.333 = 33932, so 33000 is not yet overdue.
    const Case cases[] = {
        { 600, 0, 300, 100, false },          // twice the time-out
        { 601, 0, 300, 100, true },
        { 1642, 1000, 300, 100, false },      // TCP: a record at the pace of a 9600-baud line
        { 1643, 1000, 300, 100, true },
        { 33000, 4000, 300, 8333, false },    // 1200 baud: the line's own pace
        { 0, 64 * 1024, 300, 100, false },
        { 0, 64 * 1024 + 1, 300, 100, true }, // past any record
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommLink::replyOverdue(c.elapsed, c.length, c.timeout, c.usPerChar), c.overdue)
            << c.elapsed << " " << c.length;
}

TEST(CommLinkRules, CharacterTimeOfEachBaudRate)
{
    // Every case here frames ten bits per character: 1,000,000 * 10 / 9600 = 1041.67, rounded to
    // 1042.
    const std::pair<const char*, int> cases[] = { { "115200,N,8,1", 87 }, { "57600,N,8,1", 174 }, { "38400,N,8,1", 260 },
        { "19200,N,8,1", 521 }, { "9600,N,8,1", 1042 }, { "4800,N,8,1", 2083 }, { "2400,E,7,1", 4167 },
        { "1200,N,8,1", 8333 } };
    for (const auto& [text, us] : cases)
        EXPECT_EQ(CommLink::serialCharTimeUs(QString::fromLatin1(text)), us) << text;
}

TEST(CommLinkRules, SettingsIntoAndOutOfTheLink)
{
    RecordedErrors errors;
    CommLink link;
    CommSettings in;
    in.protocol = QStringLiteral("RTU");
    in.unitId = QStringLiteral("07");
    in.commPort = 3;
    // Baud index 4 is 9600 and parity index 1 is even, which the expected settings text
    // "9600,E,7,2" shows.
    in.baudIndex = 4;
    in.parityIndex = 1;
    in.dataBits = 7;
    in.stopBits = 2;
    link.setCommSettings(in);
    EXPECT_FALSE(link.tcpMode);
    EXPECT_FALSE(link.asciiMode);
    EXPECT_EQ(link.unitId, QStringLiteral("07"));
    EXPECT_EQ(link.serialPort().portNumber(), 3);
    EXPECT_EQ(link.serialPort().settingsText(), QStringLiteral("9600,E,7,2"));

    CommSettings out;
    out.name = QStringLiteral("kept");
    // Only the link fields are written back into out; name, a launch-pad field, keeps what it
    // held.
    link.splitCommSettings(out);
    EXPECT_EQ(out.unitId, QStringLiteral("07"));
    EXPECT_EQ(out.protocol, QStringLiteral("RTU"));
    EXPECT_EQ(out.commPort, 3);
    EXPECT_EQ(out.baudIndex, 4);
    EXPECT_EQ(out.parityIndex, 1);
    EXPECT_EQ(out.dataBits, 7);
    EXPECT_EQ(out.stopBits, 2);
    EXPECT_EQ(out.tcpPort, 0);
    EXPECT_EQ(out.name, QStringLiteral("kept"));

    // A stop code leaves the port's settings text alone.
    in.baudIndex = 9;
    // Index 9 is above 7, one of the launch pad's stop codes, yet the port number is still taken.
    in.commPort = 5;
    link.setCommSettings(in);
    EXPECT_EQ(link.serialPort().portNumber(), 5);
    EXPECT_EQ(link.serialPort().settingsText(), QStringLiteral("9600,E,7,2"));

    // Settings texts the splitter must read as the unit's own tools write them.
    const std::pair<const char*, std::pair<int, int>> texts[] = {
        { "14400,N,8,1", { 3, 0 } }, { "9600,e,8,1", { 4, 0 } }, { "1200,O,8,1", { 7, 2 } }, { "115200,E,8,1", { 0, 1 } } };
    // Baud index 0 is 115200 and 7 is 1200; the splitter reads the settings text the port actually
    // holds.
    for (const auto& [text, expected] : texts) {
        ASSERT_TRUE(link.serialPort().setSettingsText(QString::fromLatin1(text)));
        link.splitCommSettings(out);
        EXPECT_EQ(out.baudIndex, expected.first) << text;
        EXPECT_EQ(out.parityIndex, expected.second) << text;
    }
    // 1.5 stop bits have no CommSettings value of their own and split as 2.
    ASSERT_TRUE(link.serialPort().setSettingsText(QStringLiteral("9600,N,8,1.5")));
    link.splitCommSettings(out);
    EXPECT_EQ(out.stopBits, 2);

    CommSettings tcp;
    tcp.tcpPort = 5001;
    tcp.ipAddress = QStringLiteral("127.0.0.1");
    // A non-zero tcpPort is what switches the link to TCP.
    link.setCommSettings(tcp);
    EXPECT_TRUE(link.tcpMode);
    EXPECT_TRUE(link.asciiMode);
    link.splitCommSettings(out);
    EXPECT_EQ(out.tcpPort, 5001);
    EXPECT_EQ(out.ipAddress, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(errors.boxes.isEmpty());

    // Going back to serial clears the socket's host and port.
    link.setCommSettings(in);
    // Both fields read empty again after the switch back, so a later split records no TCP address.
    link.splitCommSettings(out);
    EXPECT_EQ(out.tcpPort, 0);
    EXPECT_EQ(out.ipAddress, QString());
}

TEST(CommLinkRules, BadSettingsAreReportedAndChangeNothing)
{
    RecordedErrors errors;
    CommLink link;
    CommSettings in;
    in.commPort = 2;
    // Parity indexes run 0 to 2, so 5 is rejected before the port's settings text is touched.
    in.parityIndex = 5;
    link.setCommSettings(in);
    EXPECT_EQ(link.serialPort().settingsText(), QStringLiteral("9600,N,8,1"));
    in.parityIndex = 0;
    in.dataBits = 3;
    link.setCommSettings(in);
    EXPECT_EQ(link.serialPort().settingsText(), QStringLiteral("9600,N,8,1"));
    // One error box for each rejected call, the parity and the data bits.
    ASSERT_EQ(errors.boxes.size(), 2);
    EXPECT_TRUE(errors.boxes.at(0).contains(QStringLiteral("Procedure: setCommSettings")));
    EXPECT_FALSE(link.serialPort().setSettingsText(QStringLiteral("fast,N,8,1")));
    EXPECT_FALSE(link.serialPort().setSettingsText(QStringLiteral("9600,X,8,1")));
    EXPECT_FALSE(link.serialPort().setSettingsText(QStringLiteral("9600,N,8")));
}

TEST(CommLinkRules, SerialLineEventsAndTheirMessages)
{
    SerialLineCounters before;
    SerialLineCounters after = before;
    EXPECT_TRUE(serialLineEventCodes(before, after).isEmpty());
    after.frame = 2;
    after.parity = 1;
    // Each counter that rose gives one event code, in ascending order: frame 1004, parity 1009.
    EXPECT_EQ(serialLineEventCodes(before, after), (QList<int> { 1004, 1009 }));
    after = before;
    after.brk = 1;
    after.overrun = 4;
    after.bufOverrun = 1;
    // Break 1001, overrun 1006 and buffer overrun 1008.
    EXPECT_EQ(serialLineEventCodes(before, after), (QList<int> { 1001, 1006, 1008 }));
    // A handle of -1 is what SerialTransport::handle() gives for a closed port; reading counters
    // from it fails.
    EXPECT_FALSE(readSerialLineCounters(-1, &after));

    CommLink link;
    QList<CommBoxRequest> shown;
    link.setMsgBox([&shown](const QString& text, int flags, const QString& title, int timeOut) {
        shown.append({ text, flags, title, timeOut });
        return 1;
    });
    link.setProgramTitle(QStringLiteral("Transformer Monitor"));
    link.unitId = QStringLiteral("01");
    link.serialPort().setPortNumber(3);

    // Quiet keeps the message box away but still records the line error, which checkCommError
    // returns while clearing the text.
    link.quiet = true;
    link.serialEventOccurred(1004);
    QString text = QStringLiteral("old");
    EXPECT_EQ(link.checkCommError(text), 1004);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(link.lineError, 1004);
    EXPECT_TRUE(shown.isEmpty());

    link.quiet = false;
    link.serialEventOccurred(1009);
    ASSERT_EQ(shown.size(), 1);
    // The message text joins the COM number and unit ID with the event's own description.
    EXPECT_EQ(shown.at(0).text,
        QStringLiteral("Comm Port: 3 - Unit ID: 01 -  Parity Error. The hardware detected a parity error."));
    EXPECT_EQ(shown.at(0).flags, kCommBoxInformation);
    EXPECT_EQ(shown.at(0).title, QStringLiteral("Transformer Monitor"));
    // The box is informational, carries the program title and closes itself after one second.
    EXPECT_EQ(shown.at(0).timeOutSeconds, 1);
    EXPECT_EQ(link.lineError, 1009);

    // Overrun and break give a message but are not line errors; unknown events say nothing.
    link.serialEventOccurred(1006);
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(link.lineError, 1009);
    // Event 2 has no message; boxRequests shows only the two boxes raised above.
    link.serialEventOccurred(2);
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(link.boxRequests().size(), 2);

    // TCP mode has no serial line events: checkCommError reports 0 and leaves the text alone.
    link.tcpMode = true;
    text = QStringLiteral("old");
    EXPECT_EQ(link.checkCommError(text), 0);
    EXPECT_EQ(text, QStringLiteral("old"));
}

TEST(CommLinkRules, TimeOutCountsOnTheMonotonicClockFromTheLastActivity)
{
    // A clock that would cross midnight in time-of-day seconds: only the elapsed
    // milliseconds count.
    qint64 now = 86399900;
    CommLink link;
    // 86399900 ms is 100 ms before 24 hours; the injected clock crosses that mark, and only
    // differences between its readings count.
    link.setClock([&now] { return now; });
    link.sendComm(QString(), 0);   // nothing to send: only waits
    // Stopping the timer leaves the test to drive checkCommTimeout itself.
    link.commTimer().stop();
    EXPECT_EQ(link.timeoutMs, 300);
    EXPECT_EQ(link.lastActivityMs(), 86399900);
    // Exactly 300 ms of silence is not yet a time-out: the elapsed time must exceed timeoutMs.
    now += 300;
    link.checkCommTimeout();
    EXPECT_FALSE(link.timedOut);
    now += 1;
    link.checkCommTimeout();
    EXPECT_TRUE(link.timedOut);
    EXPECT_TRUE(link.isCommDone());

    // Once the end of a reply has been seen, silence no longer times it out.
    link.sendComm(QString(), 0);
    link.commTimer().stop();
    // Set by hand to stand for a reply whose end has arrived.
    link.terminatorSeen = true;
    now += 100000;
    link.checkCommTimeout();
    EXPECT_FALSE(link.timedOut);
}

TEST(CommLinkRules, ClosingUnderAWaitEndsIt)
{
    // The end of a reply was seen, then the program closed the link before the next tick:
    // no reply can complete any more, and the wait must not go on for ever.
    CommLink link;
    link.sendComm(QString(), 0);
    // Runs 30 ms into the wait, from inside the event loop the wait keeps running.
    QTimer::singleShot(30, &link, [&link] {
        link.terminatorSeen = true;
        link.closeComm();
    });
    // Returns once the closed link can no longer complete a reply, counting as a time-out.
    link.waitCommReply();
    EXPECT_TRUE(link.timedOut);
    EXPECT_FALSE(link.replyComplete);
    EXPECT_EQ(link.state, CommClosed);
}

// An open refused by the serial library: another program's hold and a device this user may
// not open give the same error, and only the device's permissions tell them apart.
TEST(SerialOpen, RefusalsCountAsBusyUnlessThisUserMayNotOpenTheDevice)
{
    SerialDeviceAccess denied;
    denied.exists = true;
    denied.permitted = false;
    denied.group = QStringLiteral("dialout");
    denied.groupMayOpen = true;
    denied.user = QStringLiteral("alice");
    SerialDeviceAccess allowed = denied;
    allowed.permitted = true;
    // Left as built; PermissionError counts as Denied only when the device exists and this user is
    // not permitted, so this access counts as Busy.
    SerialDeviceAccess missing;

    struct Case { QSerialPort::SerialPortError error; SerialDeviceAccess access; SerialOpenResult result; };
    const Case cases[] = {
        { QSerialPort::PermissionError, denied, SerialOpenResult::Denied },
        { QSerialPort::PermissionError, allowed, SerialOpenResult::Busy },   // locked or held exclusively
        { QSerialPort::PermissionError, missing, SerialOpenResult::Busy },
        { QSerialPort::OpenError, denied, SerialOpenResult::Busy },          // open already here
        { QSerialPort::DeviceNotFoundError, missing, SerialOpenResult::Unavailable },
        { QSerialPort::ResourceError, allowed, SerialOpenResult::Unavailable },
        { QSerialPort::UnknownError, denied, SerialOpenResult::Unavailable },
    };
    // OpenError always counts as Busy, whatever the permissions say, since it means this object
    // holds the port already.
    for (const Case& c : cases)
        EXPECT_EQ(SerialTransport::classifyOpenError(c.error, c.access), c.result) << int(c.error) << c.access.permitted;

    // The adduser advice appears only when a group is known and that group may open the device;
    // the user's name fills the command.
    EXPECT_EQ(SerialTransport::permissionHint(QStringLiteral("/dev/ttyUSB0"), denied),
        QStringLiteral("/dev/ttyUSB0 exists, but this user has no permission to open it. On Debian, membership of the "
                       "group \"dialout\", which owns the device, gives it: an administrator adds it with \"adduser "
                       "alice dialout\", and it takes effect at the next login."));
    // A group that may not open it either, or none known: no group to join.
    const QString noGroup = QStringLiteral("/dev/ttyS0 exists, but this user has no permission to open it. An "
                                           "administrator can give read and write permission for it (on Debian, serial "
                                           "devices are opened through membership of the group that owns them).");
    // A group that cannot open the device is not worth joining, so the general advice is given.
    denied.groupMayOpen = false;
    EXPECT_EQ(SerialTransport::permissionHint(QStringLiteral("/dev/ttyS0"), denied), noGroup);
    // No group known at all gives the same general advice.
    denied.group.clear();
    EXPECT_EQ(SerialTransport::permissionHint(QStringLiteral("/dev/ttyS0"), denied), noGroup);
}
