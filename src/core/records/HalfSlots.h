#pragma once
// The two mould halves keep their slots: half A is A even when half B was loaded and A was not.
// A half that failed to import leaves its slot empty; the list of halves holds the loaded ones
// in slot order (A before B).
#include <cstddef>
#include <vector>

#include "records/ModelObject.h"

constexpr int kHalfA = 0;
constexpr int kHalfB = 1;

// The slot of the half at `index`: its recorded slot, or its place in the list for a half that
// carries none.
int HalfSlotAt(const std::vector<ModelObject>& halves, size_t index);
// The index of the half in `slot`, -1 when that slot is empty.
int HalfIndexInSlot(const std::vector<ModelObject>& halves, int slot);
const ModelObject* HalfInSlot(const std::vector<ModelObject>& halves, int slot);
// Puts a loaded half into `slot` (-1: the first empty slot), keeping A before B; returns its
// index. A half already in that slot is replaced.
size_t AddHalf(std::vector<ModelObject>& halves, ModelObject half, int slot);
// "A" or "B".
const char* HalfSlotName(int slot);
