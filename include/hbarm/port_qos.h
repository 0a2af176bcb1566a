/* The bandwidth limits of a NIC or iSCSI function. */
#pragma once

#include <hbarm/types.h>

#define RM_PORT_QOS_VERSION 1u
#define RM_PORT_QOS_NIC 1u
#define RM_PORT_QOS_ISCSI 2u

/* Bit rates are in units of 100 Mbit/s. */
typedef struct RM_PORT_QOS {
  uint16_t version;
  uint16_t kind;
  HLK_CXX_EXTENSION_BEGIN
  union {
    struct {
      uint16_t MaxBitsPerSecond;
    } nic;
    struct {
      uint16_t MinBitsPerSecond;
      uint16_t MaxBitsPerSecond;
      uint16_t MaxBytesPerSecond;
      uint16_t MaxIosPerSecond;
    } iscsi;
  };
  HLK_CXX_EXTENSION_END
} RM_PORT_QOS;
static_assert(sizeof(RM_PORT_QOS) == 12, "RM_PORT_QOS");
