#include <hlk/raw_access.h>

#include "driver_info.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr bool isPciWordBoundary(uint32_t position) { return position <= HLK_MAX_ACCESS_BYTES && position % 4 == 0; }

/// Moves `count` bytes through the driver's fixed buffer, in whichever direction the callback goes.
uint32_t transfer(DriverCall call, uint32_t address, uint32_t count, const void* from, void* to, uint32_t failure) {
  if (count > HLK_MAX_ACCESS_BYTES) return HLK_ERROR;
  Buffer buffer(HLK_MAX_ACCESS_BYTES);
  if (!buffer) return HLK_NO_MEMORY;

  if (from != nullptr) copyBytes(buffer, bytesAt(from, count));
  call.header.offset = address;
  call.header.length = count;
  if (!call.invoke(buffer)) return failure;
  if (to != nullptr) copyBytes(mutableBytesAt(to, count), buffer);
  return HLK_OK;
}

struct DriverRevision {
  uint32_t major;
  uint32_t minor;
  uint32_t resetsAllFirmware;
};

}  // namespace
}  // namespace hlk

using namespace hlk;

// Configuration space is little-endian, as the host is.
void SwapPciData(void* /*data*/, uint32_t /*length*/) {}

uint32_t HLK_ReadPciCfg(uint32_t board, void* buffer, uint32_t offset, uint32_t count) {
  if (!isPciWordBoundary(offset) || !isPciWordBoundary(count)) return HLK_ERROR;
  const uint32_t status = transfer(DriverCall(board, TMFC_MGMT_READ_PCI), offset, count, nullptr, buffer, HLK_ERROR);
  if (status == HLK_OK) SwapPciData(buffer, count);
  return status;
}

uint32_t ReadPciCfg(uint32_t board, void* buffer, uint32_t offset, uint32_t count) {
  return HLK_ReadPciCfg(board, buffer, offset, count);
}

uint32_t WritePciCfg(uint32_t board, void* data, uint32_t offset, uint32_t count) {
  if (!isPciWordBoundary(offset) || count > HLK_MAX_ACCESS_BYTES) return HLK_ERROR;
  SwapPciData(data, count);
  return transfer(DriverCall(board, TMFC_MGMT_WRITE_PCI), offset, count, data, nullptr, HLK_ACCESS_FAILED);
}

uint32_t ReadMem(uint32_t board, void* buffer, uint32_t address, uint32_t count) {
  if (const uint32_t status = requireOlderBoard(board, HLK_MEMORY_NOT_FOR_SLI_4); status != HLK_OK) return status;
  return transfer(DriverCall(board, TMFC_MGMT_READ_MEM), address, count, nullptr, buffer, HLK_ACCESS_FAILED);
}

uint32_t WriteMem(uint32_t board, const void* data, uint32_t address, uint32_t count) {
  if (const uint32_t status = requireOlderBoard(board, HLK_MEMORY_NOT_FOR_SLI_4); status != HLK_OK) return status;
  return transfer(DriverCall(board, TMFC_MGMT_WRITE_MEM), address, count, data, nullptr, HLK_ACCESS_FAILED);
}

uint32_t ReadCtlReg(uint32_t board, uint32_t* value, uint32_t number) {
  if (const uint32_t status = requireOlderBoard(board); status != HLK_OK) return status;
  DriverCall call(board, TMFC_MGMT_READ_CTLREG);
  call.header.offset = number;
  if (!call.invoke()) return HLK_ACCESS_FAILED;
  *value = call.header.value;
  return HLK_OK;
}

uint32_t WriteCtlReg(uint32_t board, const uint32_t* value, uint32_t number) {
  if (const uint32_t status = requireOlderBoard(board); status != HLK_OK) return status;
  DriverCall call(board, TMFC_MGMT_WRITE_CTLREG);
  call.header.offset = number;
  call.header.value = *value;
  return call.invoke() ? HLK_OK : HLK_ACCESS_FAILED;
}

uint32_t HLK_ResetAdapter(uint32_t board, uint32_t mode) {
  DriverRevision revision{};
  if (!DriverCall(TMFC_MGMT_GET_HLK_REV).invoke(revision)) return HLK_ERROR;
  const bool offered = mode == HLK_RESET_ADAPTER || mode == HLK_RESET_SELECTIVE ||
                       (mode == HLK_RESET_ALL_FIRMWARE && revision.resetsAllFirmware != 0);
  if (!offered) return HLK_RESET_REFUSED;

  DriverCall call(board, TMFC_MGMT_RESET);
  call.header.subcommand = mode;
  return call.invoke() ? HLK_OK : HLK_ERROR;
}
