#pragma once

#include <hbarm/converged.h>

#include <array>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace hbarm {

/// A text attribute of a converged function; none when the model does not have it.
inline std::optional<std::string> convergedText(const HBA_NAME& name, uint32_t tag) {
  std::array<uint8_t, 256> text{};
  if (CvnGetCNAAttrString(name, tag, text.data(), text.size()) != RM_STATUS_OK) return std::nullopt;
  return std::string(ByteReader(text).text(text.size()));
}

}  // namespace hbarm
