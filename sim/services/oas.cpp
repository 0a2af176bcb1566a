/*
 * Lists, changes and reports on a port's OAS rules. Each handler runs availability, which checks
 * the repeated callback number, the feature bit and the switch. Rules arrive as lowercase hex text
 * and are kept under initiator, target and LUN number; listLuns looks up the same key, so both
 * must read the LUN number in the same byte order.
 */
#include "sim/services/oas.h"

#include <charconv>

#include "sim/driver/refusals.h"
#include "sim/traffic/virtual_ports.h"

namespace sim {
namespace {

constexpr uint64_t kOasFeature = 0x2000;
constexpr Status kNoSuchInitiator = 0x0BAD000F;
constexpr Status kNoSuchTarget = 0x0BAD0010;
constexpr Status kNothingChanged = 0x0BAD0100;

Status availability(Port& port, const Request& request, uint32_t callback) {
  if (request.word(24) != callback) return kMalformedRequest;
  if ((port.driverFeatures & kOasFeature) == 0) return refusal::kNotSupported;
  // Callback 4120 passes while OAS is switched off, so the version can still be asked for.
  return port.part<Oas>().switchedOn || callback == 4120 ? kDone : refusal::kNotEnabled;
}

uint64_t hexField(std::string_view text, size_t at, size_t digits) {
  // The min keeps substr from throwing out_of_range on short text; the length check then reports
  // it as Malformed.
  const std::string_view field = text.substr(std::min(at, text.size()), digits);
  if (field.size() != digits || field.find_first_not_of("0123456789abcdef") != field.npos) throw Malformed("bad rule");
  uint64_t value = 0;
  std::from_chars(field.data(), field.data() + digits, value, 16);
  return value;
}

Status listLuns(Port& port, const Request& request) {
  if (const Status status = availability(port, request, 4117); status != kDone) return status;
  const Wwn initiator = request.buffers[0].wwn(0);
  // With the link down no target is found, so the answer is kNoSuchTarget if the initiator is
  // valid.
  const RemotePort* const target = port.linkUp() ? host().fabric.byWwpn(request.buffers[1].wwn(0)) : nullptr;
  if (!sendsAs(port, initiator)) return kNoSuchInitiator;
  if (target == nullptr) return kNoSuchTarget;

  const auto& enabled = port.part<Oas>().enabled;
  uint32_t count = 0;
  for (const Lun& lun : target->luns) {
    // A buffer too small for all the LUNs throws Malformed; the list is never cut short.
    const Memory entry = request.buffers[2].window(size_t{26} * count++, 26);
    entry.setWwn(0, initiator);
    entry.setWwn(8, target->wwpn);
    // As a rule spells it, not as it travels.
    entry.setBe64(16, lun.number);
    const auto rule = enabled.find({initiator, target->wwpn, lun.number});
    entry.setU8(24, rule != enabled.end() ? 0x03 : 0x02);
    entry.setU8(25, rule != enabled.end() ? rule->second : 0);
  }
  request.setWord(12, count);
  return kDone;
}

Status takeRule(Port& port, const Request& request) {
  if (const Status status = availability(port, request, 4119); status != kDone) return status;
  Oas& oas = port.part<Oas>();
  const std::string text = request.buffers[0].text(0, request.buffers[0].size());
  const auto version = static_cast<int32_t>(hexField(text, 0, 2));
  // A version 0 rule is 2 + 3 * 16 = 50 characters; version 1 adds two digits of priority, making
  // 52. A port at version 1 takes both forms.
  if (version > std::clamp(oas.version, 0, 1) || text.size() != (version == 0 ? 50 : 52)) return kMalformedRequest;

  const std::tuple lun{hexField(text, 2, 16), hexField(text, 18, 16), hexField(text, 34, 16)};
  switch (request.word(20)) {
    // Enabling a LUN again replaces its priority. The right side is evaluated first, so bad
    // priority digits throw before an entry is added.
    case 1: oas.enabled[lun] = static_cast<uint8_t>(version == 0 ? 0 : hexField(text, 50, 2)); return kDone;
    case 2: return oas.enabled.erase(lun) != 0 ? kDone : kNothingChanged;
    default: return kMalformedRequest;
  }
}

Status tellVersion(Port& port, const Request& request) {
  // Written before the check, so the version is filled in even when the request is refused.
  request.setWord(16, static_cast<uint32_t>(port.part<Oas>().version));
  return availability(port, request, 4120);
}

const Serves kCallbacks{{4117, listLuns}, {4119, takeRule}, {4120, tellVersion}};

}  // namespace
}  // namespace sim
