// The operations whose every call is made to fail. Each acts on the first port of its hardware.
#include <hbarm/attributes.h>
#include <hbarm/authentication.h>
#include <hbarm/bindings.h>
#include <hbarm/boot_params.h>
#include <hbarm/boot_switches.h>
#include <hbarm/channel_management.h>
#include <hbarm/converged_dumps.h>
#include <hbarm/converged_settings.h>
#include <hbarm/dcb.h>
#include <hbarm/diag_queries.h>
#include <hbarm/diagnostics.h>
#include <hbarm/driver_params.h>
#include <hbarm/dump.h>
#include <hbarm/dump_files.h>
#include <hbarm/fcoe.h>
#include <hbarm/firmware.h>
#include <hbarm/firmware_log.h>
#include <hbarm/firmware_params.h>
#include <hbarm/kettor.h>
#include <hbarm/mal/iscsi_login.h>
#include <hbarm/nic.h>
#include <hbarm/port_link.h>
#include <hbarm/port_profiles.h>
#include <hbarm/virtual_ports.h>
#include <hbarm/vpd.h>
#include <hbarm/wwn_management.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/list_buffer.h"
#include "runtime/settings/repository.h"
#include "sim/firmware/dump_sources.h"
#include "sim/firmware/flash/flash_objects.h"
#include "sim/firmware/flash/load_lists.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/hardware.h"
#include "sim/firmware/link/link_diagnostics.h"
#include "sim/services/firmware_log.h"
#include "support/converged_test.h"
#include "support/firmware_images.h"
#include "support/sabrel_test.h"
#include "sweep.h"

namespace test {
namespace {

using Operations = std::vector<Operation>;
using Run = decltype(Operation::run);

// The result of portAt(0) is dereferenced unchecked, so this and own() may be called only once a
// Hardware has been built.
sim::Port& firstPort() { return *sim::host().portAt(0); }
HBA_NAME own() { return nameOf(firstPort()); }
// The peer for boot devices, bindings, authentication and the echo and trace tests. It needs at
// least one remote port on the simulated fabric.
HBA_NAME target() { return sim::toSnia(sim::host().fabric.remotePorts[0].wwpn); }
zari::Node& controller() { return zari::nodeAt("Melvant0"); }

// The model is captured by value, because the closure runs long after the argument, often a
// temporary, is gone. Nothing is added to the host until build is called.
Hardware oneAdapter(const sim::AdapterModel& model) {
  return {[model] { sim::host().add(model); }};
}

const Hardware kOnUlmar = oneAdapter(sim::ulmar());
const Hardware kOnBrevik = oneAdapter(sim::brevikG6());
const Hardware kOnFennix = oneAdapter(sim::fennix());
const Hardware kOnSabrel = oneAdapter(sim::sabrel());
const Hardware kOnDravon = oneAdapter(sim::dravonFcoe());

/// The first port is the FCoE function of the controller's second.
const Hardware kOnQuessa{[] {
                           // The order matters: own() in the last statement reads the port that
                           // the first one adds, and controller() finds the node that the second
                           // one adds. Writing the port's own name into the tree is what ties the
                           // simulated port to the controller's second port.
                           sim::host().add(sim::dravonFcoe());
                           zari::addController(zari::provider().root);
                           controller()["PortDiscoveryAndConfiguration1/FCoEWWPN"].value = hbarm::wwnText(own());
                         },
                         true};

/// For a call that only changes something.
Run change(std::function<RM_STATUS()> call) {
  // The answer is left untouched, so such an operation reports through its status and through what
  // it changes in the hardware.
  return [call = std::move(call)](Answer&) { return call(); };
}

// Lets a row in short positional form carry an expectation without spelling out the prepare step
// and the invariant that come before it. The operation is taken by value, so the caller's object
// is not changed.
Operation expecting(Expected expected, Operation operation) {
  operation.expected = std::move(expected);
  return operation;
}

/// A port's features are read at the first question about them, and a failed read counts as "no".
const Expected kFeaturesStayUnknown{.untilRestart = true};

// ---- Start-up and lists ----

template <class Element>
Run reading(RM_STATUS (*get)(HBA_NAME, Element*, uint32_t*), HBA_NAME (*name)() = own, uint32_t room = 4096) {
  // The answer itself is the buffer. The room counts elements, not bytes: with 80 the buffer is 80
  // * sizeof(Element) bytes long and the call is told 80. The answer keeps that full length
  // whatever size comes back. The port's name is passed as a function, so it is looked up when the
  // operation runs and not when the table is built.
  return [=](Answer& answer) {
    answer.resize(room * sizeof(Element));
    uint32_t size = room;
    return get(name(), reinterpret_cast<Element*>(answer.data()), &size);
  };
}

/// The list shows what the start has learnt.
Run startUp(HBA_NAME (*name)()) {
  // The status is that of the start alone. The reading's own status is dropped, so a list that
  // cannot be read shows only in the answer.
  return [name](Answer& answer) {
    LRM_ExitLib();
    const RM_STATUS status = LRM_InitLib();
    reading(LRM_GetDiscoveryAttributes, name)(answer);
    return status;
  };
}

// Two families times five readings give ten rows, named like "StartUpOnUlmar", and two more follow
// for the parameter lists. The first pair in the loop is spelled out as std::pair because the
// element type is deduced from it; the second is then converted to it.
Operations lists() {
  Operations rows;
  for (const auto& [family, hardware] : {std::pair{"Ulmar", kOnUlmar}, {"Fennix", kOnFennix}}) {
    const std::string on = std::string("On") + family;
    rows.insert(rows.end(), {{"StartUp" + on, hardware, startUp(own)},
                             {"Adapter" + on, hardware, reading(LRM_GetHBAAttributes)},
                             {"Port" + on, hardware, reading(LRM_GetPortAttributes)},
                             {"Discovery" + on, hardware, reading(LRM_GetDiscoveryAttributes)},
                             {"Statistics" + on, hardware, reading(LRM_GetPortStatistics)}});
  }
  rows.push_back({"DriverParameters", kOnBrevik, reading(LRM_GetDriverParams, own, 80)});
  rows.push_back(expecting(kFeaturesStayUnknown, {"FirmwareParameters", kOnBrevik, reading(LRM_GetFwParams, own, 9)}));
  return rows;
}

// ---- Downloads and resets ----

constexpr uint32_t kFirmware = 0x02782197;
constexpr uint32_t kOverlay = 0x07782197;
constexpr uint32_t kBootBios = 0x03796111;

/// The programs that the wakeup region names for the next start are in the flash.
bool canStart() {
  // Each of the two ids, at offsets 0 and 28 of region 4, must be listed exactly once. A count of
  // 0 means the named program is gone, and a count of 2 that an old copy was left beside the new
  // one; both fail.
  const auto ids = firstPort().part<sim::LoadLists>().flashIds();
  const sim::Memory wakeup = firstPort().part<sim::Regions>()[4];
  return std::ranges::count(ids, wakeup.le32(0)) == 1 && std::ranges::count(ids, wakeup.le32(28)) == 1;
}

// The extension becomes part of the path, so "grp" gives /scratch/new.grp. The image is written in
// the prepare step, apart from the call under test. The invariant asks canStart() only of ports
// that are not SLI-4, the same ports whose load lists hardwareState() records.
Operation download(const std::string& name, const Hardware& hardware, const std::string& extension,
                   const sim::Data& image, Expected expected) {
  const std::string path = "/scratch/new." + extension;
  return {.name = name,
          .hardware = hardware,
          .run = change([path] { return LRM_DownloadFirmware(own(), path.c_str(), 0); }),
          .prepare = [path, image] { writeFile(path, image); },
          .invariant = [] { return firstPort().isSli4() || canStart(); },
          .expected = std::move(expected)};
}

// The key file is written while the hardware is built, since download() already uses the prepare
// step for the image.
Hardware withDownloadKeys() {
  return {[] {
    sim::AdapterModel model = sim::olderAdapter(0xF180);
    model.firmwareVersion = "2.11A4";
    sim::host().add(model);
    writeFile("/etc/cim/vorkad/vorkadDownloadKeys", "Kek1Id:0102030405060708\nKek1Key:" + std::string(80, 'a') + "\n");
    chmod("/etc/cim/vorkad/vorkadDownloadKeys", 0600);
  }};
}

/// An older board is restarted by mailbox, which leaves no count behind.
RM_STATUS reset(Answer& answer) {
  // A reference, so the second size() sees what the reset has added. Only the difference goes into
  // the answer, which makes it independent of earlier resets. A successful reset of an SLI-4 port
  // must add exactly one entry; a failed one may leave any number, and an older board gives "0".
  const auto& modes = firstPort().part<sim::Resets>().modes;
  const size_t before = modes.size();
  const RM_STATUS status = LRM_ResetHBA(own(), 0);
  answer = std::to_string(modes.size() - before);
  EXPECT_TRUE(status != 0 || !firstPort().isSli4() || answer == "1");
  return status;
}

Operations downloads() {
  // The areas are defined once and used both alone, through areaImage(), and together in an "all"
  // image, so the same contents travel along both paths.
  const Area awc{.kind = kAwc, .version = 0xFF781111, .data = familyData(120)};
  const Area dwc{kDwc, kOverlay, 0x40000, dwcData({prgImage({kFirmware}), prgImage({kOverlay})})};
  const Area bwc{kBwc, kBootBios, 0x180000, romData(0xF100)};
  // This area holds its two programs simply joined, without dwcData(), and has a base address but
  // no version.
  const Area single{.kind = kDwc, .base = 0x20000, .data = joined({prgImage({0x02212197}), prgImage({0x07212197})})};
  const sim::Data signedProgram = prgImage({.id = kFirmware, .kek = "VORKAD DOWNLOAD KEK 1"});

  // Once the image is in the flash the download has succeeded, whatever becomes of the reset or zeroize that starts
  // it, of the copy into the expansion ROM, and of the deletion of the old programs.
  const Expected unstarted{.ignored = {"running firmware", "download key"}};
  const Pieces oldPrograms{"782054", "795192"};  // By the ends of their ids.
  const Expected notCopied{.ignored = {"running firmware", "expansion ROM"}};
  const Expected notTidied{unstarted.ignored, oldPrograms};
  // A load list that cannot be read counts as one without the old boot BIOS, whose place the new one then takes.
  const Expected otherBootId{.lasting = {"region 4", "expansion ROM"}};

  // Built outside the list because download() gives every operation an invariant, and this one has
  // to lose it again before it joins the others.
  Operation singleArea =
      download("SingleArea", oneAdapter(sim::olderAdapter(0xF800)), "dwc", areaImage(single), unstarted);
  singleArea.invariant = nullptr;  // The simulated load list does not follow what is written to raw blocks.
  // The boot area alone passes an empty Expected, so no deviation is named for it, while the same
  // area inside an "all" image is given otherBootId. The rows for Kettor and the two resets are
  // written out by hand, as they do not go through LRM_DownloadFirmware.
  return {
      download("Group", kOnFennix, "grp", grpImage(0xF400, "12.8.1.0", 100'000), unstarted),
      download("Program", kOnUlmar, "prg", prgImage({kFirmware}), unstarted),
      download("BootProgram", kOnUlmar, "prg", prgImage({kBootBios}), notCopied),
      download("SignedProgram", withDownloadKeys(), "prg", signedProgram, unstarted),
      download("AllWithPrograms", kOnUlmar, "all", allImage({awc, dwc}), notTidied),
      download("AllWithBootCode", kOnUlmar, "all", allImage({awc, bwc}), otherBootId),
      download("ProgramArea", kOnUlmar, "dwc", areaImage(dwc), notTidied),
      download("BootArea", kOnUlmar, "bwc", areaImage(bwc), {}),
      singleArea,
      {"Kettor", kOnSabrel, change([] { return LRM_KettorDownload(own(), "kettor.bin", 0); }),
       [] { writeFile(std::string(hbarm::clientRepository) + "kettor.bin", kettorImage()); }},
      {"ResetOnUlmar", kOnUlmar, reset},
      {"ResetOnFennix", kOnFennix, reset},
  };
}

// ---- Diagnostics ----

/// Queues a test and waits for its end. A verdict other than "passed" counts as a failure.
Run diagnostic(std::function<RM_STATUS(uint32_t*)> request) {
  // The request is made once and only its result is polled, for as long as the status is 60. A
  // refused request returns at once, before there is a handle to ask about. At the end the call's
  // status goes first and the verdict second: status 0 with a DiagStatus of 5 returns 5. If the
  // wait runs out, the expectation fails and the 60 is returned.
  return [request = std::move(request)](Answer& answer) -> RM_STATUS {
    uint32_t handle = 0;
    if (const RM_STATUS refusal = request(&handle)) return refusal;
    rm_diag_results results{};
    RM_STATUS status = 0;
    EXPECT_TRUE(eventually([&] { return (status = LRM_DiagGetResults(own(), handle, &results)) != 60; }));
    answer = std::to_string(results.ComplCycles);
    return status != 0 ? status : results.DiagStatus;
  };
}

// Polls as diagnostic() does, but through a getter and a result record of its own. The state of
// the test goes into the answer and not into the status, so a test that ended badly still returns
// 0 and differs only in what it answers.
RM_STATUS dPortTest(Answer& answer) {
  uint32_t handle = 0;
  if (const RM_STATUS refusal = LRM_DiagDPortTest(own(), 0, &handle)) return refusal;
  _RM_DIAG_RESULTS_DPORT results{};
  RM_STATUS status = 0;
  EXPECT_TRUE(eventually([&] { return (status = LRM_DiagGetResultsDPort(own(), handle, &results)) != 60; }));
  answer = std::to_string(results.header.DiagState);
  return status;
}

Operations diagnostics() {
  // Both runs are shared by a row for each of two families. That works because own() is called
  // inside the closures and so names the port of whichever hardware has been built.
  const Run loopback = diagnostic([](uint32_t* handle) { return LRM_DiagLoopBackTest(own(), 1, 3, 0, handle); });
  const Run beacon = change([] { return LRM_DiagBeacon(own(), 3); });
  // The verdict is the test's own, whatever becomes of the step that takes the port back into service.
  const Expected stillLooped{.ignored = {"loopback"}};
  // The strings in these expectations are ends of the names that hardwareState() gives: "link
  // diagnostics" stands for the piece "port 0/link diagnostics". Renaming a piece there means
  // renaming it here.
  const Expected stillInTest{.ignored = {"link diagnostics"}};
  const Expected notReset{.ignored = {"online"}};
  return {
      expecting(stillLooped, {"LoopbackOnUlmar", kOnUlmar, loopback}),
      expecting(stillLooped, {"LoopbackOnBrevik", kOnBrevik, loopback}),
      {"PciLoopback", kOnUlmar,
       diagnostic([](uint32_t* handle) { return LRM_DiagPciLoopBackTest(own(), 3, 0, handle); })},
      {"Echo", kOnBrevik, diagnostic([](uint32_t* handle) { return LRM_DiagEchoTest(own(), target(), 3, 0, handle); })},
      expecting(notReset, {"Post", oneAdapter(sim::olderAdapter(0xF900)),
                           diagnostic([](uint32_t* handle) { return LRM_DiagRunPOST(own(), handle); })}),
      {"TraceRoute", kOnBrevik, diagnostic([](uint32_t* handle) { return LRM_DiagRunFTR(own(), target(), handle); })},
      expecting(stillInTest,
                {"DPort", kOnFennix, dPortTest, [] { firstPort().part<sim::LinkDiagnostics>().dynamicDPort = false; }}),
      {"BeaconOnUlmar", kOnUlmar, beacon},
      {"BeaconOnBrevik", kOnBrevik, beacon},
  };
}

// ---- Dumps ----

const std::string kDumps = "/vmfs/volumes/store/";

// Clearing the directory first is essential: a file left by an earlier dump would satisfy
// someDumpHolds() and hide that the present call wrote nothing. The path in kDumps and the name
// "store" given to the library have to denote the same place.
void emptyDumpDirectory() {
  std::filesystem::remove_all(kDumps);
  std::filesystem::create_directories(kDumps);
  ASSERT_EQ(CRM_SetDumpDirectory("store"), 0u);
}

// The text must lie whole within a single file; one that is split over two files is not found. An
// empty directory gives false.
bool someDumpHolds(const std::string& text) {
  return std::ranges::any_of(filesIn(kDumps), [&](const std::string& name) {
    return readFile(kDumps + name).find(text) != std::string::npos;
  });
}

/// A success must have left a file with the text.
Run dump(const std::string& text, std::function<RM_STATUS()> call) {
  // The answer is the sought text and not the contents of the file, so it is the same on every
  // run, failed or not. What was really written is judged by the expectation alone, which a
  // non-zero status passes without a look at the files.
  return [text, call = std::move(call)](Answer& answer) {
    const RM_STATUS status = call();
    answer = text;
    EXPECT_TRUE(status != 0 || someDumpHolds(text)) << text;
    return status;
  };
}

// An unbroken run of 3000 characters, so a file that lacks a part of it, or has anything else in
// between, does not count as holding the dump.
const std::string kStoredDump(3000, 'a');

// The directory is emptied before the board gets its dump, so a file that holds the text can only
// come from the operation.
void storeDump() {
  emptyDumpDirectory();
  firstPort().part<sim::StoredDumps>().store({kStoredDump.begin(), kStoredDump.end()});
}

// The dump may leave the flash only once a file holds all of it. Checking both places, with either
// one enough, allows a failed deletion, where both have it, but not a deletion that comes before
// the file is complete.
bool storedDumpIsSafe() {
  const sim::Data shown = firstPort().part<sim::FlashObjects>()["/dbg/dump.bin"];
  return std::string(shown.begin(), shown.end()) == kStoredDump || someDumpHolds(kStoredDump);
}

// A failed ASSERT leaves the function before the append, so the log stays without the 64 letters
// that the FirmwareLog row looks for in the dump.
void startFirmwareLog() {
  emptyDumpDirectory();
  ASSERT_EQ(LRM_SetFWLog(own(), 1, 3), 0u);
  firstPort().part<sim::FirmwareLog>().append(sim::Data(64, 'L'));
}

Operations dumps() {
  // Expected in each dump that the library composes itself. A file that breaks off before this
  // text does not count as written.
  const std::string end = "Dump File End";
  const auto byUser = [] { return LRM_GenerateDump(0, own()); };
  const auto byDriver = [] { return Dump_DriverDumpEpt(0, nullptr, 0); };
  // A dump that is in its files has succeeded, in whichever state the board could be left.
  const Expected anyState{.ignored = {"online", "Kettor mode"}};
  // Given to the driver's dump only. The row for the user's dump of the same stored data names no
  // deviation, so there a failed deletion is not excused.
  const Expected notDeleted{.ignored = {"dump.bin"}};
  // A call that fails before its file is open leaves the capture stopped.
  const Expected stopped{.lasting = {"firmware log"}};
  return {
      expecting(anyState, {"UserOnUlmar", kOnUlmar, dump(end, byUser), emptyDumpDirectory}),
      expecting(anyState, {"UserOnSabrel", kOnSabrel, dump(end, byUser), emptyDumpDirectory}),
      {"UserOnBrevik", kOnBrevik, dump(kStoredDump, byUser), storeDump, storedDumpIsSafe},
      expecting(anyState, {"DriverOnUlmar", kOnUlmar, dump(end, byDriver), emptyDumpDirectory}),
      expecting(notDeleted, {"DriverOnBrevik", kOnBrevik, dump(kStoredDump, byDriver), storeDump, storedDumpIsSafe}),
      {"Temperature", kOnUlmar, dump(end, [] { return Dump_TemperatureDumpEpt(0, 2, 91); }), emptyDumpDirectory},
      expecting(stopped, {"FirmwareLog", kOnFennix, dump(std::string(64, 'L'), [] { return LRM_GetFWLog(own()); }),
                          startFirmwareLog}),
  };
}

// ---- Settings ----

/// Writes what the port reported before the faults began, once `edit` has had its way with it.
template <class Record, class Get, class Set>
Operation rewrite(const std::string& name, const Hardware& hardware, HBA_NAME (*port)(), Get get, Set set,
                  void (*edit)(Record&), Expected expected = {}) {
  // Preparation and run are separate closures and must see the same record, so both hold a shared
  // pointer to it. Preparing again clears the record first, and nothing of an earlier reading is
  // carried over.
  const auto record = std::make_shared<Record>();
  return {.name = name,
          .hardware = hardware,
          .run = change([=] {
            // The setter gets a pointer it may write through. Handing it a copy keeps the prepared
            // record intact, so a repeated run sends the same values.
            Record copy = *record;
            return set(port(), &copy);
          }),
          .prepare =
              [=] {
                *record = {};
                // A failed reading leaves the closure here, before the edit could be applied to an
                // empty record.
                ASSERT_EQ(get(port(), record.get()), 0u);
                edit(*record);
              },
          .expected = std::move(expected)};
}

// Changes the first and the last of four neighbouring device slots and leaves slots 1 and 2 as
// reported, so the write carries both new and old values.
void editX86(RM_BOOT_PARAMS_X86& params) {
  params.entries[0].value = 1;
  params.entries[8].value = 0xE8;
  params.devices[0] = params.devices[3] = {target(), 0, 5};
}

void editEfi(RM_BOOT_PARAMS_EFI& params) {
  params.entries[0].value = 1;
  params.entries[10].value = 256;
  params.devices[2] = {target(), 0x010200, 0, {0x12, 0x34}};
}

// Reuses editEfi() for the embedded record and adds an NVMe device, so that a single call has
// changes to store in both halves.
void editNvme(RM_BOOT_PARAMS_EFI_V2& params) {
  editEfi(params.efi);
  params.nvme.NVME_Enable = 1;
  params.nvme.devices[7] = {.NVME_WWPN = target(), .NameSpaceID = 3, .SubNQN = "nqn.2020-01.example:array"};
}

void editOpenBoot(RM_BOOT_PARAMS_OB& params) {
  params.entries[0].value = 0;
  params.wwpn = target();
}

Operations bootWrites() {
  // The ROM's presentation is written only together with a change of the switch, so a retry passes it over.
  const Expected notPresented{.lasting = {"profile"}};
  // The record type of each rewrite is deduced from its edit function, which therefore has to
  // match the getter and the setter of the same row. The two BIOS rows set opposite states, 0 on
  // Ulmar and 1 on Brevik.
  return {
      rewrite("X86OnUlmar", kOnUlmar, own, LRM_GetBootParamsX86, LRM_SetBootParamsX86, editX86),
      rewrite("X86OnBrevik", kOnBrevik, own, LRM_GetBootParamsX86, LRM_SetBootParamsX86, editX86),
      rewrite("EfiOnUlmar", kOnUlmar, own, LRM_GetBootParamsEFI, LRM_SetBootParamsEFI, editEfi),
      rewrite("NvmeOnFennix", kOnFennix, own, LRM_GetBootParamsEFI_V2, LRM_SetBootParamsEFI_V2, editNvme),
      rewrite("OpenBoot", kOnUlmar, own, LRM_GetBootParamsOB, LRM_SetBootParamsOB, editOpenBoot),
      {"BiosOnUlmar", kOnUlmar, change([] { return LRM_SetBootBiosState(own(), 0); })},
      expecting(notPresented, {"BiosOnBrevik", kOnBrevik, change([] { return LRM_SetBootBiosState(own(), 1); })}),
  };
}

// Type 1 is used for the stored names and 0 for the volatile ones. Here the whole change is
// repeated while the status is 97, unlike diagnostic(), which repeats only the question about the
// result. The detail is dropped.
Run nameChange(uint32_t type) {
  return change([type] {
    RM_STATUS status = 0;
    RM_WWN_STATUS detail = 0;
    EXPECT_TRUE(eventually([&] {
      status = LRM_ChangeWWN(own(), sim::toSnia(0x2001025357AA0001), sim::toSnia(0x2000025357AA0001), type, &detail);
      return status != 97;
    }));
    return status;
  });
}

Operations nameChanges() {
  // A port that could not be read when the manager set it up counts as one without volatile names.
  const Expected unsupported{.untilRestart = true};
  // Besides, an older board takes volatile names offline, and nothing checks that it has come back.
  const Expected leftOffline{.lasting = {"online"}, .untilRestart = true};
  return {
      {"StoredOnUlmar", kOnUlmar, nameChange(1)},
      {"StoredOnBrevik", kOnBrevik, nameChange(1)},
      expecting(leftOffline, {"VolatileOnUlmar", kOnUlmar, nameChange(0)}),
      expecting(unsupported, {"VolatileOnBrevik", kOnBrevik, nameChange(0)}),
  };
}

// Names that begin with "CGN" go through a call of their own: "CGN-MODE" takes CRM_SetCgnParam,
// "TOPOLOGY" takes LRM_SetFwParam. copy() writes no terminator; a shorter name ends properly only
// because the initialiser has zeroed the rest of the row.
RM_STATUS setFirmwareParameter(std::string_view name, uint32_t value) {
  RM_FW_PARAM row{.current = value};
  name.copy(row.name, sizeof row.name);
  return name.starts_with("CGN") ? CRM_SetCgnParam(own(), &row) : LRM_SetFwParam(own(), &row);
}

// The outcome is not looked at; the status and the state of the port tell the result. The settings
// and the converged adapters share this function.
RM_STATUS disablePort() {
  uint8_t outcome = 0;
  return LRM_SetPortEnabled(own(), 0, &outcome);
}

// The generated names are thrown away: the operation is there for what the call stores on the
// board.
RM_STATUS generateVirtualName() {
  HBA_NAME wwpn{}, wwnn{};
  return LRM_VPAutoGenGetNext(own(), &wwpn, &wwnn);
}

// The buffer is made for one entry, and count has to say the same. The function is both an
// operation under test and, through prepareAuthentication(), the groundwork for the rows that need
// an entry to exist.
RM_STATUS configureAuthentication() {
  hlk::ListBuffer<RM_AUTH_CONFIG_LIST, HLK_AUTH_ENTRY> list(1);
  list->count = 1;
  list->entries[0] = {own(), target(), 45, 2};
  return LRM_SetAuthenticationConfigV2(own(), list.get());
}

// The 10 is the length of the text without its terminator and must follow any change to it. The
// pair of names is the one that configureAuthentication() enters, and the row for this call
// prepares that entry first.
RM_STATUS setSecret() {
  const HLK_AUTH_PASSWORD secrets{own(), target(), {10, 1, "swordfish!"}};
  return LRM_SetAuthenticationSecret(own(), &secrets);
}

// Turns a failed setup into a test failure, where ignoring the status would let the operation run
// without its entry.
void prepareAuthentication() { ASSERT_EQ(configureAuthentication(), 0u); }

/// A binding has a status of its own beside the call's.
RM_STATUS withBinding(RM_STATUS (*call)(HBA_NAME, HBA_FCPBINDING2*), RM_STATUS already) {
  // The call's status goes first, then that of the single entry. The status given as `already`
  // counts as success, because a repeated call may find the work done by an attempt that reported
  // failure: for bind() an entry status of 20 becomes 0, while 21 would be returned as it is.
  HBA_FCPBINDING2 list{1, {{.type = 2, .ScsiId = {.ScsiTargetNumber = 7}, .FcpId = {.PortWWN = target()}}}};
  if (const RM_STATUS status = call(own(), &list)) return status;
  return list.entry[0].status == already ? 0 : list.entry[0].status;
}

RM_STATUS bind() {
  return withBinding([](HBA_NAME port, HBA_FCPBINDING2* list) { return LRM_SetPersistentBinding(port, 1, list); }, 20);
}

Operations settings() {
  // The plus sign turns the lambda into a plain function pointer. Without it rewrite() could not
  // deduce the record type, since deduction does not look through a lambda's conversion.
  const auto editFip = +[](RM_FCOE_FIP_PARAMS& params) { params.VLanId = 1002; };
  const auto prepareBinding = [] { ASSERT_EQ(bind(), 0u); };
  // A failure of these closing steps is at most logged.
  const Expected inMaintenance{.ignored = {"Kettor mode"}};
  const Expected notStored{.ignored = {"stored DH-CHAP table"}};
  // The secret and both deletions start from an entry made by prepareAuthentication(), and the
  // removal of a binding from one made by bind(). DhChapEntry and Binding have no preparation, so
  // they begin without what they are to create.
  return {
      {"DriverParameter", kOnBrevik, change([] { return LRM_SetDriverParam(own(), "lun-queue-depth=64", 0); })},
      {"DriverParameterOfAll", kOnBrevik, change([] { return LRM_SetDriverParam(own(), "lun-queue-depth=64", 2); })},
      {"FabricAssignedName", kOnBrevik, change([] { return setFirmwareParameter("FA-PWWN", 1); })},
      {"Topology", kOnBrevik, change([] { return setFirmwareParameter("TOPOLOGY", 2); })},
      {"Congestion", kOnFennix, change([] { return setFirmwareParameter("CGN-MODE", 3); })},
      {"LinkSpeed", kOnBrevik,
       change([] { return LRM_SetAdapterAttribute(own(), RM_ATTR_FORCED_LINK_SPEED, "16", 3); })},
      {"PortDisable", kOnBrevik, change(disablePort)},
      {"VirtualNameRegion", kOnUlmar, change(generateVirtualName)},
      rewrite("FipRegion", kOnDravon, own, LRM_CNA_FCOE_GetFIPParams, LRM_CNA_FCOE_SetFIPParams, editFip),
      expecting(inMaintenance, {"KettorParameter", kOnSabrel, change([] { return LRM_SetKettorParam(own(), 2, 6); }),
                                [] { firstPort().cablePlugged = false; }}),
      expecting(notStored, {"DhChapEntry", kOnBrevik, change(configureAuthentication)}),
      expecting(notStored, {"DhChapSecret", kOnBrevik, change(setSecret), prepareAuthentication}),
      expecting(notStored,
                {"DhChapDeletion", kOnBrevik,
                 change([] { return LRM_DeleteAuthenticationConfigV2(own(), nullptr, 1); }), prepareAuthentication}),
      {"DhChapObjectDeletion", kOnBrevik, change([] { return LRM_DeleteAuthConfigObject(own()); }),
       prepareAuthentication},
      {"Binding", kOnBrevik, change(bind)},
      {"BindingRemoval", kOnBrevik, change([] { return withBinding(LRM_RemovePersistentBinding, 26); }),
       prepareBinding},
  };
}

// ---- Converged adapters ----

HBA_NAME nic() { return kNic; }

// The values fit together. The groups' bandwidths add up to 100, and the membership masks 0xE7,
// 0x10 and 0x08 cover all eight priorities without overlap. The map 0x18 is 0x10 | 0x08, the
// priorities of the second and third groups, and the TLV entry uses 0x08 again. Change one and the
// others have to follow.
void editCee(RM_CNA_CEE_PARAMS& cee) {
  cee.Lldp.TxState = 0;
  cee.PfcConfigured.PriorityBitMap = 0x18;
  cee.PgConfigured = {.Bandwidth = {20, 30, 50}, .PriorityMembership = {0xE7, 0x10, 0x08}};
  cee.TlvConfigured.Entries[1] = {0, 0x8906, 0, 0x08};
}

void editQcn(RM_CNA_QCN_PARAMS& qcn) { qcn.QcnConfigured = {.Enabled = 0, .Willing = 1}; }

// Both limits of channel 3 go to 0 together, so its minimum cannot end up above its maximum.
void editChannels(RM_CHANNEL_MGMT_PORT_INFO& info) {
  info.channels[0].vlanId = 77;
  info.channels[2].minBandwidth = 50;
  info.channels[3].minBandwidth = info.channels[3].maxBandwidth = 0;
}

// Touches the adapter's profile, a setting of the first port and a function of the second, so the
// write has something new at each level of the record.
void editProfile(RM_ADAPTER_CONFIG_INFO& config) {
  config.Configured.profileId = 18;
  config.Configured.PortList.Port[0].multichannelType = 1;
  config.Configured.PortList.Port[1].funcConfig.Function[1].protocol = 3;
}

// The tag is read from the tree at each call, as the node exists only once the hardware is built.
RM_STATUS setChap() {
  const MAL_AUTH_INFO chap{"Mutual CHAP", "host", "twelve-chars", "array", "sixteen-letters!"};
  return MAL_SetiSCSIAuthOptions(controller()["iSCSIPhysicalHBA0/LogicalHBA0"].tag, &chap);
}

Operations convergedWriters() {
  // Builds on kOnQuessa and then alters one property. The base has to be built first, because it
  // adds the controller whose node is written here.
  const Hardware withChannels{[] {
                                kOnQuessa.build();
                                controller()["ChannelManagement/ConfiguredManagementType"].value = "UMC";
                              },
                              true};
  // Static, so the captureless lambda of the ChannelMode row can take its address and the record
  // outlives this function.
  static constexpr RM_CHANNEL_MGMT_CNA_INFO kVnic{.configuredEnabled = 1, .configuredType = 2};
  // The new entries are added whether or not the old ones could be deleted.
  const Expected oldTlvsStay{.ignored = {"ApplicationTLV"}};
  // FatDump keeps the same rule as storedDumpIsSafe(): the data must still be marked valid in the
  // tree or already be in a file. PortConfiguration and Profile both write the port setup, the one
  // as a whole edited record and the other by a single number.
  return {
      rewrite("Cee", kOnQuessa, nic, LRM_CNA_GetCEE_Params, LRM_CNA_SetCEE_Params, editCee, oldTlvsStay),
      rewrite("Qcn", kOnQuessa, nic, LRM_CNA_GetQCN_Params, LRM_CNA_SetQCN_Params, editQcn),
      rewrite("Channels", withChannels, nic, LRM_GetChannelMgmtPortInfo, LRM_SetChannelMgmtPortInfo, editChannels),
      rewrite("PortConfiguration", kOnQuessa, nic, LRM_GetAdapterPortConfig, LRM_SetAdapterPortConfig, editProfile),
      {"ChannelMode", kOnQuessa, change([] { return LRM_SetChannelMgmtCNAInfo(kNic, &kVnic); })},
      {"Profile", kOnQuessa, change([] { return LRM_SetPortProtocols(kNic, nullptr, 19); })},
      {"Personality", kOnQuessa, change([] { return LRM_ChangeAdapterPersonality(kNic, "FCoE"); })},
      {"LinkConfiguration", kOnQuessa, change([] { return LRM_SetPortLinkReConfigInfo(kNic, 2, 0); })},
      {"PortSpeed", kOnQuessa, change([] { return LRM_SetPhyPortSpeedSettings(kNic, "1Gb", 3, 1); })},
      {"PortDisable", kOnQuessa, change(disablePort)},
      {"NetworkBoot", kOnQuessa, change([] { return LRM_SetNetbootParams(kNic, 1, "iBFT"); })},
      {"Chap", kOnQuessa, change(setChap)},
      {"Beacon", kOnQuessa, change([] { return LRM_DiagBeacon(own(), 3); })},
      {"Loopback", kOnQuessa,
       diagnostic([](uint32_t* handle) { return LRM_DiagLoopBackTestV3(own(), 3, 3, 0, handle, 0, nullptr); })},
      {"FatDump", kOnQuessa, dump("FAT", [] { return Dump_GenerateFATDump(kNic); }), emptyDumpDirectory,
       [] { return controller()["FATData/FATDataValid"].value == "Yes" || someDumpHolds("FAT"); }},
      expecting(
          kFeaturesStayUnknown,
          {"EfdDump", kOnQuessa, dump("ARM log", [] { return LRM_GenerateEfdDump(kNic, 1, 0); }), emptyDumpDirectory}),
      {"CoreDump", kOnQuessa, dump("core dump", [] { return LRM_GenerateCoreDump(kNic, ""); }), emptyDumpDirectory},
  };
}

using Sweep = testing::TestWithParam<Operation>;

// One test for each row of the tables; the procedure itself is in sweep().
TEST_P(Sweep, Holds) { sweep(GetParam()); }

// GoogleTest accepts only letters, digits and underscores here and wants each name once within an
// instantiation, so row names must keep to that. "Cee" appears as Converged/Sweep.Holds/Cee.
std::string rowName(const testing::TestParamInfo<Operation>& row) { return row.param.name; }

// GoogleTest calls the table functions while it registers the tests, before any hardware is built.
// Rows may therefore hold closures that ask for a port, but must not ask for one while the table
// is made.
INSTANTIATE_TEST_SUITE_P(Lists, Sweep, testing::ValuesIn(lists()), rowName);
INSTANTIATE_TEST_SUITE_P(Downloads, Sweep, testing::ValuesIn(downloads()), rowName);
INSTANTIATE_TEST_SUITE_P(Diagnostics, Sweep, testing::ValuesIn(diagnostics()), rowName);
INSTANTIATE_TEST_SUITE_P(Dumps, Sweep, testing::ValuesIn(dumps()), rowName);
INSTANTIATE_TEST_SUITE_P(Boot, Sweep, testing::ValuesIn(bootWrites()), rowName);
INSTANTIATE_TEST_SUITE_P(Names, Sweep, testing::ValuesIn(nameChanges()), rowName);
INSTANTIATE_TEST_SUITE_P(Settings, Sweep, testing::ValuesIn(settings()), rowName);
// The prefix keeps this table's PortDisable apart from the row of the same name under Settings.
INSTANTIATE_TEST_SUITE_P(Converged, Sweep, testing::ValuesIn(convergedWriters()), rowName);

}  // namespace
}  // namespace test
