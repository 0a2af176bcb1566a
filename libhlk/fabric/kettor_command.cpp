#include <hlk/pass_through.h>

uint32_t HLK_SendKettorCommand(uint32_t /*board*/, const void* /*command*/, uint32_t /*commandLength*/,
                               void* /*response*/, uint32_t* /*responseLength*/) {
  return HLK_NOT_SUPPORTED;
}
