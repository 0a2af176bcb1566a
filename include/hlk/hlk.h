/* The whole interface of libhlk. */
#pragma once

#include <hlk/attributes.h>
#include <hlk/auth.h>
#include <hlk/diagnostics.h>
#include <hlk/discovery.h>
#include <hlk/driver_info.h>
#include <hlk/export.h>
#include <hlk/fcoe.h>
#include <hlk/firmware_log.h>
#include <hlk/mailbox.h>
#include <hlk/mappings.h>
#include <hlk/module.h>
#include <hlk/npiv.h>
#include <hlk/oas.h>
#include <hlk/pass_through.h>
#include <hlk/qos.h>
#include <hlk/raw_access.h>
#include <hlk/regions.h>
#include <hlk/scsi.h>
#include <hlk/snia.h>
#include <hlk/status.h>
#include <hlk/time_stamp.h>
#include <hlk/version.h>
#include <hlk/vmid.h>
