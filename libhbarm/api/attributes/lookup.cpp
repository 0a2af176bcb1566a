// Finding a value in a list.
#include "api/attributes/builders.h"

#include <new>

namespace hbarm {

ScratchList::ScratchList(Builder build, const HBA_NAME& wwpn) {
  AttributeWriter out(records_.data(), kCapacity);
  try {
    status_ = build(wwpn, out);
  } catch (const std::bad_alloc&) {
    status_ = RM_STATUS_ERROR_NO_MEMORY;
  }
  count_ = out.count();
}

std::optional<uint32_t> ScratchList::u32(RM_ATTR_TAG tag) const {
  const auto value = find(tag);
  return value ? std::optional(ByteReader(*value).le32()) : std::nullopt;
}

std::string_view ScratchList::text(RM_ATTR_TAG tag) const {
  const Bytes value = find(tag).value_or(Bytes());
  return ByteReader(value).text(value.size());
}

HBA_NAME ScratchList::name(RM_ATTR_TAG tag) const { return ByteReader(find(tag).value_or(Bytes())).read<HBA_NAME>(); }

}  // namespace hbarm

using namespace hbarm;

const void* CRM_GetAttributeValue(const void* list, int32_t tag, uint16_t* length, RM_STATUS* status) {
  const auto* front = static_cast<const RM_ATTR_LIST*>(list);
  const auto value = front != nullptr && length != nullptr
                         ? findAttribute(front + 1, front->count, static_cast<RM_ATTR_TAG>(tag))
                         : std::nullopt;
  if (status != nullptr) *status = value ? RM_STATUS_OK : RM_STATUS_ERROR_ARG;
  if (!value) return nullptr;
  *length = static_cast<uint16_t>(value->size());
  return value->data();
}

const void* RM_GetAttributeValue(const void* list, int32_t tag, uint16_t* length, RM_STATUS* status) {
  return CRM_GetAttributeValue(list, tag, length, status);
}
