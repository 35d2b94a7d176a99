#include "configurator/SendCfg.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgFieldRanges.h"
#include "common/codec/CfgSendPlan.h"
#include "common/controls/dialogs/frmLogin.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/link/CommFrame.h"
#include "common/record/CfgRecord.h"
#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"
#include "common/record/ProgramSettings.h"
#include "common/text/SendStateText.h"
#include "common/unitio/ReadCfg.h"
#include "configurator/SequencerCommands.h"

#include <QStringList>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kAttempts = 4;          // the first try and three repeats
constexpr int kPasswordTries = 3;

const QString kNoResponse = QStringLiteral("No response from remote unit. Check connection and try again.");

// Only a real Yes goes on: a box closed without an answer, or refused because another box
// was open, stops the send like No.
bool askYes(const QString& text, int flags, const QString& title)
{
    return myMsgBox(text, flags, title) == MsgBoxResult::Yes;
}

// The unit's P record: its upload password. A configuration opened from a file carries
// none, so the number is always taken from the unit that is about to be written.
bool readUnitPassword(UnitIo& io, qint32& password)
{
    QString reply;
    for (int i = 0; i < kPasswordTries; ++i) {
        reply = queryUnitRecord(io, QStringLiteral("P"));
        // A P record whose number is no number is a bad reply, asked again like a lost one.
        CfgRecord scratch;
        scratch.protocolVersion = io.program.edition.newestProtocol;
        if (reply.startsWith(QLatin1String("P,"))
            && decodeCfgReply(reply, scratch, io.program.edition, io.program.binaryCsFlag) == CfgDecoded) {
            password = scratch.userPassword;
            return true;
        }
    }
    const QString why = unitTimedOut(io, reply)
        ? kNoResponse
        : QStringLiteral("Communication error on <QDDP> command. Check connection and try again.");
    myMsgBox(QStringLiteral("The upload password could not be read from the connected unit. "
                            "No configuration data was sent.")
                 + kCrLf + why,
             MsgBoxFlags::Critical, io.programTitle());
    return false;
}

bool uploadLogin(UnitIo& io, qint32 password)
{
    frmLogin login(io.progress ? io.progress->parentWidget() : nullptr);
    login.setWindowTitle(QStringLiteral("File Upload Password"));
    login.allowUserPassword = true;
    login.testPassword = password;
    login.exec();
    return login.loginSucceeded;
}

// The unit's text in a refused command reply, without ":" and the unit ID and without the
// closing character; "" for an empty reply.
QString refusalText(const QString& reply)
{
    QString text = reply.mid(3);
    if (!text.isEmpty())
        text.chop(1);
    return text;
}

QStringList letterList(const QString& letters)
{
    QStringList list;
    for (const QChar c : letters)
        list << QString(c);
    return list;
}

void showSending(frmBgraph* p, const QString& title, int item, int count)
{
    if (!p)
        return;
    p->changePic(frmBgraph::kIdlePicture);
    p->setBarValue(item * 100 / count);
    p->setBarVisible(true);
    p->showProgress();
    p->setCaption(title + QStringLiteral("  "));
    p->setMessage(QStringLiteral("Sending Configuration Data. Please wait..."));
}

} // namespace

bool sendCfg(UnitIo& io, const QString& letters, CfgRecord& record, const QString& missingParameters,
             bool requireCooling, float minProtocol, bool unitCfgRead, const QString& heldLetters)
{
    const QString title = io.programTitle();
    const QString heldText = heldLetters.isEmpty()
        ? QString()
        : QStringLiteral("These records were not read from the unit and are not sent: ")
            + letterList(heldLetters).join(QLatin1Char(' ')) + QStringLiteral(".");
    if (letters.isEmpty()) {
        myMsgBox(QStringLiteral("No configuration data was sent.") + kCrLf + heldText + kCrLf
                     + QStringLiteral("Retrieve the configuration or open a file first."),
                 MsgBoxFlags::Critical, title);
        return false;
    }

    // Nothing goes to the unit, not even the identity query, while the configuration holds a
    // value its windows would refuse or a record that cannot be written whole.
    QList<CfgRangeFault> faults = cfgRangeFaults(record, io.program.edition);
    faults.removeIf([&](const CfgRangeFault& f) { return !cfgFaultHoldsSend(f, record, io.program.edition); });
    if (!faults.isEmpty()) {
        myMsgBox(QStringLiteral("No configuration data was sent: these values lie outside what their windows accept.")
                     + kCrLf + cfgRangeFaultLines(faults) + kCrLf + kCrLf
                     + QStringLiteral("Correct them and send again."),
                 MsgBoxFlags::Critical, title);
        return false;
    }
    const CfgSendPlan plan = planCfgSend(letters, record, io.program.edition);
    if (!plan.whole()) {
        myMsgBox(QStringLiteral("No configuration data was sent: the configuration cannot be written whole.") + kCrLf
                     + plan.fault + QStringLiteral("."),
                 MsgBoxFlags::Critical, title);
        return false;
    }

    // The unit is known to be there, and to be the right one, before its password is asked for.
    // Its V is judged, not taken: the configuration sent stays the one the user has (its
    // module channels, options and firmware), and a Save As after the Send writes it unchanged.
    if (!judgeConnectedUnit(io, record, minProtocol))
        return false;

    qint32 password = 0;
    if (!readUnitPassword(io, password))
        return false;
    record.userPassword = password;
    if (password != 0 && !uploadLogin(io, password))
        return false;

    constexpr int kQuestion = MsgBoxFlags::YesNo | MsgBoxFlags::Question | MsgBoxFlags::DefaultButton2;
    constexpr int kWarning = MsgBoxFlags::YesNo | MsgBoxFlags::Exclamation | MsgBoxFlags::DefaultButton2;
    if (!missingParameters.isEmpty()
        && !askYes(QStringLiteral("Some Required Parameters have not been configured yet.") + kCrLf + missingParameters
                       + kCrLf + kCrLf + QStringLiteral("Send data without configuring them?") + kCrLf,
                   kQuestion, title))
        return false;
    if (requireCooling && getNrStages(kAnyCoolingGroup, record, 100) == 0
        && !askYes(QStringLiteral("The Configuration Program Options are set to require a cooling device and no cooling "
                                  "stages have been defined.")
                       + kCrLf
                       + QStringLiteral("If you wish to disable this verification, uncheck the <Require Cooling "
                                        "Equipment> item under the <Options> menu.")
                       + kCrLf + QStringLiteral("Proceed sending the data?"),
                   kWarning, title))
        return false;
    const QString product = io.program.oem.productTitle;
    // After a start-up retrieve that failed the record holds the model's defaults: the unit's
    // own alarms and schedules, never shown, would go without a word.
    const QString notRead = unitCfgRead ? QString()
                                        : QStringLiteral("The configuration of the connected ") + product
            + QStringLiteral(" was never read: what it holds now has not been retrieved and will be lost.") + kCrLf;
    if (!askYes(QStringLiteral("The configuration data being sent will overwrite ALL data currently stored in the ")
                    + product + QStringLiteral(".") + kCrLf + notRead
                    + (heldText.isEmpty() ? QString() : heldText + kCrLf) + QStringLiteral("Proceed sending the data?"),
                kWarning, title))
        return false;

    frmBgraph* p = io.progress;
    const int count = int(letters.size());
    for (int item = 1; item <= count; ++item) {
        const QChar letter = letters.at(item - 1);
        const QString& text = plan.records.at(item - 1);
        QString reply;
        bool taken = false;
        for (int attempt = 0; attempt < kAttempts && !taken; ++attempt) {
            showSending(p, title, item, count);
            reply = sendUnitCommand(io, text, io.program.edition.timeouts.recordSendMs);
            taken = reply != kReplyTimeout && isAckOk(reply);
        }
        if (taken)
            continue;
        if (p) {
            p->setDelay100ms(1);
            p->changePic(frmBgraph::kDonePicture);
            p->startCountdown();
        }
        const QString message = reply == kReplyTimeout
            ? kNoResponse
            : QStringLiteral("Communication error on <C") + letter
                + QStringLiteral("> command. Check connection and try again.") + kCrLf + QStringLiteral("(")
                + refusalText(reply) + QStringLiteral(")");
        myMsgBox(message + sendStateText(letterList(letters), item - 1, product), MsgBoxFlags::Critical, title);
        return false;
    }

    if (p) {
        p->setMessage(QStringLiteral("Send Configuration Data procedures successfully completed."));
        p->changePic(frmBgraph::kDonePicture);
        p->startCountdown();
    }
    return true;
}

