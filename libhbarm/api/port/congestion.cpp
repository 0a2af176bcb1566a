// The congestion settings, which lie among other things in the port's configuration object.
#include <hbarm/firmware_params.h>

#include "adapter/sli/flash_objects.h"
#include "base/buffer.h"
#include "base/text.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

constexpr char kObjectName[] = "/cfg/port.cfg";

/// The front of the object.
struct Settings {
  uint8_t others[5];
  uint8_t mode;
  uint8_t detectionMethod;
  uint8_t driverResponse;
  uint8_t acr;
  uint8_t burstSize;
  uint8_t bandwidth;
  uint8_t firstFixed;
  uint8_t acrScalar;
  uint8_t acrBurstSize;
  uint8_t acrBandwidth;
  uint8_t secondFixed;
};
static_assert(sizeof(Settings) == 16);

using Setting = uint8_t Settings::*;

/// Null for an unknown name.
Setting settingOf(const RM_FW_PARAM& row) {
  constexpr std::pair<std::string_view, Setting> kNames[] = {
      {"cgn-mode", &Settings::mode},    {"cgn-drv-response", &Settings::driverResponse},
      {"cgn-acr", &Settings::acr},      {"cgn-bs", &Settings::burstSize},
      {"cgn-bw", &Settings::bandwidth},
  };
  for (const auto& [name, setting] : kNames) {
    if (equalsIgnoringCase(name, textOf(row.name))) return setting;
  }
  return nullptr;
}

bool lacksCongestionSettings(HBA_NAME wwpn) {
  return featureAnswer(wwpn, Feature::CongestionParam).value_or(kFeaturePresent) != kFeaturePresent;
}

RM_STATUS refuse(const char* operation, const RM_FW_PARAM& row, const char* what = "") {
  char name[sizeof row.name + 1] = {};
  std::ranges::transform(textOf(row.name), name, [](char c) { return lowerCase(c); });
  rm_fprintf(LogFp, "\n[%s] - Invalid Congestion parameter ( %s )%s\n", operation, name, what);
  return RM_STATUS_ERROR_ARG;
}

class PortConfig {
 public:
  PortConfig(uint32_t board, const char* operation) : board_(board), operation_(operation) {}

  RM_STATUS read() {
    const RM_STATUS sized = SLI_CFG_GetObjectSize(static_cast<uint8_t>(board_), kObjectName, length_);
    if (report("SLI_CFG_GetObjectSize", sized) != RM_STATUS_OK) return sized;
    object_ = Buffer(roundUp<size_t>(length_, sizeof(uint32_t)));
    if (!object_) {
      rm_fprintf(LogFp, "[%s] - Error: Memory allocation error.\n", operation_);
      return RM_STATUS_ERROR_MALLOC;
    }
    const RM_STATUS status = SLI_CFG_ReadObject(board_, kObjectName, object_.bytes(), length_);
    if (report("SLI_CFG_ReadObject", status) != RM_STATUS_OK) return status;
    ByteReader in(contents());
    settings = in.read<Settings>();
    return in.ok() ? RM_STATUS_OK : RM_STATUS_ERROR;
  }

  RM_STATUS write() {
    ByteWriter(contents()).write(settings);
    uint32_t written = 0;
    const RM_STATUS status = SLI_CFG_WriteObject(board_, kObjectName, contents(), written);
    if (status != RM_STATUS_OK) {
      rm_fprintf(LogFp, "[%s] Error SLI_CFG_WriteObject returned: %d\n", operation_, status);
    } else {
      rm_fprintf(LogFp, "[%s] %d bytes written\n", operation_, written);
    }
    return status;
  }

  Settings settings{};

 private:
  MutableBytes contents() { return object_.bytes().first(std::min<size_t>(length_, object_.size())); }

  RM_STATUS report(const char* call, RM_STATUS status) const {
    LogMessage2(LogFp, "\n[%s] - %s( %s ) status=0x%x\n", operation_, call, kObjectName, status);
    if (status != RM_STATUS_OK) {
      rm_fprintf(LogFp, "[%s] - Error: %s( %s ) failed with status code: %d.\n", operation_, call, kObjectName, status);
    }
    return status;
  }

  uint32_t board_;
  const char* operation_;
  Buffer object_;
  uint32_t length_ = 0;
};

/// One number stands for off, watching, and three strengths of response.
bool setMode(Settings& settings, uint32_t mode) {
  constexpr uint32_t kFirstResponse = 2;
  constexpr std::array<uint8_t, 3> kScalars{10, 20, 30};
  if (mode >= kFirstResponse + kScalars.size()) return false;
  settings.mode = mode != 0;
  if (mode != 0) settings.driverResponse = mode >= kFirstResponse;
  if (mode >= kFirstResponse) {
    settings.acr = static_cast<uint8_t>(mode - kFirstResponse);
    settings.acrScalar = kScalars[settings.acr];
  }
  return true;
}

/// What the user cannot choose.
void setFixedValues(Settings& settings) {
  settings.detectionMethod = 3;
  settings.firstFixed = 8;
  settings.acrBurstSize = 32;
  settings.acrBandwidth = 20;
  settings.secondFixed = 1;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_GetCongestionParams(HBA_NAME wwpn, RM_FW_PARAM* rows, uint32_t count) {
  if (rows == nullptr || count != RM_CONGESTION_PARAM_COUNT) return RM_STATUS_ERROR_ARG;
  if (lacksCongestionSettings(wwpn)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  PortConfig config(CvnGetBoardNumber(wwpn), __func__);
  if (const RM_STATUS status = config.read()) return status;

  const Settings& now = config.settings;
  traceText(LogBit::Commands,
            "\n[CRM_GetCongestionParams] - Congestion Parameters value CGN-Mode = %d, CGN-DetectionMethod = %d,  "
            "CGN-DriverResponse = %d, ACR = %d, ACR-Scalar = %d, CGN-BurstSize = %d, CGN-BandWidth = %d, "
            "ACR-BurstSize = %d, ACR-BandWidth = %d \n",
            now.mode, now.detectionMethod, now.driverResponse, now.acr, now.acrScalar, now.burstSize, now.bandwidth,
            now.acrBurstSize, now.acrBandwidth);
  for (RM_FW_PARAM& row : std::span(rows, count)) {
    const Setting setting = settingOf(row);
    if (setting == nullptr) return refuse(__func__, row);
    row.current = now.*setting;
    row.status = RM_STATUS_OK;
  }
  return RM_STATUS_OK;
}

RM_STATUS CRM_SetCgnParam(HBA_NAME wwpn, const RM_FW_PARAM* row) {
  if (row == nullptr) return RM_STATUS_ERROR_ARG;
  if (lacksCongestionSettings(wwpn)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  PortConfig config(*board, __func__);
  if (const RM_STATUS status = config.read()) return status;

  const Setting setting = settingOf(*row);
  if (setting == &Settings::mode) {
    if (!setMode(config.settings, row->current)) return refuse(__func__, *row, " value");
  } else if (setting == &Settings::burstSize || setting == &Settings::bandwidth) {
    config.settings.*setting = static_cast<uint8_t>(row->current);
  } else {
    return refuse(__func__, *row);
  }
  setFixedValues(config.settings);
  return config.write();
}
