#pragma once

// What lives in base/ is written once and used, unqualified, by both libraries.
namespace hlk {
inline namespace base {}
}  // namespace hlk

namespace hbarm {
using namespace hlk::base;
}
