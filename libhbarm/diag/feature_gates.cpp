#include "diag/feature_gates.h"

#include <array>

namespace hbarm {
namespace {

template <class Ask>
RM_STATUS firstRefusal(std::initializer_list<Gate> gates, Ask answerTo) {
  for (const Gate& gate : gates) {
    if (!gate.applies) continue;
    if (gate.feature == Feature::Comstar) {
      if (answerTo(gate.feature) == kFeaturePresent) return RM_STATUS_ERROR_TARGET_MODE;
    } else if (answerTo(gate.feature) == kFeatureAbsent) {
      return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
    }
  }
  return RM_STATUS_OK;
}

}  // namespace

RM_STATUS checkGates(HBA_NAME wwpn, std::initializer_list<Gate> gates) {
  return firstRefusal(gates, [wwpn](Feature feature) { return featureAnswer(wwpn, feature); });
}

RM_STATUS checkListedGates(HBA_NAME wwpn, std::initializer_list<Gate> gates) {
  std::array<uint8_t, kFeatureTagCount> answers{};
  if (_IntGetHBAFeatureList(wwpn, kFeatureTagCount, answers.data()) != RM_STATUS_OK) return RM_STATUS_OK;
  return firstRefusal(gates, [&answers](Feature feature) { return uint32_t{answers[tagOf(feature)]}; });
}

}  // namespace hbarm
