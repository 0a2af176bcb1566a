// The tests that list the tags of a class of objects.
#include <hbarm/mal/enumerations.h>

#include "mal/client/node.h"
#include "mal/harness/listing.h"
#include "runtime/log.h"

namespace hbarm::harness {
namespace {

void printTags(const char* title, const mal::TagList& found) {
  rm_printf("%s:\n", title);
  if (found.count == 0) rm_printf(" No instances found\n");
  for (uint32_t i = 0; i < found.count; ++i) rm_printf(" Instance=%d, Tag=%d\n", i, found.list[i]);
}

template <class Enumerate, class... Selectors>
RM_STATUS list(const char* title, Enumerate enumerate, Selectors... selectors) {
  mal::TagList found;
  const RM_STATUS status = enumerate(selectors..., &found.count, found.list);
  if (status == RM_STATUS_OK) printTags(title, found);
  return status;
}

/// The enumeration refuses a selector that has none.
const char* titleAt(std::initializer_list<const char*> titles, uint32_t selector) {
  return selector < titles.size() ? titles.begin()[selector] : "";
}

}  // namespace
}  // namespace hbarm::harness

using namespace hbarm;
using namespace hbarm::harness;

RM_STATUS MALTST_EnumerateMelvants() { return list("Melvants", MAL_EnumerateMelvants); }

RM_STATUS MALTST_EnumerateHba(MAL_TAG controller, uint32_t kind) {
  const char* title = titleAt({"PDisco HBAs", "Nic Physical HBAs", "iSCSI Physical HBAs", "iSCSI Logical HBAs"}, kind);
  return list(title, MAL_EnumerateHbas, controller, kind);
}

RM_STATUS MALTST_EnumerateTargets(MAL_TAG node) { return list("Targets", MAL_EnumerateTargets, node); }

RM_STATUS MALTST_EnumerateSendTargetPortals(MAL_TAG function) {
  return list("SendTarget Portals", MAL_EnumerateSendTargetPortals, function);
}

RM_STATUS MALTST_EnumerateTargetSubGroup(MAL_TAG target, uint32_t group) {
  return list(titleAt({"Target Portals", "Sessions", "LUNs"}, group), MAL_EnumerateTargetSubGroup, target, group);
}

RM_STATUS MALTST_EnumerateExtFatModules(MAL_TAG controller) {
  return list("ExtFatModules", MAL_EnumerateExtFatModules, controller);
}

RM_STATUS MALTST_EnumerateChannels(MAL_TAG port) {
  mal::TagList found;
  if (const RM_STATUS status = MAL_EnumerateChannels(port, &found.count, found.list)) return status;
  rm_printf("Number of Channels: %d\n", found.count);
  printTags("Channels", found);
  return RM_STATUS_OK;
}
