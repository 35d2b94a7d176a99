// The Communication menu of KRVCFG0111: Retrieve Data, Send Data with its password, cooling
// and error checks, Set Time and the service commands.
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/link/CommFrame.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Login.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/RecordLineFraming.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"
#include "gen1/configurators/krvsys0111/frmlabel2.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

namespace krv111 {

namespace {
// Every service item in kServiceItems is sent with this timeout, in milliseconds, through
// sendCommCmd.
constexpr int kServiceTimeoutMs = 800;

// Shown by Retrieve Data when takeUnitModel reports that the connected unit's model differs from
// the current one; the Send Data wording follows.
const QString kModelChangedRetrieve = QStringLiteral(
    "This model that is currently connected is different from what was connected or selected in the Launch "
    "Pad model selection list.\r\n Model has been updated.");
const QString kModelChangedSend = QStringLiteral(
    "This model that is currently connected is different from what was connected or selected in the launch "
    "pad model selection list.\r\nModel has been updated.");
// The box built from this text also lists each line of the setting list that contains "Error", one
// line each.
const QString kFindErrors = QStringLiteral(
    "Find Error(s) in the Setting.\r\nPlease Correct any Error(s) before Attempting to Resend Data.");
// The last question of Send Data; it defaults to Cancel, and only Ok lets sendPars run.
const QString kOverwrite = QStringLiteral(
    "The Data Being Sent Will Overwrite ALL Data Currently Stored in the Stelmarin.\r\n"
    "Default Values Will Replace ALL Parameters Not Changed by the User.");

// The service items and the texts they send.
struct ServiceItem
{
    // The object name of the menu action the item is wired to.
    const char* name;
    // The letter, a comma, then the fields, each ending in a comma; sendCommCmd splits it at the
    // second character.
    const char* text;
};
// For example, "T,13,2," goes out as letter "T" with fields "13,2,", and "R,11111," as letter "R"
// with fields "11111,".
const ServiceItem kServiceItems[] = {
    {"mnuCommClearPV", "R,11111,"},  {"mnuCommClearRelayTime", "T,13,2,"},
    {"mnuSetKPNVB", "T,8,5,"},       {"mnuSetKPZ", "T,5,5,"},
    {"mnuSetKP", "T,4,5,"},          {"mnuSetNVB", "T,6,5,"},
    {"mnuSetRM", "T,3,5,"},          {"mnuSetHW", "T,7,5,"},
    {"mnuSetQY", "T,9,5,"},          {"mnuNewRelayMap", "T,1,6,"},
    {"mnuOldRelayMap", "T,0,6,"},    {"mnuWindingCurrent1", "T,1,9,"},
    {"mnuEnableDnp3", "T,1,8,"},     {"mnuDisableDnp3", "T,0,8,"},
};
} // namespace

void frmSDI::connectCommMenu()
{
    connect(action(QStringLiteral("mnuCommRetrieve")), &QAction::triggered, this, &frmSDI::mnuRetrieve_Click);
    connect(action(QStringLiteral("mnuCommSend")), &QAction::triggered, this, &frmSDI::mnuSend_Click);
    // Set Time is ignored while another exchange runs, and holds the running mark for the whole of
    // setUnitTime.
    connect(action(QStringLiteral("mnuCommSetTime")), &QAction::triggered, this, [this] {
        if (exchangeRunning())
            return;
        ExchangeRunning running(*this);
        setUnitTime(m_ctx);
    });
    for (const ServiceItem& item : kServiceItems) {
        // The text is converted once per item and captured by value, so each action sends its own
        // item's text.
        const QString text = QString::fromLatin1(item.text);
        connect(action(QString::fromLatin1(item.name)), &QAction::triggered, this, [this, text] {
            if (!exchangeRunning())
                sendCommCmd(text, kServiceTimeoutMs);
        });
    }
}

// The running mark is taken before the link opens, so it covers the failure return as well.
bool frmSDI::sendCommCmd(const QString& text, int timeoutMs)
{
    ExchangeRunning running(*this);
    if (!openComm(m_ctx, true))
        return false;
    // The Communication menu's own action is disabled, not each item, and is enabled again only
    // after the link closes.
    QAction* comm = findChild<QMenu*>(QStringLiteral("mnuComm"))->menuAction();
    comm->setEnabled(false);
    // The text keeps its final ",", so the line ends in two: "T,13,2," goes out as T,13,2,,
    setCfgQ(m_ctx, text.left(1), text.mid(2), timeoutMs, 0);
    m_ctx.commLink.closeComm();
    comm->setEnabled(true);
    return true;
}

// Order matters: the identity check comes first, then the model is taken, the records are read,
// and the rebuild runs last; a refused identity returns before the window is disabled.
void frmSDI::mnuRetrieve_Click()
{
    if (exchangeRunning())
        return;
    ExchangeRunning running(*this);
    Krv111State& s = m_program.state;
    QString reply;
    if (!connectUnit(m_ctx, reply) || !identityNamesModel(reply))
        return;
    // The window stays disabled until the rebuild ends or the read fails; each path enables it
    // again before its box.
    setEnabled(false);
    // The settings now come from the unit, so a later Send no longer asks the other-model-file
    // question checked in sendData.
    s.fileModelAccepted = false;
    if (m_program.takeUnitModel(reply))
        myMsgBox(kModelChangedRetrieve, MsgBoxFlags::Critical, m_ctx.programTitle);

    // An empty text means every record was read; otherwise the text is the reason shown.
    const QString failure = retrieveRecords(m_ctx);
    if (!failure.isEmpty()) {
        setEnabled(true);
        myMsgBox(failure, MsgBoxFlags::Critical, m_ctx.programTitle);
        return;
    }
    finishRetrieve(m_ctx, [this] {
        // The boxes object exists before the rebuild, and its show() runs only after the window is
        // enabled again.
        RangeBoxGathering boxes(kUnitOutOfRange, m_ctx.quietRangeBoxes);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_program.rebuildAfterRetrieve();
        QGuiApplication::restoreOverrideCursor();
        setEnabled(true);
        boxes.show();
    });
}

// The inner block ends the running mark, closes the link and unloads the progress window whatever
// sendData returned, before the Parameters menu is popped up for a cooling set-up.
void frmSDI::mnuSend_Click()
{
    if (exchangeRunning())
        return;
    bool setUpCooling = false;
    {
        ExchangeRunning running(*this);
        setUpCooling = sendData() == SendEnd::SetUpCooling;
        m_ctx.commLink.closeComm();
        m_ctx.progress.unload();
    }
    if (setUpCooling)
        findChild<QMenu*>(QStringLiteral("mnuParameters"))->popup(QCursor::pos());
}

// An empty refusal accepts the answer; any other text closes the link and is shown with the note
// that nothing was exchanged.
bool frmSDI::identityNamesModel(const QString& vAnswer)
{
    const QString refusal = identityRefusal(vAnswer);
    if (refusal.isEmpty())
        return true;
    m_ctx.commLink.closeComm();
    m_ctx.progress.unload();
    myMsgBox(refusal + QStringLiteral("\r\nNothing was read from or written to the unit."), MsgBoxFlags::Critical,
             m_ctx.programTitle);
    return false;
}

// Checks run in order: plan, other-model file, identity, password, silent passes, cooling, errors,
// overwrite; each refusal returns before anything is written.
frmSDI::SendEnd frmSDI::sendData()
{
    Krv111State& s = m_program.state;
    // Nothing goes out, and nothing is asked, while a frame of the Send cannot be planned.
    const SendPlan plan = planSend(m_ctx, m_ctx.note.dataString.text());
    if (!plan.refusal.isEmpty()) {
        myMsgBox(sendRefusalText(plan.refusal), MsgBoxFlags::Critical, m_ctx.programTitle);
        return SendEnd::Refused;
    }
    // Set when the loaded file names another model; the default button is Cancel, so only Ok goes
    // on.
    if (s.fileModelAccepted) {
        const int answer = myMsgBox(otherModelFileQuestion(s.fileModelText, s.currentModelText, QStringLiteral("send")),
                                    MsgBoxFlags::OkCancel + MsgBoxFlags::Exclamation + MsgBoxFlags::DefaultButton2,
                                    QStringLiteral("WARNING"));
        if (answer != MsgBoxResult::Ok)
            return SendEnd::Refused;
    }
    QString reply;
    if (!connectUnit(m_ctx, reply) || !identityNamesModel(reply))
        return SendEnd::Refused;

    // A password that could not be read (no answer, or one whose field is no whole number) is
    // no absent password: nothing is sent.
    const QString password = getCfgQ(m_ctx, QStringLiteral("P"), 500, 3, [](const QString& p) {
        // A reply counts as read only when singleAnswerRefusal finds nothing wrong with field 1 of
        // a "P" answer.
        return singleAnswerRefusal(p, QLatin1Char('P'), 1).isEmpty();
    });
    // When replyFailureText gives no reason, the general communication error text is shown.
    if (!password.startsWith(QStringLiteral("P,"))) {
        m_ctx.progress.unload();
        const QString failure = replyFailureText(password);
        myMsgBox(failure.isEmpty() ? kCommErrorText : failure, MsgBoxFlags::Critical, m_ctx.programTitle);
        return SendEnd::Refused;
    }
    // A password of 0 asks for no login; any other value must be matched in gen1Login, or nothing
    // is sent.
    s.unitUploadPassword = getData(password, 1);
    if (s.unitUploadPassword != 0) {
        s.uploadPasswordAllowed = true;
        if (!gen1Login(this, QStringLiteral("File Upload Password"), true, s.unitUploadPassword))
            return SendEnd::Refused;
    }

    m_program.loadTitles();
    if (m_program.takeUnitModel(reply))
        myMsgBox(kModelChangedSend, MsgBoxFlags::Critical, m_ctx.programTitle);
    m_ctx.progress.updateBG(QStringLiteral("Verifying parameters..."), 0, 0);
    m_program.updateMnuTable();

    // The relay pass clears noCoolingAlarm when any shown relay drives a cooling stage; showForms
    // stays false for all four passes, which run in the order alarms, relays, module inputs,
    // retransmits, and is set again after them.
    noCoolingAlarm = true;
    s.showForms = false;
    alarmSendPass();
    relaySendPass();
    pyrxSendPass();
    retransmitSendPass();
    s.showForms = true;

    if (noCoolingAlarm) {
        // No cooling is allowed unless kpFlag is set together with a clear fluid or air natural
        // flag.
        const bool noCoolingAllowed = !(s.flags.kpFlag && (!s.fluidNaturalFlag || !s.airNaturalFlag));
        frmlabel2 warning(noCoolingAllowed, this);
        warning.exec();
        // An unconfirmed warning ends Send Data with SetUpCooling, which makes mnuSend_Click pop
        // up the Parameters menu.
        if (!warning.noCoolingConfirmed)
            return SendEnd::SetUpCooling;
    }
    // Without a cooling stage as with one, a setting marked as an error is never sent; the
    // box names the settings.
    if (s.visibleList.contains(QStringLiteral("Error"))) {
        m_ctx.progress.unload();
        QStringList errors;
        // The list is split on CRLF, and each line containing "Error" is named in the box.
        for (const QString& line : s.visibleList.split(QStringLiteral("\r\n")))
            if (line.contains(QStringLiteral("Error")))
                errors << line;
        myMsgBox(kFindErrors + QStringLiteral("\r\n") + errors.join(QStringLiteral("\r\n")),
                 MsgBoxFlags::Exclamation + MsgBoxFlags::OkOnly, QStringLiteral("WARNING"));
        // The setting list is shown and searched from its start, so the first error is found.
        showSettingList(true);
        findFromStart(QStringLiteral("Error"));
        return SendEnd::Refused;
    }
    const int answer = myMsgBox(kOverwrite, MsgBoxFlags::OkCancel + MsgBoxFlags::Exclamation + MsgBoxFlags::DefaultButton2,
                                QStringLiteral("WARNING"));
    if (answer != MsgBoxResult::Ok)
        return SendEnd::Refused;
    // The link opened by connectUnit is closed before sendPars is given the whole data string.
    m_ctx.commLink.closeComm();
    sendPars(m_ctx, m_ctx.note.dataString);
    m_program.loadTitles();
    return SendEnd::Sent;
}

} // namespace krv111
