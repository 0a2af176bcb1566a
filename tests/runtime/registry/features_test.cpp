/*
 * Checks the answers to "does this port have that feature", asked for one tag or as a list with
 * one byte per tag. Most tests restart the library with a simulated adapter, whose ids, VPD,
 * settings and driver bits decide the answers. The answers seen are 0 for absent, 1 for present
 * and 2 for restricted; the list also uses 255 where it has no answer. Other tests cover which
 * answers are kept, a build met by a second caller, memory that runs out during a build, and the
 * feature log.
 */
#include "runtime/registry/features.h"

#include <hbarm/converged.h>

#include <future>

#include "runtime/registry/feature_list.h"
#include "sim/firmware/flash/vpd.h"
#include "sim/firmware/settings.h"
#include "support/child_process.h"
#include "support/failing_allocations.h"
#include "support/library_test.h"
#include "support/test_time.h"

namespace test {
namespace {

using namespace hbarm;
using Tags = std::vector<uint32_t>;

class Features : public LibraryTest {
 protected:
  uint32_t ask(uint32_t board, uint32_t tag) {
    // 0xEE is no valid answer, so a query that reports success without writing one shows up in the
    // comparison.
    uint32_t answer = 0xEE;
    EXPECT_EQ(_IntGetHBAFeature(wwpn(board), tag, &answer), 0u);
    return answer;
  }

  /// The tags of the list query, from `first` to below `end`, that have this answer.
  Tags tagsWith(uint32_t board, uint8_t answer, uint32_t first, uint32_t end) {
    // Room for all 512 tags. The query fills the first `end` of them, so `end` must not exceed
    // 512.
    std::array<uint8_t, 512> answers{};
    EXPECT_EQ(_IntGetHBAFeatureList(wwpn(board), end, answers.data()), 0u);
    Tags tags;
    for (uint32_t tag = first; tag < end; ++tag) {
      if (answers[tag] == answer) tags.push_back(tag);
    }
    return tags;
  }
};

TEST_F(Features, EachFamilyGivesItsList) {
  struct Case {
    sim::AdapterModel model;
    // Tags below 100 answered with 0; the rest of that range is not listed, so a new absent tag
    // fails the test.
    Tags commonAbsent;
    Tags restricted;
    Tags specialPresent;
  };
  const Case kCases[] = {
      {sim::ulmar(), {21, 22}, {}, {102, 103, 108, 113, 463}},
      {sim::olderAdapter(0xE131), {2, 10, 11, 12, 15, 16, 17, 18, 21, 22, 31}, {7, 9}, {103, 110, 463}},
      {sim::olderAdapter(0xFE05), {}, {}, {105, 107, 463}},
      {sim::brevikG5(), {8, 10, 11, 21, 22}, {}, {200, 450, 451, 455, 456, 457, 458, 461, 463, 464}},
      {sim::brevikG6(),
       {8, 10, 11, 21, 22},
       {},
       {200, 202, 450, 451, 452, 453, 454, 455, 456, 457, 458, 461, 462, 463, 464, 465, 466, 467, 468}},
      {sim::fennix(),
       {8, 10, 11, 21, 22},
       {},
       {300, 450, 451, 452, 453, 455, 456, 457, 458, 460, 461, 462, 463, 464, 465, 466, 467, 468}},
  };
  for (const Case& each : kCases) {
    SCOPED_TRACE(each.model.deviceId);
    restartWith(each.model);
    EXPECT_EQ(tagsWith(0, 0, 0, 100), each.commonAbsent);
    EXPECT_EQ(tagsWith(0, 2, 0, 512), each.restricted);
    EXPECT_EQ(tagsWith(0, 1, 100, 512), each.specialPresent);
    // These tags have no answer in the list, whatever the family.
    EXPECT_THAT(tagsWith(0, 255, 0, 38), ElementsAre(0, 33, 34, 37));
  }
}

TEST_F(Features, BadQuestionsAreRefusedAndPassTheGate) {
  uint32_t answer = 7;
  uint8_t answers[1] = {};
  EXPECT_EQ(_IntGetHBAFeature(kNoSuchPort, 9, &answer), 190u);
  EXPECT_EQ(_IntGetHBAFeatureList(kNoSuchPort, 1, answers), 190u);
  // Tags end at 511, so 512 is too high as a tag, while as the length of a list 512 is still
  // allowed and 513 is not.
  EXPECT_EQ(_IntGetHBAFeature(wwpn(0), 512, &answer), 4u);
  // The array has a single byte, so the refusal must come before anything is written.
  EXPECT_EQ(_IntGetHBAFeatureList(wwpn(0), 513, answers), 4u);
  // The tag is bad too, but the null pointer is reported first: 186, not 4.
  EXPECT_EQ(_IntGetHBAFeature(wwpn(0), 512, nullptr), 186u);
  EXPECT_EQ(answer, 7u);
  // The two questions are not opposites: for an unknown port both say no. Code that stops on
  // lacksFeature therefore lets such a port through.
  EXPECT_FALSE(lacksFeature(kNoSuchPort, Feature::PciRegs));
  EXPECT_FALSE(hasFeature(kNoSuchPort, Feature::PciRegs));
}

TEST_F(Features, FactsOfTheProcessNeedNoPortAndAreNotInTheList) {
  EXPECT_EQ(featureAnswer(kNoSuchPort, Feature::OsSupportsSriov), 1u);
  // Asked alone, tag 36 gives 0 and 444 gives 0, while the list below shows 1 and 255 for them.
  EXPECT_EQ(ask(0, 36), 0u);
  EXPECT_EQ(ask(0, 444), 0u);
  EXPECT_THAT(tagsWith(0, 1, 35, 37), ElementsAre(35, 36));
  EXPECT_THAT(tagsWith(0, 255, 444, 445), ElementsAre(444));
}

TEST_F(Features, OnlyTheDriversBitsAreAskedForAgain) {
  EXPECT_EQ(ask(kFennix, 451), 1u);
  port(kFennix).driverFeatures &= ~uint64_t{0x2000};
  // Takes away what tag 460 rests on. The single question still gives 1 from the kept answer,
  // without a driver call, whereas the list at the end shows 460 as absent.
  port(kFennix).part<sim::PortSettings>().trunkingSupported = false;
  driver.forgetCalls();
  EXPECT_EQ(ask(kFennix, 460), 1u);
  EXPECT_THAT(driver.calls(), IsEmpty());
  EXPECT_EQ(ask(kFennix, 451), 0u);

  port(kFennix).driverFeatures |= 0x2000;
  // The bit is back, but the one failed driver call makes 451 read as absent. The failure is not
  // kept: the list that follows no longer has 451 among the absent.
  driver.fail({.callback = 128, .times = 1});
  EXPECT_EQ(ask(kFennix, 451), 0u);
  EXPECT_THAT(tagsWith(kFennix, 0, 451, 461), ElementsAre(454, 460));
}

TEST_F(Features, BladesAndOemPlatformsAreKnownByIdsAndVpd) {
  sim::AdapterModel pellan = sim::olderAdapter(0xFE00);
  pellan.portCount = 2;
  restartWith(pellan);
  EXPECT_THAT(tagsWith(0, 1, 101, 107), IsEmpty());

  // The VPD is stored before the restart, as the features are worked out from what the library
  // reads then.
  sim::storeVpd(useOnly(pellan), sim::vpdImage("Card", {{"V2", "VKPM42"}, {"VG", "LINE-5A24"}}));
  restart();
  EXPECT_THAT(tagsWith(0, 1, 101, 107), ElementsAre(101, 106));

  // Now the subsystem id marks the board as a blade, which also takes tag 15 away.
  pellan.subsystemId = 0xFE22;
  restartWith(pellan);
  EXPECT_EQ(ask(0, 101), 1u);
  EXPECT_EQ(ask(0, 15), 0u);
}

TEST(FeatureOverrides, TheFirstGroupThatNamesThePortIsTheOnlyOneHeard) {
  const auto groups = parseFeatureOverrides();
  // An empty result means that no override applies; 0 is an override in itself, one that says
  // absent.
  EXPECT_EQ(featureOverride(groups, "bootfromsan", 0x0704, false), 2u);
  EXPECT_EQ(featureOverride(groups, "changewwn", 0xF100, true), 0u);
  EXPECT_EQ(featureOverride(groups, "changewwn", 0xE100, true), std::nullopt);
  EXPECT_EQ(featureOverride(groups, "beacon", 0xF100, false), std::nullopt);
  EXPECT_EQ(featureOverride(groups, "beacon", 0, false), 0u);
}

TEST_F(Features, ACallerThatMeetsABuildPausesAndFindsNoPort) {
  // A list of the test's own, not yet built, so that the build can be held halfway.
  CCvnFeatureList list;
  Signal building;
  Signal proceed;
  std::once_flag once;
  driver.before(127, [&](const sim::Request&) {
    // Only the first such driver call stops and waits; later ones pass, or the build would never
    // end.
    std::call_once(once, [&] {
      building.send();
      proceed.await();
    });
  });
  auto builder = std::async(std::launch::async, [&] { list.InitFeatureList(); });
  ASSERT_TRUE(building.await());
  // Throws away the pauses recorded so far, so that the next check sees only the caller's.
  takePauses();
  uint32_t answer = 0;
  // The builder still hangs in its driver call. The caller pauses once for 500 ms, then returns 1
  // instead of waiting for the build to end.
  EXPECT_EQ(list.GetHbaFeature(wwpn(0), 9, &answer), 1u);
  EXPECT_THAT(takePauses(), ElementsAre(500ms));
  // Must come before builder.get(), which would otherwise wait forever.
  proceed.send();
  builder.get();

  const auto first = [&] {
    uint32_t value = 0;
    list.GetHbaFeature(wwpn(kFennix), 460, &value);
    return value;
  };
  // Two threads ask for the same tag at once; both must get 1, hence the sum of 2.
  auto rival = std::async(std::launch::async, first);
  EXPECT_EQ(first() + rival.get(), 2u);
}

// Wherever the memory runs out, the answer says so and leaves the caller's untouched; the next call builds again.
TEST_F(Features, AFirstBuildWithoutMemoryAnswersSo) {
  const HBA_NAME fennix = wwpn(kFennix);
  std::array<uint8_t, 4> built{};
  // Drops the built model, so that the next query has to build it again.
  ASSERT_EQ(CvnClearCNAMgmt(), 0u);
  ASSERT_EQ(_IntGetHBAFeatureList(fennix, built.size(), built.data()), 0u);
  // Lets one more allocation succeed in each round, so the failure moves through every step of the
  // build until both calls succeed.
  for (size_t after = 0;; ++after) {
    ASSERT_EQ(CvnClearCNAMgmt(), 0u);
    uint32_t answer = 0xEE;
    std::array<uint8_t, 4> answers{0xEE, 0xEE, 0xEE, 0xEE};
    std::array<RM_STATUS, 2> statuses{};
    {
      // The inner block ends the failures before the checks below, which need memory themselves.
      const FailingAllocations failing({.after = after, .simulatorToo = false});
      statuses = {_IntGetHBAFeature(fennix, 9, &answer), _IntGetHBAFeatureList(fennix, answers.size(), answers.data())};
    }
    if (statuses == std::array<RM_STATUS, 2>{0, 0}) {
      EXPECT_EQ(answer, 1u);
      EXPECT_EQ(answers, built);
      // A success with no allocation allowed would mean that the build was never put to the test.
      EXPECT_GT(after, 0u);
      break;
    }
    // The first call may have built the model before the memory ran out.
    ASSERT_EQ(answer, statuses[0] == 0 ? 1u : 0xEEu) << after;
    // The list call fails with 8 in each of these rounds, even where the first call got through.
    ASSERT_THAT(statuses, ElementsAre(testing::AnyOf(0u, 8u), 8u)) << after;
    ASSERT_THAT(answers, Each(0xEE)) << after;
    if (after == 0) {
      ASSERT_EQ(_IntGetHBAFeatureList(fennix, answers.size(), answers.data()), 0u);
      ASSERT_EQ(answers, built);
    }
  }
}

TEST_F(Features, TheFeatureLogShowsTheBuildAndTheAnswers) {
  // Must be written before the list is made, as the setting is read then.
  writeFile("/etc/cim/vorkad/rm.conf", "LOG_MODE=0x00008000\n");
  CCvnFeatureList list;  // As the library's own is made, when it is loaded.
  uint32_t answer = 0;
  list.GetHbaFeature(wwpn(kFennix), 9, &answer);
  list.GetHbaFeature(wwpn(kFennix), 21, &answer);

  const std::string log = readFile("/etc/cim/vorkad/featuremgmt.log");
  // Each part is looked for on its own, so neither their order nor the lines between them are
  // checked.
  for (const char* part : {
           "\n HBA Feature Management \n",
           "*[InitFeatureList]m_bInit: false. m_AdapterCount = 6*",
           "Board           : 5\nPort Number     : 1\n",
           "m_DevId         : f400\n",
           "m_HbaName       : 10:00:02:56:4b:00:03:01\n",
           "VPD Model (V2)  : VKF642\nm_PortType       : 4\n",
           "[GetHbaFeatureList] Board 4\ntag[reset:1]:1\n",
           "[GetHbaFeature] Board 4\ntag[pciregs:9]:1\n",
           "[GetHbaFeature] Cached. Board 4\ntag[ceedownload:21]:0\n",
       }) {
    EXPECT_THAT(log, HasSubstr(part));
  }
}

}  // namespace
}  // namespace test
