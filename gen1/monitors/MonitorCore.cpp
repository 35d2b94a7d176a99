#include "gen1/monitors/MonitorCore.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/text/NumberText.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/RecordLineFraming.h"

#include <QApplication>

namespace {
constexpr int kStartTickMs = 50;
constexpr int kPollMs = 1000;
constexpr int kSoonMs = 100;
constexpr int kFlashMs = 350;
constexpr int kLostLimit = 5;
const QString kRetrieving = QStringLiteral("Retrieving configuration. Please wait...\r\n");
} // namespace

MonitorCore::MonitorCore(const MonitorLineProfile& profile, QObject* parent)
    : QObject(parent), m_profile(profile), m_grids(fixedGrids(profile))
{
    m_ctx.programTitle = profile.title;
    for (const QString& caption : profile.resetCaptions)
        m_resetButtons.append({caption, true, false});
    m_energizeChosen.fill(false);
    m_tmrStart.setInterval(kStartTickMs);
    m_timer1.setInterval(profile.firstPollMs);
    m_timer1.setSingleShot(true);
    m_flash.setInterval(kFlashMs);
    connect(&m_tmrStart, &QTimer::timeout, this, &MonitorCore::tmrStart_Timer);
    connect(&m_timer1, &QTimer::timeout, this, &MonitorCore::Timer1_Timer);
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
        endProgram();
        return;
    }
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

    for (ResetButton& button : m_resetButtons)
        button.enabled = true;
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
    // While no relay test runs a changed choice sends nothing.
    for (int i = 0; i < kTestColumns; ++i)
        m_energizeChosen[i] = energized.at(testColumnRelay(i) - 1);
}

void MonitorCore::Timer1_Timer()
{
    m_timer1.stop();
    // A link that cannot be opened now (a busy port) is tried again at the next poll.
    if (openComm(m_ctx, false)) {
        // The relay test's and the reset's queued commands go out here, ahead of the status read.
        retrieveData();
        m_ctx.commLink.closeComm();
    }
    if (m_unloaded)
        return;
    m_timer1.setInterval(kPollMs);
    if (m_quitRequested)
        emit unloadRequested();
    else
        m_timer1.start();
}

void MonitorCore::retrieveData()
{
    // A failed read (no reply, a bad checksum, a reply of another unit or letter) leaves the
    // last good record in place; the grid is drawn from it again.
    const QString failure = retrieveCfg(m_ctx, QStringLiteral("B"), QString(), m_txtStatus);
    if (m_unloaded)
        return;
    if (!failure.isEmpty()) {
        ++m_lostCount;
        if (m_lostCount > kLostLimit && !m_flash.isActive())
            m_flash.start();
    } else {
        m_flash.stop();
        setNoticeShown(false);
    }
    const QString status = statusLine();
    refreshValues(m_grids, m_profile, status);
    mirrorTestChoices(updateRLY(m_grids, m_profile, status, m_ctx.unit.modelType));
    clearZeroCols(m_grids);
    emit displayChanged();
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
    if (fromProgram || !m_timer1.isActive() || m_quitRequested)
        return true;
    QApplication::beep();
    m_quitRequested = true;
    restartTimer(m_timer1, kSoonMs);
    return false;
}

void MonitorCore::unload()
{
    m_unloaded = true;
    m_tmrStart.stop();
    m_timer1.stop();
    m_flash.stop();
}
