// The configuration regions and the NVMe boot object: read, and written back with a change.
// Input: logging, the adapter, the store, its contents.
#include "sim/firmware/flash/regions.h"

#include <hbarm/boot_params.h>
#include <hbarm/boot_switches.h>
#include <hbarm/diag_queries.h>
#include <hbarm/fcoe.h>
#include <hbarm/inspection.h>
#include <hbarm/port_link.h>
#include <hlk/fcoe.h>
#include <hlk/regions.h>

#include "harness/host.h"
#include "harness/results.h"
#include "sim/firmware/flash/flash_objects.h"

namespace fuzz {
namespace {

template <class Record>
void readAndWriteBack(RM_STATUS (*get)(HBA_NAME, Record*), RM_STATUS (*set)(HBA_NAME, const Record*)) {
  Record record{};
  if (get(portName(), &record) == RM_STATUS_OK) set(portName(), &record);
}

void useBootSettings() {
  // Without a record they print the raw regions.
  LRM_GetBootParamsX86(portName(), nullptr);
  LRM_GetBootParamsEFI_V2(portName(), nullptr);
  LRM_GetBootParamsOB(portName(), nullptr);
  readAndWriteBack(LRM_GetBootParamsEFI, LRM_SetBootParamsEFI);
  readAndWriteBack(LRM_GetBootParamsEFI_V2, LRM_SetBootParamsEFI_V2);
}

void useRegion8() {
  useBootSettings();
  RM_BOOT_PARAMS_OB openBoot{};
  LRM_GetBootParamsOB(portName(), &openBoot);
  readAndWriteBack(LRM_GetBootParamsX86, LRM_SetBootParamsX86);
  LRM_SetBootParamsOB(portName(), &openBoot);
}

void useWakeupParameters() {
  LRM_DiagGetWakeupParams(portName(), Out());
  LRM_DiagGetLoadListParams(portName(), Out());
  CRM_isBootEnabled(portName(), Out());
  for (const uint32_t enable : {1, 0}) LRM_SetBootBiosState(portName(), enable);
}

void useRegion22() {
  HLK_REGION22 table{};
  HLK_GetRegion22(kBoard, &table, Out());
  HLK_SetRegion22(kBoard, table.entries, 3);
}

void useRegion23() {
  HLK_FCOE_PARAMS parameters{};
  HLK_FCoEGetParams(kBoard, &parameters);
  HLK_FCoESetParams(kBoard, &parameters);
  for (const size_t room : {size_t{1}, size_t{HLK_MAX_FCF_CONNECT_ENTRIES}}) {
    List list(&HLK_FCF_CONNECT_LIST::count, room);
    if (HLK_FCoEGetFCFConnectList(kBoard, list) == HLK_OK) HLK_FCoESetFCFConnectList(kBoard, list);
  }
  HLK_GetPersistLinkDown(kBoard, Out());
  HLK_SetPersistLinkDown(kBoard, 1);
  LRM_CNA_FCOE_GetFIPParams(portName(), Out());
  LRM_CNA_FCOE_GetFCFConnectList(portName(), Out());
}

constexpr uint32_t kNvmeObject = 0x100;

struct Store {
  uint32_t region;
  void (*use)();
};

constexpr Store kStores[] = {{0, useRegion8},   {4, useWakeupParameters},      {8, useRegion8},
                             {9, useRegion8},   {10, useBootSettings},         {22, useRegion22},
                             {23, useRegion23}, {kNvmeObject, useBootSettings}};

constexpr char kNvmeObjectName[] = "/xrom/nvme.cfg";

/// Makes the port hold all that a port can.
void writeDefaults(bool openBoot) {
  LRM_GetBootParamsEFI_V2(portName(), Out());
  LRM_SetBootParamsEFI(portName(), nullptr);
  LRM_SetBootParamsX86(portName(), nullptr);
  if (openBoot) LRM_SetBootParamsOB(portName(), nullptr);
  HLK_InitR22(kBoard);
  HLK_InitR23(kBoard);
}

}  // namespace

void run(Input input) {
  chooseLogging(input);
  sim::Port& port = plugIn(input.oneOf(adapterModels()));
  const Store& store = input.oneOf(kStores);
  if (store.region == kNvmeObject) {
    port.part<sim::FlashObjects>().objects[kNvmeObjectName] = input.rest();
  } else {
    Data contents = input.rest();
    contents.resize(contents.size() / 4 * 4);
    port.part<sim::Regions>().write(store.region, contents);
  }
  store.use();
}

std::vector<Data> seeds() {
  std::vector<Data> all;
  for (size_t model = 0; model < adapterModels().size(); ++model) {
    for (const bool openBoot : {false, true}) {
      sim::Port& port = plugIn(adapterModels()[model]);
      writeDefaults(openBoot);
      auto& regions = port.part<sim::Regions>();
      auto& objects = port.part<sim::FlashObjects>();
      for (size_t store = 0; store < std::size(kStores); ++store) {
        const uint32_t region = kStores[store].region;
        if (openBoot && region != 8) continue;
        if (regions.has(region)) all.push_back(seed({kQuiet, model, store}, regions[region]));
        if (region == kNvmeObject && objects.has(kNvmeObjectName)) {
          all.push_back(seed({kQuiet, model, store}, objects[kNvmeObjectName]));
        }
      }
    }
  }
  return all;
}

}  // namespace fuzz
