// The program ids that an adapter's VPD allows for each program type: "T02:0X10,0X11T03:0X20,21".
#pragma once

#include <hlk/driver_info.h>

#include <string_view>

namespace hbarm {

/// GetVPDInfo; the caller sets the record's version. The last two arguments are not used.
uint32_t CVNHLKGetVPD(uint32_t board, HLK_VPD_INFO* vpd, uint32_t length = sizeof(HLK_VPD_INFO),
                      void* unused = nullptr);

/// The value of a hexadecimal digit. Other characters give no meaningful value.
uint8_t HexToInt(char digit);

/// 0 when the text lists the id under the type, otherwise 1.
uint32_t checkVPDProgType(std::string_view text, uint8_t type, uint8_t id);

}  // namespace hbarm
