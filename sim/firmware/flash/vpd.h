// Vital product data, and the FRU EEPROM.
#pragma once

#include "sim/adapter.h"

namespace sim {

using VpdKeywords = std::vector<std::pair<std::string, std::string>>;

/// An identifier string, a read-only area and the end tag, padded to whole words.
Data vpdImage(std::string_view identifier, const VpdKeywords& keywords);

/// What a port leaves the factory with: PN, SN, V2 (the model), V3, V4 (the port) and VG.
VpdKeywords factoryKeywords(const Port& port);

/// Puts an image where the port's family keeps it: a flash object on Brevik adapters, else region 14.
void storeVpd(Port& port, const Data& image);

/// `adapter.part<FruEeprom>()`: 1,536 bytes that begin with the first port's VPD.
struct FruEeprom {
  explicit FruEeprom(Adapter& adapter);

  Data bytes;
};

}  // namespace sim
