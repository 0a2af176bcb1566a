// The nodes of the simulated property tree.
#pragma once

#include <array>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "sim/memory.h"

namespace sim::zari {

enum class NodeType : uint32_t { Any = 0, Object = 1, Property = 2, Action = 3 };

inline constexpr uint32_t kFailed = 1;
inline constexpr uint32_t kBusy = 14;

/// What an action or a write comes to: the provider's status, and the last status that it leaves.
struct Answer {
  uint32_t status = 0;
  uint32_t code = 0;
  std::string text;
  uint32_t newTag = 0;
};

inline Answer refusal(uint32_t code, std::string text) { return {kFailed, code, std::move(text)}; }
inline Answer invalidParameter() { return refusal(6, "Invalid parameter"); }

using Arguments = std::array<std::string, 6>;
inline bool isGiven(std::string_view argument) { return !argument.starts_with('\xFF'); }

bool sameName(std::string_view a, std::string_view b);
std::string hex(uint64_t number);
/// Decimal, or hexadecimal behind "0x". Throws Malformed.
uint32_t numberOf(const std::string& text);

class Node {
 public:
  using Properties = std::initializer_list<std::pair<std::string, std::string>>;
  /// Gets the object that the action belongs to. It may throw Malformed.
  using Handler = std::function<Answer(Node& owner, const Arguments& arguments)>;
  struct Parameter {
    std::string name;
    bool required;
  };

  /// The root.
  Node() = default;
  Node(Node& parent, std::string name, NodeType type);
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  /// Names match in any case.
  Node* find(std::string_view childName, NodeType childType = NodeType::Any);
  /// This node or one below it.
  Node* findTag(uint32_t wanted);
  /// Down a path such as "PCI/VendorID". Throws when there is no such node.
  Node& operator[](std::string_view path);
  /// The numbers of a class's instances, in the order in which they were added.
  std::vector<uint32_t> numbersOf(std::string_view className) const;
  std::vector<Node*> instancesOf(const std::string& className);

  /// Sets properties, and adds those that are missing. Returns this node.
  Node& set(Properties properties);
  /// The same for each of the blank-separated names: they get the numbers from `first` on.
  Node& setCounters(std::string_view names, uint32_t first);
  Node& addObject(std::string childName, Properties properties = {});
  /// Under the lowest number that is free.
  Node& addInstance(const std::string& className, Properties properties = {});
  /// Without a handler the action succeeds and changes nothing. Returns this node.
  Node& addAction(std::string childName, Handler run = {}, std::vector<Parameter> described = {});
  /// False when there was no such child.
  bool remove(std::string_view childName);

  Node* parent = nullptr;
  uint32_t tag = 0;  ///< Never given out again.
  std::string name;
  NodeType type = NodeType::Object;
  std::list<Node> children;

  // Of a property.
  std::string value;
  size_t reads = 0;
  /// Sees a written text first, and may refuse it or change it to the form in which it is shown.
  std::function<Answer(std::string& text)> onWrite;

  // Of an action.
  Handler handler;
  std::vector<Parameter> parameters;

  /// What a "PCI" object's action dumps (configuration space), or a port's (transceiver pages A0 and A2).
  Data bytes;
};

/// An action that stores its arguments in these properties of its object; an empty name, or an argument that is not
/// given, is passed over.
Node::Handler storing(std::vector<std::string> properties);
/// An action that sets these properties of its object.
Node::Handler setting(std::vector<std::pair<std::string, std::string>> properties);
/// An action that removes the instance whose number is its first argument.
Node::Handler deleting(std::string className);

}  // namespace sim::zari
