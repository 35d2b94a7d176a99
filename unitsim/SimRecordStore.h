#pragma once
// The unit's configuration as it keeps it: one record string per letter ("V,20202,2,...,"),
// held as text and never parsed into a configuration.
#include <QChar>
#include <QMap>
#include <QString>

struct SimIdentity;

// The model bits of a model type as the V record's option word carries them: HW 1, QY 2, KP 4,
// KPZ 8, NVB 16 (RM none); -1 for a number that is no model type.
int simModelBits(int model);

class SimRecordStore
{
public:
    QString record(QChar letter) const { return m_records.value(letter); }
    bool contains(QChar letter) const { return m_records.contains(letter); }
    QString letters() const;
    QMap<QChar, QString> all() const { return m_records; }

    // A record begins with its letter and ","; false (and nothing stored) otherwise.
    bool set(const QString& record);
    void remove(QChar letter) { m_records.remove(letter); }
    void clear() { m_records.clear(); }

    // A fixture text: one record per line; blank lines and lines starting "#" are skipped.
    // On error nothing is changed and error says which line.
    bool loadText(const QString& text, QString* error = nullptr);
    bool loadFile(const QString& path, QString* error = nullptr);

    // The built-in default configuration for a model (resource path); models without one
    // of their own use the KP unit's.
    static QString defaultFixturePath(int model, bool aux);
    bool loadDefaults(int model, bool aux, QString* error = nullptr);
    // The same by the unit's firmware as well: the older firmware (protocol 1.0) has its own.
    static QString defaultFixturePath(const SimIdentity& identity);
    bool loadDefaults(const SimIdentity& identity, QString* error = nullptr);

    // Rewrites the V record's firmware, revision, model bits, module bit, model type and
    // installed channels from the identity, keeping its other option bits. A unit of the
    // older protocol (0.7 to 0.9) gets the V record of its protocol instead.
    void applyIdentity(const SimIdentity& identity);

    // The N record's firmware date: field 3 the date as month/day/year, field 4 the time as
    // hours:minutes (other fields kept; a missing record is made). False for a text with ",".
    bool setFirmwareDate(const QString& monthDayYear, const QString& hoursMinutes);

    // The V record's option word with a bit set or cleared (service commands change options).
    void setOptionBit(int bit, bool on);

private:
    QMap<QChar, QString> m_records;
};
