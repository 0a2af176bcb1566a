// The block cipher of FIPS 46-3, and the three-stage form in which secrets are stored.
#pragma once

#include <array>

#include "base/bytes.h"

namespace hbarm {

inline constexpr size_t kDesBlockSize = 8;
inline constexpr size_t kDesGroupSize = 3 * kDesBlockSize;

using TripleDesKey = std::array<uint8_t, 24>;

/// The 16 subkeys of one DES pass, in the order of their use.
using DesSchedule = std::array<uint64_t, 16>;

struct TripleDesSchedules {
  DesSchedule KnL;
  DesSchedule KnR;
  DesSchedule Kn3;
};

enum class CipherDirection { Encipher, Decipher };

TripleDesSchedules RM_desTripleKey(const TripleDesKey& key, CipherDirection direction);

/// Runs a group of one to three blocks through the three stages; `output` may be `input`. Between the stages
/// neighbouring blocks exchange halves, so only a single block is standard triple DES.
void RM_tripleDes(const TripleDesSchedules& schedules, Bytes input, MutableBytes output);

}  // namespace hbarm
