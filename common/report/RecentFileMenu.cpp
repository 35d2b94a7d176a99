/*
 * Appends a separator and four hidden actions to a File menu and fills them from a RecentFiles
 * list. Each action carries its path in data(), and triggering one emits entryTriggered with that
 * path. showRecentFiles does the filling and works on any set of four actions.
 */
#include "common/report/RecentFileMenu.h"

#include "common/report/RecentFiles.h"

#include <QAction>
#include <QMenu>

RecentFileMenu::RecentFileMenu(QMenu* fileMenu, QObject* parent) : QObject(parent)
{
    m_separator = fileMenu->addSeparator();
    m_separator->setVisible(false);
    for (int i = 0; i < RecentFiles::kCount; ++i) {
        QAction* action = fileMenu->addAction(QString());
        action->setVisible(false);
        // The path is read from data() when the action fires, so it follows later updates.
        connect(action, &QAction::triggered, this, [this, action] {
            emit entryTriggered(action->data().toString());
        });
        m_entries[i] = action;
    }
}

void showRecentFiles(const RecentFiles& files, QAction* separator, const std::array<QAction*, 4>& entries)
{
    if (separator)
        separator->setVisible(false);
    for (int n = 1; n <= RecentFiles::kCount; ++n) {
        QAction* action = entries[n - 1];
        // A null action is skipped; the other entries are still filled.
        if (!action)
            continue;
        const QString p = files.entry(n);
        // "&" in a path would otherwise become an access key.
        action->setText(QString(p).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setData(p);
        action->setVisible(!p.isEmpty());
        if (!p.isEmpty() && separator)
            separator->setVisible(true);
    }
}

void RecentFileMenu::update(const RecentFiles& files) { showRecentFiles(files, m_separator, m_entries); }

QAction* RecentFileMenu::entry(int n) const
{
    return n >= 1 && n <= RecentFiles::kCount ? m_entries[n - 1] : nullptr;
}

QString RecentFileMenu::path(int n) const
{
    const QAction* action = entry(n);
    // A hidden entry gives "" even if its data still holds an old path.
    return action && action->isVisible() ? action->data().toString() : QString();
}
