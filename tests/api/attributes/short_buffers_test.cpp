#include <hbarm/attributes.h>
#include <hbarm/port_statistics.h>
#include <hbarm/targets.h>

#include "support/library_test.h"

namespace test {
namespace {

using Getter = RM_STATUS (*)(HBA_NAME, RM_ATTR_LIST*, uint32_t*);

RM_STATUS portState(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) { return LRM_GetPortState(wwpn, list, *size); }

// A LUN that answers nothing gives a list without records, which is no failure.
RM_STATUS silentLun(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) {
  return LRM_GetLunAttributes(wwpn, sim::toSnia(0x5002535400000099), 0x7700, list, size);
}

using ShortBuffers = LibraryTest;

TEST_F(ShortBuffers, AListWithoutRoomForItsCountIsRefusedUntouched) {
  const struct {
    const char* name;
    Getter get;
    RM_STATUS refusal;
  } cases[] = {
      {"hba", LRM_GetHBAAttributes, 191},     {"discovery", LRM_GetDiscoveryAttributes, 191},
      {"port", LRM_GetPortAttributes, 1},     {"statistics", LRM_GetPortStatistics, 191},
      {"server", LRM_GetServerAttributes, 1}, {"lun", silentLun, 1},
      {"port state", portState, 191},
  };
  for (const auto& row : cases) {
    for (uint32_t capacity = 0; capacity < 4; ++capacity) {
      sim::Data buffer(64, 0xEE);
      uint32_t size = capacity;
      EXPECT_EQ(row.get(wwpn(kBrevik), reinterpret_cast<RM_ATTR_LIST*>(buffer.data()), &size), row.refusal)
          << row.name << " " << capacity;
      EXPECT_THAT(buffer, Each(0xEE)) << row.name << " " << capacity;
      EXPECT_EQ(size, capacity) << row.name;
    }
  }
}

}  // namespace
}  // namespace test
