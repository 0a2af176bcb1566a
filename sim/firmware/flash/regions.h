// The configuration regions and transceiver pages behind the callbacks 167 and 168 and the mailboxes 0x17 (forms 1
// to 3) and 0x1B.
#pragma once

#include <map>

#include "sim/firmware/mailbox.h"
#include "sim/seeds.h"

namespace sim {

inline constexpr MailboxStatus kRegionNeverWritten = 0xFFFD;
inline constexpr MailboxStatus kRegionEmpty = 0xFFF7;
inline constexpr MailboxStatus kRegionInvalid = 0xFFF6;

/// The order in which firmware before SLI-4 keeps texts and names.
Data withWordsReversed(Data bytes);

/// One port's regions. A region is present, or absent with the status that a read of it gives.
class Regions {
 public:
  using Owner = Port;
  explicit Regions(Port& port) { Seeds<Regions>::sow(port, *this); }

  bool has(uint32_t region) const { return stored_.contains(region); }
  /// Throws when the region is absent.
  Data& operator[](uint32_t region) { return stored_.at(region); }
  /// kMailboxDone for a region that is present.
  MailboxStatus statusOf(uint32_t region) const;

  void write(uint32_t region, Data contents);
  void remove(uint32_t region, MailboxStatus status = kRegionNeverWritten);

  /// What the flash holds, which every process of the host shares: the regions present, and the status of each that
  /// was taken out.
  const std::map<uint32_t, Data>& present() const { return stored_; }
  const std::map<uint32_t, MailboxStatus>& absent() const { return absent_; }
  void adopt(std::map<uint32_t, Data> present, std::map<uint32_t, MailboxStatus> absent) {
    stored_ = std::move(present);
    absent_ = std::move(absent);
  }

  /// Anything but kMailboxDone: the adapter refuses every write with it.
  MailboxStatus writeStatus = kMailboxDone;
  /// Older flash that takes no data for a region that was never written until the region has been created.
  bool needsCreation = false;
  /// The regions that requests have written, in order.
  std::vector<uint32_t> writes;

 private:
  std::map<uint32_t, Data> stored_;
  std::map<uint32_t, MailboxStatus> absent_;
};

/// The modules in an adapter's cages. Fibre Channel firmware delivers each word of a page reversed.
struct Transceivers {
  using Owner = Adapter;
  explicit Transceivers(Adapter& adapter);

  /// By link, then by page (160, 162), in the module's own byte order. An empty cage has no entry.
  std::map<uint32_t, std::map<uint32_t, Data>> pages;
};

}  // namespace sim
