#include "cna/kettor/counter_names.h"

#include "base/text.h"

namespace hbarm {
namespace {

/// Each unit has each counter; both lists are words between blanks.
struct Group {
  std::string_view units;
  std::string_view counters;
};

constexpr std::string_view kMemoryErrors = "cecount uecount";
constexpr std::string_view kQueue = "cecount dropacl dropovr droprunt poperr pusherr truncovr uecount";
constexpr std::string_view kEthernetDrops = "dropovr droprunt truncovr";
constexpr std::string_view kEthernetQueue = "cecount dropacl poperr pusherr uecount";
constexpr std::string_view kIngressQueue =
    "cecount n0_dropovr n0_truncovr n1_dropovr n1_truncovr poperr pusherr uecount";

constexpr Group kAsic[] = {
    {"eq_cputx0 eq_cputx1", kQueue},
    {"eq_eth0", kEthernetDrops},
    {"eq_eth0a eq_eth0b", kEthernetQueue},
    {"eq_eth1", kEthernetDrops},
    {"eq_eth1a eq_eth1b", kEthernetQueue},
    {"eq_fc0 eq_fc1", kQueue},
    {"eq_fl eq_pkt_buf", kMemoryErrors},
    {"iq_cpurx0 iq_cpurx1", kIngressQueue},
    {"iq_cputx", "cecount dropovr droprunt poperr pusherr truncovr uecount"},
    {"iq_eth0a iq_eth0b iq_eth1a iq_eth1b iq_fc0 iq_fc1", kIngressQueue},
    {"iq_fl", kMemoryErrors},
    {"iq_n0 iq_n1", kQueue},
    {"iq_pkt_buf iq_rc misc_mmem", kMemoryErrors},
    {"net_eg0 net_eg1", "learn_req_drop pkt_drop_cmd pkt_drop_lifcfg_invalid pkt_drop_lifmap_no_hit pkt_drop_src_bind"},
    {"net_ig0 net_ig1", "fwd_lookup_no_hit pkt_drop_fc_multicast pkt_drop_invalid_fc_lif pkt_null_pif"},
    {"host10gbe_port0 host10gbe_port1 dce_port0 dce_port1", "rx_pause_cfc rx_pause_pfc tx_pause_cfc tx_pause_pfc"},
};

constexpr std::string_view kPacketSizes = "lt64 64 65 128 256 512 1024 1519 2048 4096 8192 gt9216 total";
constexpr std::string_view kGoodPackets = "octet_sok pkt_ok ucast mcast bcast vlan";

constexpr Group kEthernetPort[] = {
    {"tx_pkt", kPacketSizes},
    {"tx", kGoodPackets},
    {"tx", "pause priority_pause frame_error"},
    {"rx_pkt", kPacketSizes},
    {"rx", kGoodPackets},
    {"rx", "oversize toolong discard undersize fragment crc_err inrange_err jabber pause priority_pause"},
};

constexpr Group kFibreChannelPort[] = {
    {"rx_class tx_class", "2_frames 3_frames F_frames other_frames"},
    {"rx_class tx_class", "2_words 3_words F_words other_words"},
    {"rx_class tx_class", "2_frames_bad 3_frames_bad F_frames_bad other_frames_bad"},
};

constexpr Group kInterface[] = {
    {"eg ig", "pkt_count"},
    {"eg ig", "byte_count"},
    {"eg ig", "error_count"},
    {"eg ig", "drop_count"},
};

std::vector<std::string> namesOf(std::span<const Group> groups) {
  std::vector<std::string> names;
  for (const Group& group : groups) {
    for (const std::string_view unit : tokensOf(group.units)) {
      for (const std::string_view counter : tokensOf(group.counters))
        names.emplace_back(unit).append("_").append(counter);
    }
  }
  return names;
}

}  // namespace

std::vector<std::string> asicCounterNames() { return namesOf(kAsic); }
std::vector<std::string> ethernetPortCounterNames() { return namesOf(kEthernetPort); }
std::vector<std::string> fibreChannelPortCounterNames() { return namesOf(kFibreChannelPort); }
std::vector<std::string> interfaceCounterNames() { return namesOf(kInterface); }

}  // namespace hbarm
