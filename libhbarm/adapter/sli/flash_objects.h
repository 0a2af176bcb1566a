// The named objects in the flash of an SLI-4 adapter. Every call gives RM_STATUS_ERROR_INVALID_HANDLE for a name that
// does not exist, RM_STATUS_ERROR_ARG for an empty or overlong one, and RM_STATUS_ERROR_NOT_SUPPORTED when the driver
// takes no extended mailboxes.
#pragma once

#include <hbarm/status.h>

#include <string_view>

#include "base/bytes.h"

namespace hbarm {

enum class ObjectType : uint8_t { Normal = 0, Directory = 1, Linked = 2 };

struct SLI_CFG_OBJECT_ENTRY {
  ObjectType type() const { return static_cast<ObjectType>(flags[3] >> 5); }

  uint8_t flags[4];
  uint32_t size;  ///< Bytes of an object, elements of a directory, or the handle of a link.
  char name[24];  ///< The adapter need not terminate either text.
  char revisionName[128];
};
static_assert(sizeof(SLI_CFG_OBJECT_ENTRY) == 160);

RM_STATUS SLI_CFG_GetObjectListCount(uint8_t board, std::string_view directory, uint32_t& count);
/// RM_STATUS_ERROR_MORE_DATA with the count when the entries do not fit.
RM_STATUS SLI_CFG_ListObjects(uint32_t board, std::span<SLI_CFG_OBJECT_ENTRY> entries, std::string_view directory,
                              uint32_t& count);
RM_STATUS SLI_CFG_GetObjectSize(uint8_t board, std::string_view name, uint32_t& size);
/// The buffer's size must be a multiple of 4. RM_STATUS_ERROR_MORE_DATA with the length when the object does not fit.
RM_STATUS SLI_CFG_ReadObject(uint32_t board, std::string_view name, MutableBytes buffer, uint32_t& length);
/// Replaces the object with `data`, a multiple of 4 bytes. A write that succeeded may answer with one of the four
/// RM_RAW_*_REQUIRED codes.
RM_STATUS SLI_CFG_WriteObject(uint32_t board, std::string_view name, Bytes data, uint32_t& written, bool commit = true);
RM_STATUS SLI_CFG_DeleteObject(uint32_t board, std::string_view name);

/// Puts a name into a request's zeroed field. The bytes keep their order.
void SwapString(MutableBytes field, std::string_view name);

}  // namespace hbarm
