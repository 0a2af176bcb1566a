#include "models/catalogue.h"

#include "support/host_test.h"

namespace test {
namespace {

using namespace hbarm;

RM_ADAPTER_MODEL_DESC question(uint32_t device, uint32_t subsystem, uint32_t subsystemVendor = 0x5A10) {
  return {device, 0x5A10, subsystem, subsystemVendor, 256, 256, 256, 256, 0, "untouched"};
}

TEST(Catalogue, TheFirstMatchingRowOfTheFamilyAnswers) {
  const struct {
    uint32_t device, subsystem, subsystemVendor, twoPorts;
    const char *model, *family, *baseModel;
  } cases[] = {
      {0x0720, 0xE810, 0x5A10, 0, "VKV402C", "Vorkad Vellor NIC", "VKV40"},
      {0x0720, 0x4810, 0x5A21, 0, "VKV402C-A", "Vorkad Vellor NIC", "VKV40"},
      {0x0722, 0x4810, 0x5A21, 0, "VKV40x", "Vorkad Vellor iSCSI Initiator", "VKV40"},
      {0x072A, 0xE810, 0x5A10, 0, "VKV40x", "Vorkad Vellor", "VKV40"},
      {0xE300, 0x0001, 0x5A10, 1, "VKB32x", "Vorkad Brevik G6 Fibre Channel", "VKB32x"},
      {0xE260, 0x0001, 0x5A10, 0, "VKB16x", "Vorkad Brevik Fibre Channel", "VKB16x"},
      {0xF100, 0xF100, 0x5A10, 0, "VKU801", "Vorkad Ulmar Fibre Channel", "VKU801"},
      {0xF100, 0xF100, 0x5A10, 7, "VKU802", "Vorkad Ulmar Fibre Channel", "VKU802"},
      {0xF400, 0x44A2, 0x5A25, 0, "VKF642-E", "Vorkad Fennix Fibre Channel", "VKF642"},
  };
  for (const auto& row : cases) {
    auto record = question(row.device, row.subsystem, row.subsystemVendor);
    record.two_port_variant = row.twoPorts;
    ASSERT_EQ(GetAdapterModelAndDesc(&record), 0) << row.model;
    EXPECT_STREQ(record.model, row.model);
    EXPECT_STREQ(record.model_family, row.family);
    EXPECT_STREQ(record.base_model, row.baseModel);
    EXPECT_THAT(record.description, HasSubstr(row.model));
  }
}

TEST(Catalogue, ABadQuestionLeavesTheRecordAlone) {
  auto small = question(0xF400, 0xF400);
  small.description_size = 255;
  for (auto record : {small, question(0xE240, 1), question(0xFE00, 1), question(0xF400, 0), question(0xF400, 1, 0)}) {
    EXPECT_EQ(GetAdapterModelAndDesc(&record), 1);
    EXPECT_STREQ(record.model, "untouched");
    EXPECT_STREQ(record.base_model, "");
  }
  EXPECT_EQ(GetAdapterModelAndDesc(nullptr), 1);
}

}  // namespace
}  // namespace test
