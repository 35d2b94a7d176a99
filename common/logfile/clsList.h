#pragma once
// An ordered list of texts, each with one value beside it, as the logged data utility keeps
// its record lines and points. With Sorted set, a new text goes in by a binary search
// (character codes compared), before any text equal to it; setting Sorted never reorders,
// and replacing a text keeps its place, so the list can hold texts out of order and the
// search then lands where that same search lands.
//
// A log may hold millions of lines, so the list is kept small and its work in proportion to
// its size: the texts lie one after another in large blocks of bytes (one byte a character
// when the text is Latin-1, as record lines are), the list order is kept in runs of slot
// numbers whose lengths a tree sums, so a position is found and an item inserted anywhere in
// a number of steps that grows with the logarithm of the count. While every text stands in
// order (the list was only ever filled in order), a new text's place is found run by run.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <memory>
#include <vector>

class clsList
{
public:
    clsList();
    ~clsList();
    clsList(const clsList&) = delete;
    clsList& operator=(const clsList&) = delete;
    clsList(clsList&&) noexcept = default;
    clsList& operator=(clsList&&) noexcept = default;

    int ListCount() const { return m_count; }
    // The list position of the item added last (0 after Clear).
    int NewIndex() const { return m_newIndex; }
    bool Sorted() const { return m_sorted; }
    void setSorted(bool sorted) { m_sorted = sorted; }

    void Clear();
    void AddItem(const QString& text, const QVariant& data = QVariant());
    // The same for a text of Latin-1 bytes (a line as a file holds it).
    void AddItemLatin1(QByteArrayView text, const QVariant& data = QVariant());

    // The items added so far, counted in order of arrival (a mark for dropArrivalsFrom).
    int arrivals() const { return int(m_slots.size()); }
    // Takes out every item added after the list had taken that many, as if it had never been
    // added: the list is the one it was then (its texts' room given back where it can be),
    // for work that failed half-way. Allocates nothing.
    void dropArrivalsFrom(int arrivals);

    // The text at a list position; "" outside the list.
    QString List(int index) const;
    // Replaces the text in place, whatever Sorted says; nothing outside the list.
    void setList(int index, const QString& text);

    QVariant ItemData(int index) const;
    void setItemData(int index, const QVariant& data);

    // Every text in list order.
    QStringList texts() const;
    // Calls f(text) for every text in list order.
    template <typename F>
    void forEachText(F f) const
    {
        for (const std::vector<quint32>& run : m_runs)
            for (quint32 slot : run)
                f(text(slot));
    }

    // Calls f(text, ItemData) for every item in list order.
    template <typename F>
    void forEachItem(F f) const
    {
        for (const std::vector<quint32>& run : m_runs)
            for (quint32 slot : run)
                f(text(slot), data(m_slots[slot]));
    }

    // The bytes of the texts stored so far (two a character for a text beyond Latin-1).
    qint64 textBytes() const { return m_textBytes; }
    // The bytes the list holds (its texts, slots and order), for the benchmarks.
    qint64 memoryBytes() const;

private:
    // Where an item's text lies: block, offset in it, length in characters, and whether its
    // characters are one byte each (Latin-1) or two (UTF-16).
    struct Slot
    {
        quint32 block = 0;
        quint32 offset = 0;
        quint32 length = 0;
        quint8 wide = 0;
        quint8 dataKind = 0;   // DataKind
        qint32 value = 0;      // the value of a small kind, or the index of a kept QVariant
    };
    enum DataKind : quint8 { NoData, BoolData, IntData, OtherData };

    struct TextRef
    {
        const char* bytes = nullptr;
        qsizetype length = 0;
        bool wide = false;
    };

    TextRef textRef(quint32 slot) const;
    QString text(quint32 slot) const;
    // <0, 0, >0 as the text compares with the text of the slot (character codes).
    static int compare(const TextRef& a, const TextRef& b);
    TextRef storeText(const QString& text, Slot& slot);
    TextRef storeLatin1(QByteArrayView text, Slot& slot);
    char* reserveBytes(qsizetype size, Slot& slot);
    void setData(Slot& slot, const QVariant& data);
    QVariant data(const Slot& slot) const;

    // The run holding a list position and the position inside it.
    std::pair<size_t, size_t> locate(int index) const;
    quint32 slotAt(int index) const;
    int insertPosition(const TextRef& text) const;
    int orderedInsertPosition(const TextRef& text) const;
    void add(const TextRef& text, quint32 slot);
    void insertAt(int position, quint32 slot);
    void rebuildTree();
    void treeAdd(size_t run, int delta);
    bool inOrderAt(int index) const;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<qsizetype> m_blockSizes;
    qsizetype m_blockUsed = 0;
    qint64 m_textBytes = 0;
    std::deque<Slot> m_slots;             // in order of arrival (grown without copying)
    std::vector<QVariant> m_otherData;    // values that are neither Boolean nor whole numbers
    std::vector<std::vector<quint32>> m_runs;   // list order: runs of slot numbers
    std::vector<int> m_tree;              // run lengths, summed (a Fenwick tree)
    int m_count = 0;
    int m_newIndex = 0;
    bool m_sorted = true;
    bool m_inOrder = true;                // every text is at or after the one before it
};
