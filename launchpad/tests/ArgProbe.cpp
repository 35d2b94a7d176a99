// A stand-in for a program of the suite: records the arguments it was started with, then
// stays KRV_ARGPROBE_MS milliseconds. With KRV_ARGPROBE_CLOSE it stays until that file
// exists, as a program stays until its window is closed, writes "closed" after the
// arguments, and only then spends the KRV_ARGPROBE_MS milliseconds: the leave-taking of a
// program whose window is gone.
#include <QByteArray>
#include <QFile>
#include <QThread>

namespace {

void append(const QByteArray& text)
{
    const QByteArray out = qgetenv("KRV_ARGPROBE_OUT");
    if (out.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(out));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(text);
}

} // namespace

int main(int argc, char** argv)
{
    QByteArray text = "argc=" + QByteArray::number(argc - 1) + "\n";
    for (int i = 1; i < argc; ++i)
        text += QByteArray(argv[i]) + "\n";
    append(text);
    const QString closeFile = QString::fromLocal8Bit(qgetenv("KRV_ARGPROBE_CLOSE"));
    if (!closeFile.isEmpty()) {
        while (!QFile::exists(closeFile))
            QThread::msleep(10);
        append("closed\n");
    }
    const int ms = qEnvironmentVariableIntValue("KRV_ARGPROBE_MS");
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
    return 0;
}
