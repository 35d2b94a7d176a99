#include "suite/tests/WindowSweep.h"

#include "common/controls/dialogs/frmLogin.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

namespace {

// The screens of the laptop runs (laptop-screen.json, small-screen.json).
const QSize kLaptopScreen(1024, 768);
const QSize kSmallScreen(800, 600);

// The windows whose design is larger than 800 x 600, by class, with their design sizes in
// pixels: on a small screen they scroll or are cut as their design is.
struct LargeDesign
{
    const char* className;
    QSize design;
};
const LargeDesign kLargeDesigns[] = {
    {"frmMon", {840, 600}},
};

} // namespace

bool WindowSweep::designLargerThanSmallScreen(const QWidget* window)
{
    const char* name = window->metaObject()->className();
    for (const LargeDesign& large : kLargeDesigns) {
        if (qstrcmp(name, large.className) == 0)
            return large.design.width() > kSmallScreen.width() || large.design.height() > kSmallScreen.height();
    }
    return false;
}

void WindowSweep::SetUp()
{
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
}

void WindowSweep::TearDown()
{
    EXPECT_TRUE(problems.isEmpty()) << "Text wider than its room, a control the mouse cannot reach, a window too large for a laptop screen or one that opens cut:\n" << qPrintable(problems.join(QLatin1Char('\n')));
    MsgBoxScript::reset();
}

QString WindowSweep::windowName(QWidget* window, const QString& program) const
{
    QString name = window->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(window->metaObject()->className());
    const QString title = window->windowTitle().trimmed();
    return title.isEmpty() ? QStringLiteral("%1 %2").arg(program, name)
                           : QStringLiteral("%1 %2 \"%3\"").arg(program, name, title);
}

void WindowSweep::check(QWidget* window, const QString& program)
{
    const QString name = windowName(window, program);
    // On a desktop's screen every text shows whole, and every control stays in reach at the
    // window's minimum size; on a field laptop's (1024 x 768, or 800 x 600 for the windows
    // whose design fits it) the window serves. On every screen the window opens whole where
    // the screen holds it, and on the screen.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    problems << openingProblems(window, name);
    if (screen.width() > kLaptopScreen.width() && screen.height() > kLaptopScreen.height()) {
        problems << textFitProblems(window, name);
        problems << minimumSizeProblems(window, name);
    } else if (screen.width() >= kLaptopScreen.width() || !designLargerThanSmallScreen(window)) {
        problems << screenFitProblems(window, name);
    }
    checked << name;
    // KRV_SWEEP_PICTURES=<folder>: a picture of every window checked, to look at.
    const QString pictures = qEnvironmentVariable("KRV_SWEEP_PICTURES");
    if (!pictures.isEmpty()) {
        QString file = name;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
        window->grab().save(QStringLiteral("%1/%2-%3.png").arg(pictures).arg(checked.size(), 3, 10, QLatin1Char('0')).arg(file.left(80)));
    }
}

QList<QWidget*> WindowSweep::opened(const QString& program, const std::function<void()>& open)
{
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    QSet<QWidget*> modals;
    QTimer modalWatch;
    modalWatch.setInterval(5);
    QObject::connect(&modalWatch, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || before.contains(m))
            return;
        if (modals.contains(m)) {
            // A window that refuses to close as a user closes it (an Apply it cannot make).
            if (auto* dialog = qobject_cast<QDialog*>(m))
                dialog->done(QDialog::Rejected);
            else
                m->hide();
            return;
        }
        modals.insert(m);
        check(m, program);
        if (beforeModalCloses)
            beforeModalCloses(m);
        if (auto* login = qobject_cast<frmLogin*>(m)) {
            login->txtPassword()->setText(kMasterPassword);
            login->butOk_Click();
        } else if (auto* dialog = qobject_cast<QDialog*>(m)) {
            dialog->reject();
        } else {
            m->close();
        }
    });
    modalWatch.start();
    open();
    modalWatch.stop();
    QApplication::processEvents();
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !before.contains(w) && !modals.contains(w) && !qobject_cast<QMenu*>(w))
            windows << w;
    }
    return windows;
}

void WindowSweep::checkAndClose(const QString& program, const std::function<void()>& open)
{
    const qsizetype before = checked.size();
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : opened(program, open)) {
        check(w, program);
        windows << w;
    }
    EXPECT_GT(checked.size(), before) << qPrintable(program) << ": no window opened";
    for (const QPointer<QWidget>& w : windows) {
        if (w)
            w->close();
    }
    QApplication::processEvents();
}

void WindowSweep::checkTerminal(QWidget* mainWindow, const QString& program)
{
    const QKeySequence ctrlT(Qt::CTRL | Qt::Key_T);
    for (QShortcut* s : mainWindow->findChildren<QShortcut*>()) {
        if (s->key() != ctrlT)
            continue;
        for (QWidget* w : opened(program, [s] { emit s->activated(); })) {
            check(w, program);
            w->hide();
        }
        return;
    }
    ADD_FAILURE() << qPrintable(program) << ": no Ctrl+T on the main window";
}
