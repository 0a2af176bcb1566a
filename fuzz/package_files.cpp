// GRP, UFI and Kettor firmware files.
// Input: logging, the format, a byte that is the format's own, the file.
#include <hbarm/firmware.h>
#include <hbarm/firmware_verification.h>
#include <hbarm/kettor.h>

#include "harness/host.h"
#include "sim/kettor/asic.h"
#include "support/firmware_images.h"

namespace fuzz {
namespace {

void tryGrp(Input input) {
  constexpr char kPath[] = "/scratch/a.grp";
  const sim::AdapterModel& model = input.oneOf(adapterModels());
  writeFile(kPath, input.rest());
  plugIn(model);
  RM_VerifyFirmwareA(0, portName(), kPath);
  LRM_DownloadFirmware(portName(), kPath, 0);
}

void tryUfi(Input input) {
  constexpr char kPath[] = "/scratch/a.ufi";
  const uint8_t revision = input.u8();
  writeFile(kPath, input.rest());
  for (const uint32_t device : {0x0700, 0x0710, 0x0720}) VerifyCNAFirmware(device, 0x5A11, 0, 0, revision, kPath);
}

void tryKettor(Input input) {
  constexpr char kPath[] = "/scratch/kettor.bin";
  const bool sealed = input.u8() != 0;
  Data file = input.rest();
  // Sealed only if the input asks for it, so that files with wrong checksums are tried as well;
  // one below 32 bytes is left as it is.
  if (sealed && file.size() >= 32) test::sealKettorImage(file);
  writeFile(kPath, file);
  plugIn(sim::sabrel());
  RM_VerifyKettorFirmwareFileA(kPath);
  CRM_KettorDownload(kBoard, kPath, 0);
}

// The values are indexes into kFormats, so both lists keep the same order.
enum Format : uint8_t { kGrp, kUfi, kKettor };
constexpr void (*kFormats[])(Input) = {tryGrp, tryUfi, tryKettor};

}  // namespace

void run(Input input) {
  chooseLogging(input);
  // The format byte is consumed before `input` is copied for the call, as C++17 evaluates the
  // called expression before its arguments. Any byte selects a format: 4 gives 4 % 3 = 1, a UFI
  // file.
  input.oneOf(kFormats)(input);
}

std::vector<Data> seeds() {
  std::vector<Data> all{seed({kVerbose, kKettor, true}, test::kettorImage())};
  for (size_t model = 0; model < adapterModels().size(); ++model) {
    // The model's index is the byte that tryGrp reads, so the image is built for the device id of
    // the adapter it will meet.
    all.push_back(seed({kVerbose, kGrp, model}, test::grpImage(adapterModels()[model].deviceId, "12.8.1.0", 200)));
  }
  for (const char* build : {"2.1.0", "3.4.1", "4.10.2"}) {
    for (const uint32_t device : {0x0700, 0x0710}) {
      all.push_back(seed({kVerbose, kUfi, 0x10}, test::ufiImage({build, 0x5A11, device, 0x10, 0x400, device})));
    }
  }
  return all;
}

}  // namespace fuzz
