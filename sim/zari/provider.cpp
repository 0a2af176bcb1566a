#include "sim/zari/provider.h"

#include <algorithm>

#include "platform/zari.h"
#include "sim/due_fault.h"
#include "sim/zari/hardware.h"

namespace sim::zari {
namespace {

constexpr size_t kTextSize = 256;
constexpr size_t kDescriptorSize = 2000;
constexpr size_t kLastStatusSize = 600;

thread_local Answer lastAnswer;
thread_local bool lastStatusUnreadable;

Answer noSuchNode() { return refusal(3, "No such node"); }

void putText(char* to, size_t capacity, std::string_view text) { to[text.copy(to, capacity - 1)] = '\0'; }

/// Serves an operation on a child of a given type. A stale or foreign tag is refused.
uint32_t serveChild(Operation operation, uint32_t parentTag, uint32_t tag, NodeType type, const Arguments* arguments,
                    const std::function<Answer(Node&)>& run) {
  const auto lock = host().lock();
  Node* const parent = provider().root.findTag(parentTag);
  Node* const node = parent != nullptr ? parent->findTag(tag) : nullptr;
  if (node == nullptr || node->parent != parent || node->type != type)
    return provider().serve(operation, "", noSuchNode);
  if (arguments != nullptr) provider().record({operation, node->name, parentTag, *arguments});
  return provider().serve(operation, node->name, [&] { return run(*node); });
}

}  // namespace

Provider::Provider() {
  root.set({{"ZARIServiceVersion", "4.2.310.0"}, {"ZARIHierarchyVersion", "2.7"}, {"ZARIDebugLevel", "0"}});
  addController(root);
  addController(root, {.dead = true});
}

void Provider::fail(Fault fault) {
  const auto lock = host().lockOwnState();
  faults_.push_back(std::move(fault));
}

void Provider::clearFaults() {
  const auto lock = host().lockOwnState();
  faults_.clear();
}

std::vector<Call> Provider::calls() {
  const auto lock = host().lockOwnState();
  return calls_;
}

std::vector<std::vector<std::string>> Provider::sentTo(std::string_view name) {
  std::vector<std::vector<std::string>> sent;
  for (const Call& call : calls()) {
    if (call.operation == Operation::Refresh || !sameName(call.name, name)) continue;
    auto& arguments = sent.emplace_back(call.arguments.begin(), call.arguments.end());
    while (!arguments.empty() && arguments.back().empty()) arguments.pop_back();
  }
  return sent;
}

std::vector<std::string> Provider::callNames() {
  std::vector<std::string> names;
  for (const Call& call : calls()) names.push_back(call.name);
  return names;
}

void Provider::forgetCalls() {
  const auto lock = host().lockOwnState();
  calls_.clear();
}

uint32_t Provider::serve(Operation operation, std::string_view name, const std::function<Answer()>& run) {
  const auto lock = host().lock();
  const Fault* const due = takeDueFault(faults_, [&](const Fault& fault) {
    return fault.operation.value_or(operation) == operation && (fault.name.empty() || sameName(fault.name, name)) &&
           (!fault.when || fault.when(operation, name));
  });
  const std::optional<Fault> fault = due != nullptr ? std::optional(*due) : std::nullopt;

  Answer answer;
  try {
    if (!fault || fault->status == 0) answer = run();
  } catch (const Malformed& error) {
    answer = refusal(invalidParameter().code, error.what());
  }
  if (fault && answer.status == 0) answer = {fault->status, fault->code, fault->text, answer.newTag};
  if (answer.status != 0 || operation == Operation::Action) {
    lastAnswer = answer;
    lastStatusUnreadable = fault && fault->lastStatusUnreadable;
  }
  return answer.status;
}

Provider& provider() {
  // Never destroyed: the library's workers may outlive main.
  static Provider* const instance = new Provider;
  return *instance;
}

}  // namespace sim::zari

using namespace sim;
using namespace sim::zari;

uint32_t ZARI_init() {
  return provider().serve(Operation::Init, "", [] { return Answer{}; });
}

uint32_t ZARI_exit() {
  return provider().serve(Operation::Exit, "", [] { return Answer{}; });
}

uint32_t ZARI_get_node_tag(uint32_t parent, const char* name, uint32_t* tag, uint32_t type) {
  return provider().serve(Operation::Lookup, name, [&] {
    Node* const owner = provider().root.findTag(parent);
    const Node* const node = owner != nullptr ? owner->find(name, NodeType{type}) : nullptr;
    if (node == nullptr) return noSuchNode();
    *tag = node->tag;
    return Answer{};
  });
}

uint32_t ZARI_get_valid_instances(uint32_t parent, const char* className, uint32_t* list, uint32_t* count) {
  return provider().serve(Operation::List, className, [&] {
    const Node* const owner = provider().root.findTag(parent);
    if (owner == nullptr) return noSuchNode();
    const auto numbers = owner->numbersOf(className);
    if (numbers.size() > *count) return invalidParameter();
    std::copy(numbers.begin(), numbers.end(), list);
    *count = static_cast<uint32_t>(numbers.size());
    return Answer{};
  });
}

uint32_t ZARI_refresh_group(uint32_t group) {
  const auto lock = host().lock();
  const Node* const node = provider().root.findTag(group);
  const uint32_t parent = node != nullptr && node->parent != nullptr ? node->parent->tag : 0;
  const Arguments none;
  return serveChild(Operation::Refresh, parent, group, NodeType::Object, &none, [](Node&) { return Answer{}; });
}

uint32_t ZARI_get_property_val(uint32_t parent, uint32_t property, char* value, uint32_t capacity) {
  return serveChild(Operation::Read, parent, property, NodeType::Property, nullptr, [&](Node& node) {
    if (capacity == 0) return invalidParameter();
    putText(value, std::min<size_t>(capacity, kTextSize), node.value);
    ++node.reads;
    return Answer{};
  });
}

uint32_t ZARI_set_property_val(uint32_t parent, uint32_t property, const char* value, uint32_t length) {
  const Arguments written{std::string(value, length)};
  return serveChild(Operation::Write, parent, property, NodeType::Property, &written, [&](Node& node) {
    std::string text = written[0];
    if (text.size() >= kTextSize || text.find('\0') != text.npos) return invalidParameter();
    const Answer answer = node.onWrite ? node.onWrite(text) : Answer{};
    if (answer.status == 0) node.value = text;
    return answer;
  });
}

uint32_t ZARI_get_action_params(uint32_t parent, uint32_t action, MAL_ACTION_PARAM_INFO* info) {
  return serveChild(Operation::Describe, parent, action, NodeType::Action, nullptr, [&](Node& node) {
    const Memory description(info, 4 + 6 * kDescriptorSize);
    description.setLe32(0, static_cast<uint32_t>(node.parameters.size()));
    for (size_t i = 0; i < std::min<size_t>(node.parameters.size(), 6); ++i) {
      const Memory descriptor = description.window(4 + i * kDescriptorSize, kDescriptorSize);
      descriptor.setU8(0, node.parameters[i].required);
      descriptor.setText(1, kDescriptorSize - 1, node.parameters[i].name);
    }
    return Answer{};
  });
}

uint32_t ZARI_do_action(uint32_t parent, uint32_t action, const MAL_ACTION_PARAMS* params, MAL_ACTION_RESULT* result) {
  Arguments arguments;
  const Memory block(const_cast<MAL_ACTION_PARAMS*>(params), arguments.size() * kTextSize);
  for (size_t i = 0; i < arguments.size(); ++i) arguments[i] = block.text(i * kTextSize, kTextSize);

  return serveChild(Operation::Action, parent, action, NodeType::Action, &arguments, [&](Node& node) {
    const auto unterminated = [](const std::string& argument) { return argument.size() == kTextSize; };
    if (std::any_of(arguments.begin(), arguments.end(), unterminated)) return invalidParameter();
    const Answer answer = node.handler ? node.handler(*node.parent, arguments) : Answer{};
    if (answer.newTag != 0) Memory(result, 4).setLe32(0, answer.newTag);
    return answer;
  });
}

uint32_t ZARI_get_last_status(uint32_t* code, char* text) {
  if (lastStatusUnreadable) return kFailed;
  *code = lastAnswer.code;
  putText(text, kLastStatusSize, lastAnswer.text);
  return 0;
}
