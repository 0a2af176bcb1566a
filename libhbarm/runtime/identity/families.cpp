/*
 * Sorts PCI device ids into board families. Each narrow test searches one constant list, and the
 * wider tests are built from the narrow ones, so an id that is added to a list reaches every union
 * above it without further change. An id that no list holds gets false from all of them. Nothing
 * here looks at a vendor id, so a caller has to know already whose device it is asking about.
 */
#include "runtime/identity/families.h"

#include <algorithm>
#include <span>

namespace hbarm {
namespace {

constexpr uint16_t kTarvinIds[] = {0xF300, 0x1AE5, 0xF700, 0xF800, 0xF802, 0xF085,
                                   0xF185, 0xF900, 0xF902, 0xF912, 0xF095, 0xF295};
constexpr uint16_t kImbrelIds[] = {0xF980, 0xF98D, 0xF098};
constexpr uint16_t kGarrowIds[] = {0xFA00, 0xFA0D, 0xF0A5, 0xFDA5, 0xF0A1, 0xFC00};
constexpr uint16_t kOstrelIds[] = {0xFD00, 0xFD0D, 0xF0D5, 0xF0D1, 0xFC10, 0xFC1D, 0xFD11, 0xFD12};
// The last two, 0xFE05 and 0xFED5, are device::kSabrel and device::kSabrelVariant: code that
// treats those apart has to test for them by name, since isPellanBoard accepts them as well.
constexpr uint16_t kPellanIds[] = {0xFE00, 0xFE0D, 0xF0E5, 0xF0E1, 0xFC20, 0xFC2D, 0xFE11,
                                   0xFE12, 0xFE04, 0xF0F5, 0xF0F6, 0xF0F7, 0xFE05, 0xFED5};
// 0xF180 is device::kNordel, which therefore counts as an Ulmar too.
constexpr uint16_t kUlmarIds[] = {0xF100, 0xF015, 0xF011, 0xF104, 0xF111, 0xF112,
                                  0xFC40, 0xF10B, 0x338F, 0xF10A, 0xF180};
constexpr uint16_t kTroskIds[] = {0xE10A, 0xE10C, 0xFC50, 0xE100, 0xE131};
constexpr uint16_t kFennixIds[] = {0xF400};
constexpr uint16_t kBrevikG5Ids[] = {0xE200, 0xE208};
constexpr uint16_t kBrevikG6Ids[] = {0xE300};
constexpr uint16_t kBrevikFcoeIds[] = {0xE260, 0xE268};
constexpr uint16_t kBrevikIscsiIds[] = {0xE240, 0xE248};
constexpr uint16_t kBrevikNicIds[] = {0xE220, 0xE228};
constexpr uint16_t kDravonFcoeIds[] = {0x0214, 0x0704};
constexpr uint16_t kDravonIscsiIds[] = {0x0212, 0x0702};
constexpr uint16_t kDravonNicIds[] = {0x0211, 0x0700};
// The one list that overlaps others: it repeats the 0x07xx id of each Dravon list and leaves out
// 0x0211, 0x0212 and 0x0214. A change to those ids has to be made in both places.
constexpr uint16_t kDravonPhase1Ids[] = {0x0700, 0x0702, 0x0704};
constexpr uint16_t kQuessaFcoeIds[] = {0x0714, 0x071C};
constexpr uint16_t kQuessaIscsiIds[] = {0x0712, 0x0713, 0x071A, 0x071B};
constexpr uint16_t kQuessaNicIds[] = {0x0710, 0x0718};
constexpr uint16_t kVellorFcoeIds[] = {0x0724, 0x072C};
constexpr uint16_t kVellorIscsiIds[] = {0x0722, 0x0723, 0x072A, 0x072B};
constexpr uint16_t kVellorNicIds[] = {0x0720, 0x0728};

bool isAmong(std::span<const uint16_t> ids, uint32_t deviceId) {
  // The 16-bit ids are widened for the comparison and deviceId is not cut down, so 0x1F100 does
  // not pass for 0xF100.
  return std::find(ids.begin(), ids.end(), deviceId) != ids.end();
}

}  // namespace

bool isTarvinBoard(uint32_t deviceId) { return isAmong(kTarvinIds, deviceId); }
bool isImbrelBoard(uint32_t deviceId) { return isAmong(kImbrelIds, deviceId); }
bool isGarrowBoard(uint32_t deviceId) { return isAmong(kGarrowIds, deviceId); }
bool isOstrelBoard(uint32_t deviceId) { return isAmong(kOstrelIds, deviceId); }
bool isPellanBoard(uint32_t deviceId) { return isAmong(kPellanIds, deviceId); }
bool isUlmarBoard(uint32_t deviceId) { return isAmong(kUlmarIds, deviceId); }
bool isTroskBoard(uint32_t deviceId) { return isAmong(kTroskIds, deviceId); }
bool isFennixBoard(uint32_t deviceId) { return isAmong(kFennixIds, deviceId); }
bool isBrevikG5Board(uint32_t deviceId) { return isAmong(kBrevikG5Ids, deviceId); }
bool isBrevikG6Board(uint32_t deviceId) { return isAmong(kBrevikG6Ids, deviceId); }
bool isBrevikFCoEBoard(uint32_t deviceId) { return isAmong(kBrevikFcoeIds, deviceId); }
bool isBrevikiSCSIBoard(uint32_t deviceId) { return isAmong(kBrevikIscsiIds, deviceId); }
bool isBrevikNICBoard(uint32_t deviceId) { return isAmong(kBrevikNicIds, deviceId); }
bool isDravonFCoEBoard(uint32_t deviceId) { return isAmong(kDravonFcoeIds, deviceId); }
bool isDravoniSCSIBoard(uint32_t deviceId) { return isAmong(kDravonIscsiIds, deviceId); }
bool isDravonNICBoard(uint32_t deviceId) { return isAmong(kDravonNicIds, deviceId); }
bool isDravonBoardPhase1(uint32_t deviceId) { return isAmong(kDravonPhase1Ids, deviceId); }
bool isQuessaFCoEBoard(uint32_t deviceId) { return isAmong(kQuessaFcoeIds, deviceId); }
bool isQuessaiSCSIBoard(uint32_t deviceId) { return isAmong(kQuessaIscsiIds, deviceId); }
bool isQuessaNICBoard(uint32_t deviceId) { return isAmong(kQuessaNicIds, deviceId); }
bool isVellorFCoEBoard(uint32_t deviceId) { return isAmong(kVellorFcoeIds, deviceId); }
bool isVelloriSCSIBoard(uint32_t deviceId) { return isAmong(kVellorIscsiIds, deviceId); }
bool isVellorNICBoard(uint32_t deviceId) { return isAmong(kVellorNicIds, deviceId); }

// Both generations; a caller that needs only the newer one asks isBrevikG6Board.
bool isBrevikFCBoard(uint32_t deviceId) { return isBrevikG5Board(deviceId) || isBrevikG6Board(deviceId); }

bool isBrevikCNABoard(uint32_t deviceId) { return isBrevikFCoEBoard(deviceId) || isBrevikNICBoard(deviceId); }

// Made of the FC, FCoE and NIC ids. The iSCSI ids are in neither part: 0xE240 gets true from
// isBrevikiSCSIBoard and false here.
bool isBrevikBoard(uint32_t deviceId) { return isBrevikFCBoard(deviceId) || isBrevikCNABoard(deviceId); }

bool isDravonBoard(uint32_t deviceId) {
  return isDravonFCoEBoard(deviceId) || isDravoniSCSIBoard(deviceId) || isDravonNICBoard(deviceId);
}

bool isQuessaBoard(uint32_t deviceId) {
  return isQuessaFCoEBoard(deviceId) || isQuessaiSCSIBoard(deviceId) || isQuessaNICBoard(deviceId);
}

bool isVellorBoard(uint32_t deviceId) {
  return isVellorFCoEBoard(deviceId) || isVelloriSCSIBoard(deviceId) || isVellorNICBoard(deviceId);
}

// This and the next two cut across the families by protocol, over the same nine lists that the
// Dravon, Quessa and Vellor tests group by family. So 0x0712 is true for isQuessaBoard and for
// isMelvantiSCSIBoard, and false for isMelvantNICBoard.
bool isMelvantFCoEBoard(uint32_t deviceId) {
  return isDravonFCoEBoard(deviceId) || isQuessaFCoEBoard(deviceId) || isVellorFCoEBoard(deviceId);
}

bool isMelvantiSCSIBoard(uint32_t deviceId) {
  return isDravoniSCSIBoard(deviceId) || isQuessaiSCSIBoard(deviceId) || isVelloriSCSIBoard(deviceId);
}

bool isMelvantNICBoard(uint32_t deviceId) {
  return isDravonNICBoard(deviceId) || isQuessaNICBoard(deviceId) || isVellorNICBoard(deviceId);
}

bool isMelvantBoard(uint32_t deviceId) {
  // Covers the nine lists by way of the families; a new Melvant family has to be added here and to
  // each of the three protocol tests above.
  return isDravonBoard(deviceId) || isQuessaBoard(deviceId) || isVellorBoard(deviceId);
}

}  // namespace hbarm
