#pragma once
#include <QByteArray>
#include <QString>

// Sets an environment variable for the life of the object and puts back what was there.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QString& value)
        : m_name(name)
        , m_previous(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_previous;
    bool m_had;
};

// COM ports mapped onto devices or paths for the life of the object ("COM3=/tmp/pty").
class ComMap : public ScopedEnv
{
public:
    explicit ComMap(const QString& entries)
        : ScopedEnv("KRV_COM_MAP", entries)
    {
    }
};
