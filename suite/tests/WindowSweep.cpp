#include "suite/tests/WindowSweep.h"

#include "common/controls/dialogs/frmLogin.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>

void WindowSweep::SetUp()
{
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
}

void WindowSweep::TearDown()
{
    EXPECT_TRUE(problems.isEmpty()) << "Text wider than its room, or a control the mouse cannot reach:\n" << qPrintable(problems.join(QLatin1Char('\n')));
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
    problems << textFitProblems(window, name);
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
