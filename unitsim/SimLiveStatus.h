#pragma once
// The live-status personality of a current-generation unit: what its front panel shows and
// what a monitor polls. Present values for the sources the unit's own W record enables drift
// slowly from a seed (so two runs that ask the same questions get the same answers); the
// unit keeps a peak and a valley per slot, stamped with its clock; its alarms follow its own
// reading of its C record and its relays its D record; it counts how long each relay has
// been energised. It answers the status queries "B", "b", "w" and "R" and the keep-alive
// ":" + ID + "TMR".
//
// Slots: peak slot s holds the highest value of source s (0..11); valley slot s the lowest of
// source s (0..10); valley slot 11 the lowest of source 12 (the deviation temperature). A slot
// that holds nothing goes out with day 0.
#include "unitsim/SimRequestHandler.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <array>
#include <optional>
#include <functional>
#include <memory>
#include <random>

struct SimLiveOptions
{
    quint32 seed = 1;
    bool frozen = false;   // present values stay as they are until a test sets them
    int relayTestLeaseMs = 180000;   // a relay test ends when nothing keeps it alive this long
};

// One peak or valley as the unit keeps it; an empty one has no time.
struct SimExtreme
{
    qint32 value = 0;
    QDateTime when;
    bool isEmpty() const { return !when.isValid(); }
};

// value, month, day, year, hour, minute, second, each followed by ","; all 0 when empty.
QString simExtremeText(const SimExtreme& e);

// A winding's engineering values as the "w" record carries them.
struct SimWindingValues
{
    qint32 pgrad100 = 0;     // PGRAD x 100
    qint32 devgrad100 = 0;   // DEVGRAD x 100
    qint32 tc = 0;
    qint32 telapsed = 0;
    qint32 oldIm = 0;
};

class SimLiveStatus
{
public:
    static constexpr int kSources = 26;    // source codes 0..25
    static constexpr int kSlots = 12;
    static constexpr int kRelays = 12;
    static constexpr int kWindings = 3;

    explicit SimLiveStatus(const SimLiveOptions& options = {});

    // ---- What a test sets and reads (every call is thread-safe) ----
    void setFrozen(bool frozen);
    bool frozen() const;
    // Starts the drift again from its start values with this seed.
    void setSeed(quint32 seed);
    // A present value in the unit's scale (tenths of a degree, amperes, hours).
    void setPresent(int source, qint32 value);
    qint32 present(int source) const;
    // The present value's field as "B" sends it, whatever the text ("abc", "", "99999999999"),
    // in place of the number: what a unit should never send. nullopt sends the number again.
    void setPresentText(int source, const std::optional<QString>& text);
    // Slots 0..11; an empty extreme clears the slot.
    void setPeak(int slot, const SimExtreme& extreme);
    void setValley(int slot, const SimExtreme& extreme);
    SimExtreme peak(int slot) const;
    SimExtreme valley(int slot) const;
    // Relay 1..12. A relay set here keeps its state (the alarms no longer decide any relay)
    // until the drift is started again.
    void setRelay(int relay, bool energized, bool alarmed);
    bool relayEnergized(int relay) const;
    bool relayAlarmed(int relay) const;
    qint64 relaySeconds(int relay) const;
    void clearRelayTimes();
    // Every peak and valley forgotten (the unit's "clear peak/valley history").
    void clearPeaksAndValleys();
    void setWinding(int winding, const SimWindingValues& values);
    // Relay tests (driven from the PC): a relay under test holds the coil state the PC chose
    // instead of the one its alarms and normal coil give. A test ends when the PC stops it or
    // when the unit has heard neither a relay command nor the keep-alive for the lease time.
    void startRelayTest(int relay, bool energized);
    void endRelayTest(int relay);   // 0: every relay
    // -1 when the relay is not under test, else its coil (0 or 1).
    int relayUnderTest(int relay);
    void keepRelayTestsAlive();
    void setRelayTestLeaseMs(int ms);
    int relayTestLeaseMs() const;
    // Restarts a peak (slot 0..11) or valley slot at the present value of its source.
    void restartPeak(int slot);
    void restartValley(int slot);
    // A change made at the unit's front panel: the next "B" reports it.
    void raiseStatusFlag();
    bool statusFlag() const;
    // The unit's clock, which stamps peaks and valleys and counts relay time (the PC's clock
    // when none is set).
    void setClock(std::function<QDateTime()> clock);
    // A few lines for the control connection.
    QStringList describe() const;

    // ---- What the handlers call (with the unit's records) ----
    // "B,...": one drift step, the alarms and relays, the extremes; the status flag is
    // reported and cleared. Present values go out for the enabled sources up to lastPresent
    // (the older firmware's list ends at 20).
    QString statusRecord(const SimRecordStore& records, int lastPresent = kSources - 1);
    // One drift step and the extremes of the enabled sources, for a status form of its own;
    // the relays keep their normal state (or the one a test or setRelay gives them).
    void step(const std::array<bool, kSources>& enabled);
    QString relayRecord(const SimRecordStore& records);       // "b,..."
    QString windingRecord() const;                            // "w,..."
    QString relayTimeRecord(const SimRecordStore& records);   // "R,..."
    // The unit stored a configuration record.
    void configurationStored();

private:
    struct Alarm
    {
        int number = 0;
        bool enabled = false;
        int relay = 0;
        int source = 0;
        qint32 setpoint = 0;
        qint32 hysteresis = 0;
    };

    void restart(quint32 seed);
    void advance(const std::array<bool, kSources>& enabled, const SimRecordStore* records);
    void drift();
    void evaluateAlarms(const SimRecordStore& records);
    void followExtremes(const std::array<bool, kSources>& enabled);
    void countRelayTime();
    QString relayPart() const;
    bool energizedNow(int index) const;   // with the relay's test, if any
    void expireRelayTests();
    QDateTime clockNow() const;
    QDateTime now() const;
    static std::array<bool, kSources> enabledSources(const SimRecordStore& records);
    static QList<Alarm> alarms(const SimRecordStore& records);
    static std::array<bool, kRelays> normalCoils(const SimRecordStore& records);

    mutable QMutex m_mutex;
    std::mt19937 m_random;
    bool m_frozen = false;
    bool m_statusFlag = false;
    std::array<qint32, kSources> m_present{};
    std::array<std::optional<QString>, kSources> m_presentText{};   // set from outside; nullopt: the number
    std::array<SimExtreme, kSlots> m_peaks{};
    std::array<SimExtreme, kSlots> m_valleys{};
    std::array<bool, kRelays> m_energized{};
    std::array<bool, kRelays> m_alarmed{};
    std::array<qint64, kRelays> m_relayMs{};
    std::array<SimWindingValues, kWindings> m_windings{};
    QMap<int, bool> m_alarmActive;   // by alarm number
    bool m_relaysPinned = false;
    QDateTime m_relayCounted;   // the unit's time up to which relay time is counted
    std::function<QDateTime()> m_clock;
    std::array<int, kRelays> m_underTest{};   // -1 none, else the coil the test holds
    int m_leaseMs = 180000;
    QElapsedTimer m_sinceKeepAlive;
};

// The handler that puts a SimLiveStatus on the wire. It goes ahead of the configuration
// handlers, answers only units of protocol 1.0 and above, and lets record commands pass on
// after noting them.
class SimLiveStatusHandler : public SimRequestHandler
{
public:
    explicit SimLiveStatusHandler(std::shared_ptr<SimLiveStatus> live);
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
    bool handleLine(const QByteArray& line, const QString& channel, SimUnitState& unit, SimReply& reply) override;

private:
    std::shared_ptr<SimLiveStatus> m_live;
};
