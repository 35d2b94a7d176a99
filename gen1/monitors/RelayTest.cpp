/*
 * Keeps the remote relay test and the peak/valley reset state between the user's gestures and the
 * poll. Gestures set flags and choices, the poll collects them through the take methods, and it
 * reports back with choicesSent and endSent. A test counts as running from start until endSent,
 * because running() only checks that Start is disabled.
 */
#include "gen1/monitors/RelayTest.h"

#include "common/text/NumberText.h"

#include <cmath>

namespace {
constexpr double kShortestMinutes = 0.5;
constexpr double kLongestMinutes = 10;
} // namespace

int relayTestBit(int column)
{
    static constexpr int bits[kTestColumns] = {11, 10, 9, 8, 15, 14, 12, 3, 2, 1, 0};
    return bits[column];
}

// Each energized column adds its relay's bit: energizing columns 0 and 10 gives (1 << 11) | (1 <<
// 0) = 2049.
qint32 relayTestMask(const std::array<bool, kTestColumns>& energize)
{
    qint32 mask = 0;
    for (int column = 0; column < kTestColumns; ++column)
        if (energize.at(column))
            mask |= 1 << relayTestBit(column);
    return mask;
}

std::optional<int> runPeriodCount(const QString& text)
{
    const double minutes = leadingNumberValue(text);
    // A typed value off the half-minute steps runs to the next step rather than forever.
    if (!(minutes >= kShortestMinutes && minutes <= kLongestMinutes))
        return std::nullopt;
    // "10" gives 20 periods and "0.5" gives 1.
    return int(std::ceil(minutes / kShortestMinutes));
}

void RelayTest::start(int periods)
{
    m_startEnabled = false;
    m_periodEnabled = false;
    m_stopEnabled = true;
    m_periodsLeft = periods;
    m_keepAliveDue = true;
    m_optionsEnabled = true;
}

bool RelayTest::choose(int column, bool energize)
{
    m_energize[column] = energize;
    if (!running())
        return false;
    m_choicesChanged = true;
    m_columnsEnabled = false;
    return true;
}

// After start(2), the first call leaves 1 and queues a keep-alive, and the second leaves 0 and
// returns true. Once an end is queued, further periods change nothing.
bool RelayTest::periodElapsed()
{
    if (!running() || m_endDue)
        return false;
    --m_periodsLeft;
    if (m_periodsLeft > 0) {
        m_keepAliveDue = true;
        return false;
    }
    if (m_rules.lastPeriodDropsKeepAlive)
        m_keepAliveDue = false;
    return true;
}

// The run period box comes back at once, but Start only comes back with endSent.
bool RelayTest::stop()
{
    if (!running())
        return false;
    m_periodEnabled = true;
    m_endDue = true;
    m_optionsEnabled = false;
    if (!m_rules.stopHeldUntilEnd)
        m_stopEnabled = false;
    return m_rules.stopPullsPoll;
}

std::array<bool, kTestColumns> RelayTest::takeChoices()
{
    m_choicesChanged = false;
    return m_energize;
}

bool RelayTest::takeKeepAlive()
{
    const bool due = m_keepAliveDue;
    m_keepAliveDue = false;
    return due;
}

bool RelayTest::takeEnd()
{
    const bool due = m_endDue;
    m_endDue = false;
    return due;
}

void RelayTest::endSent()
{
    m_startEnabled = true;
    m_stopEnabled = false;
}

void PeakValleyReset::click(int index)
{
    // The mask is 16 bits wide, so indexes outside 0 to 15 are dropped, as is any click while a
    // reset still waits for the poll.
    if (!m_enabled || index < 0 || index > 15)
        return;
    m_enabled = false;
    m_mask = quint16(1u << index);
}

quint16 PeakValleyReset::take()
{
    const quint16 mask = m_mask;
    m_mask = 0;
    return mask;
}
