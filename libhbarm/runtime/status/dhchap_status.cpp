#include "runtime/status/dhchap_status.h"

#include <hbarm/status.h>

#include "base/status_map.h"

namespace hbarm {
namespace {

constexpr StatusMap kDriverStatuses{{
                                        {0, RM_STATUS_OK},
                                        {0x8001, RM_STATUS_AUTH_STATUS_NOT_CONFIGURED},
                                        {0x8002, RM_STATUS_AUTH_STATUS_DRIVER_8002},
                                        {0x8003, RM_STATUS_AUTH_STATUS_DRIVER_8003},
                                        {0x8004, RM_STATUS_AUTH_STATUS_DRIVER_8004},
                                        {0x8005, RM_STATUS_ERROR_WWN_NOT_FOUND},
                                        {0x8006, RM_STATUS_AUTH_STATUS_DRIVER_8006},
                                        {0x8007, RM_STATUS_AUTH_STATUS_DRIVER_8007},
                                        {0x8008, RM_STATUS_AUTH_STATUS_DRIVER_8008},
                                        {0x8009, RM_STATUS_AUTH_STATUS_NOT_ALLOWED},
                                        {0x800A, RM_STATUS_AUTH_STATUS_NO_MEMORY},
                                        {0x800B, RM_STATUS_AUTH_STATUS_DRIVER_800B},
                                        {0x800C, RM_STATUS_AUTH_STATUS_DRIVER_800C},
                                        {0x800D, RM_STATUS_AUTH_STATUS_DRIVER_800D},
                                        {0x800E, RM_STATUS_AUTH_STATUS_DRIVER_800E},
                                        {0x800F, RM_STATUS_AUTH_STATUS_DRIVER_800F},
                                        {0x8010, RM_STATUS_AUTH_STATUS_DRIVER_8010},
                                        {0x8011, RM_STATUS_AUTH_STATUS_DRIVER_8011},
                                        {0x8030, RM_STATUS_AUTH_STATUS_DRIVER_8030},
                                        {0x8031, RM_STATUS_AUTH_STATUS_NOT_SUPPORTED},
                                        {0x8032, RM_STATUS_AUTH_STATUS_GENERAL_ERROR},
                                        {0x8033, RM_STATUS_AUTH_STATUS_DRIVER_8033},
                                        {0x8034, RM_STATUS_AUTH_STATUS_DRIVER_8034},
                                        {0x8040, RM_STATUS_AUTH_STATUS_DRIVER_8040},
                                    },
                                    /*otherwise=*/RM_STATUS_ERROR};

}  // namespace

void mapDhchapStatus(uint32_t* status) { *status = kDriverStatuses(*status); }

}  // namespace hbarm
