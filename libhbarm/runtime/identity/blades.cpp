/*
 * Tells the variants of a board family apart by looking up its subsystem vendor and id in constant
 * tables. Most tests first check the device id, either against one exact id or through a family
 * test of families.h, and then search the table of that variant; a few leave the device or the
 * subsystem vendor out. The functions share no state and may be called in any order. The PCI
 * vendor id is part of nearly every signature, but only isBrevikFCNICBoard judges by it.
 */
#include "runtime/identity/blades.h"

#include <algorithm>
#include <span>

#include "platform/maker_ids.h"
#include "runtime/identity/families.h"

namespace hbarm {
namespace {

using namespace maker;

// Compared as a whole, so an id counts only under its own vendor: 0x1719 is an Ulmar blade under
// kOemA, and under kVendorId it is not. The vendor comes first here while the functions take the
// subsystem id first; both are uint32_t, so the compiler would not notice a swapped pair.
struct Subsystem {
  bool operator==(const Subsystem&) const = default;

  uint32_t vendorId;
  uint32_t id;
};

constexpr Subsystem kUlmarBlades[] = {
    {kVendorId, 0xF124}, {kVendorId, 0xF125}, {kVendorId, 0xF126}, {kVendorId, 0xF127}, {kVendorId, 0xF12A},
    {kVendorId, 0xF12B}, {kVendorId, 0xF12C}, {kVendorId, 0xF130}, {kVendorId, 0xF131}, {kVendorId, 0xF134},
    {kVendorId, 0xF135}, {kVendorId, 0xF136}, {kVendorId, 0xF137}, {kVendorId, 0xF13A}, {kVendorId, 0xF13B},
    {kVendorId, 0xF13C}, {kOemA, 0x1719},     {kOemB, 0x113C},     {kOemC, 0x3053}};
constexpr Subsystem kBrevik8GbBlades[] = {{kVendorId, 0xE211}, {kVendorId, 0xE214}, {kVendorId, 0xE216},
                                          {kVendorId, 0xE264}, {kOemD, 0x1055},     {kVendorId, 0xE294}};
// No pair stands in two of the 8, 16 and 32 Gb tables, so a board gets one speed at most. 4180 is
// 0x1054, the only id here in decimal.
constexpr Subsystem kBrevik16GbBlades[] = {
    {kVendorId, 0xE202}, {kVendorId, 0xE282}, {kOemA, 0x8001},     {kVendorId, 0xE209}, {kOemB, 0x1208},
    {kVendorId, 0xE20C}, {kOemC, 0x307E},     {kVendorId, 0xE275}, {kVendorId, 0xE276}, {kVendorId, 0xE277},
    {kVendorId, 0xE20B}, {kOemD, 4180},       {kVendorId, 0xE293}, {kVendorId, 0xE218}, {kVendorId, 0xE287}};
constexpr Subsystem kBrevik32GbBlades[] = {{kVendorId, 0xE3F0}, {kVendorId, 0xE374}, {kVendorId, 0xE375}};
// Nine pairs of kVendorId stand both here and in kBrevikNicBlades, since one card can show either
// device id; a card that does so needs its pair in both tables. The kOemE ids differ between the
// two: 0x0434 here, 0x0433 there.
constexpr Subsystem kBrevikFcoeBlades[] = {{kVendorId, 0xE263}, {kOemE, 0x0434},     {kOemE, 0x0452},
                                           {kOemE, 0x04BB},     {kVendorId, 0xE20C}, {kVendorId, 0xE264},
                                           {kVendorId, 0xE275}, {kVendorId, 0xE276}, {kVendorId, 0xE277},
                                           {kVendorId, 0xE266}, {kVendorId, 0xE272}, {kVendorId, 0xE274}};
constexpr Subsystem kBrevikNicBlades[] = {
    {kVendorId, 0xE221}, {kOemE, 0x0433},     {kVendorId, 0xE263}, {kVendorId, 0xE223}, {kOemE, 0x0451},
    {kOemE, 0x04BA},     {kVendorId, 0xE20C}, {kVendorId, 0xE264}, {kVendorId, 0xE275}, {kVendorId, 0xE276},
    {kVendorId, 0xE277}, {kVendorId, 0xE266}, {kVendorId, 0xE272}, {kVendorId, 0xE274}};
constexpr Subsystem kRessanBlades[] = {{kOemA, 0x338F}};
constexpr Subsystem kGarrowBlades[] = {{kOemA, 0x1702}};
constexpr Subsystem kOstrelBlades[] = {{kVendorId, 0xFD22}, {kVendorId, 0xFD23}, {kVendorId, 0xFD24}};
constexpr Subsystem kPellanBlades[] = {{kVendorId, 0xFE22}, {kVendorId, 0xFE24}, {kVendorId, 0xFE25},
                                       {kVendorId, 0xFE26}, {kOemB, 0x10F4},     {kOemA, 0x1708}};
constexpr Subsystem kDualDualUlmars[] = {{kVendorId, 0xF121}, {kOemE, 0x0401}};
constexpr Subsystem kDravonOemLoms[] = {{kOemA, 0x174B}, {kOemA, 0x1749}, {kOemA, 0x1747}};
constexpr Subsystem kBeaconableUlmars[] = {{kVendorId, 0xF134}, {kVendorId, 0xF135}, {kVendorId, 0xF136}};
// Looked up on its own, without the blade tables: a pair that is added to one of those does not
// become beaconable by it, nor the other way round.
constexpr Subsystem kBeaconableBreviks[] = {{kVendorId, 0xE264}, {kVendorId, 0xE20B}, {kVendorId, 0xE21C}};
// The pair is in kBrevik8GbBlades too, so a board that isBrevikFCNICBoard accepts is also an 8 Gb
// blade.
constexpr Subsystem kBrevikFcNic{kVendorId, 0xE264};

// These are known by their subsystem id under any vendor.
constexpr uint32_t kCopperPhyQuessas[] = {0xE703, 0xE723, 0xE743, 0xE741, 0xE727, 0xE701};
constexpr uint32_t kDualDualPellan = 0xFE27;
constexpr uint32_t kOwnIdDualDualPellan = 0xFE14;  // Its device id too.

bool isAmong(std::span<const Subsystem> boards, Subsystem subsystem) {
  return std::find(boards.begin(), boards.end(), subsystem) != boards.end();
}

}  // namespace

bool isUlmarBladeBoard(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId, uint32_t subsystemVendorId) {
  // Only the device id 0xF100 passes. Other ids that isUlmarBoard accepts, such as 0xFC40, get
  // false whatever their subsystem.
  return deviceId == device::kUlmar && isAmong(kUlmarBlades, {subsystemVendorId, subsystemId});
}

bool isBrevik8GbFCBladeBoard(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId,
                             uint32_t subsystemVendorId) {
  // The family test lets both G5 and G6 device ids through, so the speed is settled by the
  // subsystem pair and not by the device: 0xE300 with an 8 Gb pair is an 8 Gb blade here.
  return isBrevikFCBoard(deviceId) && isAmong(kBrevik8GbBlades, {subsystemVendorId, subsystemId});
}

bool isBrevik16GbFCBladeBoard(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId,
                              uint32_t subsystemVendorId) {
  return isBrevikFCBoard(deviceId) && isAmong(kBrevik16GbBlades, {subsystemVendorId, subsystemId});
}

bool isBrevik32GbFCBladeBoard(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId,
                              uint32_t subsystemVendorId) {
  // Unlike the two slower speeds, this one needs a G6 device id: 0xE200 with a pair of this table
  // gets false.
  return isBrevikG6Board(deviceId) && isAmong(kBrevik32GbBlades, {subsystemVendorId, subsystemId});
}

bool isBrevikFCoEBladeBoard(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId,
                            uint32_t subsystemVendorId) {
  // The device id has to be tested, as the pair alone is ambiguous: kVendorId with 0xE264 is an 8
  // Gb FC blade at device 0xE200, an FCoE blade at 0xE260 and a NIC blade at 0xE220.
  return isBrevikFCoEBoard(deviceId) && isAmong(kBrevikFcoeBlades, {subsystemVendorId, subsystemId});
}

bool isBrevikNICBladeBoard(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId, uint32_t subsystemVendorId) {
  return isBrevikNICBoard(deviceId) && isAmong(kBrevikNicBlades, {subsystemVendorId, subsystemId});
}

bool isUlmarRessanBladeBoard(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId,
                             uint32_t subsystemVendorId) {
  // This pair is not in kUlmarBlades, so isUlmarBladeBoard says false for such a board; a caller
  // that means both has to ask both.
  return deviceId == device::kUlmar && isAmong(kRessanBlades, {subsystemVendorId, subsystemId});
}

bool isGarrowBladeBoard(uint32_t /*deviceId*/, uint32_t /*vendorId*/, uint32_t subsystemId,
                        uint32_t subsystemVendorId) {
  return isAmong(kGarrowBlades, {subsystemVendorId, subsystemId});
}

bool isOstrelBladeBoard(uint32_t /*deviceId*/, uint32_t /*vendorId*/, uint32_t subsystemId,
                        uint32_t subsystemVendorId) {
  return isAmong(kOstrelBlades, {subsystemVendorId, subsystemId});
}

bool isPellanBladeBoard(uint32_t /*deviceId*/, uint32_t /*vendorId*/, uint32_t subsystemId,
                        uint32_t subsystemVendorId) {
  return isAmong(kPellanBlades, {subsystemVendorId, subsystemId});
}

bool isDualDualChannelUlmar(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId,
                            uint32_t subsystemVendorId) {
  return deviceId == device::kUlmar && isAmong(kDualDualUlmars, {subsystemVendorId, subsystemId});
}

bool isDravonOemLomBoard(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId, uint32_t subsystemVendorId) {
  // Any Dravon device id will do, so the FCoE, iSCSI and NIC ids of one card get the same answer.
  return isDravonBoard(deviceId) && isAmong(kDravonOemLoms, {subsystemVendorId, subsystemId});
}

bool isBrevikFCBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId) {
  return isBrevik8GbFCBladeBoard(deviceId, vendorId, subsystemId, subsystemVendorId) ||
         isBrevik16GbFCBladeBoard(deviceId, vendorId, subsystemId, subsystemVendorId) ||
         isBrevik32GbFCBladeBoard(deviceId, vendorId, subsystemId, subsystemVendorId);
}

bool isBrevikCNABladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId) {
  // The device ids of the two tests do not overlap, so at most one of them holds for a board.
  return isBrevikFCoEBladeBoard(deviceId, vendorId, subsystemId, subsystemVendorId) ||
         isBrevikNICBladeBoard(deviceId, vendorId, subsystemId, subsystemVendorId);
}

bool isBeaconableBladeBoard(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId,
                            uint32_t subsystemVendorId) {
  // Exact device ids again: 0xE208 and 0xE300 pass isBrevikFCBoard but are not beaconable here.
  return (deviceId == device::kUlmar && isAmong(kBeaconableUlmars, {subsystemVendorId, subsystemId})) ||
         (deviceId == device::kBrevikFc && isAmong(kBeaconableBreviks, {subsystemVendorId, subsystemId}));
}

bool isDualDualChannelPellan(uint32_t deviceId, uint32_t /*vendorId*/, uint32_t subsystemId,
                             uint32_t /*subsystemVendorId*/) {
  // Two forms: device 0xFE00 with subsystem 0xFE27, or 0xFE14 as both. The second is tested by
  // number because 0xFE14 is not among the ids of isPellanBoard. A mix, device 0xFE14 with
  // subsystem 0xFE27, gets false.
  return (deviceId == device::kPellan && subsystemId == kDualDualPellan) ||
         (deviceId == kOwnIdDualDualPellan && subsystemId == kOwnIdDualDualPellan);
}

bool isBrevikFCNICBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId) {
  return isBrevikFCBoard(deviceId) && vendorId == kVendorId &&
         Subsystem{subsystemVendorId, subsystemId} == kBrevikFcNic;
}

bool isFennixFCBladeBoard(uint32_t /*deviceId*/, uint32_t /*vendorId*/, uint32_t /*subsystemId*/,
                          uint32_t /*subsystemVendorId*/) {
  return false;
}

bool isMelvantCopperPhyBoard(uint32_t deviceId, uint32_t subsystemId) {
  // Among the Melvant families only Quessa counts: subsystem 0xE703 gets true at device 0x0710 and
  // false at 0x0720, which is a Vellor.
  return isQuessaBoard(deviceId) &&
         std::count(std::begin(kCopperPhyQuessas), std::end(kCopperPhyQuessas), subsystemId) != 0;
}

}  // namespace hbarm
