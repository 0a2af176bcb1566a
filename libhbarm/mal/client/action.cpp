#include "mal/client/action.h"

namespace hbarm::mal {

Parameters::Parameters(std::initializer_list<Value> values) {
  size_t index = 0;
  for (const Value& value : values) set(index++, value);
}

LastStatus LastStatus::read() {
  LastStatus last;
  last.readStatus = MAL_get_last_status(&last.code, last.text);
  return last;
}

RM_STATUS explain(std::initializer_list<StatusMap::Row> codes, RM_STATUS otherwise, RM_STATUS unreadable) {
  const LastStatus last = LastStatus::read();
  return last.readStatus == RM_STATUS_OK ? StatusMap(codes, otherwise)(last.code) : unreadable;
}

RM_STATUS traceReason(RM_STATUS failure) {
  LastStatus::read();
  return failure;
}

RM_STATUS Action::send(const Parameters& parameters, MAL_ACTION_RESULT& result, bool raw) const {
  return parent_.after(action_).then(MAL_do_action, action_.tag(), &parameters.block, &result, raw).status();
}

RM_STATUS Action::run(const Parameters& parameters) const {
  MAL_ACTION_RESULT result{};
  return send(parameters, result, /*raw=*/false);
}

RM_STATUS Action::runRaw(const Parameters& parameters, MAL_TAG* newTag) const {
  MAL_ACTION_RESULT result{};
  const RM_STATUS status = send(parameters, result, /*raw=*/true);
  if (newTag != nullptr) *newTag = status == RM_STATUS_OK && result.newTag > 0 ? result.newTag : 0;
  return status;
}

Action::Outcome Action::runWithStatus(const Parameters& parameters) const {
  MAL_ACTION_RESULT result{};
  int32_t code = Outcome::kUnreadable;
  char text[MAL_LAST_STATUS_SIZE]{};
  const Node ran =
      parent_.after(action_).then(MAL_do_action_with_status, action_.tag(), &parameters.block, &result, &code, text);
  return {ran.status(), code};
}

RM_STATUS Action::ask(const Parameters& parameters, LastStatus& answer) const {
  if (const RM_STATUS status = run(parameters)) return status;
  answer = LastStatus::read();
  return answer.readStatus;
}

RM_STATUS Action::runOnInstance(const char* className, MAL_TAG tag) const {
  uint32_t number = 0;
  const Node table = parent_.after(action_).then(MAL_TagToInstance, className, tag, &number);
  return table ? run({decimal(number)}) : table.status();
}

}  // namespace hbarm::mal
