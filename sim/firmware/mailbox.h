// The firmware's mailbox: one dispatcher by command byte behind the callbacks 118 and 156.
#pragma once

#include <functional>
#include <optional>

#include "sim/driver/driver.h"

namespace sim {

/// What the firmware puts into bytes 2-3 of the image.
using MailboxStatus = uint16_t;

inline constexpr MailboxStatus kMailboxDone = 0;
inline constexpr MailboxStatus kMailboxFailed = 1;
inline constexpr MailboxStatus kUnknownCommand = 0xE0;
inline constexpr MailboxStatus kOverheated = 0xFA;
inline constexpr MailboxStatus kAdapterBusy = 0xFD;
inline constexpr MailboxStatus kDriverIsBusy = 0xFF;

// The driver's own answers to a mailbox that it could not deliver.
inline constexpr Status kMailboxTimedOut = 0x0BAD0004;
inline constexpr Status kMailboxBusy = 0x0BAD0039;
inline constexpr Status kAdapterStopped = 0x0BAD005A;

/// One command on its way through the firmware. The reply overwrites the request.
struct Mailbox {
  uint8_t command() const { return image.u8(1); }
  /// The low four bits of byte 4, which tell the forms of several commands apart.
  uint8_t form() const { return image.u8(4) & 0x0F; }

  Memory image;         ///< 256 bytes; by callback 156 as many as were sent, the outside data included.
  Memory hostData;      ///< The 4,096 bytes that stand for the host buffers of 0x84, 0x38, 0x8D and 0x8F.
  Memory extensionIn;   ///< As many bytes as were sent,
  Memory extensionOut;  ///< and as many as are wanted back. The two begin at the same place.
  uint8_t extensionType = 0;
  uint32_t direction = 0;  ///< 0 by callback 118; by 156, 1 with data for the adapter and 2 with data from it.
};

/// Serves a command with the host locked. Throwing Malformed makes the driver refuse the request.
using MailboxHandler = MailboxStatus (*)(Port& port, const Mailbox& mailbox);

enum class Generation { Any, BeforeSli4, Sli4 };

/// A topic's file ends with one of these. A command that nobody serves is answered with kUnknownCommand.
///   const ServesMailboxes kCommands{{0x11, readRevision}, {0x05, initLink, Generation::BeforeSli4}};
struct ServesMailboxes {
  struct Entry {
    uint8_t command;
    MailboxHandler handler;
    Generation generation = Generation::Any;
    /// Takes some requests of a command away from its general handler.
    bool (*when)(const Mailbox&) = nullptr;
  };
  ServesMailboxes(std::initializer_list<Entry> entries);
};

/// Answers mailboxes without running them, which leaves the request intact.
struct MailboxFault {
  std::optional<uint8_t> command;  ///< None: every command.
  MailboxStatus status = kMailboxFailed;
  Status driverStatus = kDone;  ///< If set, the driver fails the request in place of the firmware.
  size_t after = 0;             ///< So many matching requests pass first.
  size_t times = kAlways;
  std::function<bool(const Mailbox&)> when;  ///< Narrows the match further.
};

/// A mailbox as it arrived.
struct ReceivedMailbox {
  uint8_t command() const { return image.at(1); }
  Memory memory() const { return const_cast<Data&>(image); }

  Data image;
  Data extension;
  uint32_t direction;
};

/// A port's mailbox as a test sees it: `port.part<Mailboxes>()`.
class Mailboxes {
 public:
  void fail(MailboxFault fault);
  /// The driver finds the adapter busy so many times.
  void stayBusy(uint8_t command, size_t times) {
    fail({.command = command, .driverStatus = kMailboxBusy, .times = times});
  }
  void clearFaults();

  /// Kept while the driver is recording; failed requests too.
  std::vector<ReceivedMailbox> received();
  std::vector<ReceivedMailbox> received(uint8_t command);
  /// Their command bytes.
  Data commands();
  void forget();

  /// Records the mailbox, runs it unless a fault is due, and stores its status. Returns the driver's.
  Status deliver(Port& port, const Mailbox& mailbox);

 private:
  std::vector<MailboxFault> faults_;
  std::vector<ReceivedMailbox> received_;
};

}  // namespace sim
