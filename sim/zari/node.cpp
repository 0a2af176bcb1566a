#include "sim/zari/node.h"

#include <strings.h>

#include <algorithm>
#include <sstream>
#include <unordered_map>

namespace sim::zari {
namespace {

/// The nodes that are in a tree now, by their tag. A walk of the tree for each request would take most of a test's
/// time. A node leaves as it is destroyed, so a long run that keeps replacing its tree holds only the tree it has.
std::unordered_map<uint32_t, Node*>& liveNodes() {
  static auto& live = *new std::unordered_map<uint32_t, Node*>;
  return live;
}

/// Tags are never given out again, so a caller's stale tag cannot name a newer node.
uint32_t nextTag() {
  static uint32_t last = 0;
  return ++last;
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string hex(uint64_t number) {
  std::ostringstream text;
  text << "0x" << std::hex << number;
  return text.str();
}

uint32_t numberOf(const std::string& text) {
  char* end = nullptr;
  const long long number = std::strtoll(text.c_str(), &end, text.starts_with("0x") ? 16 : 10);
  if (text.empty() || *end != '\0') throw Malformed("not a number: " + text);
  return static_cast<uint32_t>(number);
}

Node::Node(Node& parent, std::string name, NodeType type)
    : parent(&parent), tag(nextTag()), name(std::move(name)), type(type) {
  liveNodes().emplace(tag, this);
}

Node::~Node() {
  if (parent != nullptr) liveNodes().erase(tag);
}

Node* Node::find(std::string_view childName, NodeType childType) {
  for (Node& child : children) {
    if (sameName(child.name, childName) && (childType == NodeType::Any || child.type == childType)) return &child;
  }
  return nullptr;
}

Node* Node::findTag(uint32_t wanted) {
  if (tag == wanted) return this;
  const auto live = liveNodes().find(wanted);
  Node* const found = live != liveNodes().end() ? live->second : nullptr;
  for (const Node* above = found; above != nullptr; above = above->parent) {
    if (above == this) return found;
  }
  return nullptr;
}

Node& Node::operator[](std::string_view path) {
  const size_t slash = path.find('/');
  Node* const child = find(path.substr(0, slash));
  if (child == nullptr) throw Malformed(name + " has no " + std::string(path));
  return slash == path.npos ? *child : (*child)[path.substr(slash + 1)];
}

std::vector<uint32_t> Node::numbersOf(std::string_view className) const {
  std::vector<uint32_t> numbers;
  for (const Node& child : children) {
    const size_t digits = child.name.find_last_not_of("0123456789") + 1;
    if (child.type == NodeType::Object && digits < child.name.size() &&
        sameName(child.name.substr(0, digits), className)) {
      numbers.push_back(numberOf(child.name.substr(digits)));
    }
  }
  return numbers;
}

std::vector<Node*> Node::instancesOf(const std::string& className) {
  std::vector<Node*> instances;
  for (const uint32_t number : numbersOf(className)) instances.push_back(find(className + std::to_string(number)));
  return instances;
}

Node& Node::set(Properties properties) {
  for (const auto& [childName, text] : properties) {
    Node* const known = find(childName, NodeType::Property);
    (known != nullptr ? *known : children.emplace_back(*this, childName, NodeType::Property)).value = text;
  }
  return *this;
}

Node& Node::setCounters(std::string_view names, uint32_t first) {
  std::istringstream words{std::string(names)};
  for (std::string word; words >> word;) set({{word, std::to_string(first++)}});
  return *this;
}

Node& Node::addObject(std::string childName, Properties properties) {
  return children.emplace_back(*this, std::move(childName), NodeType::Object).set(properties);
}

Node& Node::addInstance(const std::string& className, Properties properties) {
  uint32_t number = 0;
  while (find(className + std::to_string(number)) != nullptr) ++number;
  return addObject(className + std::to_string(number), properties);
}

Node& Node::addAction(std::string childName, Handler run, std::vector<Parameter> described) {
  Node& action = children.emplace_back(*this, std::move(childName), NodeType::Action);
  action.handler = std::move(run);
  action.parameters = std::move(described);
  return *this;
}

bool Node::remove(std::string_view childName) {
  return children.remove_if([childName](const Node& child) { return sameName(child.name, childName); }) != 0;
}

Node::Handler storing(std::vector<std::string> properties) {
  return [properties = std::move(properties)](Node& owner, const Arguments& arguments) {
    for (size_t i = 0; i < properties.size(); ++i) {
      if (!properties[i].empty() && isGiven(arguments[i])) owner[properties[i]].value = arguments[i];
    }
    return Answer{};
  };
}

Node::Handler setting(std::vector<std::pair<std::string, std::string>> properties) {
  return [properties = std::move(properties)](Node& owner, const Arguments&) {
    for (const auto& [name, text] : properties) owner[name].value = text;
    return Answer{};
  };
}

Node::Handler deleting(std::string className) {
  return [className = std::move(className)](Node& owner, const Arguments& arguments) {
    return owner.remove(className + arguments[0]) ? Answer{} : invalidParameter();
  };
}

}  // namespace sim::zari
