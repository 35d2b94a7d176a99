#pragma once
// The older-generation monitor without its window: the load, the one-time read of the
// configuration records, the poll of the status record and the lost-connection count, over
// the grids of monFunctions. The window draws what this holds and passes the user's gestures in.
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/monitors/MonitorProfile.h"
#include "gen1/monitors/RelayTest.h"
#include "gen1/monitors/monFunctions.h"

#include <QObject>
#include <QTimer>
#include <array>

class MonitorCore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTestColumns = ::kTestColumns;
    static int testColumnRelay(int index) { return ::testColumnRelay(index); }
    // Polls a close waits for the test end while the link cannot be opened, before it asks.
    static constexpr int kEndTries = 10;
    static inline const QString kEndNotSentText = QStringLiteral(
        "The end of the relay test could not be sent to the unit. Relays may still be energized.\r\n"
        "Check the connection and press Retry, or press Cancel to close anyway.");

    explicit MonitorCore(const MonitorLineProfile& profile, QObject* parent = nullptr);
    ~MonitorCore() override;

    Gen1Context& ctx() { return m_ctx; }
    const MonitorLineProfile& profile() const { return m_profile; }

    // The load: false, after its message, when there is no settings string (the program ends).
    // With a unit named the start-up read follows from the start-up timer.
    bool load(const QStringList& arguments);
    bool demo() const { return m_demo; }

    // What the window shows.
    QString caption() const { return m_caption; }
    QString commLabel() const { return m_commLabel; }   // lblComm(1); lblComm(0) shows with it
    bool commLabelsShown() const { return !m_demo && m_loaded; }
    QString noticeText() const { return m_demo ? QStringLiteral("Demo mode. No serial connection.")
                                                : QStringLiteral("Lost connection"); }
    bool noticeShown() const { return m_noticeShown; }   // the notice and its picture
    bool crossShown() const { return m_demo; }
    const MonitorGrids& grids() const { return m_grids; }
    struct ResetButton
    {
        QString caption;
        bool visible = true;
        bool enabled = false;
    };
    const QList<ResetButton>& resetButtons() const { return m_resetButtons; }
    bool testPanelShown() const { return m_testPanelShown; }
    bool testColumnShown(int index) const { return m_testColumnShown.at(index); }
    bool energizeChosen(int index) const { return m_test.energize(index); }
    const RelayTest& relayTest() const { return m_test; }
    quint16 pvResetMask() const { return m_reset.mask(); }
    QStringList runPeriods() const;

    // The user's gestures on the relay test panel and the reset buttons.
    // Start with the run period's text; a period outside 0.5 to 10 minutes gets its box.
    void Command3_Click(const QString& runPeriod);
    void Command4_Click();
    void optionClick(int column, bool energize);   // ery (true) or dry (false)
    void cpv_Click(int index);
    // The period timer's tick (every 30 s while a test runs).
    void Timer5_Timer();

    // Failed status reads, and polls whose link could not be opened, since the start.
    int lostCount() const { return m_lostCount; }
    bool flashing() const { return m_flash.isActive(); }
    QString configuration() const { return m_txtCfg.text(); }
    QString status() const { return m_txtStatus.text(); }
    QString statusLine() const;

    QTimer& startTimer() { return m_tmrStart; }
    QTimer& pollTimer() { return m_timer1; }
    QTimer& periodTimer() { return m_timer5; }
    bool quitRequested() const { return m_quitRequested; }

    // Sets the interval; a running timer starts over with it, a stopped one stays stopped.
    static void restartTimer(QTimer& timer, int ms);

    // The window's close rules: a close the program asks for passes; so does one while no
    // poll is pending and no relay test runs; otherwise the close waits for one more poll,
    // which ends the test and the program. While a test's end is still to be sent no close
    // passes: the polls try to send it (see Timer1_Timer).
    bool queryUnload(bool fromProgram);
    // The window unloads: every timer stops and no further exchange starts.
    void unload();

    // One poll (the poll timer's tick): the status read and the display refresh.
    void Timer1_Timer();

signals:
    void displayChanged();
    void noticeToggled(bool shown);
    // The program ends (a failed start-up, or the poll after a deferred close).
    void unloadRequested();

private:
    void tmrStart_Timer();
    void retrieveData();
    // A status read's outcome for the lost-connection count: past the limit a failure starts
    // the flashing, a good read stops it.
    void countRead(bool good);
    void applyChannelNames();
    void setRelayTest();
    void mirrorTestChoices(const std::array<bool, kRelays>& energized);
    void sendQueued();
    void sendED(const std::array<bool, kTestColumns>& choices);
    void pvClear(quint16 mask);
    void sendTMR();
    void sendRTE();
    void stopTest(bool pullPoll);
    bool closeMayEnd(bool linkOpened);
    void syncResetButtons();
    void setNoticeShown(bool shown);
    QString cfgLine(const QString& letter);
    void endProgram();

    MonitorLineProfile m_profile;
    Gen1Context m_ctx;
    NoteBox m_txtCfg;
    NoteBox m_txtStatus;
    MonitorGrids m_grids;
    QList<ResetButton> m_resetButtons;
    std::array<bool, kTestColumns> m_testColumnShown{};
    RelayTest m_test;
    PeakValleyReset m_reset;
    bool m_testPanelShown = false;

    QString m_caption;
    QString m_commLabel;
    bool m_loaded = false;
    bool m_demo = false;
    bool m_noticeShown = false;
    bool m_unloaded = false;

    bool m_quitRequested = false;   // the next poll ends the program
    int m_endTries = 0;             // polls since the close that could not send the test end
    int m_lostCount = 0;            // never reset

    QTimer m_tmrStart;
    QTimer m_timer1;
    QTimer m_timer5;
    QTimer m_flash;
};
