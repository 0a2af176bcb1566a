// A port's World Wide Names: the factory's in the regions 16 and 32, the stored pair in region 0, the volatile pair.
#pragma once

#include "sim/firmware/mailbox.h"

namespace sim {

struct NamePair {
  bool operator==(const NamePair&) const = default;

  Wwn wwpn = 0;
  Wwn wwnn = 0;
};

/// `port.part<Names>()`. Names that a mailbox has changed become the port's own when the host boots.
struct Names {
  explicit Names(Port& port) : factory{port.wwpn, port.wwnn} {}

  NamePair factory;
  std::optional<NamePair> volatilePair;
  /// Firmware before SLI-4 takes a volatile pair only after a restart in warm start.
  bool restarted = false;
};

/// What region 0 holds; none when it is absent.
std::optional<NamePair> storedNames(Port& port);

/// Restarts the host under power: the port comes up with the volatile pair if there is one.
void warmBoot(Port& port);

/// Cuts the power: the volatile pair is lost, and the port comes up with the stored one.
void coldBoot(Port& port);

}  // namespace sim
