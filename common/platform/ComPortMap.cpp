/*
 * Maps COM numbers to device paths and back. Each lookup rebuilds the map: the ini file is read
 * first, then the environment variable, and later entries overwrite earlier ones. A number with no
 * entry falls back to the platform default. Because nothing is cached, an edited file or variable
 * takes effect on the next call.
 */
#include "common/platform/ComPortMap.h"

#include "common/platform/AppIdentity.h"
#include "common/platform/KnownFolders.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {
// The caller must keep n in range, since nothing is checked here; for example COM6 gives 6 - 5 =
// 1, so /dev/ttyUSB1.
QString defaultDevice(int n)
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    if (n <= 4)
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    if (n <= 12)
        return QStringLiteral("/dev/ttyUSB%1").arg(n - 5);
    return QStringLiteral("/dev/ttyACM%1").arg(n - 13);
#endif
}

void applyEntry(QHash<int, QString>& map, const QString& key, const QString& value)
{
    // The key may be in any case and may have spaces around it, so " com05 " reads as 5; "COM17"
    // matches the pattern but fails the range check. A blank value is ignored, so it leaves the
    // earlier entry or the default in place.
    static const QRegularExpression re(QStringLiteral("^\\s*COM(\\d{1,2})\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(key);
    if (!m.hasMatch())
        return;
    const int n = m.captured(1).toInt();
    if (n >= 1 && n <= kMaxComPort && !value.trimmed().isEmpty())
        map.insert(n, value.trimmed());
}

QHash<int, QString> overrides()
{
    QHash<int, QString> map;
    const QString folder = knownFolderPath(KnownFolder::LocalAppData);
    if (!folder.isEmpty()) {
        QFile f(folder + QLatin1Char('/') + companyName() + QStringLiteral("/comports.ini"));
        if (f.open(QIODevice::ReadOnly)) {
            // The file is read as Latin-1. Runs of CR and LF split it, so blank lines vanish; a
            // line with no '=', or one that starts with '=', is skipped.
            const QStringList lines = QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]+")));
            for (const QString& line : lines) {
                const int eq = line.indexOf(QLatin1Char('='));
                if (eq > 0)
                    applyEntry(map, line.left(eq), line.mid(eq + 1));
            }
        }
    }
    // The variable is applied after the file, so its entries overwrite the file's for the same
    // number.
    const QStringList entries = qEnvironmentVariable("KRV_COM_MAP").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& e : entries) {
        const int eq = e.indexOf(QLatin1Char('='));
        if (eq > 0)
            applyEntry(map, e.left(eq), e.mid(eq + 1));
    }
    return map;
}
} // namespace

QString comPortDevice(int number)
{
    if (number < 1 || number > kMaxComPort)
        return {};
    const auto map = overrides();
    return map.value(number, defaultDevice(number));
}

int comPortNumber(const QString& device)
{
    const auto map = overrides();
    // The scan runs from 1 upward with an exact string match, so when two numbers resolve to the
    // same device, the lower one is returned.
    for (int n = 1; n <= kMaxComPort; ++n)
        if (map.value(n, defaultDevice(n)) == device)
            return n;
    return 0;
}

QString comPortName(int number)
{
    // There is no range check here: 0 gives "COM0".
    return QStringLiteral("COM%1").arg(number);
}
