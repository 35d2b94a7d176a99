#pragma once
// A file-size limit on this process (as "ulimit -f" sets one) for the life of the object, with
// SIGXFSZ ignored as every program of the suite ignores it: a write past the limit fails with
// "File too large" as on a full disk. The limit and the signal's handling before come back
// afterwards.
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
        : m_previous(::signal(SIGXFSZ, SIG_IGN))
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_before) != 0)
            return;
        const rlimit limited{bytes, m_before.rlim_max};
        m_set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_before);
        ::signal(SIGXFSZ, m_previous);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool set() const { return m_set; }

private:
    void (*m_previous)(int);
    rlimit m_before{};
    bool m_set = false;
};
#endif
