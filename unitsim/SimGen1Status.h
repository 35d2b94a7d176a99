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
    void clearFields();
    // The unit's clock for the peak and valley stamps (default: the PC's time).
    void setClock(std::function<QDateTime()> clock);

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

    mutable QMutex m_mutex;
    std::mt19937 m_random;
    bool m_frozen = false;
    std::array<qint32, 7> m_present{};   // channels 1 to 6; slot 0 the deviation
    std::array<Extreme, 7> m_peaks{};
    std::array<Extreme, 7> m_valleys{};
    QMap<int, qint32> m_fields;
    std::function<QDateTime()> m_clock;
};

// Control commands ("freeze on", "seed 7", "set 91 8", "clear"); "" when done, else the reason.
QString simGen1StatusControl(SimGen1Status& status, const QStringList& words);

class SimGen1StatusHandler : public SimRequestHandler
{
public:
    explicit SimGen1StatusHandler(std::shared_ptr<SimGen1Status> status) : m_status(std::move(status)) {}
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;

private:
    std::shared_ptr<SimGen1Status> m_status;
};
