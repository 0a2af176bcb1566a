// How each call translates the provider's account of an action.
#include <hbarm/mal/controller.h>
#include <hbarm/mal/iscsi_discovery.h>
#include <hbarm/mal/iscsi_network.h>
#include <hbarm/mal/iscsi_targets.h>
#include <hbarm/mal/nic.h>
#include <hbarm/mal/port.h>

#include "mal/dump.h"
#include "tree_test.h"

namespace test {
namespace {

class Refusals : public TreeTest {
 protected:
  static constexpr uint32_t kUnreadable = 0xDEAD;
  struct Case {
    uint32_t status;
    uint32_t code;
    uint32_t expected;
  };

  void check(const std::string& node, const std::function<uint32_t()>& call, std::initializer_list<Case> cases,
             Operation operation = Operation::Action) {
    for (const Case& c : cases) {
      provider.clearFaults();
      provider.fail({operation, node, c.status, c.code, "Refused", c.code == kUnreadable});
      EXPECT_EQ(call(), c.expected) << node << " with status " << c.status << " and code " << c.code;
    }
    provider.clearFaults();
  }
};

TEST_F(Refusals, ABusyActionNeverPassesForASilentSuccess) {
  const std::pair<const char*, std::function<uint32_t()>> calls[]{
      {"UpgradeFlashROM", [&] { return MAL_UpgradeFlash(controller.tag, "/etc/hosts"); }},
      {"ResetFactoryDefaults", [&] { return MAL_ResetFactoryDefaults(controller.tag); }},
      {"SetPersonality", [&] { return MAL_ChangeAdapterPersonality(controller.tag, "NIC"); }},
      {"SetNetworkBoot", [&] { return MAL_SetNetbootParams(nic.tag, "PXE", 1); }},
      {"ConfigureVLAN", [&] { return MAL_SetVLANProps(nic.tag, 5, 1); }},
      {"ConfigureProvisionInfo", [&] { return MAL_VNTagConfigProvisionInfo(cnaPort.tag, 0, "text"); }},
      {"RetrieveDuomarkCoreDump", [&] { return MAL_RetrieveCoreDump(controller.tag, "/tmp/core", nullptr); }},
  };
  for (const auto& [action, call] : calls) check(action, call, {{14, 0, 64}, {1, 0, 0}});
}

TEST_F(Refusals, OfTheController) {
  check("UpgradeFlashROM", [&] { return MAL_UpgradeFlash(controller.tag, "/etc/hosts"); },
        {{0, kUnreadable, 55}, {1, kUnreadable, 0xFFFFFFFF}, {0, 41, 41}, {14, 41, 41}});
  check("ResetFactoryDefaults", [&] { return MAL_ResetFactoryDefaults(controller.tag); },
        {{0, 41, 0}, {9, 41, 41}, {9, kUnreadable, 9}});
  check("SetPersonality", [&] { return MAL_ChangeAdapterPersonality(controller.tag, "NIC"); },
        {{1, 6, 320}, {14, 7, 114}, {14, kUnreadable, 114}});
  check("RetrieveFwCliData", [&] { return MAL_Run_FwCli(controller.tag, "a", "b"); }, {{9, 1, 9}, {14, 1, 64}});
  check("EraseAllConfiguration", [&] { return MAL_EraseConfig(controller.tag, "EraseAllConfiguration", 0); },
        {{55, 1, 247}, {14, 1, 114}});
  check("RetrieveARMLog", [&] { return hbarm::GenerateEfdDump(controller.tag, 0, "/tmp/efd", 0); },
        {{1, 205, 108}, {1, 1, 33}, {14, kUnreadable, 33}});
  check("RetrieveDuomarkCoreDump", [&] { return hbarm::GenerateCoreDump(controller.tag, "", "/tmp/core"); },
        {{1, 6, 4}, {1, 17, 4}, {0, 239, 247}, {1, 319, 33}, {1, 1, 114}, {14, 0, 114}, {0, kUnreadable, 114}});
}

TEST_F(Refusals, OfAPortOrNic) {
  const MAL_PORT_PHYS_SETTINGS beaconOn{1, kLeave};
  check("Beacon", [&] { return MAL_SetPortPhysicalProperties(cnaPort.tag, &beaconOn); }, {{1, 236, 147}, {14, 0, 114}});
  check("SetPortSpeed", [&] { return MAL_SetPhyPortSpeedSettings(cnaPort.tag, "10Gb", 3, 1); },
        {{1, 225, 430},
         {1, 224, 431},
         {1, 6, 432},
         {1, 7, 432},
         {1, 223, 432},
         {1, 222, 433},
         {1, 260, 434},
         {1, 226, 248},
         {1, 229, 248},
         {1, 240, 0},
         {14, 0, 114},
         {14, kUnreadable, 64}});
  check("ConfigureProvisionInfo", [&] { return MAL_VNTagConfigProvisionInfo(cnaPort.tag, 0, "text"); },
        {{14, 1, 114}, {14, kUnreadable, 64}});
  check("SetNetworkBoot", [&] { return MAL_SetNetbootParams(nic.tag, "PXE", 1); },
        {{14, 1, 114}, {14, kUnreadable, 114}});
}

TEST_F(Refusals, OfAnIscsiFunction) {
  auto dhcp = allOnes<MAL_NETWORK_CONFIG>();
  dhcp.IPv6Enabled = 0;
  auto gateway = dhcp;
  dhcp.DHCPEnabled = 1;
  gateway.DefaultGateway[0] = 10;
  check("DHCPEnable", [&] { return MAL_SetTcpIpConfig(iscsi.tag, &dhcp); },
        {{0, 33, 121}, {1, 33, 114}, {0, kUnreadable, 0}});
  check(
      "DefaultGateway", [&] { return MAL_SetTcpIpConfig(iscsi.tag, &gateway); }, {{1, 50, 21}, {14, 0, 114}},
      Operation::Write);

  const MAL_TARGET_LOGIN login{};
  check("Login", [&] { return MAL_TargetLogin(target.tag, &login); },
        {{1, 287, 201}, {1, 25, 206}, {1, 26, 206}, {14, 0, 98}, {1, kUnreadable, 98}});
  check("Logout", [&] { return MAL_TargetLogout(target.tag, target["Session0"].tag); }, {{1, 126, 126}, {14, 0, 64}});

  MAL_NEW_TARGET added{"iqn.new", {{192, 0, 2, 30}}, 3260};
  check("AddTarget", [&] { return MAL_AddTarget(iscsi.tag, &added); }, {{9, 1, 9}, {9, 21, 120}, {0, 21, 0}});
  EXPECT_NE(added.TargetTag, 0u);
  check("DeleteTarget", [&] { return MAL_DelTarget(iscsi.tag, iscsi.instancesOf("Target").back()->tag); },
        {{9, 41, 9}, {0, 41, 41}, {0, kUnreadable, 0xFFFFFFFF}});
}

}  // namespace
}  // namespace test
