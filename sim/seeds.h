#pragma once

#include <vector>

namespace sim {

/// Lets any topic put its factory contents into a store that another owns, when the store is first used:
///   const Seeds<Regions> kNames([](Port& port, Regions& regions) { regions.write(0, ...); });
/// A step must not ask the owner for the part that it is filling.
template <class Part>
struct Seeds {
  using Step = void (*)(typename Part::Owner& owner, Part& part);

  explicit Seeds(Step step) { steps().push_back(step); }

  static void sow(typename Part::Owner& owner, Part& part) {
    for (const Step step : steps()) step(owner, part);
  }

 private:
  static std::vector<Step>& steps() {
    static auto& all = *new std::vector<Step>;
    return all;
  }
};

}  // namespace sim
