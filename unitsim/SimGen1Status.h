#pragma once
// The status personality of the older generation's units (J8W, J5W, J4W and JVW lines): the
// answer to "QDDB" that their remote monitors poll. The line follows the firmware number:
// 8201 to 8205 J8W, 5201 to 5205 J5W, 4201 and 4202 J4W, 10201 JVW.
//
// Status record: the present value of each channel, then each channel's peak followed by its
// month, day, four-digit year, hour, minute and second, then each valley likewise, then the
// two relay state words (92, 62, 47 and 47 fields). Values are tenths of a degree, amperes
// for channel 3 except on the JVW line; they drift slowly from a seed, one step per answer, so
// runs that ask the same questions get the same values. Peaks and valleys are the highest and
// lowest since the start, stamped with the unit's clock; the J8W channel-5 valley holds the
// lowest deviation. The state words carry each relay's unalarmed state (bit 0 of its mode
// word in records C and D; relay 8 from D field 1).
//
// The remote relay test: "T,mask,1," puts the relays under test, each energised exactly when
// its bit of the mask is set (relay 1 bit 11, 2 bit 10, 3 bit 9, 4 bit 8, 5 bit 15, 6 bit 14,
// 7 bit 12, 9 to 12 bits 3 to 0); the state words then carry the mask (word 1 = mask >> 8,
// word 2 = mask AND 255). Relay 8 (SFR) is never tested: bit 13 is ignored and the relay keeps
// its own state. "T,0,0," ends the test and the relays return to their own states. A test
// lives while "T" or the keep-alive ":" + ID + "TMR" + CR keep coming: when the unit has heard
// neither for the lease (90 s unless set) the test ends by itself. "PVA,mask," restarts, for
// each set bit, the peak (bit 2(c-1)+1) or valley (bit 2(c-1)) of channel c at its present
// value, stamped with the unit's clock. Each answers ":" + ID + "ACK=OK" + CR.
#include "unitsim/SimRequestHandler.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <random>

enum class SimGen1Kind
{
    None,
    J8W,
    J5W,
    J4W,
    JVW,
};

SimGen1Kind simGen1Kind(int firmware);

// Where a line's status record keeps its values (fields 1-based after the letter).
struct SimGen1StatusLayout
{
    int channels = 0;
    int fields = 0;
    int peakOffset = 0;       // peak of channel c in field 7c + peakOffset
    int valleyOffset = 0;     // valley of channel c in field 7c + valleyOffset
    int deviationChannel = 0; // its valley holds the lowest deviation; 0: none
    int stateWord1() const { return fields - 1; }
};
SimGen1StatusLayout simGen1StatusLayout(SimGen1Kind kind);

// The two relay state words of the unalarmed states in records C and D ("C,..." and "D,...").
std::array<qint32, 2> simGen1StateWords(const QString& recordC, const QString& recordD);

class SimGen1Status
{
public:
    explicit SimGen1Status(quint32 seed = 1);

    // Frozen: the present values stay until the drift is started again.
    void setFrozen(bool frozen);
    bool frozen() const;
    // Starts the drift again from its start values with this seed (peaks and valleys cleared).
    void setSeed(quint32 seed);
    // A field (1-based) of every answer from now on; the drift is frozen.
    void setField(int field, qint32 value);
    // The same with the field's text as sent, whatever it holds ("abc", "99999999999"): what a
    // unit should never send, for the monitor's reading of it.
    void setFieldText(int field, const QString& text);
    void clearFields();
    // The present value of channel 1 to 6 (0: the deviation) from now on; the drift is frozen.
    void setPresent(int slot, qint32 value);
    // The unit's clock for the peak and valley stamps and the relay test's lease (default:
    // the PC's time).
    void setClock(std::function<QDateTime()> clock);

    // The remote relay test, as the commands above drive it.
    static constexpr qint64 kDefaultLeaseMs = 90000;
    static constexpr qint32 kSfrBit = 1 << 13;
    void setRelayTest(qint32 mask);
    void endRelayTest();
    void keepRelayTestAlive();
    void setRelayTestLeaseMs(qint64 ms);
    qint64 relayTestLeaseMs() const;
    bool relayTestRunning();
    qint32 relayTestMask();                 // 0 when no test runs
    QDateTime lastKeepAlive() const;        // the last "T" or "TMR" heard; invalid before one
    // "PVA": the peaks and valleys of the mask's bits restart at the present values.
    void resetPeakValley(SimGen1Kind kind, qint32 mask);

    // The next answer's record line ("B," + fields, each followed by ",").
    QString nextRecord(SimGen1Kind kind, const QString& recordC, const QString& recordD);

private:
    struct Extreme
    {
        qint32 value = 0;
        QDateTime when;
    };
    void restart(quint32 seed);
    void step(const SimGen1StatusLayout& layout);
    void track(int slot, qint32 value, bool peak, const QDateTime& now);
    QDateTime now() const;   // with m_mutex held
    void expireRelayTest();  // with m_mutex held

    mutable QMutex m_mutex;
    std::mt19937 m_random;
    bool m_frozen = false;
    std::array<qint32, 7> m_present{};   // channels 1 to 6; slot 0 the deviation
    std::array<Extreme, 7> m_peaks{};
    std::array<Extreme, 7> m_valleys{};
    QMap<int, QString> m_fields;   // field texts set from outside
    std::function<QDateTime()> m_clock;
    bool m_testRunning = false;
    qint32 m_testMask = 0;
    QDateTime m_lastKeepAlive;
    qint64 m_leaseMs = kDefaultLeaseMs;
};

// Control commands ("freeze on", "seed 7", "set 91 8", "present 1 700", "clear", "lease 30",
// "test" with the test's state in answer); "" when done, else the reason.
QString simGen1StatusControl(SimGen1Status& status, const QStringList& words, QStringList* answer = nullptr);

class SimGen1StatusHandler : public SimRequestHandler
{
public:
    explicit SimGen1StatusHandler(std::shared_ptr<SimGen1Status> status) : m_status(std::move(status)) {}
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
    bool handleLine(const QByteArray& line, const QString& channel, SimUnitState& unit, SimReply& reply) override;

private:
    std::shared_ptr<SimGen1Status> m_status;
};
