// The compact lists that agents build directly. They know only what the HBA API and the adapter tell.
#include "api/attributes/extra_values.h"
#include "api/attributes/sources.h"
#include "api/attributes/statistics_list.h"
#include "base/text.h"
#include "runtime/identity/vpd_program_types.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

void appendAdapter(AttributeWriter& out, const HBA_ADAPTERATTRIBUTES& adapter) {
  appendHostName(out, RM_ATTR2_HOST_NAME);
  out.bytes(RM_ATTR2_ADAPTER_NODE_WWN, adapter.NodeWWN.wwn);
  out.text(RM_ATTR2_MANUFACTURER, textOf(adapter.Manufacturer));
  out.text(RM_ATTR2_SERIAL_NUMBER, textOf(adapter.SerialNumber));
  out.text(RM_ATTR2_MODEL, textOf(adapter.Model));
  out.text(RM_ATTR2_MODEL_DESCRIPTION, textOf(adapter.ModelDescription));
  out.text(RM_ATTR2_NODE_SYMBOLIC_NAME, textOf(adapter.NodeSymbolicName));
  out.text(RM_ATTR2_HARDWARE_VERSION, textOf(adapter.HardwareVersion));
  out.text(RM_ATTR2_DRIVER_VERSION, textOf(adapter.DriverVersion));
  out.text(RM_ATTR2_OPTION_ROM_VERSION, textOf(adapter.OptionROMVersion));
  out.text(RM_ATTR2_FIRMWARE_VERSION, textOf(adapter.FirmwareVersion));
  out.text(RM_ATTR2_DRIVER_NAME, textOf(adapter.DriverName));
  out.u32(RM_ATTR2_VENDOR_ID, static_cast<uint16_t>(adapter.VendorSpecificID));
  out.u32(RM_ATTR2_NUMBER_OF_PORTS, adapter.NumberOfPorts);
}

void appendExtra(AttributeWriter& out, const RM_ADDL_HBA_ATTRIBUTES& extra, const HBA_NAME& fabric) {
  out.text(RM_ATTR2_OPERATIONAL_FIRMWARE, extra.operationalFirmware);
  out.text(RM_ATTR2_SLI1_FIRMWARE, extra.sli1Firmware);
  out.text(RM_ATTR2_SLI2_FIRMWARE, extra.sli2Firmware);
  out.text(RM_ATTR_SLI3_FIRMWARE, extra.sli3Firmware);
  out.bytes(RM_ATTR2_IEEE_ADDRESS, extra.ieeeAddress);
  out.u32(RM_ATTR2_DEVICE_ID, extra.deviceId);
  out.u32(RM_ATTR2_BOOT_BIOS_STATE, extra.bootBiosState);
  out.text(RM_ATTR2_BOOT_BIOS_VERSION, extra.bootBiosVersion);
  out.bytes(RM_ATTR2_ADAPTER_FABRIC_NAME, fabric.wwn);
  out.text(RM_ATTR2_INITIAL_FIRMWARE, extra.initialFirmware);
  out.text(RM_ATTR2_KERNEL_FIRMWARE, extra.kernelFirmware);
}

void appendVpd(AttributeWriter& out, uint32_t board) {
  HLK_VPD_INFO vpd{.version = HLK_VPD_VERSION};
  if (CVNHLKGetVPD(board, &vpd) != RM_STATUS_OK || vpd.model[0] == '\0') return;
  out.text(RM_ATTR2_VPD_MODEL, textOf({vpd.model, sizeof vpd.model - 1}));
  const std::string_view programTypes = textOf({vpd.programTypes, sizeof vpd.programTypes - 1});
  if (!programTypes.empty()) out.text(RM_ATTR2_VPD_PROGRAM_TYPES, programTypes);
}

RM_STATUS buildAdapter(const HBA_NAME& wwpn, AttributeWriter& out) {
  HBA_ADAPTERATTRIBUTES adapter{};
  HBA_PORTATTRIBUTES port{};
  HBA_HANDLE handle = 0;
  {
    HbaReading reading(wwpn);
    handle = reading.handle();
    reading.readAdapter(adapter);
    reading.readPort(port);
    if (reading.status() != RM_STATUS_OK) return reading.status();
  }
  appendAdapter(out, adapter);
  RM_ADDL_HBA_ATTRIBUTES extra;
  if (getAddlHbaAttributes(wwpn, handle, extra) != RM_STATUS_OK) return out.status();
  appendExtra(out, extra, port.FabricName);

  const auto board = boardOf(wwpn);
  if (!board) return finish(out, RM_STATUS_ERROR_INVALID_HANDLE);
  appendVpd(out, *board);
  out.u32(RM_ATTR2_ADAPTER_FAMILY, AdapterFamily(*board));
  appendDiagVersion(out, RM_ATTR2_DIAG_VERSION, wwpn);
  return out.status();
}

RM_STATUS buildPort(const HBA_NAME& wwpn, AttributeWriter& out) {
  HBA_PORTATTRIBUTES port{};
  {
    HbaReading reading(wwpn);
    reading.readNamedPort(port);
    if (reading.status() != RM_STATUS_OK) return reading.status();
  }
  out.bytes(RM_ATTR2_NODE_WWN, port.NodeWWN.wwn);
  out.bytes(RM_ATTR2_PORT_WWN, port.PortWWN.wwn);
  out.bytes(RM_ATTR2_FABRIC_NAME, port.FabricName.wwn);
  out.bytes(RM_ATTR2_SUPPORTED_FC4_TYPES, port.PortSupportedFc4Types.bits);
  out.bytes(RM_ATTR2_ACTIVE_FC4_TYPES, port.PortActiveFc4Types.bits);
  out.text(RM_ATTR2_PORT_SYMBOLIC_NAME, textOf(port.PortSymbolicName));
  out.text(RM_ATTR2_OS_DEVICE_NAME, textOf(port.OSDeviceName));
  out.u32(RM_ATTR2_PORT_FC_ID, port.PortFcId);
  out.u32(RM_ATTR2_PORT_TYPE, port.PortType);
  out.u32(RM_ATTR2_PORT_STATE, port.PortState);
  out.u32(RM_ATTR2_CLASSES_OF_SERVICE, port.PortSupportedClassofService);
  out.u32(RM_ATTR2_SUPPORTED_SPEEDS, port.PortSupportedSpeed);
  out.u32(RM_ATTR2_PORT_SPEED, port.PortSpeed);
  out.u32(RM_ATTR2_MAX_FRAME_SIZE, port.PortMaxFrameSize);
  out.u32(RM_ATTR2_DISCOVERED_PORTS, port.NumberofDiscoveredPorts);
  return out.status();
}

template <class Builder>
RM_STATUS buildInto(void* records, uint32_t* count, uint16_t* used, uint16_t capacity, Builder build) try {
  AttributeWriter out(records, capacity);
  const RM_STATUS status = build(out);
  *count = out.count();
  *used = out.used();
  return status;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS buildHbaAttributes2(const HBA_NAME* wwpn, void* records, uint32_t* count, uint16_t* used, uint16_t capacity) {
  return buildInto(records, count, used, capacity, [&](AttributeWriter& out) { return buildAdapter(*wwpn, out); });
}

RM_STATUS buildPortAttributes2(const HBA_NAME* wwpn, void* records, uint32_t* count, uint16_t* used,
                               uint16_t capacity) {
  return buildInto(records, count, used, capacity, [&](AttributeWriter& out) { return buildPort(*wwpn, out); });
}

RM_STATUS buildPortStatistics2(const HBA_NAME* wwpn, void* records, uint32_t* count, uint16_t* used, uint16_t capacity,
                               uint32_t detail) {
  return buildInto(records, count, used, capacity,
                   [&](AttributeWriter& out) { return buildSecondStatistics(*wwpn, out, detail); });
}
