#include "common/unitio/ReadCfg.h"

#include "common/codec/CfgDecoder.h"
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

// Field n (1-based) after the record letter, as a whole number; 0 when it does not read.
qint16 recordNumber(const QString& record, int n)
{
    const double value = leadingNumberValue(getTextFromCsv(record, n + 1));
    if (!std::isfinite(value))
        return 0;
    return static_cast<qint16>(roundHalfEven(std::clamp(value, -32768.0, 32767.0)));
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

void failLetter(UnitIo& io, const QString& letter, const QString& reply)
{
    frmBgraph* p = io.progress;
    const EditionProfile& edition = io.program.edition;
    // The plain frame of an edition without reply tokens leaves the time-out in the link.
    const bool timedOut = edition.replyClassification ? reply == kReplyTimeout : io.link.timedOut;
    QString message;
    if (timedOut)
        message = kNoResponseRemote;
    else if (reply == kReplyBadChecksum || letter != QLatin1String("N") || !edition.nRecord)
        message = QStringLiteral("Communication error on <QDD") + letter
            + QStringLiteral("> command. Check connection and try again.");
    // An N record that comes back garbled fails the read quietly: older units answer it oddly.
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

QString retrieveLetters(const CfgRecord& record)
{
    return QStringLiteral("CDEFGHJTWP") + getExtraRetrieveLetters(record);
}

QString retrieveLetters(const CfgRecord& record, const EditionProfile& edition)
{
    return QStringLiteral("CDEFGHJTWP") + getExtraRetrieveLetters(record, edition);
}

bool checkConnectedUnit(UnitIo& io, CfgRecord& record, float minProtocol, bool useDefaults)
{
    QString reply;
    bool answered = false;
    for (int i = 0; i < kVTries && !answered; ++i) {
        reply = queryUnitRecord(io, QStringLiteral("V"));
        answered = isAnswer(reply);
    }
    const QString title = io.programTitle();
    if (!answered) {
        const QStringList texts = noResponseTexts();
        QString message = texts.value(0);
        if (useDefaults) {
            message += QStringLiteral(" Using default configuration for this model.");
            io.link.connected = false;
        } else {
            message += texts.value(1);
        }
        myMsgBox(message, MsgBoxFlags::Critical, title);
        return false;
    }

    CfgRecord scratch;
    scratch.firmwareCode = recordNumber(reply, 1);
    scratch.revision = recordNumber(reply, 2);
    scratch.modelType = 0;
    QString productText = io.program.oem.productTitle;
    QString firmwareText;
    scratch.protocolVersion = checkValidFirmware(scratch, productText, firmwareText, false, io.program.edition);
    if (minProtocol > scratch.protocolVersion) {
        const QString product = io.program.oem.productTitle;
        myMsgBox(QStringLiteral("The connected ") + product
                     + QStringLiteral(" is currently running an old version of firmware. A firmware upgrade is "
                                      "required to work with this version of ")
                     + product + QStringLiteral(" Configuration, Monitor or Logged Data software."),
                 MsgBoxFlags::Critical, title);
        return false;
    }

    decodeCfgString(reply, scratch, false, io.program.edition);
    const QString connectedName = getModelName(scratch, io.program.editionText);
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
        record.modelName = connectedName;
    }
    decodeCfgString(reply, record, false, io.program.edition, ackHooks(io));
    return true;
}

bool readCfg(UnitIo& io, const QString& letters, CfgRecord& record, float minProtocol, bool useDefaults)
{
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
            if (isAnswer(reply)) {
                // Refusals ("ACK=ERR") are passed over by the decoder and leave the letter's fields.
                decodeCfgString(reply, read, false, io.program.edition, hooks);
                break;
            }
            if (++failures < kLetterTries)
                continue;
            failLetter(io, letter, reply);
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
