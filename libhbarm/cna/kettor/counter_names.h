// The names of the ASIC's counters, in the order of its replies.
#pragma once

#include <string>
#include <vector>

namespace hbarm {

std::vector<std::string> asicCounterNames();
std::vector<std::string> ethernetPortCounterNames();
std::vector<std::string> fibreChannelPortCounterNames();
std::vector<std::string> interfaceCounterNames();

}  // namespace hbarm
