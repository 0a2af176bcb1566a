#include "sim/traffic/virtual_ports.h"

#include <hbarm/virtual_ports.h>
#include <sys/resource.h>

#include "api/npiv/virtual_machines.h"
#include "base/list_buffer.h"
#include "sim/firmware/flash/regions.h"
#include "support/library_test.h"

namespace test {
namespace {

using sim::Data;
using sim::Memory;

class VirtualPorts : public LibraryTest {
 protected:
  VirtualPorts() { npiv.ports = {{0x21, 0x22, 0x010301, "web"}, {0x31, 0x32, 0x010302, "db", 1}}; }

  sim::VirtualPorts& npiv = port(kBrevik).part<sim::VirtualPorts>();
  const HBA_NAME own = wwpn(kBrevik);
  const HBA_NAME web = sim::toSnia(0x21);
  HBA_NAME nextWwpn{};
  HBA_NAME nextWwnn{};
};

TEST_F(VirtualPorts, TheListsMatchTheDriverWithoutTheFabricsServers) {
  Data bytes(52, 0xEE);
  auto* const list = reinterpret_cast<RM_VPORT_LIST*>(bytes.data());
  list->count = 1;
  ASSERT_EQ(LRM_VPList(own, list), 7u);
  EXPECT_THAT(Memory(bytes).bytes(27, 2), ElementsAre(0, 0xEE));
  ASSERT_EQ(LRM_VPList(own, list), 0u);
  EXPECT_EQ(Memory(bytes).wwn(36), 0x32u);
  EXPECT_EQ(Memory(bytes).le64(44), 0x010302u);

  npiv.unmappedNodes = {0x5002535400000021};
  hlk::ListBuffer<HBA_FCPTARGETMAPPING, HBA_FCPSCSIENTRY> targets(5);
  ASSERT_EQ(LRM_VPListTargets(own, web, targets.get()), 7u);
  ASSERT_EQ(LRM_VPListTargets(own, web, targets.get()), 0u);
  ASSERT_EQ(targets->NumberOfEntries, 2u);
  EXPECT_EQ(std::span(targets->entry, 2)[1].FcpId.FcId, 0x020300u);

  setLogMode(0x2);
  EXPECT_EQ(LRM_VPListTargets(kNoSuchPort, web, targets.get()), 3u);
  EXPECT_THAT(logText(), HasSubstr("VPList, Bad ObjectPort: 10:00:00:00:de:ad:be:ef"));
}

TEST_F(VirtualPorts, AttributesHaveTheFieldsThatBothVersionsKnow) {
  const struct {
    sim::Wwn port;
    uint8_t callers, drivers, at286, at300;
  } kCases[] = {{0x21, 1, 3, 0xEE, 0xEE}, {0x21, 2, 3, 0xEE, 0x28}, {0x21, 3, 3, 0x1E, 0x28}, {0x31, 3, 1, 0xEE, 0xEE}};
  Data bytes;
  const auto read = [&](sim::Wwn name, uint8_t version) {
    bytes.assign(312, 0xEE);
    bytes[0] = version;
    return LRM_VPGetAttributes(own, sim::toSnia(name), reinterpret_cast<RM_VPORT_ATTRIBUTES*>(bytes.data()));
  };
  for (const auto& row : kCases) {
    ASSERT_EQ(read(row.port, row.callers), 0u);
    EXPECT_EQ(Memory(bytes).wwn(4), row.port);
    EXPECT_THAT((Data{bytes[0], bytes[286], bytes[295], bytes[296], bytes[300]}),
                ElementsAre(row.drivers, row.at286, 0x27, 0xEE, row.at300));
  }
  EXPECT_EQ(read(0x21, 4), 129u);
  EXPECT_EQ(read(0x99, 3), 1u);
}

TEST_F(VirtualPorts, ReadinessIsAskedAndNothingCanBeCreated) {
  uint32_t bits = 0;
  uint32_t status = 0;
  EXPECT_EQ(LRM_VPReadyStatus(own, &bits, &status), 0u);
  EXPECT_EQ(status, 2u);
  driver.fail({.callback = 137});
  EXPECT_EQ(LRM_VPReadyStatus(own, &bits, &status), 0u);
  EXPECT_EQ(bits | status, 0u);
  EXPECT_EQ(LRM_VPCreate(own, nullptr, nullptr), 128u);
  EXPECT_EQ(LRM_VPAutoGenCreate(own, nullptr, nullptr), 128u);
  EXPECT_EQ(LRM_VPDelete(own, web), 128u);
}

TEST_F(VirtualPorts, TheFirstGeneratedNamePreparesTheRegionOfAnOlderBoard) {
  sim::Regions& regions = port(kUlmar).part<sim::Regions>();
  regions.writeStatus = 1;
  EXPECT_EQ(LRM_VPAutoGenGetNext(wwpn(kUlmar), &nextWwpn, &nextWwnn), 233u);
  regions.writeStatus = 0;
  for (int call = 0; call < 2; ++call) {
    ASSERT_EQ(LRM_VPAutoGenGetNext(wwpn(kUlmar), &nextWwpn, &nextWwnn), 0u);
    EXPECT_EQ(sim::fromSnia(nextWwpn), 0x200102564B000100u);
    EXPECT_EQ(sim::fromSnia(nextWwnn), 0x200002564B000100u);
  }
  EXPECT_THAT(regions.writes, ElementsAre(18));
  EXPECT_THAT(Memory(regions[18]).bytes(8, 12), ElementsAre(0x56, 2, 0, 0x20, 0, 1, 0, 0x4B, 1, 0, 0, 0));

  Memory(regions[18]).setLe16(16, 256);
  EXPECT_EQ(LRM_VPAutoGenGetNext(wwpn(kUlmar), &nextWwpn, &nextWwnn), 234u);
  regions[18].resize(8);
  EXPECT_EQ(LRM_VPAutoGenGetNext(wwpn(kUlmar), &nextWwpn, &nextWwnn), 232u);
  EXPECT_EQ(LRM_VPAutoGenGetNext(own, &nextWwpn, &nextWwnn), 232u);
}

long pagesTouchedByChildren() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_minflt;
}

TEST_F(VirtualPorts, MachineQueriesOnlyLogTheirAttempt) {
  const long before = pagesTouchedByChildren();
  const char* const machine = "%n; touch /tmp/ran";
  RM_VM_INFO info{};
  RM_VM_LIST list{};
  EXPECT_EQ(LRM_VMGetHostInfo(&info.host), 2u);
  EXPECT_EQ(LRM_ListVM(&list), 2u);
  EXPECT_EQ(LRM_GetVMInfo(machine, &info), 111u);
  EXPECT_EQ(LRM_GetVMFromVPort(web, info.name), 2u);
  EXPECT_EQ(LRM_GetVPortFromVM(machine, &list), 2u);
  EXPECT_EQ(LRM_VMGetHostInfo(nullptr), 7u);
  EXPECT_EQ(pagesTouchedByChildren(), before);
  EXPECT_THAT(logText(), HasSubstr("GetVMVPList() - popen(port names of machine %n; touch /tmp/ran) invocation"));
}

TEST(MachineRoutines, ReadNamesAndKeepNodes) {
  HBA_NAME name{};
  EXPECT_EQ(hbarm::str2vwwn("10000000112233aB", name), 0u);
  EXPECT_EQ(sim::fromSnia(name), 0x10000000112233ABu);
  for (const char* text :
       {"100000001122334", "0x00000011223344", "100000001122334g", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(hbarm::str2vwwn(text, name), 1u);
  }
  EXPECT_EQ(hbarm::longStr2HexWwn("0xC000000000000001", name), 0u);
  EXPECT_EQ(sim::fromSnia(name), 0xC000000000000001u);
  EXPECT_EQ(hbarm::longStr2HexWwn("none", name), 112u);

  hbarm::VmNodes nodes;
  hbarm::VmNode node{};
  EXPECT_EQ(hbarm::AddNode(nodes, "", "web", "/web.vmx"), 113u);
  EXPECT_EQ(hbarm::AddNode(nodes, "7", std::string(300, 'n').c_str(), "/web.vmx"), 0u);
  EXPECT_EQ(hbarm::GetVMDataFromIndex(nodes, 1, node), 113u);
  EXPECT_EQ(hbarm::GetVMDataFromIndex(nodes, 0, node), 0u);
  EXPECT_STREQ(node.configurationPath.data(), "/web.vmx");
}

}  // namespace
}  // namespace test
