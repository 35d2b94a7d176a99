#pragma once
// An ordered list of texts, each with one value beside it, as the logged data utility keeps
// its record lines and points. With Sorted set, a new text goes in by a binary search
// (character codes compared), before any text equal to it; setting Sorted never reorders,
// and replacing a text keeps its place, so the list can hold texts out of order and the
// search then lands where that same search lands.
//
// The items are kept in blocks of a few hundred, so an insertion in the middle of 100,000
// items moves a block, not the whole list.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class clsList
{
public:
    clsList();

    int ListCount() const { return m_count; }
    // The list position of the item added last (0 after Clear).
    int NewIndex() const { return m_newIndex; }
    bool Sorted() const { return m_sorted; }
    void setSorted(bool sorted) { m_sorted = sorted; }

    void Clear();
    void AddItem(const QString& text, const QVariant& data = QVariant());

    // The text at a list position; "" outside the list.
    QString List(int index) const;
    // Replaces the text in place, whatever Sorted says; nothing outside the list.
    void setList(int index, const QString& text);

    QVariant ItemData(int index) const;
    void setItemData(int index, const QVariant& data);

    // Every text in list order.
    QStringList texts() const;

private:
    struct Item
    {
        QString text;
        QVariant data;
    };
    // The block holding list position index and the position inside it.
    std::pair<size_t, size_t> locate(int index) const;
    const Item* itemAt(int index) const;
    Item* itemAt(int index);
    int insertPosition(const QString& text) const;
    void insertAt(int position, Item item);

    std::vector<std::vector<Item>> m_blocks;
    std::vector<int> m_blockStart;   // list position of each block's first item
    int m_count = 0;
    int m_newIndex = 0;
    bool m_sorted = true;
};
