/*
 * Tests a list of recently used files kept newest first in RecentFiles::kCount settings keys, and
 * the menu entries RecentFileMenu builds from that list. Each put adds a path to the top or moves
 * it there, drops the oldest entry past the last position and writes every key, so a later load
 * reads the same list back. RecentFileMenu::update shows a separator and one action for each
 * filled entry. Triggering an action sends out the stored path.
 */
#include "common/report/RecentFileMenu.h"
#include "common/report/RecentFiles.h"
#include "common/services/ConfigKeys.h"
#include "common/testsupport/TestFolders.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Turns Latin-1 literals into a QStringList so the expected lists stay short.
QStringList list(std::initializer_list<const char*> names)
{
    QStringList l;
    for (const char* n : names)
        l << QString::fromLatin1(n);
    return l;
}

// Reads the stored keys 1 through kCount in order, so they can be compared with entries().
QStringList storedKeys()
{
    QStringList l;
    for (int n = 1; n <= RecentFiles::kCount; ++n)
        l << getConfigKey(RecentFiles::keyName(n));
    return l;
}

TEST(RecentFiles, OrderingRules)
{
    TestFolders folders;
    RecentFiles files;
    // Putting D, C, B, A leaves A newest, so the list reads A to D.
    for (const char* p : {"D", "C", "B", "A"})
        files.put(QString::fromLatin1(p));
    ASSERT_EQ(files.entries(), list({"A", "B", "C", "D"}));

    files.put(QStringLiteral("C")); // entry 3: entries 1 and 2 move down, entry 4 stays
    EXPECT_EQ(files.entries(), list({"C", "A", "B", "D"}));
    files.put(QStringLiteral("E")); // a fifth file: the oldest falls off
    EXPECT_EQ(files.entries(), list({"E", "C", "A", "B"}));
    files.put(QStringLiteral("c")); // letter case counts
    EXPECT_EQ(files.entries(), list({"c", "E", "C", "A"}));
    files.put(QStringLiteral("c")); // already on top
    EXPECT_EQ(files.entries(), list({"c", "E", "C", "A"}));
    files.put(QStringLiteral("A"));
    EXPECT_EQ(files.entries(), list({"A", "c", "E", "C"}));
    // An empty path is ignored and the list stays as it was.
    files.put(QString());
    EXPECT_EQ(files.entries(), list({"A", "c", "E", "C"}));
    // Every put stores all four keys.
    EXPECT_EQ(storedKeys(), list({"A", "c", "E", "C"}));
}

TEST(RecentFiles, KeptInTheSettingsFile)
{
    TestFolders folders;
    {
        RecentFiles files;
        files.load();
        EXPECT_FALSE(files.hasAny());
        files.put(QStringLiteral("/data/one.txt"));
        files.put(QStringLiteral("/data/two & more.txt"));
    }
    // The puts alone have stored the list, and unused positions are stored as empty strings.
    EXPECT_EQ(storedKeys(), (QStringList{QStringLiteral("/data/two & more.txt"), QStringLiteral("/data/one.txt"), QString(), QString()}));

    // A later run starts from the stored list; an empty key stays an empty entry.
    setConfigKey(RecentFiles::keyName(2), QString());
    setConfigKey(RecentFiles::keyName(3), QStringLiteral("/data/three.txt"));
    RecentFiles files;
    files.load();
    EXPECT_EQ(files.entries(), (QStringList{QStringLiteral("/data/two & more.txt"), QString(), QStringLiteral("/data/three.txt"), QString()}));
    EXPECT_TRUE(files.hasAny());
    // entry counts from 1, and a position past the end gives an empty string.
    EXPECT_EQ(files.entry(3), QStringLiteral("/data/three.txt"));
    EXPECT_EQ(files.entry(5), QString());
}

TEST(RecentFiles, MenuShowsOnlyFilledEntries)
{
    TestFolders folders;
    QMenu menu;
    menu.addAction(QStringLiteral("E&xit"));
    RecentFileMenu recentMenu(&menu);
    RecentFiles files;
    recentMenu.update(files);
    // The six actions are the Exit action, a separator and four entry actions, and the separator
    // comes directly after Exit.
    ASSERT_EQ(menu.actions().size(), 6);
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    EXPECT_FALSE(recentMenu.separator()->isVisible());
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(recentMenu.entry(n)->isVisible());

    files.put(QStringLiteral("/data/a&b.txt"));
    files.put(QStringLiteral("/data/c.txt"));
    recentMenu.update(files);
    EXPECT_TRUE(recentMenu.separator()->isVisible());
    EXPECT_EQ(recentMenu.entry(1)->text(), QStringLiteral("/data/c.txt"));
    // The ampersand is doubled in the shown text so Qt draws it instead of taking it as a mnemonic
    // marker, while path keeps the real name.
    EXPECT_EQ(recentMenu.entry(2)->text(), QStringLiteral("/data/a&&b.txt"));
    EXPECT_EQ(recentMenu.path(2), QStringLiteral("/data/a&b.txt"));
    EXPECT_TRUE(recentMenu.entry(2)->isVisible());
    EXPECT_FALSE(recentMenu.entry(3)->isVisible());

    QSignalSpy spy(&recentMenu, &RecentFileMenu::entryTriggered);
    // Triggering the entry sends the undoubled path.
    recentMenu.entry(2)->trigger();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.first().first().toString(), QStringLiteral("/data/a&b.txt"));
}

} // namespace
