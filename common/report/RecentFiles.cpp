/*
 * Holds exactly four entries, loaded from and written to the config keys "RecentFile1" to
 * "RecentFile4". put reorders the list and writes it at once.
 */
#include "common/report/RecentFiles.h"

#include "common/services/ConfigKeys.h"

RecentFiles::RecentFiles()
{
    for (int n = 0; n < kCount; ++n)
        m_entries << QString();
}

void RecentFiles::load()
{
    for (int n = 1; n <= kCount; ++n)
        m_entries[n - 1] = getConfigKey(keyName(n));
}

void RecentFiles::write() const
{
    for (int n = 1; n <= kCount; ++n)
        setConfigKey(keyName(n), m_entries[n - 1]);
}

void RecentFiles::put(const QString& path)
{
    if (path.isEmpty())
        return;
    const qsizetype found = m_entries.indexOf(path); // exact, case-sensitive
    // Example: [a,b,c,d], putting c (found 2) gives [c,a,b,d]; putting new e (not found) gives
    // [e,a,b,c]. A path already on top changes nothing but is still written.
    if (found != 0) {
        // Not found: everything moves down and the last entry falls off.
        const qsizetype last = found > 0 ? found : kCount - 1;
        for (qsizetype i = last; i > 0; --i)
            m_entries[i] = m_entries[i - 1];
        m_entries[0] = path;
    }
    write();
}

QString RecentFiles::entry(int n) const
{
    return n >= 1 && n <= kCount ? m_entries[n - 1] : QString();
}

bool RecentFiles::hasAny() const
{
    for (const QString& e : m_entries) {
        if (!e.isEmpty())
            return true;
    }
    return false;
}
