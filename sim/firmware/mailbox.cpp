#include "sim/firmware/mailbox.h"

#include "sim/due_fault.h"

namespace sim {
namespace {

constexpr size_t kImageSize = 256;
constexpr size_t kExtensionDataAt = 9;
constexpr uint8_t kSliConfig = 0x9B;

std::vector<ServesMailboxes::Entry>& handlers() {
  static auto& all = *new std::vector<ServesMailboxes::Entry>;
  return all;
}

bool includes(Generation generation, const Port& port) {
  return generation == Generation::Any || (generation == Generation::Sli4) == port.isSli4();
}

MailboxStatus run(Port& port, const Mailbox& mailbox) {
  MailboxHandler general = nullptr;
  for (const ServesMailboxes::Entry& entry : handlers()) {
    if (entry.command != mailbox.command() || !includes(entry.generation, port)) continue;
    if (entry.when == nullptr) {
      general = entry.handler;
    } else if (entry.when(mailbox)) {
      return entry.handler(port, mailbox);
    }
  }
  return general != nullptr ? general(port, mailbox) : kUnknownCommand;
}

Status takeMailbox(Port& port, const Request& request) {
  const uint32_t length = request.word(8);
  if (length == 0 || length % 4 != 0 || length > (port.isSli4() ? kImageSize : kImageSize / 2))
    return kMalformedRequest;
  const Memory extension = request.buffers[2];
  return port.part<Mailboxes>().deliver(port, {.image = request.buffers[1],
                                               .hostData = request.buffers[0],
                                               .extensionIn = extension.window(kExtensionDataAt, extension.le32(0)),
                                               .extensionOut = extension.window(kExtensionDataAt, extension.le32(4)),
                                               .extensionType = extension.u8(8)});
}

Status takeMailboxWithOutsideData(Port& port, const Request& request) {
  if (!port.isSli4() || !port.takesExtendedMailboxes) return kNotServed;
  const Mailbox mailbox{.image = request.buffers[0].window(0, request.word(8)), .direction = request.word(24)};
  const bool wellFormed = request.word(12) == request.word(8) && mailbox.image.size() >= kImageSize &&
                          mailbox.command() == kSliConfig && (mailbox.direction == 1 || mailbox.direction == 2);
  return wellFormed ? port.part<Mailboxes>().deliver(port, mailbox) : kMalformedRequest;
}

const Serves kCallbacks{{118, takeMailbox}, {156, takeMailboxWithOutsideData}};

}  // namespace

ServesMailboxes::ServesMailboxes(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries) {
    const auto rivals = [&entry](const Entry& other) {
      const bool overlap = entry.generation == other.generation || entry.generation == Generation::Any ||
                           other.generation == Generation::Any;
      return other.command == entry.command && overlap && other.when == entry.when;
    };
    if (std::ranges::any_of(handlers(), rivals)) throw std::logic_error("a mailbox command is served twice");
    handlers().push_back(entry);
  }
}

Status Mailboxes::deliver(Port& port, const Mailbox& mailbox) {
  if (driver().recording) {
    received_.push_back({mailbox.image.bytes(0, mailbox.image.size()),
                         mailbox.extensionIn.bytes(0, mailbox.extensionIn.size()), mailbox.direction});
  }
  const MailboxFault* const fault = takeDueFault(faults_, [&mailbox](const MailboxFault& candidate) {
    return candidate.command.value_or(mailbox.command()) == mailbox.command() &&
           (!candidate.when || candidate.when(mailbox));
  });
  if (fault != nullptr && fault->driverStatus != kDone) return fault->driverStatus;
  mailbox.image.setLe16(2, fault != nullptr ? fault->status : run(port, mailbox));
  return kDone;
}

void Mailboxes::fail(MailboxFault fault) {
  const auto lock = host().lockOwnState();
  faults_.push_back(std::move(fault));
}

void Mailboxes::clearFaults() {
  const auto lock = host().lockOwnState();
  faults_.clear();
}

std::vector<ReceivedMailbox> Mailboxes::received() {
  const auto lock = host().lockOwnState();
  return received_;
}

std::vector<ReceivedMailbox> Mailboxes::received(uint8_t command) {
  std::vector<ReceivedMailbox> chosen = received();
  std::erase_if(chosen, [command](const ReceivedMailbox& mailbox) { return mailbox.command() != command; });
  return chosen;
}

Data Mailboxes::commands() {
  Data commands;
  for (const ReceivedMailbox& mailbox : received()) commands.push_back(mailbox.command());
  return commands;
}

void Mailboxes::forget() {
  const auto lock = host().lockOwnState();
  received_.clear();
}

}  // namespace sim
