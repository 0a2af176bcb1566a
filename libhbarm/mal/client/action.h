// Running an action of the property tree, and finding out why it was refused.
#pragma once

#include "base/status_map.h"
#include "mal/client/node.h"

namespace hbarm::mal {

/// The parameters in order; those left out are empty.
struct Parameters {
  Parameters() = default;
  Parameters(std::initializer_list<Value> values);

  void set(size_t index, const Value& value) { fillText(block.params[index], value.view()); }

  MAL_ACTION_PARAMS block{};
};

/// The provider's account of its last action or failed call.
struct LastStatus {
  /// The code of a provider that has nothing to complain of.
  static constexpr uint32_t kNothingWrong = 0;
  static constexpr uint32_t kInvalidParameter = 6;

  static LastStatus read();

  RM_STATUS readStatus = RM_STATUS_OK;  ///< Unless this is a success, the code is 0 and the text empty.
  uint32_t code = kNothingWrong;
  char text[MAL_LAST_STATUS_SIZE]{};
};

/// Reads the last status and translates its code.
RM_STATUS explain(std::initializer_list<StatusMap::Row> codes, RM_STATUS otherwise, RM_STATUS unreadable);
inline RM_STATUS explain(std::initializer_list<StatusMap::Row> codes, RM_STATUS otherwise) {
  return explain(codes, otherwise, otherwise);
}

/// The result of a call that goes by the last-status code and not by the action's status. A busy provider never ran the
/// action, so its finding nothing wrong is no success.
inline RM_STATUS codeUnlessBusy(uint32_t code, RM_STATUS actionStatus) {
  return code == LastStatus::kNothingWrong && actionStatus == RM_STATUS_ERROR_BUSY ? actionStatus : code;
}

/// The row for `explain` by which a failure that the provider has no code for counts as a success.
inline StatusMap::Row trustSilence(RM_STATUS failure) {
  return {LastStatus::kNothingWrong, codeUnlessBusy(LastStatus::kNothingWrong, failure)};
}

/// An action that was looked up. When that failed, running it asks nothing of the provider and gives the failure.
class [[nodiscard]] Action {
 public:
  /// What MAL_do_action_with_status tells.
  struct Outcome {
    static constexpr int32_t kUnreadable = -1;

    RM_STATUS status;
    int32_t code;
  };

  Action(const Node& parent, const char* name) : Action(parent, parent.child(name, MAL_NODE_ACTION)) {}

  explicit operator bool() const { return static_cast<bool>(action_); }
  RM_STATUS status() const { return action_.status(); }

  /// Fails with `refusal` unless a condition on the caller's arguments holds.
  Action require(bool condition, RM_STATUS refusal) const { return {parent_, action_.require(condition, refusal)}; }

  RM_STATUS run(const Parameters& parameters = {}) const;
  /// When the action was sent and failed, the result is `onFailure(status)`.
  template <class OnFailure>
  RM_STATUS run(const Parameters& parameters, OnFailure onFailure) const {
    const RM_STATUS status = run(parameters);
    return status == RM_STATUS_OK || !*this ? status : onFailure(status);
  }
  /// A failure is the provider's own status. `newTag` is that of the object which the action made, or 0.
  RM_STATUS runRaw(const Parameters& parameters, MAL_TAG* newTag = nullptr) const;
  Outcome runWithStatus(const Parameters& parameters) const;
  /// For the actions that answer in the last-status text.
  RM_STATUS ask(const Parameters& parameters, LastStatus& answer) const;
  /// For the actions that delete an entry: sends the number of the parent's instance that has the tag.
  RM_STATUS runOnInstance(const char* className, MAL_TAG tag) const;

 private:
  Action(const Node& parent, const Node& action) : parent_(parent), action_(action) {}

  RM_STATUS send(const Parameters& parameters, MAL_ACTION_RESULT& result, bool raw) const;

  Node parent_;
  Node action_;
};

/// An `onFailure` that only has the provider's reason traced.
RM_STATUS traceReason(RM_STATUS failure);

}  // namespace hbarm::mal
