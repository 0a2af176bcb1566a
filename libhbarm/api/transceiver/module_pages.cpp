// Reading a module's two pages, and bringing them into the host's byte order.
#include <hbarm/config_regions.h>
#include <hbarm/converged.h>
#include <hbarm/mal/port.h>
#include <hbarm/sabrel_cee.h>

#include "api/transceiver/module_summary.h"
#include "runtime/identity/device_ids.h"
#include "runtime/identity/families.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

// The pages' addresses on the module's two-wire bus.
constexpr uint32_t kPageA0 = 0xA0;
constexpr uint32_t kPageA2 = 0xA2;

bool readsThroughPropertyTree(uint32_t family) { return isMelvantBoard(family) || isBrevikNICBoard(family); }

void swapField(uint8_t* page, size_t offset) { std::swap(page[offset], page[offset + 1]); }

void swapFields(uint8_t* page, size_t offset, size_t count) {
  for (size_t field = 0; field < count; ++field) swapField(page, offset + 2 * field);
}

void reverseWords(RM_STATUS status, uint8_t* page) {
  if (status == RM_STATUS_OK) swapWords({page, RM_SFF_PAGE_SIZE});
}

void swapSfpFields(RM_STATUS statusA0, RM_STATUS statusA2, uint8_t* pageA0, uint8_t* pageA2) {
  constexpr size_t kThresholdCount = 20;
  constexpr size_t kReadingCount = 5;
  if (statusA0 == RM_STATUS_OK) swapField(pageA0, kSfp.wavelengthAt);
  if (statusA2 != RM_STATUS_OK) return;
  swapFields(pageA2, 0, kThresholdCount);
  swapFields(pageA2, kSfp.temperatureAt, kReadingCount);
}

void toHostOrder(uint32_t family, bool qsfp, ModulePage& a0, ModulePage& a2) {
  const bool inTree = readsThroughPropertyTree(family);
  const bool sli4 = isBrevikFCBoard(family) || isBrevikFCoEBoard(family) || isFennixBoard(family);
  if (gHostEndian == 1 && (inTree || sli4)) {
    reverseWords(a0.status, a0.bytes.data());
    reverseWords(a2.status, a2.bytes.data());
  } else if (inTree && qsfp) {
    BFS_ProcessLmsdByteOrder_Qsfp(a0.status, a0.bytes.data());
  } else if (inTree || isSabrelFamily(family)) {
    BFS_ProcessLmsdByteOrder_Sabrel(a0.status, a2.status, a0.bytes.data(), a2.bytes.data());
  } else {
    BFS_ProcessLmsdByteOrder_Normal(a0.status, a2.status, a0.bytes.data(), a2.bytes.data());
  }
}

/// Without a link, the board's own.
ModulePage dumpPage(uint32_t board, uint32_t address, std::optional<uint32_t> link) {
  ModulePage page;
  uint32_t length = RM_SFF_PAGE_SIZE;
  page.status =
      link ? BFS_GenericDumpV3(board, RM_DUMP_TYPE_TRANSCEIVER, address, *link, length, &length, page.bytes.data())
           : BFS_GenericDumpV2(board, RM_DUMP_TYPE_TRANSCEIVER, address, length, &length, page.bytes.data());
  if (!page.isRead()) page.bytes = {};
  return page;
}

RM_STATUS deliver(uint32_t board, ModulePage& a0, ModulePage& a2, uint8_t* pageA0, uint8_t* pageA2,
                  RM_LMSD_SUMMARY& summary) {
  if (!a0.isRead() && !a2.isRead()) return RM_STATUS_ERROR;
  const bool qsfp = isQsfp(a0);
  if (a0.isRead() && !hasPlausibleTexts(a0, qsfp)) a0.status = RM_STATUS_ERROR_BAD_DATA;
  toHostOrder(AdapterFamily(board), qsfp, a0, a2);
  if (a0.isRead()) std::ranges::copy(a0.bytes, pageA0);
  if (a2.isRead()) std::ranges::copy(a2.bytes, pageA2);
  summarise(a0, a2, qsfp, summary);
  return RM_STATUS_OK;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS BFS_ReadLmsd(uint32_t board, uint8_t* pageA0, uint8_t* pageA2, RM_LMSD_SUMMARY* summary) {
  const uint32_t family = AdapterFamily(board);
  ModulePage a0;
  ModulePage a2;
  if (isSabrelFamily(family)) {
    a0.status = a2.status = CRM_GetSabrelSfpData(board, a0.bytes.data(), a2.bytes.data());
  } else if (readsThroughPropertyTree(family)) {
    a0.status = a2.status = CRM_GetDravonSfpData(board, a0.bytes.data(), a2.bytes.data());
  } else {
    a0 = dumpPage(board, kPageA0, std::nullopt);
    a2 = dumpPage(board, kPageA2, std::nullopt);
  }
  if (const RM_STATUS status = deliver(board, a0, a2, pageA0, pageA2, *summary)) return status;

  // A module that sets only this bit runs at the two speeds below it as well.
  constexpr uint8_t kOnlyHighestSpeed = 0x02;
  constexpr uint8_t kImpliedSpeeds = 0x20 | 0x08;
  if (summary->pageA0Valid && !summary->isQsfp && summary->fcSpeed == kOnlyHighestSpeed)
    summary->fcSpeed |= kImpliedSpeeds;
  return RM_STATUS_OK;
}

RM_STATUS BFS_ReadLmsdV2(uint32_t board, uint8_t* pageA0, uint8_t* pageA2, RM_LMSD_SUMMARY* summary, uint32_t link) {
  ModulePage a0 = dumpPage(board, kPageA0, link);
  ModulePage a2 = dumpPage(board, kPageA2, link);
  return deliver(board, a0, a2, pageA0, pageA2, *summary);
}

void BFS_ProcessLmsdByteOrder_Normal(RM_STATUS statusA0, RM_STATUS statusA2, uint8_t* pageA0, uint8_t* pageA2) {
  if (gHostEndian == 1) return;
  reverseWords(statusA0, pageA0);
  reverseWords(statusA2, pageA2);
  swapSfpFields(statusA0, statusA2, pageA0, pageA2);
}

void BFS_ProcessLmsdByteOrder_Sabrel(RM_STATUS statusA0, RM_STATUS statusA2, uint8_t* pageA0, uint8_t* pageA2) {
  if (gHostEndian == 0) swapSfpFields(statusA0, statusA2, pageA0, pageA2);
}

void BFS_ProcessLmsdByteOrder_Qsfp(RM_STATUS statusA0, uint8_t* pageA0) {
  if (gHostEndian == 1 || statusA0 != RM_STATUS_OK) return;
  for (const size_t offset : {kQsfp.temperatureAt, kQsfp.vccAt, kQsfp.rxPowerAt, kQsfp.txBiasAt, kQsfp.wavelengthAt}) {
    swapField(pageA0, offset);
  }
}

RM_STATUS CRM_GetDravonSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2) {
  HBA_NAME name{};
  MAL_TAG adapter = 0;
  MAL_TAG port = 0;
  MAL_PORT_PHYS_PROPERTIES properties{};
  if (const RM_STATUS status = CvnGetWwpn(board, &name)) return status;
  if (const RM_STATUS status = CvnGetCNAPortDiscoConfigTags(name, &adapter, &port)) return status;
  if (const RM_STATUS status = MAL_GetPortPhysicalProperties(port, &properties)) return status;
  copyBytes({pageA0, RM_SFF_PAGE_SIZE}, bytesOf(properties.TransceiverPageA0));
  copyBytes({pageA2, RM_SFF_PAGE_SIZE}, bytesOf(properties.TransceiverPageA2));
  return RM_STATUS_OK;
}
