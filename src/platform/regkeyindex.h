#pragma once

#include <QHashFunctions>
#include <QStringView>

#include <vector>

namespace florasta::platform {

// Key numbers by the hash of their folded path, in one flat table: a file of many keys is indexed
// without a string or a node for each. The paths themselves stay where the caller keeps them, so
// the caller tells two paths of one hash apart.
class RegKeyIndex {
public:
    static quint32 hashOf(QStringView folded) { return quint32(qHash(folded)); }

    // The key of this hash that `same(key)` accepts, or -1.
    template <typename Same> int find(quint32 hash, Same &&same) const {
        if (m_slots.empty())
            return -1;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.key < 0)
                return -1;
            if (slot.hash == hash && same(slot.key))
                return slot.key;
        }
    }

    // `key` must not be in the index yet.
    void insert(quint32 hash, int key);

private:
    struct Slot {
        quint32 hash = 0;
        int key = -1;
    };
    void place(Slot slot);

    std::vector<Slot> m_slots; // a power of two in size, at most half full
    std::size_t m_count = 0;
};

} // namespace florasta::platform
