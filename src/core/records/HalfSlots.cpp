/*
 * Converts between a half's list index and its slot; the lookups go through HalfSlotAt, so
 * recorded and unrecorded slots are read alike.
 */
#include "records/HalfSlots.h"

int HalfSlotAt(const std::vector<ModelObject>& halves, size_t index) {
    if (index >= halves.size()) return -1;
    const int slot = halves[index].halfSlot;
    return slot >= 0 ? slot : static_cast<int>(index);
}

int HalfIndexInSlot(const std::vector<ModelObject>& halves, int slot) {
    for (size_t i = 0; i < halves.size(); ++i)
        if (HalfSlotAt(halves, i) == slot) return static_cast<int>(i);
    return -1;
}

const ModelObject* HalfInSlot(const std::vector<ModelObject>& halves, int slot) {
    const int index = HalfIndexInSlot(halves, slot);
    // The pointer aims into the vector, so a later AddHalf that inserts can leave it dangling.
    return index < 0 ? nullptr : &halves[static_cast<size_t>(index)];
}

size_t AddHalf(std::vector<ModelObject>& halves, ModelObject half, int slot) {
    if (slot < 0) {
        // With only slot 0 taken, the count stops at 1.
        slot = 0;
        while (HalfIndexInSlot(halves, slot) >= 0) ++slot;
    }
    // Halves without a recorded slot get the one their place gave them, so inserting in front
    // of them does not move them to another slot.
    for (size_t i = 0; i < halves.size(); ++i) halves[i].halfSlot = HalfSlotAt(halves, i);
    half.halfSlot = slot;
    const int existing = HalfIndexInSlot(halves, slot);
    if (existing >= 0) {
        halves[static_cast<size_t>(existing)] = std::move(half);
        return static_cast<size_t>(existing);
    }
    // With only B (slot 1) loaded, adding slot 0 stops at once: A goes in at index 0 and B moves
    // to 1.
    size_t at = 0;
    while (at < halves.size() && halves[at].halfSlot < slot) ++at;
    halves.insert(halves.begin() + static_cast<std::ptrdiff_t>(at), std::move(half));
    return at;
}

const char* HalfSlotName(int slot) { return slot == kHalfB ? "B" : "A"; }
