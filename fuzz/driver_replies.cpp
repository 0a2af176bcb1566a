// The replies of the driver, of the firmware behind it and of Kettor. An operation runs against the simulator, and the
// input overwrites pieces of what that answers: bytes at random would end every operation at its first request.
// Input: logging, the adapter, the operation, and edits.
#include <hbarm/hbarm.h>
#include <hlk/hlk.h>

#include <mutex>
#include <random>
#include <thread>

#include "base/scope_exit.h"
#include "harness/host.h"
#include "harness/results.h"
#include "sim/driver/boards.h"
#include "sim/driver/callback_table.h"
#include "sim/driver/driver.h"
#include "support/firmware_images.h"

namespace fuzz {
namespace {

using hlk::base::ScopeExit;

/// Below 4,096, and as likely to have few digits as many.
size_t skewed(uint16_t bits) { return (bits & 0xFFF) >> (bits >> 12) % 12; }

// One edit of a reply, made from nine input bytes: two for the reply's number, two for the offset,
// one of flags, four of new contents. The mutator at the end writes into the same layout, so the
// two have to change together.
struct Edit {
  static constexpr size_t kSize = 9;

  // Members are initialised in the order of their declaration, so `reply` takes the first two
  // bytes and `offset` the next two. Swapping the declarations would swap the meaning of the
  // input.
  explicit Edit(Input& input) : reply(skewed(input.le16())), offset(skewed(input.le16())) {
    // Bits 0 and 1 give the parameter, bit 2 makes the edit lasting, bit 3 narrows it to one byte:
    // 0x0D means parameter 1, lasting, one byte.
    const uint8_t flags = input.u8();
    parameter = flags & 3;
    lasting = (flags & 4) != 0;
    const size_t size = (flags & 8) != 0 ? 1 : 4;
    // Four-byte edits are aligned downwards, so that they replace one whole word and not parts of
    // two: offset 7 becomes 4.
    offset -= offset % size;
    // Four bytes are consumed even when one is used, which keeps the edits nine bytes apart in the
    // input.
    bytes = Input(input.padded(4)).take(size);
  }

  size_t reply;  ///< Counted from the operation's first.
  size_t offset;
  size_t parameter;
  bool lasting;  ///< Also made to every later reply of the same callback, as by a device that is stuck.
  Data bytes;
  std::optional<uint64_t> callback;
};

// Applies the current input's edits to the replies. Driver callbacks and Kettor commands share one
// counter, so an edit's number refers to the sequence of both. The mutex guards edits and counter
// together, for replies that come on different threads.
class Tamperer {
 public:
  Tamperer() {
    for (const sim::CallbackShape& shape : sim::callbackTable()) {
      // The hooks hold `this` and are not taken back here, so the object has to outlive them.
      sim::driver().after(shape.id, [this, id = shape.id](const sim::Request& request) {
        std::vector<sim::Memory> parameters{request.header};
        parameters.insert(parameters.end(), request.buffers.begin(), request.buffers.end());
        tamper(id, parameters);
      });
    }
  }

  // Starts the count again at 0, and what lasting edits had remembered goes with the old list. An
  // empty list switches tampering off.
  void use(std::vector<Edit> edits) {
    const std::lock_guard lock(mutex_);
    edits_ = std::move(edits);
    replies_ = 0;
  }

  // `parameters` must not be empty, as the edit's parameter is reduced modulo its size: with a
  // header and one buffer, parameter 3 means the buffer.
  void tamper(uint64_t callback, std::span<const sim::Memory> parameters) {
    const std::lock_guard lock(mutex_);
    for (Edit& edit : edits_) {
      // The number matches once, and binds a lasting edit to the callback that it met; later
      // replies of that callback then pass the next test.
      if (edit.reply == replies_ && edit.lasting) edit.callback = callback;
      if (edit.reply != replies_ && edit.callback != callback) continue;
      const sim::Memory target = parameters[edit.parameter % parameters.size()];
      // An edit that does not fit is dropped, not shortened: four bytes at offset 60 fit a buffer
      // of 64, at offset 64 they do not.
      if (edit.offset + edit.bytes.size() <= target.size()) target.setBytes(edit.offset, edit.bytes);
    }
    ++replies_;
  }

 private:
  std::mutex mutex_;
  std::vector<Edit> edits_;
  size_t replies_ = 0;
};

// Never destroyed, because the driver's hooks point to it. The first call registers them.
Tamperer& tamperer() {
  static auto& instance = *new Tamperer;
  return instance;
}

/// Lists get little room, so that a reply easily claims more.
constexpr uint32_t kRoom = 2;

void download(HBA_NAME port, const char* path, const Data& image) {
  writeFile(path, image);
  RM_VerifyFirmwareA(0, port, path);
  LRM_DownloadFirmware(port, path, 0);
}

void downloadAreas(HBA_NAME port) {
  using namespace test;
  sim::host().portAt(kBoard)->part<sim::DriverVpd>().programTypes = "";
  const Data programs = dwcData({prgImage({0x02782197}), prgImage({0x07782197}), prgImage({0x03796111})});
  download(port, "/scratch/a.all",
           allImage({{kAwc, 0xFF781111, 0, familyData(120)},
                     {kDwc, 0x07782197, 0x40000, programs},
                     {kBwc, 0x03796111, 0x180000, romData(0xF100)}}));
}

/// Starts a test with `start`, and waits for its end.
template <class Start>
void diagnose(HBA_NAME port, Start start) {
  uint32_t handle = 0;
  // Declared before the start, so that it runs on every way out, also when the test is refused. As
  // stopLibrary forgets the adapter, the next plugIn starts the library afresh.
  const ScopeExit stopWorkers(stopLibrary);
  if (start(&handle) != RM_STATUS_OK) return;
  rm_diag_results results{};
  // Any state from RM_DIAG_STATE_CANCELED upwards counts as an end, and so does a call that fails.
  while (LRM_DiagGetResults(port, handle, &results) == RM_STATUS_OK && results.DiagState < RM_DIAG_STATE_CANCELED) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void runDPortTest(HBA_NAME port) {
  uint32_t handle = 0;
  const ScopeExit stopWorkers(stopLibrary);
  if (LRM_DiagDPortTest(port, 0, &handle) != RM_STATUS_OK) return;
  for (int poll = 0; poll < 20; ++poll) {
    LRM_DiagGetResultsDPort(port, handle, Out());
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void readFabricLists(HBA_NAME port) {
  LRM_SetDriverParam(port, "vmid-priority-tagging=1", 0);
  LRM_GetQFPAPriorityList(port, List(&RM_QFPA_PRIORITY_LIST::count, kRoom, sizeof(RM_QFPA_RANGE)));
  LRM_GetVMIDMapping(port, List(&RM_VMID_MAPPING::count, kRoom, sizeof(RM_VMID_ENTRY)));
}

void readNodeLists(HBA_NAME port) {
  // No room is passed here, so the buffer has space for HLK_MAX_NODES; the lists below say that
  // they have room for two.
  GetNodeInfo(kBoard, Out(HLK_MAX_NODES));
  GetFcpBindList(kBoard, List(&HLK_BIND_LIST::count, kRoom));
  GetFcpTargetMapping(kBoard, List(&HBA_FCPTARGETMAPPING::NumberOfEntries, kRoom, sizeof(HBA_FCPSCSIENTRY)));
  HLK_GetFcpTargetMappingV2(kBoard, &port,
                            List(&HBA_FCPTARGETMAPPINGV2::NumberOfEntries, kRoom, sizeof(HBA_FCPSCSIENTRYV2)));
  HLK_GetAllNodeInfoByWWN(kBoard, &port, List(&HLK_NODE_INFO_LIST::count, kRoom));
}

void sendFrames(HBA_NAME port) {
  const HBA_NAME target = targetName();
  const Data request(32, 0x10);
  const HLK_ELS_DEST destination{.wwpn = target};
  GetCTInfo(kBoard, 0xFFFFFC, request.data(), request.size(), Out(64), 64);
  HLK_SendELSCmd(kBoard, &destination, request.data(), request.size(), Out(HLK_MAX_ELS_BYTES), Out());
  SendMgmtCommand(kBoard, &target, request.data(), request.size(), Out(HLK_MAX_CT_BYTES), Out(), 1);
  SendRNID(kBoard, &target, 0, Out(64), Count(64));
  LRM_GetPriorityLevelList(port, Out());
}

void sendScsiCommands(HBA_NAME port) {
  const HBA_NAME target = targetName();
  SendScsiInquiry(kBoard, &target, 0, 0, 0, Out(64), Count(64), Out(16), Count(16));
  SendReadCapacity(kBoard, &target, 0, Out(8), Count(8), Out(16), Count(16));
  HLK_SendReportLUNsByWWN(kBoard, &port, &target, Out(64), Count(64), Out(16), Count(16));
}

void readKettor(HBA_NAME port) {
  LRM_GetKettorParams(port, Out());
  LRM_CEE_GetAddlParams(port, Out());
  LRM_GetEtsPgInfo(port, Out());
  LRM_GetFcoeFipParams(port, Out());
  LRM_GetFcfList(port, List(&RM_CEE_FCF_LIST::count, kRoom));
}

void summarise(HBA_NAME /*port*/) {
  RM_HBA_INSTANCE instance{.instance = kBoard, .present = 1};
  RM_GetLocalHBAInfoV4(&instance, Out());
  RM_GetLocalAdapterInfo(&instance, Out());
}

void dump(HBA_NAME port) {
  LRM_GenerateDump(0, port);
  LRM_DeleteDumpFiles(port);
}

void readVirtualPorts(HBA_NAME port) {
  LRM_VPList(port, List(&RM_VPORT_LIST::count, kRoom));
  LRM_VPGetAttributes(port, port, Out());
  LRM_VPListTargets(port, port, List(&HBA_FCPTARGETMAPPING::NumberOfEntries, kRoom, sizeof(HBA_FCPSCSIENTRY)));
  LRM_VPReadyStatus(port, Out(), Out());
  LRM_VPAutoGenGetNext(port, Out(), Out());
}

void readLuns(HBA_NAME port) {
  LRM_SetOASLunState(port, port, targetName(), 0, 1, 0);
  LRM_GetOASLunList(port, port, targetName(), 0, List(&RM_OAS_LUN_LIST::count, kRoom));
  LRM_GetOASLunListV2(port, port, targetName(), 0, List(&RM_OAS_LUN_LIST_V2::count, kRoom));
  // Out counts records and Count bytes, so both describe room for 256 records.
  LRM_GetLunAttributes(port, targetName(), 0, Out(256), Count(256 * sizeof(RM_ATTR_LIST)));
  LRM_GetAllNodeInfo(port, List(&HBA_FCPBINDING2::NumberOfEntries, kRoom, sizeof(HBA_FCPBINDINGENTRY2)));
}

void readAuthentication(HBA_NAME port) {
  LRM_GetAuthenticationConfigV2(port, List(&RM_AUTH_CONFIG_LIST::count, kRoom), 0);
  LRM_GetAuthenticationState(port, Out());
}

/// The first is for the edits to meet start-up.
constexpr void (*kOperations[])(HBA_NAME port) = {
    [](HBA_NAME port) { LRM_GetHBAFeatureList(port, 512, Out(512)); },
    readAttributeLists,
    summarise,
    [](HBA_NAME port) { LRM_GetVPD(port, Out(RM_VPD_SIZE), Count(RM_VPD_SIZE)); },
    [](HBA_NAME port) { LRM_GetVPDV2(port, RM_VPD_KIND_FRU, Out(RM_VPD_SIZE), Count(RM_VPD_SIZE)); },
    [](HBA_NAME port) { LRM_GetSffData(port, Out(), Count(sizeof(RM_SFF_DATA))); },
    [](HBA_NAME port) { LRM_GetDriverParams(port, Out(HLK_MAX_CFG_PARAMS), Count(HLK_MAX_CFG_PARAMS)); },
    [](HBA_NAME port) { LRM_SetDriverParam(port, "lun-queue-depth=64", RM_PARAM_ALL_PORTS); },
    [](HBA_NAME port) { LRM_GetFwParams(port, Out(RM_FW_PARAM_COUNT), Count(RM_FW_PARAM_COUNT)); },
    [](HBA_NAME port) { LRM_SetPortEnabled(port, 0, Out()); },
    [](HBA_NAME port) { LRM_GetTrunkInfo(port, Out()); },
    [](HBA_NAME port) { LRM_SetTrunkMode(port, 1); },
    [](HBA_NAME port) { LRM_ResetPortStatistics(port); },
    [](HBA_NAME port) { LRM_DiagReadPCIRegistersV2(port, Out()); },
    [](HBA_NAME port) { LRM_DiagGetLoadListParams(port, Out()); },
    [](HBA_NAME port) { LRM_DiagGetLoopMap(port, Out()); },
    [](HBA_NAME port) { LRM_DiagBeaconState(port, Out()); },
    [](HBA_NAME port) { LRM_SetBootBiosState(port, 1); },
    [](HBA_NAME port) { LRM_SetBootParamsX86(port, nullptr); },
    [](HBA_NAME port) { LRM_GetBootParamsEFI_V2(port, Out()); },
    [](HBA_NAME port) { LRM_SecretCommand(port, RM_INSPECT_ALL_REGIONS, 0, 0, 0); },
    [](HBA_NAME port) { LRM_ResetHBA(port, 0); },
    [](HBA_NAME port) { download(port, "/scratch/a.prg", test::prgImage({0x02782197})); },
    [](HBA_NAME port) { download(port, "/scratch/a.grp", test::grpImage(0xE300, "12.8.1.0")); },
    downloadAreas,
    [](HBA_NAME port) { diagnose(port, [&](uint32_t* test) { return LRM_DiagRunPOST(port, test); }); },
    [](HBA_NAME port) { diagnose(port, [&](uint32_t* test) { return LRM_DiagPciLoopBackTest(port, 1, 1, test); }); },
    [](HBA_NAME port) { diagnose(port, [&](uint32_t* test) { return LRM_DiagLoopBackTest(port, 1, 1, 1, test); }); },
    [](HBA_NAME port) {
      diagnose(port, [&](uint32_t* test) { return LRM_DiagEchoTest(port, targetName(), 1, 1, test); });
    },
    runDPortTest,
    readFabricLists,
    readNodeLists,
    sendFrames,
    sendScsiCommands,
    [](HBA_NAME) { HLK_VPGetList(kBoard, List(&HLK_VPORT_LIST::count, kRoom)); },
    [](HBA_NAME) { HLK_QoSGetConfig(kBoard, List(&HLK_FCP_PRIORITY_LIST::count, kRoom)); },
    [](HBA_NAME) { GetEventBuffer(kBoard, Out(kRoom), Count(kRoom)); },
    [](HBA_NAME port) { LRM_CNA_FCOE_GetFcfList(port, List(&RM_FCOE_FCF_LIST::count, kRoom)); },
    readKettor,
    [](HBA_NAME port) {
      for (uint32_t read = 21; read <= 32; ++read) LRM_KettorTest(port, read, 4, 1, 0, 0, 0, 0);
    },
    dump,
    readVirtualPorts,
    readLuns,
    readAuthentication,
};

}  // namespace

void run(Input input) {
  // The previous input's edits would otherwise still strike while the hardware is replaced and the
  // library starts.
  tamperer().use({});
  chooseLogging(input);
  const sim::AdapterModel& model = input.oneOf(adapterModels());
  const auto operation = input.oneOf(kOperations);
  // The rest is cut into edits of nine bytes, the last filled up with zeros: 20 bytes make three
  // edits, the third with a reply number from the input and zeros otherwise.
  std::vector<Edit> edits;
  while (!input.empty()) edits.emplace_back(input);

  // Here the edits are in place before the library starts. plugInStopped leaves no record of the
  // adapter, so a library that started on edited replies is not kept for the next plugIn.
  if (operation == kOperations[0]) {
    plugInStopped(model);
    tamperer().use(edits);
    startLibrary();
  } else {
    plugIn(model);
    // Builds the port model, whose requests would otherwise come before the operation's own.
    LRM_GetHBAFeature(portName(), 0, Out());
    tamperer().use(edits);
  }
  operation(portName());
}

std::vector<Data> seeds() {
  const Data idleEdits(3 * Edit::kSize);  // They zero the first reply's instance number, which is 0.
  std::vector<Data> all;
  for (size_t operation = 0; operation < std::size(kOperations); ++operation) {
    for (size_t model = 0; model < adapterModels().size(); ++model) {
      // The order is that in which run reads its selectors.
      all.push_back(seed({kQuiet, model, operation}, idleEdits));
    }
  }
  return all;
}

}  // namespace fuzz

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t capacity);

/// Half of the mutations draw a whole edit anew, with a value that makes a hard length or count.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t capacity, unsigned seed) {
  constexpr size_t kSelectors = 3;
  constexpr size_t kMostEdits = 8;
  constexpr size_t kEditSize = fuzz::Edit::kSize;
  std::minstd_rand random(seed);
  // An input below 12 bytes holds no whole edit, so it goes to libFuzzer's own mutation in any
  // case.
  if (random() % 2 == 0 || size < kSelectors + kEditSize) {
    // At most 3 + 8 * 9 = 75 bytes; longer inputs are cut to that before they are mutated.
    const size_t longest = std::min(capacity, kSelectors + kMostEdits * kEditSize);
    return LLVMFuzzerMutate(data, std::min(size, longest), longest);
  }
  // Picks one of the whole edits and leaves an incomplete one at the end alone: of 32 bytes, 29
  // follow the selectors, which makes three edits, at 3, 12 and 21.
  const sim::Memory edit(data + kSelectors + random() % ((size - kSelectors) / kEditSize) * kEditSize, kEditSize);
  for (size_t at = 0; at < 5; ++at) edit.setU8(at, random());
  // A power of two up to 2^32, which becomes 0 in 32 bits. Less 0 or 1, it gives values on either
  // side of a limit, such as 4,096 and 4,095, or 0 and 0xFFFFFFFF.
  const uint32_t power = uint64_t{1} << random() % 33;
  edit.setLe32(5, power - random() % 2);
  return size;
}

// The names are the linker's (--wrap).
extern "C" decltype(HLK_SendKettorCommand) __real_HLK_SendKettorCommand;

extern "C" uint32_t __wrap_HLK_SendKettorCommand(uint32_t board, const void* command, uint32_t commandLength,
                                                 void* response, uint32_t* responseLength) {
  constexpr uint64_t kNoCallback = 0;
  // Taken before the call, which may change *responseLength: edits can then reach the caller's
  // whole room and not just the part that was filled.
  const sim::Memory reply[] = {{response, *responseLength}};
  const uint32_t status = __real_HLK_SendKettorCommand(board, command, commandLength, response, responseLength);
  // Kettor's replies share one key, so a lasting edit that met one of them is tried on all later
  // ones. The status is passed on unedited.
  fuzz::tamperer().tamper(kNoCallback, reply);
  return status;
}
