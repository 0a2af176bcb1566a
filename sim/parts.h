#pragma once

#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>

namespace sim {

/// Lets each topic of the simulator keep its own state on a host, an adapter or a port, in a type of its own:
/// `port.part<Parameters>()`. A part is made at its first use, from its owner if its constructor takes one.
template <class Owner>
class HasParts {
 public:
  HasParts() = default;
  HasParts(const HasParts&) = delete;
  HasParts& operator=(const HasParts&) = delete;

  template <class Part>
  Part& part() {
    std::shared_ptr<void>& slot = parts_[typeid(Part)];
    if (!slot) slot = make<Part>();
    return *static_cast<Part*>(slot.get());
  }

 private:
  template <class Part>
  std::shared_ptr<Part> make() {
    if constexpr (std::is_default_constructible_v<Part>) {
      return std::make_shared<Part>();
    } else {
      return std::make_shared<Part>(static_cast<Owner&>(*this));
    }
  }

  std::map<std::type_index, std::shared_ptr<void>> parts_;
};

}  // namespace sim
