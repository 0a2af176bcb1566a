// A host with a converged adapter that the library has found, for the programs that link the simulated property tree
// and its enumeration (WORKING zari cna_enumeration).
#pragma once

#include <hbarm/converged.h>

#include "runtime/registry/features.h"
#include "runtime/wwn.h"
#include "support/library_test.h"
#include "support/property_tree.h"
#include "support/test_time.h"

namespace test {

// Port 0 of the live controller has a NIC and an iSCSI function, port 1 a NIC and an FCoE function.
inline const HBA_NAME kNic = sim::toSnia(0x02564BC000000000);
inline const HBA_NAME kIscsi = sim::toSnia(0x02564BC000020000);
inline const HBA_NAME kSecondNic = sim::toSnia(0x02564BC000010000);
/// The FCoE function's driver instance and board number, behind those of the default host.
inline constexpr uint32_t kFcoeBoard = 7;

/// A Quessa, unless the story makes it something else. The clock stands still.
class ConvergedTest : public LibraryTest, protected WithPropertyTree {
 protected:
  void SetUp() override {
    freezeClock(1'700'000'000);
    host.add(sim::dravonFcoe());
    secondPort["FCoEWWPN"].value = hbarm::wwnText(fcoe());
    rediscover();
  }

  /// Call it after changing what the tree says about the adapter's make-up.
  void rediscover() {
    ASSERT_EQ(restart(), 0u);
    provider.forgetCalls();
  }

  /// Gives the functions the device ids of another generation, by that of its NIC.
  void becomeFamilyOf(uint16_t nicDeviceId) {
    const std::string description = "Converged network adapter";
    controller["Description"].value = description;
    for (zari::Node* function : {&iscsi, &nic, &secondNic}) {
      (*function)["PCI/DeviceID"].value = zari::hex(nicDeviceId + (function == &iscsi ? 2 : 0));
      zari::setPieces((*function)["VPD"], "VPDData", 9, zari::vitalProductData({.description = description}, 0));
    }
    rediscover();
  }
  void becomeDravon() { becomeFamilyOf(0x0700); }
  void becomeVellor() { becomeFamilyOf(0x0720); }

  HBA_NAME fcoe() { return wwpn(kFcoeBoard); }

  static uint32_t feature(HBA_NAME name, uint32_t tag) {
    uint32_t answer = 0xEE;
    EXPECT_EQ(_IntGetHBAFeature(name, tag, &answer), 0u) << tag;
    return answer;
  }

  static std::string boardLog() { return readFile("/etc/cim/vorkad/cnaboardmgmt.log"); }

  zari::Node& secondPort = controller["PortDiscoveryAndConfiguration1"];
  zari::Node& secondNic = controller["NICPhysicalHBA2"];
};

}  // namespace test
