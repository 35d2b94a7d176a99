#pragma once
// The recent-file entries at the end of the File menu: a separator and four entries, each
// shown only when it holds a path, the separator only when any entry does.
#include <QObject>
#include <QString>
#include <array>

class QAction;
class QMenu;
class RecentFiles;

// Shows the list in existing actions: entry n's caption is its path ("&" doubled so it is not
// an access key), its data() the path itself; hidden when empty; the separator is shown when
// any entry is.
void showRecentFiles(const RecentFiles& files, QAction* separator, const std::array<QAction*, 4>& entries);

class RecentFileMenu : public QObject
{
    Q_OBJECT
public:
    // Appends the separator and the four (hidden) entries to the menu.
    explicit RecentFileMenu(QMenu* fileMenu, QObject* parent = nullptr);

    // Shows the list's entries.
    void update(const RecentFiles& files);

    QAction* separator() const { return m_separator; }
    QAction* entry(int n) const; // n = 1..4
    // The path entry n stands for ("" when hidden).
    QString path(int n) const;

signals:
    void entryTriggered(const QString& path);

private:
    QAction* m_separator = nullptr;
    std::array<QAction*, 4> m_entries{};
};
