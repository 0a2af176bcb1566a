#include "sim/firmware/sli_config.h"

#include "sim/due_fault.h"

namespace sim {
namespace {

constexpr size_t kMailboxSize = 256;
constexpr size_t kEmbeddedAt = 24;
constexpr size_t kHeaderSize = 16;

std::map<std::pair<uint8_t, uint8_t>, SliHandler>& handlers() {
  static auto& all = *new std::map<std::pair<uint8_t, uint8_t>, SliHandler>;
  return all;
}

SliRequest decode(Memory image) {
  const Memory outside = image.from(kMailboxSize);
  const uint32_t payloadLength = image.le32(8);
  SliRequest request{};
  if (image.u8(4) == 0x01) {
    request.payload = image.window(0, kMailboxSize).window(kEmbeddedAt, payloadLength);
    request.hostBuffer = outside;
    if (outside.size() != 0 && (request.payload.le32(128) != 1 || request.payload.le32(132) != outside.size())) {
      throw Malformed("the descriptor is not that of the host buffer");
    }
  } else {
    if (image.u8(4) != 0x08 || image.le32(32) != payloadLength) throw Malformed("not one scatter entry");
    request.payload = outside.window(0, payloadLength);
  }
  const Memory header = request.payload.window(0, kHeaderSize);
  request.length = header.le32(8);
  request.version = header.u8(12);
  return request;
}

MailboxStatus serve(Port& port, const Mailbox& mailbox) {
  const SliStatus status = port.part<SliConfig>().deliver(port, decode(mailbox.image));
  return status.ok() || mailbox.direction != 0 ? kMailboxDone : kMailboxFailed;
}

const ServesMailboxes kCommands{{0x9B, serve, Generation::Sli4}};

}  // namespace

ServesSliConfig::ServesSliConfig(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries) {
    if (!handlers().try_emplace({entry.subsystem, entry.opcode}, entry.handler).second) {
      throw std::logic_error("an SLI_CONFIG command is served twice");
    }
  }
}

SliStatus SliConfig::deliver(Port& port, const SliRequest& request) {
  const Key key{request.payload.u8(1), request.payload.u8(0)};
  if (driver().recording) received_[key].push_back(request.payload.bytes(0, request.payload.size()));
  const SliFault* const fault = takeDueFault(faults_, [&](const SliFault& candidate) {
    return Key{candidate.subsystem, candidate.opcode} == key && (!candidate.when || candidate.when(request));
  });

  request.respond(0);
  SliStatus status = kSliUnknownCommand;
  if (fault != nullptr) {
    status = fault->status;
  } else if (handlers().contains(key)) {
    status = handlers()[key](port, request);
  }
  request.payload.setU8(4, status.status);
  request.payload.setU8(5, status.additional);

  const auto hooks = hooks_.equal_range(key);
  for (auto hook = hooks.first; hook != hooks.second; ++hook) hook->second(request);
  return status;
}

void SliConfig::refuse(SliFault fault) {
  const auto lock = host().lockOwnState();
  faults_.push_back(std::move(fault));
}

void SliConfig::after(uint8_t opcode, Hook hook, uint8_t subsystem) {
  const auto lock = host().lockOwnState();
  hooks_.emplace(Key{subsystem, opcode}, std::move(hook));
}

void SliConfig::clearFaults() {
  const auto lock = host().lockOwnState();
  faults_.clear();
  hooks_.clear();
}

std::vector<Data> SliConfig::received(uint8_t opcode, uint8_t subsystem) {
  const auto lock = host().lockOwnState();
  return received_[{subsystem, opcode}];
}

void SliConfig::forget() {
  const auto lock = host().lockOwnState();
  received_.clear();
}

}  // namespace sim
