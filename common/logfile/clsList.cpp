/*
 * Keeps a list of texts in a chosen order with one value beside each, storing text bytes in large
 * shared blocks and values in slots numbered by arrival. The list order lives in runs of slot
 * numbers, and a Fenwick tree over the run lengths maps a list position to its run and offset.
 * AddItem stores the text and value, `add` picks the position (the end, or a binary search when
 * Sorted), and `insertAt` places the slot and splits an overlong run. `m_inOrder` tracks whether
 * the texts still stand in order, which picks the faster run-by-run search. `dropArrivalsFrom`
 * rolls the list back to an earlier arrival count.
 */
#include "common/logfile/clsList.h"

#include <algorithm>
#include <cstring>

namespace {
// Texts are stored in blocks of this many bytes (a longer text gets a block of its own).
constexpr qsizetype kBlockBytes = qsizetype(1) << 20;
// A run of the order is split in two when it grows past twice this length.
constexpr size_t kRunLength = 512;

// An empty text counts as Latin-1, so it is stored as zero narrow bytes.
bool isLatin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

// Copies the two bytes out rather than reading through a `char16_t` pointer over the `char`
// buffer.
char16_t wideAt(const char* bytes, qsizetype i)
{
    char16_t c;
    std::memcpy(&c, bytes + 2 * i, sizeof c);
    return c;
}
} // namespace

clsList::clsList()
{
    // Sets up the tree's unused node 0, which `locate` and `treeAdd` rely on.
    Clear();
}

clsList::~clsList() = default;

// Sorted is left as it was, so a list set unsorted stays unsorted after Clear.
void clsList::Clear()
{
    m_blocks.clear();
    m_blockSizes.clear();
    m_blockUsed = 0;
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_otherData.clear();
    m_textBytes = 0;
    m_runs.clear();
    m_tree.assign(1, 0);
    m_count = 0;
    m_newIndex = 0;
    m_inOrder = true;
}

// ---- Texts ----

char* clsList::reserveBytes(qsizetype size, Slot& slot)
{
    // Two-byte characters start on an even offset.
    qsizetype at = (m_blockUsed + 1) & ~qsizetype(1);
    // Offsets are relative to the last block only; a text that does not fit after the rounded-up
    // end starts a new block, leaving the old block's tail unused.
    if (m_blocks.empty() || at + size > m_blockSizes.back()) {
        // A text larger than 1 MiB gets a block of exactly its own size, so `at + size` always
        // fits.
        const qsizetype blockSize = std::max(kBlockBytes, size);
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size_t(blockSize)]));
        m_blockSizes.push_back(blockSize);
        at = 0;
    }
    m_blockUsed = at + size;
    m_textBytes += size;
    slot.block = quint32(m_blocks.size() - 1);
    slot.offset = quint32(at);
    return m_blocks.back().get() + at;
}

clsList::TextRef clsList::storeLatin1(QByteArrayView text, Slot& slot)
{
    char* to = reserveBytes(text.size(), slot);
    // Skips `memcpy` for an empty text, whose data pointer may be null.
    if (!text.isEmpty())
        std::memcpy(to, text.data(), size_t(text.size()));
    slot.length = quint32(text.size());
    slot.wide = 0;
    return TextRef{to, text.size(), false};
}

clsList::TextRef clsList::storeText(const QString& text, Slot& slot)
{
    if (isLatin1(text)) {
        const QByteArray bytes = text.toLatin1();
        return storeLatin1(bytes, slot);
    }
    // Each UTF-16 unit takes two bytes; for example "a€" reserves 4 bytes with length 2.
    char* to = reserveBytes(2 * text.size(), slot);
    std::memcpy(to, text.constData(), size_t(2 * text.size()));
    slot.length = quint32(text.size());
    slot.wide = 1;
    return TextRef{to, text.size(), true};
}

clsList::TextRef clsList::textRef(quint32 slot) const
{
    const Slot& s = m_slots[slot];
    return TextRef{m_blocks[s.block].get() + s.offset, qsizetype(s.length), s.wide != 0};
}

QString clsList::text(quint32 slot) const
{
    const TextRef t = textRef(slot);
    if (t.wide)
        return QString(reinterpret_cast<const QChar*>(t.bytes), t.length);
    return QString::fromLatin1(t.bytes, t.length);
}

int clsList::compare(const TextRef& a, const TextRef& b)
{
    const qsizetype n = std::min(a.length, b.length);
    // Bytes are compared as unsigned by `memcmp`, which for Latin-1 equals comparing character
    // codes.
    if (!a.wide && !b.wide) {
        if (n > 0) {
            const int c = std::memcmp(a.bytes, b.bytes, size_t(n));
            if (c != 0)
                return c;
        }
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t ca = a.wide ? wideAt(a.bytes, i) : char16_t(uchar(a.bytes[i]));
            const char16_t cb = b.wide ? wideAt(b.bytes, i) : char16_t(uchar(b.bytes[i]));
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
    }
    // When one text is a prefix of the other, the shorter one is smaller; for example "ab" comes
    // before "abc", and "" comes before everything.
    return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
}

// ---- Values ----

void clsList::setData(Slot& slot, const QVariant& data)
{
    // Bool and Int values live in the slot itself; other types go into `m_otherData`, and the slot
    // keeps only the index.
    switch (data.typeId()) {
    case QMetaType::UnknownType:
        slot.dataKind = NoData;
        slot.value = 0;
        return;
    case QMetaType::Bool:
        slot.dataKind = BoolData;
        slot.value = data.toBool() ? 1 : 0;
        return;
    case QMetaType::Int:
        slot.dataKind = IntData;
        slot.value = data.toInt();
        return;
    default:
        // A slot already holding an other-kind value overwrites its entry rather than adding a new
        // one.
        if (slot.dataKind == OtherData) {
            m_otherData[size_t(slot.value)] = data;
        } else {
            slot.dataKind = OtherData;
            slot.value = qint32(m_otherData.size());
            m_otherData.push_back(data);
        }
        return;
    }
}

QVariant clsList::data(const Slot& slot) const
{
    switch (slot.dataKind) {
    case BoolData: return QVariant(slot.value != 0);
    case IntData: return QVariant(int(slot.value));
    case OtherData: return m_otherData[size_t(slot.value)];
    default: return QVariant();
    }
}

// ---- The order ----

void clsList::rebuildTree()
{
    const size_t n = m_runs.size();
    m_tree.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        m_tree[i] += int(m_runs[i - 1].size());
        // `i & (~i + 1)` is the lowest set bit of i, so the parent is the next node covering i;
        // for example 1→2, 2→4, 3→4. This builds the tree in a single pass.
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
}

void clsList::treeAdd(size_t run, int delta)
{
    // Run indices are 0-based and tree nodes 1-based, hence `run + 1`.
    for (size_t i = run + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

std::pair<size_t, size_t> clsList::locate(int index) const
{
    // The run whose items begin at or before the position and end after it.
    const size_t n = m_runs.size();
    size_t pos = 0;
    int rest = index;
    size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    for (; step > 0; step /= 2) {
        // Descends by powers of two, taking a node whenever its sum still fits in what remains of
        // the index. With runs of 512 and 513 items, index 600 skips node 2 (sum 1025), then takes
        // node 1 (sum 512), giving run 1 and offset 88.
        if (pos + step <= n && m_tree[pos + step] <= rest) {
            pos += step;
            rest -= m_tree[pos];
        }
    }
    // Valid only for an index below `m_count`; `index == m_count` would return a run one past the
    // end.
    return {pos, size_t(rest)};
}

quint32 clsList::slotAt(int index) const
{
    const auto [run, offset] = locate(index);
    return m_runs[run][offset];
}

int clsList::insertPosition(const TextRef& text) const
{
    if (m_inOrder)
        return orderedInsertPosition(text);
    // The search runs over the positions with the new item counted at the end, so it lands
    // on the same place as the list's own search even where the texts are not in order (a
    // list filled unsorted, then sorted).
    int low = 0;
    // `high = m_count` counts the new item's place at the end, like a lower-bound search over the
    // current positions.
    int high = m_count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (compare(text, textRef(slotAt(mid))) > 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int clsList::orderedInsertPosition(const TextRef& text) const
{
    // With every text in order the search ends before the first text that is not smaller,
    // wherever it looks on its way: that place is found run by run.
    if (m_count == 0 || compare(text, textRef(m_runs.back().back())) > 0)
        return m_count;
    // Finds the first run whose last text is not smaller than the new text. Such a run exists,
    // because the last text was checked above.
    const auto run = std::partition_point(m_runs.begin(), m_runs.end(), [&](const std::vector<quint32>& r) {
        return compare(textRef(r.back()), text) < 0;
    });
    const auto inRun = std::partition_point(run->begin(), run->end(),
                                            [&](quint32 slot) { return compare(textRef(slot), text) < 0; });
    int before = 0;
    // Sums the lengths of the runs before the found run by a prefix query on the tree.
    for (size_t i = size_t(run - m_runs.begin()); i > 0; i -= i & (~i + 1))
        before += m_tree[i];
    return before + int(inRun - run->begin());
}

void clsList::insertAt(int position, quint32 slot)
{
    // The first item creates a run and resizes the tree to two nodes.
    if (m_runs.empty()) {
        m_runs.emplace_back();
        m_runs.back().reserve(kRunLength);
        rebuildTree();
    }
    size_t run = 0;
    size_t offset = 0;
    // Appending goes straight to the end of the last run, since `locate` cannot handle the
    // position `m_count`.
    if (position >= m_count) {
        run = m_runs.size() - 1;
        offset = m_runs[run].size();
    } else {
        std::tie(run, offset) = locate(position);
    }
    std::vector<quint32>& items = m_runs[run];
    items.insert(items.begin() + std::ptrdiff_t(offset), slot);
    treeAdd(run, 1);
    ++m_count;

    // At 1025 items the first 512 stay and 513 move to a new run, which is reserved for its
    // largest size before the next split.
    if (items.size() > 2 * kRunLength) {
        std::vector<quint32> upper(items.begin() + std::ptrdiff_t(kRunLength), items.end());
        upper.reserve(2 * kRunLength + 1);
        items.erase(items.begin() + std::ptrdiff_t(kRunLength), items.end());
        if (run + 1 == m_runs.size()) {
            // A run added at the end: the tree grows by one node, the rest stays.
            treeAdd(run, -int(upper.size()));
            const int moved = int(upper.size());
            m_runs.push_back(std::move(upper));
            const size_t i = m_runs.size();
            int covered = moved;   // the node covers runs i - lowbit(i) + 1 .. i
            for (size_t j = i - 1; j > i - (i & (~i + 1)); j -= j & (~j + 1))
                covered += m_tree[j];
            m_tree.push_back(covered);
        } else {
            // A run split in the middle shifts the indices of every later run, so the whole tree
            // is rebuilt.
            m_runs.insert(m_runs.begin() + std::ptrdiff_t(run) + 1, std::move(upper));
            rebuildTree();
        }
    }
}

// Checks only the neighbours, which is enough when the list was in order before one text changed.
bool clsList::inOrderAt(int index) const
{
    const TextRef here = textRef(slotAt(index));
    if (index > 0 && compare(textRef(slotAt(index - 1)), here) > 0)
        return false;
    return index + 1 >= m_count || compare(here, textRef(slotAt(index + 1))) <= 0;
}

void clsList::add(const TextRef& text, quint32 slot)
{
    int position = m_count;
    // A Sorted insert keeps `m_inOrder` as it is. An unsorted append clears it once the new text
    // is smaller than the last one.
    if (m_sorted)
        position = insertPosition(text);
    else if (m_inOrder && m_count > 0 && compare(text, textRef(m_runs.back().back())) < 0)
        m_inOrder = false;
    insertAt(position, slot);
    m_newIndex = position;
}

void clsList::AddItem(const QString& text, const QVariant& data)
{
    Slot slot;
    setData(slot, data);
    const TextRef ref = storeText(text, slot);
    // The slot's number is its arrival index, which `dropArrivalsFrom` relies on.
    m_slots.push_back(slot);
    add(ref, quint32(m_slots.size() - 1));
}

void clsList::AddItemLatin1(QByteArrayView text, const QVariant& data)
{
    Slot slot;
    setData(slot, data);
    const TextRef ref = storeLatin1(text, slot);
    m_slots.push_back(slot);
    add(ref, quint32(m_slots.size() - 1));
}

void clsList::dropArrivalsFrom(int arrivals)
{
    // A negative mark, or one at or beyond the arrivals so far, leaves the list unchanged.
    if (arrivals < 0 || size_t(arrivals) >= m_slots.size())
        return;
    const quint32 kept = quint32(arrivals);
    for (std::vector<quint32>& run : m_runs)
        run.erase(std::remove_if(run.begin(), run.end(), [kept](quint32 slot) { return slot >= kept; }), run.end());
    m_runs.erase(std::remove_if(m_runs.begin(), m_runs.end(), [](const std::vector<quint32>& run) { return run.empty(); }),
                 m_runs.end());
    m_slots.resize(size_t(arrivals));
    // Runs may now be short or uneven, but the order and the tree sums stay correct.
    rebuildTree();
    m_count = arrivals;
    m_newIndex = 0;

    // The blocks past the last text still held, and the values past the last still held, go.
    qsizetype lastBlock = -1;
    qsizetype used = 0;
    qsizetype otherData = 0;
    m_textBytes = 0;
    // Finds the kept text that ends furthest into the highest block it uses; blocks after it are
    // freed, and new texts go after it.
    for (const Slot& slot : m_slots) {
        const qsizetype end = qsizetype(slot.offset) + qsizetype(slot.length) * (slot.wide ? 2 : 1);
        if (qsizetype(slot.block) > lastBlock || (qsizetype(slot.block) == lastBlock && end > used)) {
            lastBlock = qsizetype(slot.block);
            used = end;
        }
        m_textBytes += qsizetype(slot.length) * (slot.wide ? 2 : 1);
        if (slot.dataKind == OtherData)
            otherData = std::max(otherData, qsizetype(slot.value) + 1);
    }
    m_blocks.resize(size_t(lastBlock + 1));
    m_blockSizes.resize(size_t(lastBlock + 1));
    m_blockUsed = used;
    m_otherData.resize(size_t(otherData));

    // Rescans the whole list, since the dropped items may have been the only ones out of order.
    m_inOrder = true;
    for (int i = 1; i < m_count && m_inOrder; ++i)
        m_inOrder = compare(textRef(slotAt(i - 1)), textRef(slotAt(i))) <= 0;
}

// ---- Items ----

QString clsList::List(int index) const
{
    if (index < 0 || index >= m_count)
        return QString();
    return text(slotAt(index));
}

void clsList::setList(int index, const QString& text)
{
    if (index < 0 || index >= m_count)
        return;
    Slot& slot = m_slots[slotAt(index)];
    const TextRef old = textRef(slotAt(index));
    // Reuses the old bytes only when the new text is no longer and has the same width.
    if (text.size() <= old.length && isLatin1(text) == !old.wide) {
        // A text cut short (a checksum field dropped) keeps its bytes where they are.
        const QString head = this->text(slotAt(index)).left(text.size());
        // Only a prefix of the old text can be kept by shortening the length; any other text gets
        // a new copy, and the old bytes stay in their block.
        if (head == text)
            slot.length = quint32(text.size());
        else
            storeText(text, slot);
    } else {
        storeText(text, slot);
    }
    // Once the list is out of order it stays so; otherwise the neighbours of the changed text
    // decide.
    if (m_inOrder)
        m_inOrder = inOrderAt(index);
}

QVariant clsList::ItemData(int index) const
{
    if (index < 0 || index >= m_count)
        return QVariant();
    return data(m_slots[slotAt(index)]);
}

void clsList::setItemData(int index, const QVariant& data)
{
    if (index < 0 || index >= m_count)
        return;
    setData(m_slots[slotAt(index)], data);
}

QStringList clsList::texts() const
{
    QStringList out;
    out.reserve(m_count);
    forEachText([&out](const QString& t) { out << t; });
    return out;
}

qint64 clsList::memoryBytes() const
{
    qint64 bytes = 0;
    // Counts the full size of each block and each run's capacity, but not `m_otherData` or the
    // tree.
    for (qsizetype size : m_blockSizes)
        bytes += size;
    bytes += qint64(m_slots.size() * sizeof(Slot));
    for (const std::vector<quint32>& run : m_runs)
        bytes += qint64(run.capacity() * sizeof(quint32));
    return bytes;
}
