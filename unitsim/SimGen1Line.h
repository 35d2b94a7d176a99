#pragma once
// The personality of an older-generation unit (the J5W line: firmware 5201 to 5205; the J8W,
// J4W and JVW lines: 8201 to 8205, 4201 and 4202, 10201), chosen by the firmware number of
// the unit's identity. It keeps its configuration as one record
// line per letter and speaks the record-line framing: two-byte checksums always, a query
// ":" + ID + "QDD" + X + "," + S1 S2 + "," + CR answered ":" + ID + "A" + line + S1 S2 + ","
// + CR; a set ":" + ID + "C" + X + "," + fields + "," + S1 S2 + "," + CR stored verbatim and
// answered ":" + ID + "ACK=OK" + CR. A unit of the oldest firmware (identity.keyFormat)
// speaks the key framing instead: ":" + AA + "R" + key + index + CR answered
// ":" + AA + "*" + key + index + value + CS + CR, ":" + AA + "S" + key + index + value + CS + CR
// stored (AA the unit ID's value in two hexadecimal digits, CS the low byte of the one's
// complement of the sum of the address byte and the index and value bytes).
//
// Faults of its own, beside the unit's faults per letter: "drift" (the next read-backs of a
// letter or key answer a changed field or value), "trailing" (bytes after the reply's final
// "," + CR in the same write) and silence for sets or keys.
#include "unitsim/SimRequestHandler.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QStringList>

#include <memory>

// Whether a firmware number is one of the older generation's lines that this personality plays.
bool simGen1Firmware(int firmware);
// The record lines a unit of that firmware starts with (resource path; "" for other firmware).
QString simGen1FixturePath(int firmware);
// "V," + firmware + "," + revision + ",10,": the identification the unit answers.
QString simGen1IdentityLine(const SimIdentity& identity);

// The key framing's checksum of an address and a text of hexadecimal byte pairs.
QByteArray simKeyChecksum(int address, const QByteArray& hexBytes);

struct SimGen1Drift
{
    QString target;   // a record letter ("E") or a key with its index ("RZ1", "RTX01")
    int field = 0;    // record lines: the field (1-based after the letter) to change
    QString text;     // the field's or the key's new text; "+n" adds n to the field's number
    int times = 1;    // read-backs to change; negative: every one
};

class SimGen1Line
{
public:
    SimGen1Line();

    void addDrift(const SimGen1Drift& drift);
    // Bytes sent after the next `times` replies to queries of a letter or key (negative: every one).
    void addTrailing(const QString& target, const QByteArray& bytes, int times = 1);
    // Sets ("C" + record, key sets) are stored but not answered.
    void setSilentSets(bool silent);
    // A key's reads go unanswered `times` times (negative: always).
    void addSilentKey(const QString& keyAndIndex, int times = 1);
    void clearFaults();

    // The key store of the key-format mode: key + index -> value.
    QMap<QString, QString> keys() const;
    QString key(const QString& keyAndIndex) const;
    void setKey(const QString& keyAndIndex, const QString& value);
    // The key sets received, as key + index + value, in order.
    QStringList keySets() const;

    // Control commands ("drift E 2 +1 3", "trailing W XYZ", "silentsets on", "key RZ1 0100",
    // "keys", "firmware 5204 [revision]"); "" when done, else the reason it was refused.
    QString control(const QStringList& words, class SimUnit& unit, QStringList* answer);

    // With the unit locked (from the handler).
    QString applyDrift(const QString& target, const QString& line, bool keyValue);
    QByteArray takeTrailing(const QString& target);
    bool silentSets() const;
    bool takeSilentKey(const QString& keyAndIndex);
    void storeKey(const QString& keyAndIndex, const QString& value);

private:
    mutable QMutex m_mutex;
    QList<SimGen1Drift> m_drifts;
    struct Trailing
    {
        QString target;
        QByteArray bytes;
        int times = 1;
    };
    QList<Trailing> m_trailing;
    QMap<QString, int> m_silentKeys;
    bool m_silentSets = false;
    QMap<QString, QString> m_keys;
    QStringList m_keySets;
};

class SimGen1Handler : public SimRequestHandler
{
public:
    explicit SimGen1Handler(std::shared_ptr<SimGen1Line> line) : m_line(std::move(line)) {}
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;
    bool handleLine(const QByteArray& line, const QString& channel, SimUnitState& unit, SimReply& reply) override;

private:
    std::shared_ptr<SimGen1Line> m_line;
};

// The delay of a set's "ACK=OK", as a unit takes to store it.
constexpr int kSimGen1SetReplyMs = 20;
