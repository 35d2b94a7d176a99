#include "gen1/monitors/MonitorCore.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/ProgramEvents.h"
#include "common/text/NumberText.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/RecordLayouts.h"
#include "gen1/common/RecordLineFraming.h"

#include <QApplication>

namespace {
constexpr int kStartTickMs = 50;
constexpr int kPollMs = 1000;
constexpr int kSoonMs = 100;
constexpr int kFlashMs = 350;
constexpr int kPeriodMs = 30000;
constexpr int kLostLimit = 5;
const QString kRetrieving = QStringLiteral("Retrieving configuration. Please wait...\r\n");
} // namespace

MonitorCore::MonitorCore(const MonitorLineProfile& profile, QObject* parent)
    : QObject(parent), m_profile(profile), m_grids(fixedGrids(profile)), m_test(profile.relayTest)
{
    m_ctx.programTitle = profile.title;
    m_ctx.served = profile.served;
    for (const QString& caption : profile.resetCaptions)
        m_resetButtons.append({caption, true, false});
    m_tmrStart.setInterval(kStartTickMs);
    m_timer1.setInterval(profile.firstPollMs);
    m_timer1.setSingleShot(true);
    m_flash.setInterval(kFlashMs);
    m_timer5.setInterval(kPeriodMs);
    connect(&m_tmrStart, &QTimer::timeout, this, &MonitorCore::tmrStart_Timer);
    connect(&m_timer1, &QTimer::timeout, this, &MonitorCore::Timer1_Timer);
    connect(&m_timer5, &QTimer::timeout, this, &MonitorCore::Timer5_Timer);
    connect(&m_flash, &QTimer::timeout, this, [this] { setNoticeShown(!m_noticeShown); });
}

MonitorCore::~MonitorCore()
{
    unload();
}

bool MonitorCore::load(const QStringList& arguments)
{
    if (!mainFormLoad(m_ctx, arguments))
        return false;
    m_ctx.cfgLevel = qint16(m_profile.formatLevel(m_ctx.unit.firmware));
    m_caption = m_profile.caption(m_ctx.unit.modelText);

    // A line whose smaller models have fewer channels hides the rest.
    if (m_profile.naming == ChannelNaming::Titles) {
        const int fitted = m_ctx.unit.modelType == 3 ? 1 : m_ctx.unit.modelType == 7 ? 2 : m_profile.channels;
        for (int c = fitted + 1; c <= m_profile.channels; ++c) {
            m_grids.values.rowHeights[c] = 0;
            m_resetButtons[2 * c - 2].visible = m_resetButtons[2 * c - 1].visible = false;
        }
    }

    const CommLink& link = m_ctx.commLink;
    m_commLabel = link.unitId + QStringLiteral("\r\n");
    m_demo = !link.connected;
    if (m_demo) {
        m_noticeShown = true;
    } else {
        m_tmrStart.start();
        m_commLabel += link.tcpMode ? link.socket().host()
                                    : QStringLiteral("Comm ") + signedText(link.serialPort().portNumber());
    }
    initGrid(m_grids, m_profile, m_profile.transposed ? 0 : m_profile.channels);
    m_loaded = true;
    emit displayChanged();
    return true;
}

QStringList MonitorCore::runPeriods() const
{
    QStringList periods;
    for (int half = 1; half <= 20; ++half)
        periods << printNumberText(half * 0.5);
    return periods;
}

QString MonitorCore::cfgLine(const QString& letter)
{
    return letter + getTxtCfg(m_txtCfg, letter, QString());
}

QString MonitorCore::statusLine() const
{
    const QString text = m_txtStatus.text();
    return text.left(text.indexOf(QStringLiteral("\r\n")));
}

void MonitorCore::endProgram()
{
    m_ctx.progress.unload();
    emit unloadRequested();
}

void MonitorCore::tmrStart_Timer()
{
    m_tmrStart.stop();
    // Only the unit the launch pad found is accepted.
    m_ctx.unit.unitIdentity = QString::number(m_ctx.unit.firmware);
    QString reply;
    if (!connectUnit(m_ctx, reply)) {
        if (!m_unloaded)
            endProgram();
        return;
    }
    if (m_unloaded)
        return;
    const QString letters = m_profile.startupLetters(m_ctx.cfgLevel);
    const int maximum = int(letters.size());
    for (int step = 0; step < maximum; ++step) {
        m_ctx.progress.updateBG(kRetrieving, step, maximum);
        const QString failure = retrieveCfg(m_ctx, letters.mid(step, 1), QString(), m_txtCfg);
        if (m_unloaded)
            return;
        if (!failure.isEmpty()) {
            m_ctx.commLink.closeComm();
            m_ctx.progress.unload();
            myMsgBox(failure, MsgBoxFlags::Critical, m_ctx.programTitle);
            endProgram();
            return;
        }
    }
    m_ctx.progress.updateBG(kRetrieving, maximum, maximum);
    m_ctx.commLink.closeComm();
    if (m_profile.updatingControlsPause) {
        m_ctx.commLink.waitDelayMs(500);
        m_ctx.progress.updateBG(QStringLiteral("Updating controls. Please wait..."), 0, 0);
    }

    SetbackValues setback;
    if (m_profile.setbackFromI) {
        setback.temperature = getData(cfgLine(QStringLiteral("I")), 4);
    } else if (m_ctx.cfgLevel >= 6) {
        showLevel6Rows(m_grids, m_profile);
        const QString j = cfgLine(QStringLiteral("J"));
        setback = {getData(j, 2), getData(j, 3)};
    }
    applyChannelNames();
    mn1Decode(m_grids, m_profile, getData(cfgLine(QStringLiteral("W")), 1));
    setRelayTest();
    fillRelayGrids(m_grids, m_profile, cfgLine(QStringLiteral("C")), cfgLine(QStringLiteral("D")), setback,
                   m_ctx.cfgLevel);

    m_reset.enableButtons();
    syncResetButtons();
    m_testPanelShown = true;
    emit displayChanged();
    m_ctx.commLink.waitDelayMs(500);
    m_ctx.progress.updateBG(QStringLiteral("Done!"), 0, 0);
    m_ctx.commLink.waitDelayMs(500);
    m_ctx.progress.unload();
    if (m_unloaded)
        return;
    m_timer1.start();
    clearZeroCols(m_grids);
    emit displayChanged();
}

void MonitorCore::applyChannelNames()
{
    const QString g = cfgLine(QStringLiteral("G"));
    const auto hideChannel = [this](int c) {
        if (m_profile.transposed)
            m_grids.values.rowHeights[c] = 0;
        else
            m_grids.values.colWidths[c] = 0;
        m_resetButtons[2 * c - 2].visible = m_resetButtons[2 * c - 1].visible = false;
    };
    if (m_profile.naming == ChannelNaming::RenameOne) {
        const int c = m_profile.renamedChannel;
        const qint32 code = getData(g, 1);
        const QString name = code == 2 ? QStringLiteral("Ambient") : code == 3 ? QStringLiteral("Bottom") : QString();
        if (!name.isEmpty()) {
            m_grids.values.setText(0, c, name);
            m_resetButtons[2 * c - 2].caption = m_resetButtons[2 * c - 1].caption = name;
        } else if (code == 0) {
            hideChannel(c);
        }
    } else if (m_profile.naming == ChannelNaming::Titles) {
        for (int c = 1; c <= m_profile.channels; ++c) {
            const qint32 code = getData(g, c);
            m_grids.values.setText(c, 1, channelTitleText(code));
            if (code == 0)
                hideChannel(c);
        }
    }
}

void MonitorCore::setRelayTest()
{
    for (int i = 0; i < kTestColumns; ++i) {
        const int relay = testColumnRelay(i);
        m_testColumnShown[i] = relayGrid(m_grids, relay).colWidths.at(relayCell(relay).col) != 0;
    }
}

void MonitorCore::mirrorTestChoices(const std::array<bool, kRelays>& energized)
{
    // The options follow the unit's relays as a click would: while no test runs that sends
    // nothing; during a test the changed choices go out again.
    bool soon = false;
    for (int i = 0; i < kTestColumns; ++i) {
        const bool on = energized.at(testColumnRelay(i) - 1);
        if (on != m_test.energize(i))
            soon = m_test.choose(i, on) || soon;
    }
    if (soon)
        restartTimer(m_timer1, kSoonMs);
}

void MonitorCore::Timer1_Timer()
{
    m_timer1.stop();
    // A link that cannot be opened now (a busy port) is tried again at the next poll; what
    // is queued waits for it.
    const bool opened = openComm(m_ctx, false);
    if (opened) {
        sendQueued();
        if (!m_unloaded)
            retrieveData();
        m_ctx.commLink.closeComm();
    } else if (!m_unloaded) {
        // A unit switched off or unplugged from the network only ever gives a failed open:
        // it counts as a failed read, or the last values would stay on screen as if live.
        countRead(false);
    }
    if (m_unloaded)
        return;
    m_timer1.setInterval(kPollMs);
    if (m_quitRequested && closeMayEnd(opened)) {
        emit unloadRequested();
        return;
    }
    if (m_unloaded)
        return;
    m_timer1.start();
}

bool MonitorCore::closeMayEnd(bool linkOpened)
{
    if (!m_test.endDue())
        return true;
    // The relays must not be left energised unseen: the close waits until the end has gone out.
    if (linkOpened) {
        m_timer1.setInterval(kSoonMs);
        return false;
    }
    if (++m_endTries < kEndTries)
        return false;
    const int answer = myMsgBox(kEndNotSentText, MsgBoxFlags::RetryCancel | MsgBoxFlags::Exclamation,
                                m_ctx.programTitle);
    m_endTries = 0;
    return answer == MsgBoxResult::Cancel;
}

void MonitorCore::sendQueued()
{
    // In this order: the choices, the reset, the keep-alive, the test end. Each goes out
    // once; the unit's answer is not examined.
    if (m_test.choicesChanged()) {
        sendED(m_test.takeChoices());
        m_test.choicesSent();
        emit displayChanged();
    }
    if (m_unloaded)
        return;
    if (m_reset.mask() != 0) {
        pvClear(m_reset.take());
        m_reset.enableButtons();
        syncResetButtons();
        emit displayChanged();
    }
    if (m_unloaded)
        return;
    if (m_test.takeKeepAlive())
        sendTMR();
    if (m_unloaded)
        return;
    if (m_test.takeEnd()) {
        sendRTE();
        m_test.endSent();
        emit displayChanged();
    }
}

void MonitorCore::sendED(const std::array<bool, kTestColumns>& choices)
{
    setCfgQ(m_ctx, QStringLiteral("T"), QString::number(relayTestMask(choices)) + QStringLiteral(",1"), 300, 0);
}

void MonitorCore::pvClear(quint16 mask)
{
    setCfgQ(m_ctx, QStringLiteral("PVA"), QString::number(mask), 300, 0);
}

void MonitorCore::sendTMR()
{
    // The keep-alive is a bare line without a checksum.
    CommLink& link = m_ctx.commLink;
    link.sendComm(QLatin1Char(':') + link.unitId + QStringLiteral("TMR\r"), 200);
    link.waitCommReply();
}

void MonitorCore::sendRTE()
{
    setCfgQ(m_ctx, QStringLiteral("T"), QStringLiteral("0,0"), 200, 0);
}

void MonitorCore::Command3_Click(const QString& runPeriod)
{
    // No test starts once the program is closing: nothing would end it.
    if (!m_testPanelShown || m_test.running() || m_quitRequested || m_unloaded)
        return;
    const std::optional<int> periods = runPeriodCount(runPeriod);
    if (!periods) {
        myMsgBox(kRunPeriodRefused, MsgBoxFlags::Exclamation, m_ctx.programTitle);
        return;
    }
    m_test.start(*periods);
    // A fresh period: nothing of an earlier test's timing carries over.
    m_timer5.start();
    emit displayChanged();
}

void MonitorCore::Command4_Click()
{
    stopTest(m_profile.relayTest.stopPullsPoll);
}

void MonitorCore::stopTest(bool pullPoll)
{
    if (!m_test.running())
        return;
    m_test.stop();
    // The test's periods end with it, so a later test starts on a full period.
    m_timer5.stop();
    if (pullPoll)
        restartTimer(m_timer1, kSoonMs);
    emit displayChanged();
}

void MonitorCore::optionClick(int column, bool energize)
{
    if (column < 0 || column >= kTestColumns)
        return;
    if (m_test.choose(column, energize))
        restartTimer(m_timer1, kSoonMs);
    emit displayChanged();
}

void MonitorCore::Timer5_Timer()
{
    if (!m_test.running()) {
        m_timer5.stop();
        return;
    }
    if (m_test.periodElapsed()) {
        m_timer5.stop();
        Command4_Click();
    }
}

void MonitorCore::cpv_Click(int index)
{
    if (index < 0 || index >= m_resetButtons.size() || !m_reset.buttonsEnabled())
        return;
    m_reset.click(index);
    syncResetButtons();
    restartTimer(m_timer1, kSoonMs);
    emit displayChanged();
}

void MonitorCore::syncResetButtons()
{
    for (ResetButton& button : m_resetButtons)
        button.enabled = m_reset.buttonsEnabled();
}

void MonitorCore::retrieveData()
{
    // A failed read (no reply, a bad checksum, a reply of another unit or letter, a record of
    // another field count than the line's) leaves the last good record in place; the grid is
    // drawn from it again. A record short of its last fields would show its relays as
    // de-energized and every value past its end as zero, as if live. A field that is no
    // number is no failed read: its cell shows it as unreadable.
    const int fields = m_profile.statusFields;
    const QString answer = getCfgQ(m_ctx, QStringLiteral("B"), 500, 3,
                                   [fields](const QString& record) { return recordFieldCount(record) == fields; });
    const QString failure = replyFailureText(answer);
    if (failure.isEmpty())
        setTxtCfg(m_txtStatus, QStringLiteral("B"), QString(), answer, false);
    if (m_unloaded)
        return;
    countRead(failure.isEmpty());
    const StatusFields status = statusFields(statusLine());
    refreshValues(m_grids, m_profile, status);
    mirrorTestChoices(updateRLY(m_grids, m_profile, status, m_ctx.unit.modelType));
    clearZeroCols(m_grids);
    emit displayChanged();
}

void MonitorCore::countRead(bool good)
{
    noteProgramEvent(good ? ProgramEvent::StatusTaken : ProgramEvent::StatusRefused);
    if (good) {
        m_flash.stop();
        setNoticeShown(false);
        return;
    }
    ++m_lostCount;
    if (m_lostCount > kLostLimit && !m_flash.isActive())
        m_flash.start();
}

void MonitorCore::setNoticeShown(bool shown)
{
    if (m_noticeShown == shown)
        return;
    m_noticeShown = shown;
    emit noticeToggled(shown);
}

void MonitorCore::restartTimer(QTimer& timer, int ms)
{
    timer.setInterval(ms);
    if (timer.isActive())
        timer.start();
}

bool MonitorCore::queryUnload(bool fromProgram)
{
    if (fromProgram)
        return true;
    if (m_quitRequested)
        return !m_test.endDue();
    if (!m_timer1.isActive() && !m_test.running())
        return true;
    QApplication::beep();
    m_quitRequested = true;
    m_endTries = 0;
    // A running test is stopped; its end (already queued or queued now) goes with the next poll.
    stopTest(false);
    restartTimer(m_timer1, kSoonMs);
    return false;
}

void MonitorCore::unload()
{
    m_unloaded = true;
    m_ctx.windowGone = true;
    m_tmrStart.stop();
    m_timer1.stop();
    m_timer5.stop();
    m_flash.stop();
}
