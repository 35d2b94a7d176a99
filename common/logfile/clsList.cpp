#include "common/logfile/clsList.h"

#include <algorithm>

namespace {
// A block is split in two when it grows past twice this size.
constexpr size_t kBlockSize = 256;
} // namespace

clsList::clsList()
{
    Clear();
}

void clsList::Clear()
{
    m_blocks.clear();
    m_blockStart.clear();
    m_count = 0;
    m_newIndex = 0;
}

std::pair<size_t, size_t> clsList::locate(int index) const
{
    const auto after = std::upper_bound(m_blockStart.begin(), m_blockStart.end(), index);
    const size_t block = size_t(after - m_blockStart.begin()) - 1;
    return {block, size_t(index - m_blockStart[block])};
}

const clsList::Item* clsList::itemAt(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    const auto [block, offset] = locate(index);
    return &m_blocks[block][offset];
}

clsList::Item* clsList::itemAt(int index)
{
    return const_cast<Item*>(std::as_const(*this).itemAt(index));
}

int clsList::insertPosition(const QString& text) const
{
    // The search runs over the positions with the new item counted at the end, so it
    // lands on the same place as the list's own search even where the texts are not in
    // order (a list filled unsorted, then sorted).
    int low = 0;
    int high = m_count;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (QString::compare(text, itemAt(mid)->text, Qt::CaseSensitive) > 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void clsList::insertAt(int position, Item item)
{
    if (m_blocks.empty()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlockSize);
        m_blockStart.push_back(0);
    }
    size_t block = 0;
    size_t offset = 0;
    if (position >= m_count) {
        block = m_blocks.size() - 1;
        offset = m_blocks[block].size();
    } else {
        std::tie(block, offset) = locate(position);
    }
    std::vector<Item>& items = m_blocks[block];
    items.insert(items.begin() + std::ptrdiff_t(offset), std::move(item));
    for (size_t b = block + 1; b < m_blockStart.size(); ++b)
        ++m_blockStart[b];
    ++m_count;

    if (items.size() > 2 * kBlockSize) {
        std::vector<Item> upper(std::make_move_iterator(items.begin() + std::ptrdiff_t(kBlockSize)),
                                std::make_move_iterator(items.end()));
        items.erase(items.begin() + std::ptrdiff_t(kBlockSize), items.end());
        m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(block) + 1, std::move(upper));
        m_blockStart.insert(m_blockStart.begin() + std::ptrdiff_t(block) + 1, m_blockStart[block] + int(kBlockSize));
    }
}

void clsList::AddItem(const QString& text, const QVariant& data)
{
    const int position = m_sorted ? insertPosition(text) : m_count;
    insertAt(position, Item{text, data});
    m_newIndex = position;
}

QString clsList::List(int index) const
{
    const Item* item = itemAt(index);
    return item ? item->text : QString();
}

void clsList::setList(int index, const QString& text)
{
    if (Item* item = itemAt(index))
        item->text = text;
}

QVariant clsList::ItemData(int index) const
{
    const Item* item = itemAt(index);
    return item ? item->data : QVariant();
}

void clsList::setItemData(int index, const QVariant& data)
{
    if (Item* item = itemAt(index))
        item->data = data;
}

QStringList clsList::texts() const
{
    QStringList out;
    out.reserve(m_count);
    for (const std::vector<Item>& block : m_blocks)
        for (const Item& item : block)
            out << item.text;
    return out;
}
