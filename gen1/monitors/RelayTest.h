#pragma once
// The remote relay test and the peak/valley reset of the older monitors without their window:
// what the user chose, what waits for the next poll and which controls may be used. Every
// command goes out from the poll with the link open; a gesture only queues it.
#include <QString>
#include <array>
#include <optional>

// Test columns ry(0) to ry(10): relays 1 to 7, then 9 to 12 (relay 8, the SFR, is never tested).
constexpr int kTestColumns = 11;
inline int testColumnRelay(int column) { return column < 7 ? column + 1 : column + 2; }

// The bit of a test column's relay in the mask the unit takes with "T": relays 1 to 4 bits 11 to
// 8, relays 5 and 6 bits 15 and 14, relay 7 bit 12, relays 9 to 12 bits 3 to 0 (bit 13, relay
// 8, is never set). It is relay state word 1 shifted up 8 bits over word 2.
int relayTestBit(int column);
qint32 relayTestMask(const std::array<bool, kTestColumns>& energize);

// The number of 30-second periods of a run period typed or picked as minutes: from 0.5 to 10
// minutes, rounded up to whole half minutes ("0.7" gives 2); nothing for any other text.
std::optional<int> runPeriodCount(const QString& text);
inline const QString kRunPeriodRefused =
    QStringLiteral("Run period out of range. Use a value between 0.5 and 10 minutes.");

// How the lines differ in the test.
struct RelayTestRules
{
    bool lastPeriodDropsKeepAlive = false;   // the last period's end clears a pending keep-alive
    bool stopPullsPoll = true;               // Stop brings the poll forward
    bool stopHeldUntilEnd = false;           // Stop stays enabled until the end is sent
};

class RelayTest
{
public:
    explicit RelayTest(const RelayTestRules& rules = {}) : m_rules(rules) {}

    // Controls.
    bool startEnabled() const { return m_startEnabled; }
    bool stopEnabled() const { return m_stopEnabled; }
    bool periodEnabled() const { return m_periodEnabled; }     // the run period box
    bool optionsEnabled() const { return m_optionsEnabled; }   // every energize and de-energize option
    bool columnsEnabled() const { return m_columnsEnabled; }   // the eleven columns
    bool energize(int column) const { return m_energize.at(column); }
    const std::array<bool, kTestColumns>& choices() const { return m_energize; }

    // A test runs from Start until its end has been sent.
    bool running() const { return !m_startEnabled; }
    int periodsLeft() const { return m_periodsLeft; }
    bool choicesChanged() const { return m_choicesChanged; }
    bool keepAliveDue() const { return m_keepAliveDue; }
    bool endDue() const { return m_endDue; }

    // Start with a count of periods: the first keep-alive goes with the next poll.
    void start(int periods);
    // A choice (the user's, or the unit's reported state mirrored): the selection follows;
    // while a test runs the choices are queued and the columns wait for the send. True when
    // the poll should come soon.
    bool choose(int column, bool energize);
    // One 30-second period has passed: true when it was the last (the count is 0 or less),
    // and the caller stops the test; otherwise a keep-alive is due.
    bool periodElapsed();
    // Stop: the end is queued. True when the poll should come soon.
    bool stop();
    // The poll took these to send (the flag is cleared before the send, so a gesture during
    // the send's wait queues again).
    std::array<bool, kTestColumns> takeChoices();
    bool takeKeepAlive();
    bool takeEnd();
    // After the send of the choices, and of the end.
    void choicesSent() { m_columnsEnabled = true; }
    void endSent();

private:
    RelayTestRules m_rules;
    std::array<bool, kTestColumns> m_energize{};
    bool m_startEnabled = true;
    bool m_stopEnabled = false;
    bool m_periodEnabled = true;
    bool m_optionsEnabled = false;
    bool m_columnsEnabled = true;
    int m_periodsLeft = 0;
    bool m_choicesChanged = false;
    bool m_keepAliveDue = false;
    bool m_endDue = false;
};

// The queued peak/valley reset: one button's bit at a time, every button disabled until the
// poll has sent it.
class PeakValleyReset
{
public:
    quint16 mask() const { return m_mask; }
    bool buttonsEnabled() const { return m_enabled; }
    void enableButtons() { m_enabled = true; }
    // A click on the button of this index (2(c-1)+1 the peak, 2(c-1) the valley of channel c).
    void click(int index);
    // The poll takes the mask to send; the buttons come back once it has gone out.
    quint16 take();

private:
    quint16 m_mask = 0;
    bool m_enabled = false;
};
