/*
 * Provides what a dump collects: a table and memory blocks in an older adapter, its event log
 * behind two mailboxes, and a queue of dump images for SLI-4. The flash object shows a copy of the
 * queue's front. Deleting it by request drops that image and shows the next.
 */
#include "sim/firmware/dump_sources.h"

#include "sim/firmware/flash/flash_objects.h"
#include "sim/firmware/hardware.h"
#include "sim/firmware/mailbox.h"

namespace sim {
namespace {

constexpr char kDumpObject[] = "/dbg/dump.bin";

void writeTable(AdapterMemory& memory, const std::vector<uint32_t>& words) {
  memory.setWord(0x654, kDumpTableAt);
  for (uint32_t index = 0; index < words.size(); ++index) memory.setWord(kDumpTableAt + 4 * index, words[index]);
}

MailboxStatus eventLogStatus(Port& port, const Mailbox& mailbox) {
  mailbox.image.setLe32(8, static_cast<uint32_t>(port.part<EventLog>().bytes.size()));
  return kMailboxDone;
}

MailboxStatus readEventLog(Port& port, const Mailbox& mailbox) {
  // Bit 0x80 must be set and bit 0x20 clear: 0x80 passes, 0xA0 fails.
  if ((mailbox.image.u8(7) & 0xA0) != 0x80) return kMailboxFailed;
  mailbox.hostData.setBytes(0,
                            Memory(port.part<EventLog>().bytes).bytes(mailbox.image.le32(8), mailbox.image.le32(12)));
  return kMailboxDone;
}

const Seeds<AdapterMemory> kTable([](Port& port, AdapterMemory& memory) {
  if (port.isSli4()) return;
  writeTable(memory, {0x01000000, 0x05000064, 0x1000, 0x26080002, 0x80000880, 0x02000000});
  // The array is reached through this word, which holds its address, 0x2000.
  memory.setWord(0x880, 0x2000);
  memory.write(0x1000, Data(100, 0xB1));
  memory.write(0x2000, Data(16, 0xA2));
});

// The object exists from the start, so a read without a dump finds zero bytes instead of failing
// with kNoSuchObject.
const Seeds<FlashObjects> kNoDump([](Port& /*port*/, FlashObjects& flash) { flash.objects[kDumpObject] = {}; });

const RunsAtDelete kNextDump(kDumpObject, [](Port& port) { port.part<StoredDumps>().dropOldest(); });

const ServesMailboxes kCommands{{0x37, eventLogStatus, Generation::BeforeSli4},
                                {0x38, readEventLog, Generation::BeforeSli4}};

}  // namespace

void StoredDumps::store(Data image) {
  images_.push_back(std::move(image));
  showOldest();
}

void StoredDumps::dropOldest() {
  if (!images_.empty()) images_.pop_front();
  // Needed even when the queue is empty, since the delete request has already erased the object
  // and it must come back.
  showOldest();
}

void StoredDumps::showOldest() {
  port_.part<FlashObjects>().objects[kDumpObject] = images_.empty() ? Data() : images_.front();
}

void setDumpTable(Port& port, const std::vector<uint32_t>& words) { writeTable(port.part<AdapterMemory>(), words); }

}  // namespace sim
