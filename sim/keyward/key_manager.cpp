/*
 * Reaches the key manager's state through the process's one Host.
 */
#include "sim/keyward/key_manager.h"

#include "sim/host.h"

namespace sim {

KeyManager& keyManager() { return host().part<KeyManager>(); }

}  // namespace sim
