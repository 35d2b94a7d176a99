// The order clsList keeps: a binary search by character codes, new texts before equal ones,
// Sorted switched without reordering, texts replaced in place.
#include "common/logfile/clsList.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

// The list as the plain algorithm builds it: an array, a binary search over the positions.
struct ReferenceList
{
    QStringList items;
    bool sorted = true;
    int newIndex = 0;

    void add(const QString& text)
    {
        int low = 0;
        int high = int(items.size());
        if (sorted) {
            while (low < high) {
                const int mid = low + (high - low) / 2;
                if (QString::compare(text, items.at(mid), Qt::CaseSensitive) > 0)
                    low = mid + 1;
                else
                    high = mid;
            }
        } else {
            low = high;
        }
        items.insert(low, text);
        newIndex = low;
    }
};

struct AddStep
{
    QString text;
    bool sorted;
    int newIndex;   // where the item lands
};

} // namespace

TEST(ClsList, InsertionOrderTable)
{
    // Each data value marks the arrival, so equal texts show which came first.
    const std::vector<AddStep> steps{
        {"b", true, 0},      // first item
        {"a", true, 0},      // smaller: before
        {"c", true, 2},      // larger: after every item
        {"b", true, 1},      // equal to one: before it
        {"b", true, 1},      // equal to two: before both
        {"Z", true, 0},      // capitals sort before small letters (character codes)
        {"a", false, 6},     // unsorted: to the end
        {"bb", true, 5},     // sorted again: a search over what is there
        {"", true, 0},       // the empty text first
    };
    clsList list;
    EXPECT_TRUE(list.Sorted());
    for (int i = 0; i < int(steps.size()); ++i) {
        list.setSorted(steps[size_t(i)].sorted);
        list.AddItem(steps[size_t(i)].text, i);
        EXPECT_EQ(list.NewIndex(), steps[size_t(i)].newIndex) << "step " << i;
    }
    EXPECT_EQ(list.texts(), (QStringList{"", "Z", "a", "b", "b", "b", "bb", "c", "a"}));
    // Of the three "b", the one that came last stands first.
    EXPECT_EQ(list.ItemData(3).toInt(), 4);
    EXPECT_EQ(list.ItemData(4).toInt(), 3);
    EXPECT_EQ(list.ItemData(5).toInt(), 0);
    EXPECT_EQ(list.ListCount(), 9);
}

TEST(ClsList, SortedNeverReordersAndListReplacesInPlace)
{
    clsList list;
    list.setSorted(false);
    for (const char* t : {"m", "c", "x", "a"})
        list.AddItem(QString::fromLatin1(t));
    list.setSorted(true);
    EXPECT_EQ(list.texts(), (QStringList{"m", "c", "x", "a"}));
    list.setList(0, QStringLiteral("zz"));
    EXPECT_EQ(list.texts(), (QStringList{"zz", "c", "x", "a"}));
    EXPECT_EQ(list.List(4), QString());
    EXPECT_FALSE(list.ItemData(-1).isValid());
    list.setList(9, QStringLiteral("nothing happens"));
    EXPECT_EQ(list.ListCount(), 4);

    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.NewIndex(), 0);
    list.AddItem(QStringLiteral("q"));
    EXPECT_EQ(list.texts(), QStringList{"q"});
}

TEST(ClsList, OrderHoldsPastTheGrowthSteps)
{
    // Sizes around the room steps of the original (50, 100) and the blocks of this one
    // (splits past 512 items), with repeated texts and lists that were partly unsorted.
    for (int size : {49, 50, 51, 100, 101, 600, 2500}) {
        clsList list;
        ReferenceList reference;
        QRandomGenerator random{quint32(size)};
        for (int i = 0; i < size; ++i) {
            if (i == size / 3) {
                list.setSorted(false);
                reference.sorted = false;
            } else if (i == size / 3 + 5) {
                list.setSorted(true);
                reference.sorted = true;
            }
            const QString text = QString::number(random.bounded(size / 2 + 1)).rightJustified(4, QLatin1Char('0'));
            list.AddItem(text, i);
            reference.add(text);
            ASSERT_EQ(list.NewIndex(), reference.newIndex) << "size " << size << " item " << i;
        }
        EXPECT_EQ(list.texts(), reference.items) << "size " << size;
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(list.List(i), reference.items.at(i)) << "size " << size << " position " << i;
    }
}

TEST(ClsList, LargeListsKeepTheOrderOfThePlainAlgorithm)
{
    // Filled in order (the search then goes run by run), then with texts out of order (the
    // search over the positions), a text replaced out of order in between, and texts that are
    // not Latin-1 among the others: always where the plain algorithm puts them.
    clsList list;
    ReferenceList reference;
    QRandomGenerator random{7};
    const auto add = [&](const QString& text, int i) {
        list.AddItem(text, i);
        reference.add(text);
        ASSERT_EQ(list.NewIndex(), reference.newIndex) << qPrintable(text) << " item " << i;
    };
    for (int i = 0; i < 6000; ++i)
        add(QString::number(random.bounded(3000)).rightJustified(5, QLatin1Char('0')), i);
    list.setList(100, QStringLiteral("99999"));
    reference.items[100] = QStringLiteral("99999");
    for (int i = 6000; i < 9000; ++i)
        add(QString::number(random.bounded(3000)).rightJustified(5, QLatin1Char('0')), i);
    add(QStringLiteral("0100\u20ac"), 9000);
    add(QStringLiteral("0100\u00ff"), 9001);
    add(QStringLiteral("0100"), 9002);
    ASSERT_EQ(list.texts(), reference.items);
    EXPECT_EQ(list.ListCount(), 9003);
}

TEST(ClsList, ValuesOfEveryKindAndTextsCutShort)
{
    clsList list;
    list.setSorted(false);
    list.AddItem(QStringLiteral("a"), true);
    list.AddItem(QStringLiteral("b"), -7);
    list.AddItem(QStringLiteral("c"), QStringLiteral("text"));
    list.AddItem(QStringLiteral("d"), 2.5);
    list.AddItemLatin1("e\xba");
    EXPECT_EQ(list.ItemData(0), QVariant(true));
    EXPECT_EQ(list.ItemData(1), QVariant(-7));
    EXPECT_EQ(list.ItemData(2), QVariant(QStringLiteral("text")));
    EXPECT_EQ(list.ItemData(3), QVariant(2.5));
    EXPECT_FALSE(list.ItemData(4).isValid());
    EXPECT_EQ(list.List(4), QStringLiteral("e\u00ba"));
    list.setItemData(2, 11);
    list.setItemData(0, QStringLiteral("now a text"));
    EXPECT_EQ(list.ItemData(2), QVariant(11));
    EXPECT_EQ(list.ItemData(0), QVariant(QStringLiteral("now a text")));

    // A received line without its checksum field, and texts replaced by longer or wider ones.
    list.Clear();
    list.setSorted(true);
    list.AddItem(QStringLiteral("000,2013,04,24,15,35,07,723,1361,"));
    list.AddItem(QStringLiteral("005,2013,04,24,16,00,00,310,1354,"));
    list.setList(0, QStringLiteral("000,2013,04,24,15,35,07,723"));
    list.setList(1, QStringLiteral("005,2013,04,24,16,00,00,310,1354,,more"));
    EXPECT_EQ(list.texts(), (QStringList{"000,2013,04,24,15,35,07,723", "005,2013,04,24,16,00,00,310,1354,,more"}));
    list.setList(0, QStringLiteral("\u20ac"));
    EXPECT_EQ(list.List(0), QStringLiteral("\u20ac"));
    // The first text now sorts after the second: a new text is placed as the plain search does.
    list.AddItem(QStringLiteral("003"));
    EXPECT_EQ(list.texts(), (QStringList{"003", "\u20ac", "005,2013,04,24,16,00,00,310,1354,,more"}));
}

// Items taken out after a mark (work that failed half-way): the list is the one it was, with
// its values, and takes items on as that list would, across runs and blocks of texts.
TEST(ClsList, DroppingWhatCameAfterAMarkLeavesTheListAsItWas)
{
    for (const int before : {0, 1, 700, 3000}) {
        for (const int after : {1, 900, 60000}) {
            SCOPED_TRACE(testing::Message() << before << " then " << after);
            clsList list;
            ReferenceList reference;
            QRandomGenerator random{quint32(before + after)};
            const auto text = [&] {
                // Long enough for 60,000 of them to fill more than one block of texts.
                return QString::number(random.bounded(5000)).rightJustified(4, QLatin1Char('0')) + QString(20, QLatin1Char('x'));
            };
            for (int i = 0; i < before; ++i) {
                const QString t = text();
                list.AddItem(t, QStringLiteral("value %1").arg(i));
                reference.add(t);
            }
            const int mark = list.arrivals();
            for (int i = 0; i < after; ++i)
                list.AddItem(text(), QStringLiteral("dropped"));
            list.dropArrivalsFrom(mark);
            ASSERT_EQ(list.ListCount(), before);
            EXPECT_EQ(list.texts(), reference.items);
            for (int i = 0; i < before; ++i)
                ASSERT_TRUE(list.ItemData(i).toString().startsWith(QStringLiteral("value "))) << i;
            for (int i = 0; i < 200; ++i) {
                const QString t = text();
                list.AddItem(t);
                reference.add(t);
                ASSERT_EQ(list.NewIndex(), reference.newIndex) << i;
            }
            EXPECT_EQ(list.texts(), reference.items);
        }
    }
}
