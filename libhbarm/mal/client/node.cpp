#include "mal/client/node.h"

#include <algorithm>

namespace hbarm::mal {

Node Node::child(const char* name, uint32_t type) const {
  MAL_TAG tag = MAL_ROOT_TAG;
  const RM_STATUS status = then(MAL_get_node_tag, name, &tag, type).status();
  return Node(tag).with(status);
}

Node Node::instance(const char* className, uint32_t number) const {
  return object(numbered(className, number).c_str());
}

Node Node::read(const Node& property, std::span<char> value) const {
  return after(property).then(MAL_get_property_val, property.tag(), value.data(), static_cast<uint32_t>(value.size()));
}

Node Node::write(const Node& property, const Value& value) const {
  return after(property).then(MAL_set_property_val, property.tag(), value.c_str(),
                              static_cast<uint32_t>(value.view().size()));
}

Node Node::update(const char* name, uint32_t number, Value (*format)(uint32_t)) const {
  return number != MAL_UNCHANGED ? write(name, format(number)) : *this;
}

Node Node::update(std::initializer_list<MAL_FLAG_ROW> rows) const {
  Node node = *this;
  for (const MAL_FLAG_ROW& row : rows) {
    if (*row.value != MAL_UNCHANGED) node = node.writeFlag(row.name, *row.value, row.texts);
  }
  return node;
}

Node Node::writeFlag(const char* name, uint32_t flag, FlagTexts texts) const {
  return require(isOnOrOff(flag), RM_STATUS_ERROR_INVALID_VALUE).write(name, texts(flag));
}

Instances::Instances(const Node& parent, const char* className, uint32_t limit)
    : parent_(parent), className_(className) {
  status_ = parent.then(MAL_get_valid_instances, className, list_.data(), &count_).status();
  count_ = std::min({count_, limit, MAL_MAX_INSTANCES});
}

Instances& Instances::resolve() {
  if (*this) status_ = resolveInstances(parent_, className_, {list_.data(), count_});
  return *this;
}

RM_STATUS resolveInstances(const Node& parent, const char* className, std::span<uint32_t> list) {
  for (uint32_t& entry : list) {
    const Node object = parent.instance(className, entry);
    if (!object) return object.status();
    entry = object.tag();
  }
  return RM_STATUS_OK;
}

}  // namespace hbarm::mal

using namespace hbarm::mal;

RM_STATUS MAL_TagToInstance(MAL_TAG parent, const char* className, MAL_TAG tag, uint32_t* instance) {
  const Instances numbers(Node(parent), className);
  if (!numbers) return numbers.status();
  for (const uint32_t number : numbers) {
    const Node object = Node(parent).instance(className, number);
    if (!object) return object.status();
    if (object.tag() == tag) {
      *instance = number;
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_INVALID_VALUE;
}
