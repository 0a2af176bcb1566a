// The trace of the calls to the provider, and the CHAP secrets that must stay out of it.
#pragma once

#include <hbarm/mal/tree.h>

#include <string_view>

namespace hbarm::mal {

/// One call's lines, gathered so that they reach the log in one piece. Each line is cut by itself, so that a long one
/// does not cost the outcome behind it.
class CallTrace {
 public:
  [[gnu::format(printf, 2, 3)]] CallTrace& add(const char* format, ...);
  CallTrace& addParameters(MAL_TAG action, const MAL_ACTION_PARAMS& params);
  /// "OK" or the provider's status, and the end of the line.
  CallTrace& addOutcome(uint32_t status);
  void write() const;

 private:
  static constexpr size_t kLongestLine = 511;

  char text_[8 * (kLongestLine + 1)]{};
  size_t size_ = 0;
  size_t lineLength_ = 0;
};

/// The primitives see only tags, so each lookup tells which name a tag stands for. A thread remembers the secret nodes
/// that it found last.
void noteLookup(std::string_view name, MAL_TAG tag);

/// How many characters of a property's value the trace may show.
int shownLength(MAL_TAG property, uint32_t length);

}  // namespace hbarm::mal
