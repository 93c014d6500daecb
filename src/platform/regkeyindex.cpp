/*
 * Fills the open-addressed table that find() probes, growing it so that a probe always ends at an
 * empty slot.
 */
#include "regkeyindex.h"

namespace florasta::platform {

void RegKeyIndex::insert(quint32 hash, int key) {
    // Counts the key about to be added: with 64 slots, the 33rd key makes 66 > 64 and doubles the
    // table to 128.
    if (2 * (m_count + 1) > m_slots.size()) {
        std::vector<Slot> old(std::max<std::size_t>(64, 2 * m_slots.size()));
        old.swap(m_slots);
        for (const Slot &slot : old)
            if (slot.key >= 0)
                place(slot);
    }
    place(Slot{hash, key});
    ++m_count;
}

void RegKeyIndex::place(Slot slot) {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = slot.hash & mask;
    while (m_slots[i].key >= 0)
        i = (i + 1) & mask;
    m_slots[i] = slot;
}

} // namespace florasta::platform
