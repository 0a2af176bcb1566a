// Properties that hold an IPv4 or an IPv6 address, as the peer happens to have.
#pragma once

#include "mal/client/node.h"

namespace hbarm::mal {

/// The records differ in what they keep of an IPv6 address.
enum class AddressOf {
  Portal,      ///< Its text is written out in full.
  Connection,  ///< The same, and what could be read is kept when one of the addresses fails.
  Server,      ///< Its text is the provider's. Here alone a property whose kind cannot be told fails at once.
};

/// Reads up to three MAL_IP_ADDRESS rows as the kind of address that the property `sample` holds, and notes the kind in
/// `flags`.
RM_STATUS readAddresses(MAL_TAG node, AddressOf owner, const char* sample, Rows rows, uint8_t* flags);

inline RM_STATUS readAddress(MAL_TAG node, AddressOf owner, const char* name, MAL_IP_ADDRESS* address, uint8_t* flags) {
  return readAddresses(node, owner, name, {MAL_ROW(name, *address)}, flags);
}

}  // namespace hbarm::mal
