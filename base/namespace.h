#pragma once

// What lives in base/ is written once and used, unqualified, by both libraries.
namespace hlk::base {}

namespace hlk {
using namespace base;
}

namespace hbarm {
using namespace hlk::base;
}
