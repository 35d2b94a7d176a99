// A stand-in for a program of the suite: records the arguments it was started with.
#include <QByteArray>
#include <QFile>
#include <QThread>

int main(int argc, char** argv)
{
    const QByteArray out = qgetenv("KRV_ARGPROBE_OUT");
    if (!out.isEmpty()) {
        QFile file(QString::fromLocal8Bit(out));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QByteArray text = "argc=" + QByteArray::number(argc - 1) + "\n";
            for (int i = 1; i < argc; ++i)
                text += QByteArray(argv[i]) + "\n";
            file.write(text);
        }
    }
    const int ms = qEnvironmentVariableIntValue("KRV_ARGPROBE_MS");
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
    return 0;
}
