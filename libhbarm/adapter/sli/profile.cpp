#include "adapter/sli/profile.h"

#include "adapter/sli/commands.h"
#include "adapter/sli/sli_config.h"

namespace hbarm {
namespace {

constexpr uint8_t COMMON_GET_PROFILE_CONFIG = 0xA4;
constexpr uint8_t COMMON_SET_PROFILE_CONFIG = 0xA5;

constexpr size_t kLargestPayload = 3000;
constexpr size_t kReadDescriptorsAt = 20;
constexpr size_t kWriteCountAt = 20;
constexpr size_t kWriteDescriptorsAt = 24;

// A descriptor.
constexpr uint8_t kPresentationType = 0x40;
constexpr size_t kFlagsAt = 3;
constexpr uint8_t kReadOnlyFlags = 0xC0;
constexpr size_t kPortAt = 6;
constexpr uint16_t kPortMask = 0x3FF;
constexpr size_t kFieldsLeftAsTheyAre[] = {12, 13, 14, 16, 17};
constexpr uint8_t kNoChange = 0xFF;
constexpr size_t kPresentationAt = 23;
constexpr int kStateShift = 6;
constexpr uint8_t kChangeable = 0x20;
constexpr uint8_t kBitsCarriedBack = 0x07;

enum PresentationState : uint8_t { kNoState = 0, kNotPresented = 1, kPresented = 2 };

uint8_t stateOf(const ProfileDescriptor& descriptor) { return descriptor[kPresentationAt] >> kStateShift; }

bool isChangeable(const ProfileDescriptor& descriptor) { return (descriptor[kPresentationAt] & kChangeable) != 0; }

uint32_t portOf(const ProfileDescriptor& descriptor) { return ByteReader(descriptor, kPortAt).le16() & kPortMask; }

class ActiveProfile {
 public:
  RM_STATUS read(uint32_t board) {
    constexpr size_t kUsualCount = 2;
    const RM_STATUS status = readWithRoom(board, kUsualCount);
    return status == RM_STATUS_ERROR_MORE_DATA ? readWithRoom(board, count_) : status;
  }

  /// The first presentation descriptor that passes the test, or null.
  template <class Test>
  const ProfileDescriptor* findPresentation(Test test) const {
    for (const ProfileDescriptor& descriptor : std::span(descriptors_).first(count_)) {
      if (descriptor[0] == kPresentationType && test(descriptor)) return &descriptor;
    }
    return nullptr;
  }

 private:
  RM_STATUS readWithRoom(uint32_t board, size_t room) {
    const auto descriptors = std::span(descriptors_).first(std::min(room, descriptors_.size()));
    return SC_CommonGetProfileConfig_V0(board, {}, descriptors, count_);
  }

  std::array<ProfileDescriptor, (kLargestPayload - kReadDescriptorsAt) / sizeof(ProfileDescriptor)> descriptors_{};
  uint32_t count_ = 0;
};

}  // namespace

RM_STATUS SC_CommonGetProfileConfig_V0(uint32_t board, ProfileSelector selector,
                                       std::span<ProfileDescriptor> descriptors, uint32_t& count) {
  if (descriptors.empty()) return RM_STATUS_ERROR_ARG;
  const size_t payload = std::min(kReadDescriptorsAt + descriptors.size_bytes(), kLargestPayload);
  auto command = SLI_CFG_MBOX::external({.opCode = COMMON_GET_PROFILE_CONFIG,
                                         .selector = selector.c,
                                         .request_length = 4,
                                         .arguments = {selector.b, selector.a}},
                                        static_cast<uint32_t>(payload));
  if (!command) return RM_STATUS_ERROR_MALLOC;
  if (const RM_STATUS status = command.issue(board).mapped()) return status;

  ByteReader in = command.response();
  count = in.le32();
  const size_t delivered = std::max<size_t>(command.responseLength(), sizeof count) - sizeof count;
  copyBytes(mutableBytesAt(descriptors.data(), descriptors.size_bytes()), in.take(std::min(delivered, in.remaining())));
  const bool cut = count > descriptors.size() || command.actualResponseLength() > command.responseLength();
  return cut ? RM_STATUS_ERROR_MORE_DATA : RM_STATUS_OK;
}

RM_STATUS SC_CommonSetProfileConfig_V0(uint32_t board, std::span<const ProfileDescriptor> descriptors) {
  if (descriptors.data() == nullptr) return RM_STATUS_ERROR_ARG;
  const size_t end = kWriteDescriptorsAt + descriptors.size_bytes();
  if (end > SLI_CFG_MBOX::kEmbeddedPayload) return RM_STATUS_ERROR_NOT_SUPPORTED;

  auto command = SLI_CFG_MBOX::embedded(
      {.opCode = COMMON_SET_PROFILE_CONFIG, .request_length = static_cast<uint32_t>(end - SLI_CFG_MBOX::kBody)});
  command.request(kWriteCountAt)
      .le32(static_cast<uint32_t>(descriptors.size()))
      .put(bytesAt(descriptors.data(), descriptors.size_bytes()));
  return command.issue(board).mapped();
}

RM_STATUS SC_GetXROMPresentation(uint32_t board, uint8_t& presented, uint8_t& fixed) {
  ActiveProfile profile;
  if (const RM_STATUS status = profile.read(board)) return status;
  const ProfileDescriptor* descriptor = profile.findPresentation([](const ProfileDescriptor&) { return true; });
  if (descriptor == nullptr) return RM_STATUS_ERROR;

  const uint8_t state = stateOf(*descriptor);
  presented = state == kPresented;
  fixed = !isChangeable(*descriptor);
  return state == kPresented || state == kNotPresented ? RM_STATUS_OK : RM_STATUS_ERROR_INVALID_STATE;
}

RM_STATUS SC_SetXROMPresentation(uint32_t board, uint8_t enable) {
  ActiveProfile profile;
  if (const RM_STATUS status = profile.read(board)) return status;
  const uint32_t port = SLI_CFG_GetPortNumber(board);
  const ProfileDescriptor* current =
      profile.findPresentation([port](const ProfileDescriptor& descriptor) { return portOf(descriptor) == port; });
  if (current == nullptr) return RM_STATUS_ERROR;
  if (stateOf(*current) == kNoState || !isChangeable(*current)) return RM_STATUS_ERROR_NOT_SUPPORTED;

  ProfileDescriptor changed = *current;
  changed[kFlagsAt] &= ~kReadOnlyFlags;
  for (const size_t field : kFieldsLeftAsTheyAre) changed[field] = kNoChange;
  changed[kPresentationAt] &= kBitsCarriedBack;
  changed[kPresentationAt] |= (enable != 0 ? kPresented : kNotPresented) << kStateShift;
  return SC_CommonSetProfileConfig_V0(board, {&changed, 1});
}

}  // namespace hbarm
