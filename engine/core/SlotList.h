// An ordered list of object pointers whose removals cost O(1): each item remembers its slot (through
// SlotOf::Of(item), a size_t& the item owns), a removal leaves a hole, and the next read of the
// items closes every hole in one pass. The children of a transform and the roots of a scene live in
// one, so that destroying N objects costs O(N) rather than O(N^2). Main thread, like its owners.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <class T, class SlotOf> class SlotList {
public:
    // The live items in order.
    const std::vector<T*>& Items() const {
        Compact();
        return m_items;
    }
    size_t Size() const { return m_items.size() - m_holes; }

    void PushBack(T* item) {
        SlotOf::Of(item) = m_items.size();
        m_items.push_back(item);
    }
    // False when the item is not in this list.
    bool Remove(T* item) {
        const size_t slot = SlotOf::Of(item);
        if (slot >= m_items.size() || m_items[slot] != item)
            return false;
        m_items[slot] = nullptr;
        ++m_holes;
        // Bounds the holes a list that is only ever shrunk keeps (to 7 per live item): a compaction
        // renumbers every live item, so it waits until few are left.
        if (m_holes > kCompactAfter && m_holes > (m_items.size() - m_holes) * 7)
            Compact();
        return true;
    }
    bool Contains(const T* item) const {
        const size_t slot = SlotOf::Of(const_cast<T*>(item));
        return slot < m_items.size() && m_items[slot] == item;
    }
    // The position of the item among the live items, or -1.
    int IndexOf(const T* item) const {
        Compact();
        const size_t slot = SlotOf::Of(const_cast<T*>(item));
        return slot < m_items.size() && m_items[slot] == item ? static_cast<int>(slot) : -1;
    }
    // Moves the item to the position (clamped to the list); nothing when it is not in the list.
    void MoveTo(T* item, int index) {
        const int from = IndexOf(item);
        if (from < 0)
            return;
        const int to = std::clamp(index, 0, static_cast<int>(m_items.size()) - 1);
        if (from < to)
            std::rotate(m_items.begin() + from, m_items.begin() + from + 1, m_items.begin() + to + 1);
        else
            std::rotate(m_items.begin() + to, m_items.begin() + from, m_items.begin() + from + 1);
        for (int i = std::min(from, to); i <= std::max(from, to); ++i)
            SlotOf::Of(m_items[static_cast<size_t>(i)]) = static_cast<size_t>(i);
    }
    // Puts `fresh` in the place of `old`; false when old is not in the list.
    bool Replace(T* old, T* fresh) {
        const int slot = IndexOf(old);
        if (slot < 0)
            return false;
        m_items[static_cast<size_t>(slot)] = fresh;
        SlotOf::Of(fresh) = static_cast<size_t>(slot);
        return true;
    }
    void Clear() {
        m_items.clear();
        m_holes = 0;
    }

private:
    static constexpr size_t kCompactAfter = 64;

    void Compact() const {
        if (m_holes == 0)
            return;
        size_t kept = 0;
        for (T* item : m_items)
            if (item) {
                SlotOf::Of(item) = kept;
                m_items[kept++] = item;
            }
        m_items.resize(kept);
        m_holes = 0;
    }

    mutable std::vector<T*> m_items;
    mutable size_t m_holes = 0;
};

} // namespace engine
