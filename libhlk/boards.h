// What the library remembers of each board between calls. Nothing here is locked: discovery runs alone, and the caller
// keeps two calls on one board apart.
#pragma once

#include <hlk/discovery.h>
#include <hlk/snia.h>

#include <array>

#include "base/namespace.h"

namespace hlk {

template <class T>
using PerBoard = std::array<T, HLK_MAX_BOARDS>;

extern uint32_t tmfc_brdCnt;
extern PerBoard<int32_t> hlk_state;
extern PerBoard<HBA_PORTSTATISTICS> hlk_rststatistics;
extern PerBoard<uint32_t> hlk_refresh_timer;

constexpr bool isBoardNumber(uint32_t board) { return board < HLK_MAX_BOARDS; }

/// The board's entry; a number beyond the table has a blank one.
template <class T>
T entryOf(const PerBoard<T>& table, uint32_t board) {
  return isBoardNumber(board) ? table[board] : T{};
}

template <class T>
void setEntry(PerBoard<T>& table, uint32_t board, const T& entry) {
  if (isBoardNumber(board)) table[board] = entry;
}

}  // namespace hlk
