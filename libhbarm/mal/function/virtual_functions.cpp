#include <hbarm/mal/nic.h>

#include "base/bytes.h"
#include "mal/client/addresses.h"
#include "mal/client/node.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

constexpr const char* kVirtualFunctionClass = "NICLogicalHBA";

using Mac = std::array<uint8_t, MacBytes::extent>;

Node readVirtualFunction(MAL_TAG nic, uint32_t number, Mac& mac) {
  return Node(nic).instance(kVirtualFunctionClass, number).macs({MAL_ROW("MACAddress", mac)});
}

}  // namespace

RM_STATUS MAL_EnumNIC_SRIOV_VFs(MAL_TAG nic, MAL_SRIOV_VF_LIST* list) {
  if (const RM_STATUS status = MAL_refresh_group(nic)) return status;
  const Instances numbers(Node(nic), kVirtualFunctionClass);
  const bool fits = numbers.size() <= list->Count;
  list->Count = numbers.size();
  if (!fits) return RM_STATUS_ERROR_MORE_DATA;

  size_t index = 0;
  for (const uint32_t number : numbers) {
    Mac mac{};
    if (const RM_STATUS status = readVirtualFunction(nic, number, mac).status()) {
      list->Count = 0;
      return status;
    }
    copyBytes(list->MACAddress[index++], mac);
  }
  return numbers.status();
}

RM_STATUS MAL_GetNICLogicalHbaTag(MAL_TAG nic, uint64_t mac, MAL_TAG* virtualFunction) {
  *virtualFunction = MAL_ROOT_TAG;
  const Instances numbers(Node(nic), kVirtualFunctionClass);
  if (!numbers) return numbers.status();
  for (const uint32_t number : numbers) {
    Mac found{};
    const Node function = readVirtualFunction(nic, number, found);
    if (function && found == macBytes(mac)) {
      *virtualFunction = function.tag();
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_VF_NOT_FOUND;
}

RM_STATUS MAL_GetNIC_SRIOV_VFProps(MAL_TAG nic, uint64_t mac, MAL_SRIOV_VF_PROPS* properties) {
  MAL_TAG tag = MAL_ROOT_TAG;
  const Node search = Node(nic).then(MAL_refresh_group).then(MAL_GetNICLogicalHbaTag, mac, &tag);
  if (!search) return search.status();

  if (!Node(tag).texts({MAL_FIELD(properties, LinkStatus)})) copyText(properties->LinkStatus, "Unknown");
  const Node numbers = Node(tag).ints({MAL_FIELD(properties, VLANID), MAL_FIELD(properties, TxRate)});
  if (!numbers) {
    properties->VLANID = -1;
    properties->TxRate = 0;
  }
  properties->VLANIDFlag = properties->LinkStatusFlag = properties->TxRateFlag = 0;
  return numbers.status();
}

RM_STATUS MAL_SetNIC_SRIOV_VFProps(MAL_TAG /*nic*/, uint64_t /*mac*/, const MAL_SRIOV_VF_PROPS* /*properties*/) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
