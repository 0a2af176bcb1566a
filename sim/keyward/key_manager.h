#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

/// The key server and its client, which outlive any load of libkeyward.
struct KeyManager {
  enum class Migration : uint32_t { None, Running, Paused };

  struct EncryptedLun {
    Migration migration = Migration::None;
    bool shredded = false;
  };

  int32_t nextStatus = 0;  ///< When set, the next call answers it and does nothing.
  bool initialised = false;
  bool clientStarted = false;
  std::vector<std::string> clients{"local-store", "network-store"};
  std::string selectedClient = "local-store";
  std::string clientConfiguration;
  std::string policy;
  uint32_t cryptoParameters = 0;
  std::vector<uint32_t> supportedCryptoParameters{0x00010210, 0x01010210, 0x00070000, 0x02010140};
  std::map<std::string, bool> softwareEncryption{{"vmhba4", false}, {"vmhba5", false}};
  std::map<std::string, uint32_t> keyBits;
  std::map<std::string, EncryptedLun> luns;
};

KeyManager& keyManager();

}  // namespace sim
