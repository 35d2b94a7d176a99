#include "common/unitio/ReadCfg.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgFields.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/link/CommFrame.h"
#include "common/link/CommLink.h"
#include "common/record/CfgRecord.h"
#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"
#include "common/record/FirmwareTable.h"
#include "common/record/NameLists.h"
#include "common/record/ProgramSettings.h"
#include "common/text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kVTries = 3;
constexpr int kLetterTries = 5;

const QString kRequesting = QStringLiteral("Requesting Configuration Data. Please wait...");
const QString kRetrieved = QStringLiteral("Retrieve Configuration Data procedures successfully completed.");
const QString kNoResponseRemote = QStringLiteral("No response from remote unit. Check connection and try again.");

// Whether a reply carries something to decode. A bad checksum means the bytes are not the
// unit's record, so it counts as silence: decoding it would keep stale values and report success.
bool isAnswer(const QString& reply)
{
    return !reply.isEmpty() && reply != kReplyTimeout && reply != kReplyBadChecksum;
}

QString communicationError(const QString& letter)
{
    return QStringLiteral("Communication error on <QDD") + letter + QStringLiteral("> command. Check connection and try again.");
}

// Decodes a reply; false when the decoder refused it for a field that is no number or a
// field count other than its layout's: a bad reply, to be asked again.
bool decodeReply(UnitIo& io, const QString& reply, CfgRecord& record, const CfgDecodeHooks& hooks = {})
{
    CfgFieldFault fault;
    CfgDecodeHooks withFault = hooks;
    withFault.fieldFault = &fault;
    decodeCfgReply(reply, record, io.program.edition, io.program.binaryCsFlag, withFault);
    return fault.field == 0;
}

// The identity a V reply gives: firmware code and revision (fields 1 and 2, numbers the
// reader takes that an Integer holds) and the protocol the firmware table has for them. A protocol the caller
// accepts also needs the rest of the record to read. False for a reply that does not read.
bool readIdentity(UnitIo& io, const QString& reply, float minProtocol, CfgRecord& scratch)
{
    const CfgFields fields(reply);
    const auto integer = [](std::optional<qint64> n) {
        return n && *n >= wholeRange::kIntegerMin && *n <= wholeRange::kIntegerMax;
    };
    const auto firmware = fields.takenNumber(1);
    const auto revision = fields.takenNumber(2);
    if (!integer(firmware) || !integer(revision))
        return false;
    scratch = CfgRecord();
    scratch.firmwareCode = qint16(*firmware);
    scratch.revision = qint16(*revision);
    scratch.modelType = 0;
    QString productText = io.program.oem.productTitle;
    QString firmwareText;
    scratch.protocolVersion = checkValidFirmware(scratch, productText, firmwareText, false, io.program.edition);
    return minProtocol > scratch.protocolVersion || decodeReply(io, reply, scratch);
}

CfgDecodeHooks ackHooks(UnitIo& io)
{
    CfgDecodeHooks hooks;
    ProgramSettings* program = &io.program;
    hooks.revisionDecoded = [program](const CfgRecord& r) { updateAckFlag(r, *program); };
    return hooks;
}

void showRequesting(UnitIo& io, int item, int count)
{
    frmBgraph* p = io.progress;
    if (!p)
        return;
    p->changePic(frmBgraph::kIdlePicture);
    p->setBarValue(item * 100 / count);
    p->setBarVisible(true);
    p->showProgress();
    p->setCaption(io.programTitle() + QStringLiteral("  "));
    p->setMessage(kRequesting);
}

void failLetter(UnitIo& io, const QString& letter, const QString& reply, bool useDefaults,
                const CfgPartialRead* partial = nullptr)
{
    frmBgraph* p = io.progress;
    const EditionProfile& edition = io.program.edition;
    // The plain frame of an edition without reply tokens leaves the time-out in the link.
    const bool timedOut = edition.replyClassification ? reply == kReplyTimeout : io.link.timedOut;
    QString message;
    if (timedOut)
        message = kNoResponseRemote;
    else if (reply == kReplyBadChecksum || letter != QLatin1String("N") || !edition.nRecord)
        message = communicationError(letter);
    // An N record that comes back garbled fails the read quietly: older units answer it oddly.
    // A caller that goes on with the model's defaults says so all the same: what the window
    // shows is then not the unit's configuration.
    if (partial) {
        // What was read stays: the message names the letter that failed and what is kept.
        if (message.isEmpty())
            message = communicationError(letter);
        message += QStringLiteral("\r\n") + cfgPartialReadText(*partial);
    } else if (useDefaults) {
        message += (message.isEmpty() ? QString() : QStringLiteral("\r\n")) + defaultsInUseText();
    }
    if (!message.isEmpty()) {
        if (p)
            p->changePic(frmBgraph::kFailurePicture);
        myMsgBox(message, MsgBoxFlags::Critical, io.programTitle());
    }
    if (p) {
        p->setDelay100ms(1);
        p->startCountdown();
    }
}

} // namespace

QString defaultsInUseText()
{
    return QStringLiteral("Using default configuration for this model: the unit's own configuration was not read.");
}

QString retrieveLetters(const CfgRecord& record)
{
    return QStringLiteral("CDEFGHJTWP") + getExtraRetrieveLetters(record);
}

QString retrieveLetters(const CfgRecord& record, const EditionProfile& edition)
{
    return QStringLiteral("CDEFGHJTWP") + getExtraRetrieveLetters(record, edition);
}

namespace {

// The identity check of checkConnectedUnit and judgeConnectedUnit: identified is a copy of the
// record with the unit's V decoded into it (by the record's own protocol), and the model name
// the user accepted when it differs. The acknowledge flag follows the unit's firmware.
bool identifyUnit(UnitIo& io, const CfgRecord& record, float minProtocol, bool useDefaults, CfgRecord& identified)
{
    QString reply;
    bool answered = false;
    bool readable = false;
    CfgRecord scratch;
    for (int i = 0; i < kVTries && !readable; ++i) {
        reply = queryUnitRecord(io, QStringLiteral("V"));
        answered = isAnswer(reply);
        // A V record that does not read (a field that is no number, fields missing) is a bad
        // reply: asked again, and never the source of a model or an acknowledge.
        readable = answered && isRecordOf(reply, QStringLiteral("V")) && readIdentity(io, reply, minProtocol, scratch);
    }
    const QString title = io.programTitle();
    if (!readable) {
        const QStringList texts = noResponseTexts();
        QString message = answered ? communicationError(QStringLiteral("V")) : texts.value(0);
        if (useDefaults) {
            message += QStringLiteral(" Using default configuration for this model.");
            io.link.connected = false;
        } else if (!answered) {
            message += texts.value(1);
        }
        myMsgBox(message, MsgBoxFlags::Critical, title);
        return false;
    }

    if (minProtocol > scratch.protocolVersion) {
        const QString product = io.program.oem.productTitle;
        myMsgBox(QStringLiteral("The connected ") + product
                     + QStringLiteral(" is currently running an old version of firmware. A firmware upgrade is "
                                      "required to work with this version of ")
                     + product + QStringLiteral(" Configuration, Monitor or Logged Data software."),
                 MsgBoxFlags::Critical, title);
        return false;
    }

    const QString connectedName = getModelName(scratch, io.program.editionText);
    identified = record;
    if (connectedName != record.modelName) {
        const int answer = myMsgBox(QStringLiteral("The model that is currently connected (") + connectedName
                                        + QStringLiteral(") is different from the one that was initialy connected (")
                                        + record.modelName + QStringLiteral("). Proceed with communication?"),
                                    MsgBoxFlags::YesNo | MsgBoxFlags::Question, title);
        if (answer != MsgBoxResult::Yes) {
            myMsgBox(record.modelName + QStringLiteral(". File configuration only."), MsgBoxFlags::Information,
                     title);
            return false;
        }
        identified.modelName = connectedName;
    }
    // Read by the record's own protocol, which may lay V out otherwise than the firmware's.
    if (!decodeReply(io, reply, identified, ackHooks(io))) {
        myMsgBox(communicationError(QStringLiteral("V")), MsgBoxFlags::Critical, title);
        return false;
    }
    return true;
}

} // namespace

bool checkConnectedUnit(UnitIo& io, CfgRecord& record, float minProtocol, bool useDefaults)
{
    CfgRecord identified;
    if (!identifyUnit(io, record, minProtocol, useDefaults, identified))
        return false;
    record = std::move(identified);
    return true;
}

bool judgeConnectedUnit(UnitIo& io, const CfgRecord& record, float minProtocol)
{
    CfgRecord identified;
    return identifyUnit(io, record, minProtocol, false, identified);
}

namespace {

bool readLetters(UnitIo& io, const QString& letters, CfgRecord& record, float minProtocol, bool useDefaults,
                 CfgPartialRead* partial, QString* refused)
{
    if (refused)
        refused->clear();
    CfgRecord read = record;
    if (!checkConnectedUnit(io, read, minProtocol, useDefaults))
        return false;

    const CfgDecodeHooks hooks = ackHooks(io);
    const int count = letters.size();
    for (int item = 1; item <= count; ++item) {
        const QString letter = letters.mid(item - 1, 1);
        for (int failures = 0;;) {
            showRequesting(io, item, count);
            const QString reply = queryUnitRecord(io, letter);
            // Refusals ("ACK=ERR") are passed over by the decoder and leave the letter's fields;
            // a record holding a field that is no number, or an "ACK=" reply that is no
            // refusal, is a bad reply, asked again.
            if (isAnswer(reply) && isRecordOrRefusal(reply, letter) && decodeReply(io, reply, read, hooks)) {
                if (refused && !isRecordOf(reply, letter))
                    *refused += letter;
                break;
            }
            if (++failures < kLetterTries)
                continue;
            if (partial) {
                partial->read = letters.left(item - 1);
                partial->notRead = letters.mid(item - 1);
                record = std::move(read);
            }
            failLetter(io, letter, reply, useDefaults, partial);
            return false;
        }
    }

    read.date = cfgDateText(io.now());
    record = std::move(read);
    if (frmBgraph* p = io.progress) {
        p->setMessage(kRetrieved);
        p->changePic(frmBgraph::kDonePicture);
        p->startCountdown();
    }
    return true;
}

} // namespace

bool readCfg(UnitIo& io, const QString& letters, CfgRecord& record, float minProtocol, bool useDefaults,
             QString* refused)
{
    return readLetters(io, letters, record, minProtocol, useDefaults, nullptr, refused);
}

bool readCfgKeepingRead(UnitIo& io, const QString& letters, CfgRecord& record, float minProtocol, bool useDefaults,
                        CfgPartialRead& partial)
{
    partial = {};
    return readLetters(io, letters, record, minProtocol, useDefaults, &partial, &partial.refused);
}

QString cfgPartialReadText(const CfgPartialRead& partial)
{
    const auto spaced = [](const QString& letters) {
        QStringList list;
        for (const QChar c : letters)
            list << QString(c);
        return list.join(QLatin1Char(' '));
    };
    const QString kept = partial.read.isEmpty() ? QStringLiteral("Records read and kept: none.")
                                                : QStringLiteral("Records read and kept: ") + spaced(partial.read)
            + QStringLiteral(".");
    return kept + QStringLiteral(" Not read: ") + spaced(partial.notRead)
        + QStringLiteral(" (the model's defaults stand in their place and are not sent).");
}
