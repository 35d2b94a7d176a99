#pragma once
// The four most recently used configuration files, most recent first, kept in the
// settings file under "RecentFile1" to "RecentFile4". No widgets: RecentFileMenu shows them.
#include <QString>
#include <QStringList>

class RecentFiles
{
public:
    static constexpr int kCount = 4;

    RecentFiles();

    // Reads the four keys; an empty value leaves its entry empty.
    void load();
    // Stores the four entries again, empty ones with an empty value.
    void write() const;

    // Puts a path on top and stores the list: a path already listed moves up from its
    // place (the entries above it move down by one), a new one pushes the last entry off.
    // Paths compare exactly, letter case included. An empty path changes nothing.
    void put(const QString& path);

    // Entry n = 1..4; "" when empty.
    QString entry(int n) const;
    QStringList entries() const { return m_entries; }
    bool hasAny() const;

    static QString keyName(int n) { return QStringLiteral("RecentFile") + QString::number(n); }

private:
    QStringList m_entries;
};
