// Shows a fixed series of boxes and prints each answer on its own line; the tests run it
// with the script and log variables set, as any program of the suite would be run.
#include "common/controls/msgbox/MyMsgBox.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace MsgBoxFlags;
    const int answers[] = {
        myMsgBox(QStringLiteral("Proceed sending the data?"), YesNo | Exclamation | DefaultButton2,
                 QStringLiteral("KRVCFG0202")),
        myMsgBox(QString::fromLatin1("Firmware differs.\r\nTemperature 25\xb0" "C\tcolumn \\ end"),
                 YesNoCancel | Exclamation | DefaultButton3, QStringLiteral("KRVCFG0202"), 0,
                 QStringLiteral("Arial"), QStringLiteral("Change"), QStringLiteral("Keep"),
                 QStringLiteral("Cancel")),
        myMsgBox(QStringLiteral("Port event"), Information, QStringLiteral("KRVMON0202"), 1),
        myMsgBox(QStringLiteral("Done."), OkOnly, QStringLiteral("KRVMON0202")),
    };
    for (int a : answers)
        std::printf("%d\n", a);
    return 0;
}
