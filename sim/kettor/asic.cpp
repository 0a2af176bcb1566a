/*
 * Plays the ASIC's side of a command interface made of little-endian words.
 * HLK_SendKettorCommand() finds the port under the host lock, serve() records the request, applies
 * planned refusals and clears the reply, and a Command then reads or changes the adapter's Kettor.
 * Both ports of an adapter share that Kettor, while settings are picked by the port's function. A
 * failed check throws Malformed, which serve() turns into a status in the reply's first word; a
 * return value of 1 means that the command never reached the ASIC.
 */
#include "sim/kettor/asic.h"

#include <hlk/discovery.h>
#include <hlk/pass_through.h>

#include "sim/host.h"

namespace sim {
namespace {

constexpr uint32_t kRefused = 0xE1;
/// The ASIC's response area. A request for a longer reply is malformed, and the area is never written past it.
constexpr size_t kLongestReply = 4 << 20;

// Leaves the command at once from however deep a helper, so the steps after a failed check are not
// carried out.
void require(bool condition) {
  if (!condition) throw Malformed("refused");
}

/// One command, on its way to its answer.
class Command {
 public:
  Command(Port& port, Memory request, Memory reply)
      : port_(port), asic_(port.adapter.part<Kettor>()), request_(request), reply_(reply) {}

  void run() {
    switch (word(0)) {
      case 0x80000001: return reset();
      case 0x80000002: asic_.maintenance = argument(2) == 1; return;
      case 2: return download();
      case 3: return readMemory();
      case 4: return writeMemory();
      case 7: return describeFirmware(answer(32));
      case 8: return describeSettings(answer(96));
      case 9: return count(answer(412));
      case 10: return count(answer(68));
      case 11: return count(answer(1532));
      case 12: return listLogs();
      case 13: return readLog();
      case 14: return readPanicLog();
      case 15: return answer(8).setLe32(4, asic_.loopback[word(1)]);
      // Setting commands change the stored values; the running ones follow at the next reset.
      case 16: return setPause(setting().stored);
      case 17: setting().stored.fcoeCos = argument(2); return;
      case 18: setting().stored.uifPortType = argument(2); return;
      // Checks its argument and changes nothing.
      case 19: return require(argument(1) != 0);
      case 20: asic_.loopback[argument(2)] = word(2); return;
      case 22: return answer(516).setBytes(4, asic_.transceiverPages);
      case 23: asic_.fru = body(20); return;
      case 24: return answer(24).setBytes(4, asic_.fru);
      case 25: asic_.storedFcoeFormat = argument(2); return;
      // The window moves the counters on by 4 bytes, so the first stands at byte 8 of the reply.
      // Its 2052 bytes hold 256 of them.
      case 32: return count(answer(2056).window(4, 2052));
      case 33: return asic_.panicLog.write("forced panic");
      case 34: return setFip();
      case 35: return describeFip(answer(36));
      case 36: return listForwarders();
      case 41: setting().etsGroups = body(20); return;
      case 42: return describeEts(answer(84));
      case 43: setting().pfcFlag = argument(2); return;
      case 44: return answer(8).setLe32(4, 0x100 | setting().pfcFlag);
      case 45: return answer(12).setLe32(4, 0x12345678);
      default: require(false);
    }
  }

 private:
  uint32_t word(size_t index) const { return request_.le32(4 * index); }

  /// The first argument of a command that must have `count` of them.
  uint32_t argument(size_t count) const {
    // The size must match exactly: with a count of 2 the request is 12 bytes, the code and two
    // words. Because this check comes first, a setter of the wrong length changes nothing.
    require(request_.size() == 4 + 4 * count);
    return word(1);
  }

  Data body(size_t size) const {
    require(request_.size() == 4 + size);
    return request_.bytes(4, size);
  }

  /// The reply of a reading command, which states its size.
  Memory answer(size_t size) const {
    // The size is given three times and must agree: by the command, by the request's word 2 and by
    // the caller's buffer. Word 1 is left for the subject, such as a log's index.
    require(request_.size() == 12 && word(2) == size && reply_.size() == size);
    return reply_;
  }

  /// Settings are out of reach in normal mode unless the port is up.
  Kettor::Channel& setting() const {
    require(asic_.maintenance || port_.linkUp());
    return asic_.channels.at(port_.function);
  }

  Kettor::Channel& channelNamedIn(size_t index) const {
    // A port reaches only its own channel, even when the request names the other one.
    require(word(index) == port_.function);
    return setting();
  }

  void reset() {
    asic_.golden = argument(1) == 1;
    asic_.maintenance = false;
    // Covers both channels, so a reset through one port also puts the other port's stored settings
    // in force.
    for (Kettor::Channel& channel : asic_.channels) channel.running = channel.stored;
    asic_.runningFcoeFormat = asic_.storedFcoeFormat;
  }

  void setPause(Kettor::Settings& settings) const {
    settings.pauseType = argument(2);
    settings.priority = word(2);
  }

  void download() {
    // Word 1 is the image's length and the image starts at byte 12, so the request must end
    // exactly where the image does.
    require((asic_.maintenance || asic_.golden) && request_.size() == 12 + word(1));
    asic_.firmware = request_.bytes(12, word(1));
    asic_.firmwareType = word(2);
  }

  void readMemory() {
    // Memory is keyed by byte address, one word every 4. Address 0x100 with a count of 2 reads
    // 0x100 and 0x104 into reply bytes 4 and 8; a word never written reads as 0.
    for (uint32_t i = 0; i < word(2); ++i) reply_.setLe32(4 + 4 * i, asic_.memory[argument(2) + 4 * i]);
  }

  void writeMemory() {
    // Checks the whole length before the first write: a count of 3 needs five words after the
    // code, 24 bytes in all.
    const uint32_t address = argument(2 + word(2));
    for (uint32_t i = 0; i < word(2); ++i) asic_.memory[address + 4 * i] = word(3 + i);
  }

  void describeFirmware(Memory reply) const {
    reply.setLe32(4, 16);
    reply.setLe32(8, 2112);
    reply.setBytes(12, asic_.version);
    reply.setLe32(20, asic_.maintenance ? 1 : 0);
    reply.setLe32(24, asic_.golden ? 0xABCD0002 : 0xABCD0001);
    reply.setLe32(28, 1);
  }

  void describeSettings(Memory reply) const {
    // Each field is a pair of words, channel 0 then channel 1, so one channel's fields lie 8 bytes
    // apart. For channel 1 the stored values land at 8, 16, 24 and 32, the running ones at 56, 64,
    // 72 and 80.
    const auto put = [&](size_t at, const Kettor::Settings& settings) {
      reply.setLe32(at, settings.pauseType);
      reply.setLe32(at + 8, settings.priority);
      reply.setLe32(at + 16, settings.fcoeCos);
      reply.setLe32(at + 24, settings.uifPortType);
    };
    for (size_t channel = 0; channel < 2; ++channel) {
      put(4 + 4 * channel, asic_.channels[channel].stored);
      reply.setLe32(44 + 4 * channel, channel == 1 ? 1 : 0);
      put(52 + 4 * channel, asic_.channels[channel].running);
    }
    // These two sizes must follow the layouts of listLogs() and readPanicLog(). The first leaves
    // out the list's 8-byte header: two logs give 56, while the list's reply is 64 bytes.
    reply.setLe32(36, static_cast<uint32_t>(28 * asic_.logs.size()));
    reply.setLe32(40, static_cast<uint32_t>(160 + sizeOf(asic_.panicLog)));
    reply.setLe32(84, asic_.storedFcoeFormat);
    reply.setLe32(88, asic_.runningFcoeFormat);
    reply.setLe32(92, 3);
  }

  /// Counter n stands at n + 1 in its low word, and has passed 2^32 as often as the request's subject says.
  void count(Memory reply) const {
    for (uint64_t n = 0; 4 + 8 * n < reply.size(); ++n) reply.setLe64(4 + 8 * n, uint64_t{word(1)} << 32 | (n + 1));
  }

  static size_t sizeOf(const KettorLog& log) { return log.entries.size() * log.entrySize; }

  static void putEntries(const KettorLog& log, Memory ring) {
    // Entries go out in storage order, not by age. The reader needs the head, sent beside them, to
    // find the oldest in a full ring.
    for (size_t i = 0; i < log.entries.size(); ++i) ring.setText(i * log.entrySize, log.entrySize, log.entries[i]);
  }

  void listLogs() const {
    const Memory reply = answer(8 + 28 * asic_.logs.size());
    reply.setLe16(4, static_cast<uint16_t>(asic_.logs.size()));
    for (size_t at = 8; const KettorLog& log : asic_.logs) {
      reply.setLe16(at, log.id);
      reply.setLe16(at + 2, static_cast<uint16_t>(log.entries.size()));
      reply.setLe16(at + 4, log.entrySize);
      reply.setText(at + 8, 20, log.name);
      at += 28;
    }
  }

  void readLog() const {
    // Word 1 is a position in the list, not a log's id: with the default logs, 1 picks the log
    // whose id is 9.
    require(word(1) < asic_.logs.size());
    const KettorLog& log = asic_.logs[word(1)];
    answer(8 + sizeOf(log)).setLe16(4, log.head);
    putEntries(log, reply_.from(8));
  }

  void readPanicLog() const {
    const KettorLog& log = asic_.panicLog;
    const Memory reply = answer(160 + sizeOf(log));
    // Fills words 2 to 37, bytes 8 to 151, right up to the log's header at 152.
    for (uint32_t index = 2; index < 38; ++index) reply.setLe32(4 * index, 0xC000 + index);
    // Writing starts at entry 0, so an empty first entry means that nothing has been logged yet.
    reply.setLe16(152, log.entries.front().empty() ? 0 : 1);
    reply.setLe16(154, static_cast<uint16_t>(log.entries.size()));
    reply.setLe16(156, log.entrySize);
    reply.setLe16(158, log.head);
    putEntries(log, reply.from(160));
  }

  void setFip() const {
    Kettor::Channel& channel = channelNamedIn(2);
    // Nine words make a request of 40 bytes, so the 22 bytes taken from byte 12 lie inside it.
    channel.fipMode = argument(9);
    channel.fipFields = request_.bytes(12, 22);
  }

  void describeFip(Memory reply) const {
    reply.setLe32(4, channelNamedIn(1).fipMode);
    reply.setBytes(8, channelNamedIn(1).fipFields);
  }

  void listForwarders() const {
    const auto& forwarders = channelNamedIn(1).forwarders;
    // The caller picks the reply's size here, so answer() only compares word 2 with the buffer. A
    // reply of 148 bytes has room for (148 - 16) / 44 = 3 entries; with five forwarders it returns
    // 3 and reports 5 as the total.
    const size_t returned = std::min(forwarders.size(), answer(word(2)).from(16).size() / 44);
    reply_.setLe32(4, static_cast<uint32_t>(returned));
    reply_.setLe32(8, static_cast<uint32_t>(forwarders.size()));
    reply_.setLe32(12, forwarders.empty() ? 0 : 1);
    for (size_t i = 0; i < returned; ++i) reply_.setBytes(16 + 44 * i, forwarders[i]);
  }

  /// The second block is the one in force, with the group of each priority behind it.
  void describeEts(Memory reply) const {
    const Data& groups = setting().etsGroups;
    reply.setBytes(4, groups);
    reply.setBytes(32, groups);
    for (uint32_t priority = 0; priority < 8; ++priority) {
      for (uint32_t group = 0; group < 8; ++group) {
        // Byte 4 + group is a mask of priorities. By default group 1 has 0x08, so priority 3 gets
        // 1 at byte 64, and the others stay 0 from the cleared reply. If two groups claim a
        // priority, the higher one wins.
        if ((groups[4 + group] >> priority & 1) != 0) reply.setLe32(52 + 4 * priority, group);
      }
    }
  }

  Port& port_;
  Kettor& asic_;
  Memory request_;
  Memory reply_;
};

uint32_t serve(Port& port, Data request, Memory reply) try {
  Kettor& asic = port.adapter.part<Kettor>();
  // Recorded before the refusals are looked at, so refused requests show up in codes() too.
  asic.requests.push_back(request);
  size_t& refusals = asic.refusals[Memory(request).le32(0)];
  if (refusals != 0) {
    --refusals;
    return kRefused;
  }
  if (reply.size() > kLongestReply) return kRefused;
  // Bytes that a command doesn't set then read as 0 instead of what the caller's buffer held.
  reply.clear();
  Command(port, request, reply).run();
  return 0;
} catch (const Malformed&) {
  return kRefused;
}

}  // namespace
}  // namespace sim

uint32_t HLK_SendKettorCommand(uint32_t board, const void* command, uint32_t commandLength, void* response,
                               uint32_t* responseLength) {
  const auto lock = sim::host().lock();
  sim::Port* const port = sim::host().portAt(getDrvBrdNum(board));
  if (port == nullptr || port->adapter.deviceId != 0xFE05 || *responseLength < 4) return 1;
  const auto* const bytes = static_cast<const uint8_t*>(command);
  sim::Data request(bytes, bytes + commandLength);
  const auto& loses = port->adapter.part<sim::Kettor>().losesWhen;
  // A lost command returns before serve(), so it is not recorded and uses up no refusal.
  if (loses && loses(sim::Memory(request).le32(0))) return 1;
  const sim::Memory reply(response, *responseLength);
  // The status is stored after serve() returns, as serve() clears the whole reply, first word
  // included.
  reply.setLe32(0, sim::serve(*port, std::move(request), reply));
  return 0;
}
