#pragma once
// The older-generation monitor without its window: the load, the one-time read of the
// configuration records, the poll of the status record and the lost-connection count, over
// the grids of monFunctions. The window draws what this holds and passes the user's gestures in.
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/monitors/MonitorProfile.h"
#include "gen1/monitors/monFunctions.h"

#include <QObject>
#include <QTimer>
#include <array>

class MonitorCore : public QObject
{
    Q_OBJECT
public:
    // Test columns ry(0) to ry(10): relays 1 to 7, then 9 to 12 (relay 8 is never tested).
    static constexpr int kTestColumns = 11;
    static int testColumnRelay(int index) { return index < 7 ? index + 1 : index + 2; }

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
    bool energizeChosen(int index) const { return m_energizeChosen.at(index); }
    QStringList runPeriods() const;

    int lostCount() const { return m_lostCount; }
    bool flashing() const { return m_flash.isActive(); }
    QString configuration() const { return m_txtCfg.text(); }
    QString status() const { return m_txtStatus.text(); }
    QString statusLine() const;

    QTimer& startTimer() { return m_tmrStart; }
    QTimer& pollTimer() { return m_timer1; }

    // Sets the interval; a running timer starts over with it, a stopped one stays stopped.
    static void restartTimer(QTimer& timer, int ms);

    // The window's close rules: a close the program asks for passes; so does one while no
    // poll is pending; otherwise the close waits for one more poll, which ends the program.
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
    void applyChannelNames();
    void setRelayTest();
    void mirrorTestChoices(const std::array<bool, kRelays>& energized);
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
    std::array<bool, kTestColumns> m_energizeChosen{};
    bool m_testPanelShown = false;

    QString m_caption;
    QString m_commLabel;
    bool m_loaded = false;
    bool m_demo = false;
    bool m_noticeShown = false;
    bool m_unloaded = false;

    bool m_quitRequested = false;   // the next poll ends the program
    int m_lostCount = 0;

    QTimer m_tmrStart;
    QTimer m_timer1;
    QTimer m_flash;
};
