#include <hbarm/mal/tree.h>
#include <pthread.h>

#include "base/status_map.h"
#include "mal/client/call_trace.h"
#include "mal/client/node.h"
#include "platform/zari.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

pthread_mutex_t gZariMutex = PTHREAD_MUTEX_INITIALIZER;

constexpr StatusMap kResults{{{kZariOk, RM_STATUS_OK}, {kZariBusy, RM_STATUS_ERROR_BUSY}}, RM_STATUS_ERROR_MAL};
constexpr StatusMap kRawResults{{kZariBusy, RM_STATUS_ERROR_BUSY}};
constexpr StatusMap kNeverBusy{{{kZariOk, RM_STATUS_OK}}, RM_STATUS_ERROR_MAL};

/// Ends a call's trace: by `describeAnswer` after a success, and else by the status and the provider's reason for it.
template <class Describe>
uint32_t conclude(CallTrace& lines, uint32_t status, Describe describeAnswer) {
  if (status == kZariOk) {
    describeAnswer();
  } else {
    lines.addOutcome(status);
  }
  lines.write();
  return MAL_ProcessZARIStatus(status);
}

uint32_t conclude(CallTrace& lines, uint32_t status) {
  return conclude(lines, status, [&] { lines.addOutcome(status); });
}

CallTrace& addSessionOutcome(CallTrace& lines, const char* operation, uint32_t status) {
  return status == kZariOk ? lines.addOutcome(status) : lines.add("ERROR: %s: status=%d\n", operation, status);
}

}  // namespace

RM_STATUS MAL_get_node_tag(MAL_TAG parent, const char* name, MAL_TAG* tag, uint32_t type) {
  CallTrace lines;
  lines.add("get_node_tag:     parent=%d, name=%s, type=%d: ", parent, name, type);
  const uint32_t status = ZARI_get_node_tag(parent, name, tag, type);
  if (status == kZariOk) noteLookup(name, *tag);
  return kNeverBusy(conclude(lines, status, [&] { lines.add("tag=%d\n", *tag); }));
}

RM_STATUS MAL_get_valid_instances(MAL_TAG parent, const char* className, uint32_t* list, uint32_t* count) {
  CallTrace lines;
  lines.add("get_valid_inst:   parent=%d, name=%s:  ", parent, className);
  const uint32_t status = ZARI_get_valid_instances(parent, className, list, count);
  return kNeverBusy(conclude(lines, status, [&] { lines.add("count=%d\n", *count); }));
}

RM_STATUS MAL_get_property_val(MAL_TAG parent, MAL_TAG property, char* value, uint32_t capacity) {
  CallTrace lines;
  lines.add("get_property_val: parent=%d, tag=%d:  ", parent, property);
  const uint32_t status = ZARI_get_property_val(parent, property, value, capacity);
  return kResults(conclude(lines, status, [&] { lines.add("val=%.*s\n", shownLength(property, capacity), value); }));
}

RM_STATUS MAL_set_property_val(MAL_TAG parent, MAL_TAG property, const char* value, uint32_t length) {
  CallTrace lines;
  lines.add("set_property_val: parent=%d, tag=%d, val=%.*s, len=%d:  ", parent, property, shownLength(property, length),
            value, length);
  return kResults(conclude(lines, ZARI_set_property_val(parent, property, value, length)));
}

RM_STATUS MAL_refresh_group(MAL_TAG group) {
  CallTrace lines;
  lines.add("refresh_group:    group=%d: ", group);
  return kResults(conclude(lines, ZARI_refresh_group(group)));
}

RM_STATUS MAL_do_action(MAL_TAG parent, MAL_TAG action, const MAL_ACTION_PARAMS* params, MAL_ACTION_RESULT* result,
                        uint32_t raw) {
  CallTrace lines;
  lines.add("do_action:        parent=%d, action=%d:  \n", parent, action).addParameters(action, *params);
  const uint32_t status = conclude(lines, ZARI_do_action(parent, action, params, result));
  return raw != 0 ? kRawResults(status) : kResults(status);
}

RM_STATUS MAL_do_action_with_status(MAL_TAG parent, MAL_TAG action, const MAL_ACTION_PARAMS* params,
                                    MAL_ACTION_RESULT* result, int32_t* code, char* text) {
  CallTrace lines;
  lines.add("do_action_with_status:        parent=%d, action=%d:  \n", parent, action).addParameters(action, *params);
  const uint32_t status = ZARI_do_action(parent, action, params, result);
  lines.add("  ZARI_do_action: ").addOutcome(status).write();

  uint32_t lastCode = 0;
  const uint32_t readStatus = ZARI_get_last_status(&lastCode, text);
  *code = readStatus == kZariOk ? static_cast<int32_t>(lastCode) : -1;
  if (readStatus != kZariOk) text[0] = '\0';
  CallTrace()
      .add("  ZARI_get_last_status: ")
      .addOutcome(readStatus)
      .add("  status_code = %d\n", *code)
      .add("  status_string = %s\n", text)
      .write();
  return kRawResults(status);
}

uint32_t MAL_get_last_status(uint32_t* code, char* text) {
  const uint32_t status = ZARI_get_last_status(code, text);
  CallTrace lines;
  lines.add("get_last_status: ");
  (status == kZariOk ? lines.add("string=%s\n", text) : lines.addOutcome(status)).write();
  return status;
}

uint32_t MAL_ProcessZARIStatus(uint32_t status) {
  if (status != kZariOk) {
    uint32_t code = 0;
    char text[MAL_LAST_STATUS_SIZE]{};
    MAL_get_last_status(&code, text);
  }
  return status;
}

RM_STATUS MAL_ZARI_Init(char* serviceVersion, char* hierarchyVersion) {
  const uint32_t status = ZARI_init();
  addSessionOutcome(CallTrace().add("MAL_ZARI_init:\n"), "ZARI_init", status).write();
  if (status != kZariOk) return kResults(status);

  Value service;
  Value hierarchy;
  const Node root =
      Node(MAL_ROOT_TAG).read("ZARIServiceVersion", service.buffer()).read("ZARIHierarchyVersion", hierarchy.buffer());
  if (!root) return root.status();
  copyText({serviceVersion, MAL_VALUE_SIZE}, service.view());
  copyText({hierarchyVersion, MAL_VALUE_SIZE}, hierarchy.view());
  return RM_STATUS_OK;
}

RM_STATUS MAL_ZARI_Exit() {
  CallTrace().add("MAL_ZARI_exit:\n").write();
  const uint32_t status = ZARI_exit();
  CallTrace lines;
  addSessionOutcome(lines, "ZARI_exit", status).write();
  return kNeverBusy(status);
}

uint32_t MAL_EnterCriticalSection() { return pthread_mutex_lock(&gZariMutex); }

uint32_t MAL_LeaveCriticalSection() { return pthread_mutex_unlock(&gZariMutex); }

RM_STATUS MAL_SetZariDebugLevel(uint32_t level) {
  return Node(MAL_ROOT_TAG).write("ZARIDebugLevel", decimal(level)).status();
}
