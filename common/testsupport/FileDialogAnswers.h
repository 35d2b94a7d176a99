#pragma once
// Answers the real file dialogs of a window under test: while it lives, each dialog that
// shows is noted ("open" or "save") and answered with the next path (the path typed and
// accepted), or cancelled when none is left.
#include <QApplication>
#include <QFileDialog>
#include <QStringList>
#include <QTimer>

class FileDialogAnswers
{
public:
    explicit FileDialogAnswers(QStringList paths = {}) : m_paths(std::move(paths))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            seen << (dialog->acceptMode() == QFileDialog::AcceptSave ? QStringLiteral("save") : QStringLiteral("open"));
            if (m_paths.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(m_paths.takeFirst());
            QMetaObject::invokeMethod(dialog, "accept");
        });
        m_timer.start();
    }

    QStringList seen;

private:
    QStringList m_paths;
    QTimer m_timer;
};
