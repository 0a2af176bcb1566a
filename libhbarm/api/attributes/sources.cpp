#include "api/attributes/sources.h"

#include <hbarm/diagnostics.h>

#include "adapter/temperature.h"
#include "api/attributes/extra_values.h"
#include "api/host/host_names.h"
#include "base/text.h"
#include "models/catalogue.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"
#include "runtime/wwn.h"

namespace hbarm {

PortClass::PortClass(const HBA_NAME& wwpn, uint32_t refresh) {
  if (hasFeature(wwpn, Feature::Iscsi)) {
    kind_ = Kind::Iscsi;
  } else if (hasFeature(wwpn, Feature::Nic)) {
    kind_ = Kind::Nic;
  } else if (hasFeature(wwpn, Feature::FcoeFunction)) {
    kind_ = Kind::Fcoe;
  }
  if (isConverged()) CvnRefreshCNAAttrs(wwpn, refresh);
}

HeldLock lockPort(const HBA_NAME& wwpn, const char* operation, HBA_HANDLE handle) {
  HeldLock lock = PortLock(wwpn);
  if (!lock && operation != nullptr) {
    traceLine(LogBit::Locks, "%s: ERROR: could not acquire semaphore: handle=%x", operation, handle);
  }
  return lock;
}

HbaReading::HbaReading(const HBA_NAME& wwpn, const char* operation, const char* gap)
    : operation_(operation), gap_(gap), hba_(wwpn) {
  if (!hba_) {
    status_ = RM_STATUS_ERROR_WWN_NOT_FOUND;
    return;
  }
  if (operation != nullptr) traceLine(LogBit::Locks, "%s: calling acquireHbaSemaphore: ", operation);
  lock_ = lockPort(wwpn, operation, handle());
  if (!lock_) status_ = RM_STATUS_ERROR_BUSY;
}

HbaReading::~HbaReading() {
  if (lock_ && operation_ != nullptr) {
    traceLine(LogBit::Locks, "%s: calling releaseHbaSemaphore%s(%d): ", operation_, gap_, exit_);
  }
}

template <class Read>
bool HbaReading::read(Read attempt) {
  if (status_ != RM_STATUS_OK) return false;
  int attempts = 0;
  const HBA_STATUS answer = readFresh(handle(), [&] {
    ++attempts;
    return attempt();
  });
  const bool stale = answer == HBA_STATUS_ERROR_STALE_DATA;
  if (!stale) status_ = answer;
  // A read has two ways out, one for each attempt.
  exit_ += status_ == RM_STATUS_OK ? 2 : attempts - 1;
  return stale;
}

void HbaReading::readAdapter(HBA_ADAPTERATTRIBUTES& adapter) {
  if (!read([&] { return HBA_GetAdapterAttributes(handle(), &adapter); })) return;
  status_ = HBA_STATUS_ERROR_STALE_DATA;
  --exit_;
}

void HbaReading::readPort(HBA_PORTATTRIBUTES& port) {
  read([&] { return HBA_GetAdapterPortAttributes(handle(), 0, &port); });
}

void HbaReading::readStatistics(HBA_PORTSTATISTICS& statistics) {
  read([&] { return HBA_GetPortStatistics(handle(), 0, &statistics); });
}

void HbaReading::readNamedPort(HBA_PORTATTRIBUTES& port) {
  const bool stale = read([&] { return HBA_GetAdapterPortAttributes(handle(), 0, &port); });
  if (stale && isZero(port.PortWWN)) status_ = HBA_STATUS_ERROR_STALE_DATA;
  if (status_ == RM_STATUS_OK) ++exit_;
}

RM_STATUS BoardFacts::read(const HBA_NAME& wwpn, const char* tracedAs, PortState portState) {
  HbaReading reading(wwpn, tracedAs);
  handle = reading.handle();
  reading.readAdapter(adapter);
  reading.readPort(port);
  if (reading.status() != RM_STATUS_OK) return reading.status();

  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_OK;
  family = AdapterFamily(*board);
  overheated = GetBoardTemp(*board, &temperature) == RM_STATUS_ERROR_OVERHEATED;
  if (portState == PortState::Adjusted) updateFCPortState(wwpn, &port.PortState);
  if (PciIds found; GetPciIds(*board, found) == RM_STATUS_OK) ids = found;
  targetMode = IsTargetModeUsingBoardNum(*board);
  return RM_STATUS_OK;
}

std::optional<ModelName> modelOf(const HBA_NAME& wwpn, const BoardFacts& facts) {
  if (const auto vpdModel = Recorded::ofPort(wwpn).text(RM_ATTR_VPD_MODEL); vpdModel && !vpdModel->empty()) {
    return ModelName{std::string(textOf(facts.adapter.Model)), std::string(textOf(facts.adapter.ModelDescription))};
  }
  const PciIds ids = facts.ids.value_or(PciIds());
  RM_ADAPTER_MODEL_DESC record{.device_id = ids.device,
                               .vendor_id = ids.vendor,
                               .subsys_device_id = ids.subsystem,
                               .subsys_vendor_id = ids.subsystemVendor,
                               .model_size = kModelTextSize,
                               .model_family_size = kModelTextSize,
                               .description_size = kModelTextSize,
                               .base_model_size = kModelTextSize};
  if (GetAdapterModelAndDesc(&record) != 0) return std::nullopt;
  return ModelName{record.model, record.model_family};
}

Recorded Recorded::ofPort(const HBA_NAME& wwpn) {
  return {wwpn, {CvnGetFCAttrInt32ByWwn, CvnGetFCAttrInt64ByWwn, CvnGetFCAttrStringByWwn}};
}

Recorded Recorded::ofFunction(const HBA_NAME& name) {
  const auto getText = [](HBA_NAME function, uint32_t tag, char* text, uint32_t size) {
    return CvnGetCNAAttrString(function, tag, reinterpret_cast<uint8_t*>(text), size);
  };
  return {name, {CvnGetCNAAttrInt32, CvnGetCNAAttrInt64, getText}};
}

std::optional<uint32_t> Recorded::number(RM_ATTR_TAG tag) const {
  uint32_t value = 0;
  return getters_.number(name_, tag, &value) == RM_STATUS_OK ? std::optional(value) : std::nullopt;
}

std::optional<uint64_t> Recorded::wide(RM_ATTR_TAG tag) const {
  uint64_t value = 0;
  return getters_.wide(name_, tag, &value) == RM_STATUS_OK ? std::optional(value) : std::nullopt;
}

std::optional<Recorded::TextBuffer> Recorded::raw(RM_ATTR_TAG tag) const {
  TextBuffer buffer{};
  return getters_.text(name_, tag, buffer.data(), kTextSize) == RM_STATUS_OK ? std::optional(buffer) : std::nullopt;
}

std::optional<std::string> Recorded::text(RM_ATTR_TAG tag) const {
  const auto buffer = raw(tag);
  return buffer ? std::optional(std::string(textOf(*buffer))) : std::nullopt;
}

void Recorded::append(AttributeWriter& out, Field field) const {
  switch (field.kind) {
    case Field::Kind::Number:
      if (const auto value = number(field.tag)) out.u32(field.tag, *value);
      break;
    case Field::Kind::Wide:
      if (const auto value = wide(field.tag)) out.u64(field.tag, *value);
      break;
    case Field::Kind::Text:
      if (const auto value = raw(field.tag)) out.text(field.tag, textOf(*value));
      break;
    case Field::Kind::Name:
      if (const auto value = raw(field.tag)) out.bytes(field.tag, bytesAt(value->data(), sizeof(HBA_NAME)));
      break;
  }
}

void Recorded::append(AttributeWriter& out, std::initializer_list<Field> fields) const {
  for (const Field field : fields) append(out, field);
}

void appendHostName(AttributeWriter& out, RM_ATTR_TAG tag) {
  out.text(tag, localHostName().value_or("DEFAULT HostName"));
}

void appendDiagVersion(AttributeWriter& out, RM_ATTR_TAG tag, const HBA_NAME& wwpn) {
  uint32_t version = 0;
  if (_IntDiagAvailable(wwpn, &version) == RM_STATUS_OK) out.u32(tag, version);
}

void appendPhyKind(AttributeWriter& out, const HBA_NAME& wwpn) {
  out.u32(RM_ATTR_PHY_KIND, hasFeature(wwpn, Feature::BaseT) ? RM_PHY_KIND_BASE_T : RM_PHY_KIND_OTHER);
}

void appendMacAddress(AttributeWriter& out, const Recorded& function) {
  constexpr std::string_view kForm = "00-00-00-00-00-00";
  const std::string address = function.text(RM_ATTR_CURRENT_MAC).value_or("");
  if (address.size() < kForm.size() || address[2] != '-') return;
  HBA_NAME mac{};
  for (size_t at = 0; at < kForm.size(); at += 3) {
    mac.wwn[at / 3] = leadingNumber<uint8_t>(address.substr(at, 2), 16).value_or(0);
  }
  out.bytes(RM_ATTR_MAC_ADDRESS, mac.wwn);
}

}  // namespace hbarm
