#include "runtime/options.h"

namespace hbarm {

OptionRecord Options;

}  // namespace hbarm
