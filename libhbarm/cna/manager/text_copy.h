#pragma once

#include <hbarm/status.h>

#include <string>

#include "base/bytes.h"

namespace hbarm {

/// Hands a text to a caller: with its terminator when that fits, else cut and without one. Always succeeds.
inline RM_STATUS giveText(MutableBytes buffer, const std::string& text) {
  copyBytes(buffer, bytesAt(text.c_str(), text.size() + 1));
  return RM_STATUS_OK;
}

}  // namespace hbarm
