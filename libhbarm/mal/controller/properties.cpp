#include <hbarm/mal/controller.h>

#include <cstring>

#include "mal/client/node.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

/// Controllers differ in what they have, so nothing but a busy provider fails their record.
RM_STATUS onlyBusy(const Node& read) { return read.status() == RM_STATUS_ERROR_BUSY ? read.status() : RM_STATUS_OK; }

RM_STATUS readOrMark(const Node& node, Rows rows) {
  const Node read = node.texts(rows);
  if (read || read.status() == RM_STATUS_ERROR_BUSY) return read.status();
  for (const MAL_PROPERTY_ROW& row : rows) {
    const std::span field(static_cast<char*>(row.field), row.width);
    if (field.front() == '\0') copyText(field, kNotAvailable);
  }
  return RM_STATUS_OK;
}

RM_STATUS readIdentity(const Node& controller, MAL_ADAPTER_PROPERTIES* out) {
  return readOrMark(
      controller, {MAL_FIELD(out, ActiveFirmwareVersion), MAL_FIELD(out, BIOSVersion), MAL_FIELD(out, BootCodeVersion),
                   MAL_FIELD(out, Capabilities), MAL_FIELD(out, ControllerStatus), MAL_FIELD(out, Description),
                   MAL_FIELD(out, FirmwareStatus), MAL_FIELD(out, FirmwareVersionOnFlash), MAL_FIELD(out, Manufacturer),
                   MAL_FIELD(out, ModelNumber), MAL_FIELD(out, SerialNumber), MAL_FIELD(out, PHYFirmwareVersion),
                   MAL_FIELD(out, PHYConfigurationId)});
}

RM_STATUS readTemperature(const Node& controller, MAL_ADAPTER_PROPERTIES* out) {
  const Node read = controller.ints({MAL_ROW("MelvantOnDieTemperature", out->OnDieTemperature)});
  if (read) out->OnDieTemperature = static_cast<uint8_t>(out->OnDieTemperature);
  return onlyBusy(read);
}

RM_STATUS readBootVersions(const Node& controller, MAL_ADAPTER_PROPERTIES* out) {
  return readOrMark(
      controller, {MAL_FIELD(out, IPLFileName), MAL_FIELD(out, FCoEUniversalVersion),
                   MAL_FIELD(out, FCoEx86BIOSVersion), MAL_FIELD(out, FCoEEFIVersion), MAL_FIELD(out, FCoEFCODEVersion),
                   MAL_FIELD(out, UEFIBIOSVersion), MAL_FIELD(out, UEFINICVersion), MAL_FIELD(out, UEFIFCODEVersion),
                   MAL_FIELD(out, UEFISCSIVersion), MAL_FIELD(out, PXEBIOSVersion)});
}

RM_STATUS readBus(const Node& controller, MAL_ADAPTER_PROPERTIES* out) {
  return readOrMark(controller, {MAL_FIELD(out, PCIExpressLinkSpeed), MAL_FIELD(out, PCIExpressBusWidth)});
}

RM_STATUS readFamilyVersion(const Node& controller, MAL_ADAPTER_PROPERTIES* out) {
  return readOrMark(controller, {MAL_FIELD(out, FFVName)});
}

RM_STATUS readOem(const Node& controller, MAL_ADAPTER_PROPERTIES* out) {
  const Node oem = controller.object("OEM");
  if (const RM_STATUS busy = onlyBusy(oem.hexes({MAL_FIELD(out, PersonalityManagementWord)}))) return busy;
  return onlyBusy(oem.texts({MAL_FIELD(out, OEMSerialNumber), MAL_FIELD(out, VorkadSerialNumber)}));
}

RM_STATUS readFatState(const Node& controller, MAL_ADAPTER_PROPERTIES* out) {
  out->FATDataValid = MAL_OFF;
  return onlyBusy(controller.object("FATData").flags({MAL_FIELD(out, FATDataValid)}));
}

RM_STATUS readCim(const Node& controller, MAL_ADAPTER_PROPERTIES* out) {
  out->MaxSupportedController = 0;
  out->ControllerType[0] = out->PortControllerName[0] = out->ProtocolSupported[0] = '\0';
  const Node cim = controller.object("NICCIM");
  if (const RM_STATUS busy = onlyBusy(cim.ints({MAL_FIELD(out, MaxSupportedController)}))) return busy;
  return onlyBusy(cim.texts(
      {MAL_FIELD(out, ControllerType), MAL_FIELD(out, PortControllerName), MAL_FIELD(out, ProtocolSupported)}));
}

RM_STATUS readSideband(const Node& controller, MAL_ADAPTER_PROPERTIES* out) {
  out->NCSIVersion[0] = '\0';
  return readOrMark(controller.object("NCSI"), {MAL_FIELD(out, NCSIVersion)});
}

}  // namespace

RM_STATUS MAL_GetQZProperties(MAL_TAG controller, MAL_ADAPTER_PROPERTIES* properties) {
  for (const auto step : {readIdentity, readTemperature, readBootVersions, readBus, readFamilyVersion, readOem,
                          readFatState, readCim, readSideband}) {
    if (const RM_STATUS busy = step(Node(controller), properties)) return busy;
  }
  return RM_STATUS_OK;
}

uint32_t MAL_isControllerAlive(MAL_TAG controller) {
  Value state;
  return !(Node(controller).read("ControllerStatus", state.buffer()) && equalsIgnoringCase(state.view(), "Dead"));
}

RM_STATUS MAL_SetFFVName(MAL_TAG controller, const char* name) {
  // Not through a Value: a name that is too long is the provider's to refuse, not ours to cut.
  const Node property = Node(controller).property("FFVName").require(name != nullptr, RM_STATUS_ERROR_ARG);
  if (!property) return property.status();
  return MAL_set_property_val(controller, property.tag(), name, static_cast<uint32_t>(std::strlen(name)));
}
