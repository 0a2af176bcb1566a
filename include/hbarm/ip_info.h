/* Network addresses, as the out-of-band transport and the address tables hold them. */
#pragma once

#include <hbarm/types.h>

/* The one bit of RM_IP_INFO.flags. */
#define RM_IP_FLAG_IPV6 0x1u

typedef struct _RM_IP_INFO {
  uint8_t address[16]; /* in network order; an IPv4 address takes the first four bytes */
  uint16_t port;       /* host order in a connect target, network order in what the server reports */
  uint8_t flags;
  uint8_t reserved;
} _RM_IP_INFO, RM_IP_INFO;
static_assert(sizeof(RM_IP_INFO) == 20 && offsetof(RM_IP_INFO, port) == 16 && offsetof(RM_IP_INFO, flags) == 18,
              "RM_IP_INFO");
