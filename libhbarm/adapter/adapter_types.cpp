// The model name of each adapter family. The names are placeholders: an owner replaces them here.
#include "adapter/identification.h"

namespace hbarm {
namespace {

struct AdapterType {
  uint32_t family;
  char name[13];
};

constexpr AdapterType kAdapterTypes[] = {
    // Tarvin
    {0xF300, "VKT100"},
    {0x1AE5, "VKT105"},
    {0xF700, "VKT110"},
    {0xF800, "VKT115"},
    {0xF802, "VKT120"},
    {0xF085, "VKT125"},
    {0xF185, "VKT130"},
    {0xF900, "VKT135"},
    {0xF902, "VKT140"},
    {0xF912, "VKT145"},
    {0xF095, "VKT150"},
    {0xF295, "VKT155"},
    // Imbrel
    {0xF980, "VKI200"},
    {0xF98D, "VKI205"},
    {0xF098, "VKI210"},
    // Garrow
    {0xFA00, "VKG200"},
    {0xFA0D, "VKG205"},
    {0xF0A5, "VKG210"},
    {0xFDA5, "VKG215"},
    {0xF0A1, "VKG220"},
    {0xFC00, "VKG225"},
    {0xFB00, "VKG230"},
    // Ostrel
    {0xFD00, "VKO400"},
    {0xFD0D, "VKO405"},
    {0xF0D5, "VKO410"},
    {0xF0D1, "VKO415"},
    {0xFC10, "VKO420"},
    {0xFC1D, "VKO425"},
    {0xFD11, "VKO430"},
    {0xFD12, "VKO435"},
    // Pellan
    {0xFE00, "VKP400"},
    {0xFE0D, "VKP405"},
    {0xF0E5, "VKP410"},
    {0xF0E1, "VKP415"},
    {0xFC20, "VKP420"},
    {0xFC2D, "VKP425"},
    {0xFE11, "VKP430"},
    {0xFE12, "VKP435"},
    {0xFE04, "VKP440"},
    {0xF0F5, "VKP445"},
    {0xF0F6, "VKP450"},
    {0xF0F7, "VKP455"},
    {0xFE05, "VKP460"},
    {0xFED5, "VKP465"},
    // Ulmar
    {0xF100, "VKU800"},
    {0xF015, "VKU805"},
    {0xF011, "VKU810"},
    {0xF104, "VKU815"},
    {0xF111, "VKU820"},
    {0xF112, "VKU825"},
    {0xFC40, "VKU830"},
    {0xF10B, "VKU835"},
    {0x338F, "VKU840"},
    {0xF10A, "VKU845"},
    {0xF180, "VKU850"},
    // Trosk
    {0xE100, "VKR800"},
    {0xE10A, "VKR805"},
    {0xE10C, "VKR810"},
    {0xFC50, "VKR815"},
    {0xE131, "VKR820"},
    // SLI-4
    {0xE200, "VKB160"},
    {0xE260, "VKB100C"},
    {0xE300, "VKB320"},
    {0xF400, "VKF640"},
    {0x0214, "VKD010C"},
    {0x0704, "VKD100C"},
    {0x0714, "VKQ100C"},
    {0x0724, "VKV100C"},
};

constexpr uint32_t kFamilyMask = 0xFFFFFF;

}  // namespace

RM_STATUS GetAdapterType(uint32_t family, std::string_view& name) {
  for (const AdapterType& type : kAdapterTypes) {
    if (type.family == (family & kFamilyMask)) {
      name = type.name;
      return RM_STATUS_OK;
    }
  }
  name = "";
  return RM_STATUS_ERROR_ARG;
}

}  // namespace hbarm
