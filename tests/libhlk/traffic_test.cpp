/*
 * Sends SCSI, FCP, CT and ELS traffic through the library and checks both the requests given to
 * the driver and the data that returns. The buffers live in the fixture, and room() sets their
 * lengths again before a command, because a call overwrites them with what it got. driver.after()
 * changes a reply on its way back, which lets tests claim sizes that do not fit and see them cut.
 * The last stories read lists that first report the size they need.
 */
#include <hlk/mappings.h>
#include <hlk/npiv.h>
#include <hlk/pass_through.h>
#include <hlk/scsi.h>

#include <numeric>

#include "base/list_buffer.h"
#include "sim/traffic/frames.h"
#include "sim/traffic/virtual_ports.h"
#include "support/boards_test.h"

namespace test {
namespace {

using hlk::ListBuffer;
using sim::Data;
using sim::Memory;

// A LUN is kept as it lies in SCSI byte order, 00 05 in memory, which is 0x0500 when read as a
// little-endian number.
constexpr uint64_t kLun5 = 0x0500;

class Traffic : public BoardsTest {
 protected:
  /// Offers so many bytes for the next command's data.
  uint32_t* room(uint32_t size) {
    length = size;
    senseLength = 18;
    return &length;
  }
  Data nameQuery(uint8_t service = 0xFC) {
    Data request{1, 0, 0, 0, service, 2, 0, 0, 0x01, 0x21};
    request.resize(24);
    Memory(request).setWwn(16, sim::fromSnia(array));
    return request;
  }

  const HBA_WWN array = sim::toSnia(0x5002535400000011);
  Data bytes = Data(245760);
  // A view of bytes, so it is declared after it, and bytes must keep its size for as long as the
  // view is used.
  const Memory data{bytes};
  Data sense = Data(18);
  uint32_t length = 0;
  uint32_t senseLength = 0;
};

TEST_F(Traffic, QueriesReachTheRightLun) {
  ASSERT_EQ(HLK_SendReportLUNsByWWN(0, nullptr, &array, bytes.data(), room(512), sense.data(), &senseLength), 0u);
  // An 8-byte header and three LUNs of 8 bytes make 32; the third, at 24, is LUN 5.
  EXPECT_EQ(length, 32u);
  EXPECT_EQ(data.be64(24), 0x0005000000000000u);

  ASSERT_EQ(
      HLK_SendScsiInquiryByWWN(0, nullptr, &array, kLun5, 0, 0x83, bytes.data(), room(300), sense.data(), &senseLength),
      0u);
  // The zero before 0x83 asks for standard inquiry data, so no page code is sent and the answer
  // has the revision level at 32.
  EXPECT_EQ(data.text(32, 4), "5   ");
  EXPECT_THAT(driver.calls(144).back().buffer(0).bytes(19, 6), ElementsAre(2, 0x12, 0, 0, 0, 0x2C));

  // This call takes the plain number 5, not the SCSI form in kLun5.
  ASSERT_EQ(HLK_SendReadCapacityByWWN(0, nullptr, &array, 5, bytes.data(), room(8), sense.data(), &senseLength), 0u);
  EXPECT_EQ(senseLength, 0u);
  EXPECT_EQ(data.be64(0), 0x003FFFFF00000200u);

  room(8);
  // room() also sets the sense length, to 18, so the 14 has to come after it.
  senseLength = 14;
  // LUN 9 does not exist. The call still returns 0, and the reason is only in the sense data,
  // where byte 12 is 0x25, logical unit not supported.
  EXPECT_EQ(SendReadCapacity(0, &array, 0x0900, bytes.data(), &length, sense.data(), &senseLength), 0u);
  EXPECT_EQ(senseLength, 14u);
  EXPECT_EQ(sense[12], 0x25);
}

TEST_F(Traffic, AWrittenBlockReadsBack) {
  Data blocks(4096);
  std::iota(blocks.begin(), blocks.end(), 1);
  ASSERT_EQ(SendScsiWrite(0, &array, kLun5, 0x020304, blocks.data(), room(4096), sense.data(), &senseLength), 0u);
  EXPECT_THAT(driver.calls(144).back().buffer(0).bytes(19, 11), ElementsAre(1, 0x2A, 0, 0, 2, 3, 4, 0, 0, 8, 0));
  ASSERT_EQ(SendScsiRead(1, &array, kLun5, 0x020305, bytes.data(), room(512), sense.data(), &senseLength), 0u);
  // Port 1 reads the block after the first one written, so it matches the second 512 bytes.
  EXPECT_EQ(data.bytes(0, 512), Memory(blocks).bytes(512, 512));
  ASSERT_EQ(SendScsiRead(1, &array, 0, 0x020305, bytes.data(), room(512), sense.data(), &senseLength), 0u);
  EXPECT_THAT(data.bytes(0, 512), Each(0));
  EXPECT_EQ(SendScsiRead(1, &array, 0, 0, bytes.data(), room(262145), sense.data(), &senseLength), 1u);
}

TEST_F(Traffic, AnFcpReplyNeverOutgrowsItsBuffers) {
  HLK_FCP_CMND command{.direction = 2, .cdb = {0x9E, 0x10}, .dataLength = {0, 0, 0, 32}};
  command.cdb[13] = 32;
  Data response(200, 0xEE);
  uint32_t responseLength = 200;
  // 32 bytes do not fit in 16: the result is 7, length tells the need and the data buffer stays as
  // it was.
  EXPECT_EQ(SendFcpCmd(0, &array, &command, 0, bytes.data(), room(16), response.data(), &responseLength), 7u);
  EXPECT_EQ(length, 32u);
  EXPECT_EQ(data.be64(0), 0u);

  // The reply now claims 5000 bytes of response; 160 are taken, and the 0xEE at 160 shows that the
  // byte after them was not touched.
  driver.after(145, [](const sim::Request& reply) { reply.buffers[0].setLe32(56, 5000); });
  responseLength = 200;
  EXPECT_EQ(SendFcpCmd(0, &array, &command, 0, bytes.data(), room(32), response.data(), &responseLength), 0u);
  EXPECT_EQ(data.be64(0), 0x1FFFFFu);
  EXPECT_EQ(responseLength, 160u);
  EXPECT_EQ(response[160], 0xEE);
}

TEST_F(Traffic, ACtRequestFindsItsService) {
  ASSERT_EQ(SendCTPassThru(0, nameQuery(0x20).data(), 24, bytes.data(), room(1 << 20)), 0u);
  EXPECT_EQ(length, 20u);
  EXPECT_EQ(data.be32(16), 0x020100u);
  // A megabyte is offered, but the request to the driver is capped at 245760.
  EXPECT_EQ(driver.calls(142).back().word(12), 245760u);
  ASSERT_EQ(SendCTPassThru(0, nameQuery(0xFD).data(), 24, bytes.data(), room(64)), 0u);
  // The service byte picks the well-known address: 0xFD leads to 0xFFFFFD.
  EXPECT_EQ(driver.calls(142).back().word(16), 0xFFFFFDu);
  EXPECT_EQ(data.be16(8), 0x8001);

  EXPECT_EQ(GetCTInfo(0, 0x010203, nameQuery().data(), 24, bytes.data(), 64), -4);
  EXPECT_EQ(GetCTInfo(0, 0xFFFFFC, bytes.data(), 245761, bytes.data(), 64), -3);
  // However long the reply claims to be, the result is no more than the 64 bytes offered.
  driver.after(142, [](const sim::Request& reply) { reply.setWord(12, 0xFFFFFFFF); });
  EXPECT_EQ(GetCTInfo(0, 0xFFFFFC, nameQuery().data(), 24, bytes.data(), 64), 64);
  port(0).cablePlugged = false;
  EXPECT_EQ(SendCTPassThru(0, nameQuery().data(), 24, bytes.data(), room(64)), 1u);
}

TEST_F(Traffic, EachDriverStatusHasItsOwnResult) {
  const HLK_ELS_DEST destination{.wwpn = array};
  const Data echo{0x10, 0, 0, 0, 1, 2, 3, 4};
  ASSERT_EQ(HLK_SendELSCmd(0, &destination, echo.data(), 8, bytes.data(), &length), 0u);
  EXPECT_THAT(data.bytes(0, length), ElementsAre(2, 0, 0, 0, 1, 2, 3, 4));
  ASSERT_EQ(SendMgmtCommand(0, &array, nameQuery().data(), 24, bytes.data(), &length, 1), 0u);
  EXPECT_EQ(length, 16u);
  port(0).part<sim::IncomingRequests>().unanswered = {77};
  ASSERT_EQ(SendMgmtResponse(0, echo.data(), 8, 77), 0u);
  // Eight bytes were handed in, but the response goes out at the full 245760.
  EXPECT_THAT(port(0).part<sim::IncomingRequests>().responses[77], SizeIs(245760));

  const struct {
    uint32_t status;
    int ct;
    uint32_t els, command, response;
  } kCases[] = {{0x0BAD005D, -3, 7, 255, 255},
                {0x0BAD0021, 0, 1, 254, 250},
                {0x0BAD005A, -1, 1, 253, 253},
                {0x0BAD0014, -2, 1, 252, 252},
                {0x0BAD000A, -4, 3, 252, 252}};
  for (const auto& row : kCases) {
    // Four times, once for each call below, so that no failure is left over for the next row.
    driver.fail({.status = row.status, .times = 4});
    EXPECT_EQ(GetCTInfo(0, 0xFFFFFC, echo.data(), 8, bytes.data(), 64), row.ct);
    EXPECT_EQ(HLK_SendELSCmd(0, &destination, echo.data(), 8, bytes.data(), &length), row.els);
    EXPECT_EQ(SendMgmtCommand(0, &array, echo.data(), 8, bytes.data(), &length, 1), row.command);
    EXPECT_EQ(SendMgmtResponse(0, echo.data(), 8, 1), row.response);
  }
}

TEST_F(Traffic, MappingsTellTheirSizeThenTheirLuns) {
  const HBA_WWN own = nameOf(port(0));
  HBA_FCPTARGETMAPPINGV2 probe{};
  EXPECT_EQ(HLK_GetFcpTargetMappingV2(0, &array, &probe), 5u);
  ASSERT_EQ(HLK_GetFcpTargetMappingV2(0, &own, &probe), 7u);
  ASSERT_EQ(probe.NumberOfEntries, 5u);

  ListBuffer<HBA_FCPTARGETMAPPINGV2, HBA_FCPSCSIENTRYV2> mapping(5);
  mapping->NumberOfEntries = 5;
  ASSERT_EQ(HLK_GetFcpTargetMappingV2(0, &own, mapping.get()), 0u);
  // The list is an 8-byte header followed by entries of 560 bytes; this is the third entry.
  const Memory entry = Memory(mapping.get(), 8 + 5 * 560).window(8 + 2 * 560, 560);
  EXPECT_EQ(entry.text(0, 256), "vmhba2:C0:T0:L5");
  EXPECT_EQ(entry.wwn(284), 0x5002535400000011u);
  EXPECT_EQ(entry.le64(296), kLun5);
  EXPECT_EQ(entry.be32(304), 0x01030010u);
  EXPECT_EQ(entry.be64(316), 5u);

  driver.fail({.callback = 321, .times = 1});
  // The list is wiped and its count set again, so an empty name after the failure shows that no
  // entry was filled in.
  std::memset(mapping.get(), 0, 8 + 5 * 560);
  mapping->NumberOfEntries = 5;
  EXPECT_EQ(HLK_GetFcpTargetMappingV2(0, &own, mapping.get()), 1u);
  EXPECT_EQ(mapping->NumberOfEntries, 5u);
  EXPECT_EQ(entry.text(0, 256), "");

  // With room for 2000, the library still requests only 1024 entries, and it cuts the claimed 1500
  // to the same number.
  driver.after(321, [](const sim::Request& reply) { reply.setWord(12, 1500); });
  ListBuffer<HBA_FCPTARGETMAPPING, HBA_FCPSCSIENTRY> large(2000);
  large->NumberOfEntries = 2000;
  EXPECT_EQ(GetFcpTargetMapping(0, large.get()), 0u);
  EXPECT_EQ(driver.calls(321).back().word(8), 1024u);
  EXPECT_EQ(large->NumberOfEntries, 1024u);
}

TEST_F(Traffic, BindingsAreRefusedOrCutWhenTheListIsShort) {
  ListBuffer<HLK_BIND_LIST, HLK_BIND_ENTRY> list(5);
  list->count = 1;
  ASSERT_EQ(GetFcpBindList(0, list.get()), 1u);
  ASSERT_EQ(list->count, 5u);
  // The claimed 9000 entries are cut to the five that the list has room for.
  driver.after(150, [](const sim::Request& reply) { reply.buffers[0].setLe32(0, 9000); });
  EXPECT_EQ(GetFcpBindList(0, list.get()), 0u);
  EXPECT_EQ(list->count, 5u);
  EXPECT_EQ(sim::fromSnia(list->entries[1].wwpn), 0x5002535400000021u);
}

TEST_F(Traffic, VirtualPortsAndTheirNodesTellTheirSizeThenTheirEntries) {
  port(kBrevik).part<sim::VirtualPorts>().ports = {{0x21, 0x22, 0x010301, "vm"}, {0x31, 0x32, 0x010302}};
  ListBuffer<HLK_VPORT_LIST, HLK_VPORT_ENTRY> ports(2);
  ASSERT_EQ(HLK_VPGetList(kBrevik, ports.get()), 7u);
  ASSERT_EQ(HLK_VPGetList(kBrevik, ports.get()), 0u);
  EXPECT_EQ(ports->entries[1].portId, 0x010302u);

  const HBA_WWN name = ports->entries[0].wwpn;
  ListBuffer<HLK_NODE_INFO_LIST, HLK_NODE_INFO_ENTRY> nodes(5);
  ASSERT_EQ(HLK_GetAllNodeInfoByWWN(kBrevik, &name, nodes.get()), 7u);
  ASSERT_EQ(nodes->count, 5u);
  ASSERT_EQ(HLK_GetAllNodeInfoByWWN(kBrevik, &name, nodes.get()), 0u);
  const Memory node(&nodes->entries[1], 312);
  EXPECT_EQ(node.wwn(284), 0x5002535400000021u);
  EXPECT_EQ(node.le32(304), 0x04u);

  HLK_VPORT_ATTRIB attributes{};
  EXPECT_EQ(HLK_VPGetAttrib(kBrevik, &name, &attributes), 0u);
  EXPECT_STREQ(attributes.name, "vm");
  // The name in array belongs to a target, not to a virtual port.
  EXPECT_EQ(HLK_VPGetAttrib(kBrevik, &array, &attributes), 5u);
  HLK_VPORT_RESOURCE resource{};
  EXPECT_EQ(HLK_VPGetResource(kBrevik, &resource), 0u);
  EXPECT_EQ(resource.driverWords[1], 2u);
  EXPECT_EQ(HLK_NPIVReadyTest(kBrevik, &length), 0u);
  EXPECT_EQ(length, 7u);
}

}  // namespace
}  // namespace test
