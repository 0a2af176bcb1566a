/*
 * Keeps an older adapter's lists of programs in flash and in RAM, and mirrors them into adapter
 * memory as circular chains. The vectors are what counts: after a change both chains are written
 * again from them. The first layout happens when the adapter memory is seeded, not in the
 * constructor. Region 4 and its copy, region 21, are seeded with the ids of the programs to start,
 * and two mailboxes delete a program or erase a region.
 */
#include "sim/firmware/flash/load_lists.h"

#include "platform/maker_ids.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/identity.h"

namespace sim {
namespace {

constexpr uint32_t kSramSizeAt = 0x788;
constexpr uint32_t kRamHead = 0x794;
constexpr uint32_t kFlashHead = 0x79C;
constexpr uint32_t kRamEntries = 0xC000;
constexpr uint32_t kRamPrograms = 0x10000;
constexpr uint32_t kLinkBase = 0x00400000;
constexpr uint32_t kTextInCode = 0x20;
constexpr uint32_t kCodeSize = 0x40;

enum Type : uint32_t { kTest = 0, kFunctional = 2, kBootBios = 3, kSli2 = 7, kSli3 = 11 };

bool hasExpansionRom(const Port& port) { return port.adapter.part<Chip>().hasExpansionRom(); }

Program factoryProgram(const Port& port, Type type, const char* name) {
  const bool boot = type == kBootBios;
  const std::string& version = boot ? port.adapter.bootCodeVersion : port.adapter.firmwareVersion;
  // The top byte is the type, which other code relies on: a functional program's id starts with
  // 0x0278, a boot program's with 0x0379.
  return {.id = type << 24 | (boot ? 0x79u : 0x78u) << 16 | encodedVersion(version),
          .idTail = 0x5100 + type,
          .description = name + version + "\n",
          .longHeader = type == kSli3};
}

/// Code that holds a pointer to its description, as it will lie at `runsAt`.
Data codeOf(const Port& port, const Program& program, uint32_t runsAt) {
  Data text(24);
  Memory(text).setText(0, text.size(), program.description);
  const bool hostOrder = (port.discoveryFlags & 0x100) != 0;
  Data code(kCodeSize);
  // The pointer lies at byte 4 in a test program and at byte 8 in the others. It holds the text's
  // address at run time, 0x00400020 for code linked at 0x00400000.
  Memory(code).setLe32(program.type() == kTest ? 4 : 8, runsAt + kTextInCode);
  Memory(code).setBytes(kTextInCode, hostOrder ? text : withWordsReversed(text));
  return code;
}

Data flashImageOf(const Port& port, const Program& program) {
  // A program that brings its own image is used unchanged; the rest get a header and generated
  // code, 112 or 164 bytes together.
  if (!program.image.empty()) return program.image;
  const size_t header = program.longHeader ? 100 : 48;
  Data image(header + kCodeSize);
  Memory(image).setLe32(12, program.longHeader ? 0x8 : 0);
  // A reader needs this base to turn the pointer in the code into an offset behind the header.
  Memory(image).setLe32(28, kLinkBase);
  Memory(image).setBytes(header, codeOf(port, program, kLinkBase));
  return image;
}

/// Appends entries to a circular chain.
class Chain {
 public:
  // An empty chain is a head that points to itself.
  Chain(AdapterMemory& memory, uint32_t head) : memory_(memory), head_(head), last_(head) {
    memory.setWord(head, head);
  }

  void append(uint32_t entry, uint32_t idAt, const Program& program, uint32_t start, const Data& image) {
    memory_.write(start, image);
    // `last_` is the head at first, so the first entry is linked from there. After A and B the
    // chain runs head, A, B, head, and B's second word points back to A.
    memory_.setWord(last_, entry);
    memory_.setWord(entry, head_);
    memory_.setWord(entry + 4, last_);
    memory_.setWord(entry + 8, start);
    memory_.setWord(entry + 12, static_cast<uint32_t>(image.size()));
    memory_.setWord(entry + idAt, program.id);
    memory_.setWord(entry + idAt + 4, program.idTail);
    last_ = entry;
  }

 private:
  AdapterMemory& memory_;
  uint32_t head_;
  uint32_t last_;
};

MailboxStatus deleteEntry(Port& port, const Mailbox& mailbox) {
  const bool fromFlash = (mailbox.image.u8(4) & 1) != 0;
  // Only programs in flash can be deleted; without bit 0, or with an unknown id, the list stays as
  // it is.
  return fromFlash && port.part<LoadLists>().remove(mailbox.image.le32(8)) ? kMailboxDone : kMailboxFailed;
}

// Tells this use of command 0x01 from the erasing and programming by address that has the same
// number.
bool erasesRegionSector(const Mailbox& mailbox) {
  return mailbox.image.u8(4) == 0x2A && mailbox.image.le32(12) == 4 && mailbox.image.le32(16) == 20;
}

MailboxStatus eraseRegionSector(Port& port, const Mailbox& mailbox) {
  constexpr uint32_t kSector = 4096;
  const uint32_t offset = mailbox.image.le32(8) - (hasExpansionRom(port) ? 0x1E0000 : 0x70000);
  if (mailbox.image.le32(4) >> 8 != maker::kAdapterLoadKey) return kMailboxFailed;
  // Each region has a sector of its own: with the base 0x70000, address 0x74000 is region 4. An
  // address below the base wraps to a huge offset and fails here too.
  if (offset % kSector != 0 || offset / kSector > 32) return kMailboxFailed;
  port.part<Regions>().remove(offset / kSector);
  return kMailboxDone;
}

const Seeds<AdapterMemory> kChains([](Port& port, AdapterMemory& memory) {
  if (port.isSli4()) return;
  memory.setWord(kSramSizeAt, 0x3FFFC);
  port.part<LoadLists>().layOut(memory);
});

const Seeds<Regions> kWakeup([](Port& port, Regions& regions) {
  if (port.isSli4()) return;
  Data wakeup(60);
  // A reset reads the slots at 0 and 12 back to find the firmware and boot versions.
  const auto name = [&](size_t slot, Type type) {
    const Program program = factoryProgram(port, type, "");
    Memory(wakeup).setLe32(slot, program.id);
    Memory(wakeup).setLe32(slot + 4, program.idTail);
  };
  name(0, kFunctional);
  name(12, kBootBios);
  name(28, kSli2);
  name(36, kSli3);
  if (hasExpansionRom(port)) name(52, kBootBios);
  regions.write(4, wakeup);
  regions.write(21, wakeup);
});

const ServesMailboxes kCommands{
    {0x01, eraseRegionSector, Generation::BeforeSli4, erasesRegionSector},
    {0x1D, deleteEntry, Generation::BeforeSli4},
};

}  // namespace

LoadLists::LoadLists(Port& port)
    : port_(port),
      flash_{factoryProgram(port, kTest, "Self-test "), factoryProgram(port, kFunctional, "Firmware "),
             factoryProgram(port, kSli2, "SLI-2 "), factoryProgram(port, kSli3, "SLI-3 "),
             factoryProgram(port, kBootBios, "Boot ")},
      ram_{factoryProgram(port, kSli3, "SLI-3 ")} {}

std::vector<uint32_t> LoadLists::flashIds() const {
  std::vector<uint32_t> ids;
  for (const Program& program : flash_) ids.push_back(program.id);
  return ids;
}

void LoadLists::setFlash(std::vector<Program> programs) {
  flash_ = std::move(programs);
  layOut(port_.part<AdapterMemory>());
}

void LoadLists::setRam(std::vector<Program> programs) {
  ram_ = std::move(programs);
  layOut(port_.part<AdapterMemory>());
}

void LoadLists::add(Program program) {
  // Keeps an id from appearing twice. A program that is loaded again moves to the end of the list.
  remove(program.id);
  flash_.push_back(std::move(program));
  layOut(port_.part<AdapterMemory>());
}

bool LoadLists::remove(uint32_t id) {
  if (std::erase_if(flash_, [id](const Program& program) { return program.id == id; }) == 0) return false;
  layOut(port_.part<AdapterMemory>());
  return true;
}

void LoadLists::layOut(AdapterMemory& memory) const {
  // Starting a chain resets its head, so removed programs drop out although their old words remain
  // in memory.
  Chain flashChain(memory, kFlashHead);
  uint32_t start = hasExpansionRom(port_) ? 0x40004 : 0x20000;
  for (uint32_t i = 0; i < flash_.size(); ++i) {
    const Data image = flashImageOf(port_, flash_[i]);
    flashChain.append(flashEntryAt(i), 16, flash_[i], start, image);
    // Rounds up to whole words: 112 stays 112, and 113 becomes 116.
    start += static_cast<uint32_t>((image.size() + 3) / 4 * 4);
  }

  Chain ramChain(memory, kRamHead);
  for (uint32_t i = 0; i < ram_.size(); ++i) {
    const uint32_t runsAt = kRamPrograms + i * kCodeSize;
    // A RAM entry has its id at byte 28 instead of 16, and the two id words end it at 36. The
    // program is bare code without a header, so its pointer is a true address: 0x10060 for the
    // second one.
    ramChain.append(kRamEntries + 36 * i, 28, ram_[i], runsAt, codeOf(port_, ram_[i], runsAt));
  }
}

}  // namespace sim
