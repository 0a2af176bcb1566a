/* The whole interface of libhbarm. */
#pragma once

#include <hbarm/adapter_records.h>
#include <hbarm/attribute_list.h>
#include <hbarm/attribute_tags.h>
#include <hbarm/converged.h>
#include <hbarm/diag_results.h>
#include <hbarm/ip_address_table.h>
#include <hbarm/ip_info.h>
#include <hbarm/oob.h>
#include <hbarm/secrets.h>
#include <hbarm/secure_management.h>
#include <hbarm/sha1.h>
#include <hbarm/library.h>
#include <hbarm/named_lock.h>
#include <hbarm/config_regions.h>
#include <hbarm/status.h>
#include <hbarm/status_text.h>
#include <hbarm/types.h>
#include <hbarm/vpd.h>
