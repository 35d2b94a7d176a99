// The yardstick of a program's cold start: a plain Qt window with a menu bar and a read-only
// text view of a few lines, shown, then waiting for the user.
// With --block-after-window it blocks its main thread in poll() for good right after its
// window note, as a program waiting on a port there (a Qt waitFor...()) does: a start that never
// waits for the user, which the bench must fail.
#include "common/services/ProgramEvents.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <poll.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool blockAfterWindow = app.arguments().contains(QStringLiteral("--block-after-window"));
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
    auto* text = new QPlainTextEdit(&window);
    text->setReadOnly(true);
    text->setFont(QFont(QStringLiteral("Arial")));
    text->setPlainText(QStringLiteral("Hello\nfrom a plain window\n"));
    window.setCentralWidget(text);
    window.resize(900, 650);
    window.show();
    // As the suite's main windows note theirs for the bench that times the start.
    noteProgramEvent(ProgramEvent::WindowShown);
    while (blockAfterWindow)
        ::poll(nullptr, 0, -1);
    return app.exec();
}
