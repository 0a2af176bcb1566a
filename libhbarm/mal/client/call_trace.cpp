#include "mal/client/call_trace.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdarg>

#include "base/text.h"
#include "platform/zari.h"
#include "runtime/log.h"

namespace hbarm::mal {
namespace {

constexpr std::array<std::string_view, 3> kSecretNodes{"InitiatorSecret", "TargetSecret", "ConfigureCHAP"};
constexpr unsigned kInitiatorSecretParameter = 2;
constexpr unsigned kTargetSecretParameter = 4;
constexpr unsigned kTracedParameters = 5;

thread_local std::array<MAL_TAG, 64> secretTags;
thread_local size_t nextSecretSlot;

bool isSecret(MAL_TAG tag) {
  return tag != MAL_ROOT_TAG && std::find(secretTags.begin(), secretTags.end(), tag) != secretTags.end();
}

}  // namespace

void noteLookup(std::string_view name, MAL_TAG tag) {
  const auto named = [name](std::string_view secret) { return equalsIgnoringCase(name, secret); };
  if (std::none_of(kSecretNodes.begin(), kSecretNodes.end(), named) || isSecret(tag)) return;
  secretTags[nextSecretSlot++ % secretTags.size()] = tag;
}

int shownLength(MAL_TAG property, uint32_t length) {
  return isSecret(property) ? 0 : static_cast<int>(std::min<uint32_t>(length, INT_MAX));
}

CallTrace& CallTrace::add(const char* format, ...) {
  if (!logging(LogBit::Zari)) return *this;
  char piece[2 * (kLongestLine + 1)];
  va_list values;
  va_start(values, format);
  std::vsnprintf(piece, sizeof piece, format, values);
  va_end(values);

  for (const char c : textOf(piece)) {
    lineLength_ = c == '\n' ? 0 : lineLength_ + 1;
    if (lineLength_ <= kLongestLine && size_ + 1 < sizeof text_) text_[size_++] = c;
  }
  return *this;
}

CallTrace& CallTrace::addParameters(MAL_TAG action, const MAL_ACTION_PARAMS& params) {
  for (unsigned i = 0; i < kTracedParameters; ++i) {
    if (params.params[i][0] == '\0') continue;
    const bool secret = isSecret(action) && (i == kInitiatorSecretParameter || i == kTargetSecretParameter);
    add("  params[%u]: %.*s\n", i, secret ? 0 : static_cast<int>(MAL_VALUE_SIZE), params.params[i]);
  }
  return *this;
}

CallTrace& CallTrace::addOutcome(uint32_t status) {
  return status == kZariOk ? add("OK\n") : add("ERROR: status=%d\n", status);
}

void CallTrace::write() const { traceLine(LogBit::Zari, "%s", text_); }

}  // namespace hbarm::mal
