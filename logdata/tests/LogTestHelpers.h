#pragma once
// Small helpers shared by the logged data window's tests.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "logdata/LogDataProfile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <ostream>

// Texts in failures read as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

#if defined(__SANITIZE_ADDRESS__)
#define KRV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRV_ADDRESS_SANITIZER 1
#endif
#endif

// A test that runs a process under an address-space limit skips itself in a build with
// AddressSanitizer, which reserves terabytes of address space.
#ifdef KRV_ADDRESS_SANITIZER
#define KRV_SKIP_UNDER_ADDRESS_SANITIZER()                                                                            \
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no process of this build runs under "   \
                    "an address-space limit (a build without it runs this test)"
#else
#define KRV_SKIP_UNDER_ADDRESS_SANITIZER() static_cast<void>(0)
#endif

namespace logwin {

// One edition of the program as the window tests start it.
struct LogEdition
{
    const char* name;
    QString programName;
    LogDataProfile profile;
    QString filesOnly;   // settings naming no unit
    QString withUnit;    // settings naming a unit on TCP

    static LogEdition edition202()
    {
        return {"edition202", QStringLiteral("KRVLOG0202"), LogDataProfile::edition202(),
                QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,,0,"),
                QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,127.0.0.1,5555,")};
    }
    static LogEdition edition201()
    {
        return {"edition201", QStringLiteral("KRVLOG0201"), LogDataProfile::edition201(),
                QStringLiteral("USTD, 4,0,KP, 20201, 5,1.0,01, 0,115200,N,8,1,,0,"),
                QStringLiteral("USTD, 4,0,KP, 20201, 5,1.0,01, 0,115200,N,8,1,127.0.0.1,5555,")};
    }
};

// An edition in a test's name reads as its name.
inline void PrintTo(const LogEdition& edition, std::ostream* os)
{
    *os << edition.name;
}

// The lines, each ended by CR LF.
inline QByteArray crlf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts of every message box so far.
inline QStringList boxMessages()
{
    QStringList out;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        out << r.message;
    return out;
}

} // namespace logwin
