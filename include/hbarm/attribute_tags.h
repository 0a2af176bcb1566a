/* The tags of attribute lists. A value is a u32 unless it is marked otherwise; a name is 8 bytes: a WWN, or a MAC
 * address followed by two zero bytes. A text ends in a NUL, padded with more to a multiple of 4 bytes, and the record's
 * length counts them all: the model "VKU802" comes with length 8. A tag whose source cannot be read is left out of its
 * list. */
#pragma once

#include <hbarm/attribute_list.h>

/* The server list. */
#define RM_ATTR_SERVER_HOST_NAME 0x101u       /* text */
#define RM_ATTR_SERVER_FIRMWARE_DIR 0x102u    /* text */
#define RM_ATTR_SERVER_REPOSITORY_DIR 0x103u  /* text, the same */
#define RM_ATTR_SERVER_LIBRARY_VERSION 0x104u /* text */
#define RM_ATTR_SERVER_OS_TYPE 0x106u
#define RM_ATTR_SERVER_OS_VERSION 0x108u   /* text */
#define RM_ATTR_SERVER_LIST_VERSION 0x109u /* 1 byte */
#define RM_ATTR_SERVER_PORT_COUNT 0x10Au

/* The adapter list and the discovery list. */
#define RM_ATTR_HOST_NAME 0x201u          /* text */
#define RM_ATTR_MANUFACTURER 0x202u       /* text */
#define RM_ATTR_SERIAL_NUMBER 0x203u      /* text */
#define RM_ATTR_MODEL 0x204u              /* text */
#define RM_ATTR_MODEL_DESCRIPTION 0x205u  /* text */
#define RM_ATTR_ADAPTER_NODE_WWN 0x206u   /* name */
#define RM_ATTR_NODE_SYMBOLIC_NAME 0x207u /* text */
#define RM_ATTR_HARDWARE_VERSION 0x208u   /* text */
#define RM_ATTR_OPTION_ROM_VERSION 0x209u /* text */
#define RM_ATTR_FIRMWARE_VERSION 0x20Au   /* text */
#define RM_ATTR_VENDOR_ID 0x20Bu
#define RM_ATTR_NUMBER_OF_PORTS 0x20Cu
#define RM_ATTR_DRIVER_NAME 0x20Du /* text */
#define RM_ATTR_DEVICE_ID 0x20Eu
#define RM_ATTR_ADAPTER_FAMILY 0x20Fu
#define RM_ATTR_OPERATIONAL_FIRMWARE 0x210u /* text */
#define RM_ATTR_SLI1_FIRMWARE 0x211u        /* text */
#define RM_ATTR_SLI2_FIRMWARE 0x212u        /* text */
#define RM_ATTR_IEEE_ADDRESS 0x213u         /* name */
#define RM_ATTR_BOOT_BIOS_STATE 0x214u
#define RM_ATTR_DRIVER_VERSION 0x215u      /* text */
#define RM_ATTR_BOOT_BIOS_VERSION 0x216u   /* text */
#define RM_ATTR_ADAPTER_FABRIC_NAME 0x217u /* name */
#define RM_ATTR_VPD_MODEL 0x219u           /* text */
#define RM_ATTR_DIAG_VERSION 0x220u
#define RM_ATTR_INITIAL_FIRMWARE 0x221u /* text */
#define RM_ATTR_KERNEL_FIRMWARE 0x222u  /* text */
#define RM_ATTR_VPD_V3 0x223u           /* text */
#define RM_ATTR_SLI3_FIRMWARE 0x224u    /* text */
#define RM_ATTR_SLI_MODE 0x225u
#define RM_ATTR_DRIVER_FEATURES 0x226u /* u64 */
#define RM_ATTR_TEMPERATURE 0x227u     /* warning level << 16, critical level << 8, degrees */
#define RM_ATTR_LIST_VERSION 0x228u
#define RM_ATTR_VPD_PORT_NUMBER 0x229u /* text */
#define RM_ATTR_TARGET_MODE 0x22Au
#define RM_ATTR_PCI_BUS 0x22Bu
#define RM_ATTR_ADAPTER_PORT_KIND 0x22Cu
#define RM_ATTR_SUBSYSTEM_ID 0x22Du
#define RM_ATTR_INSTANCE_NUMBER 0x22Eu
#define RM_ATTR_DISPLAYED_PORT_NUMBER 0x22Fu
#define RM_ATTR_PCI_FUNCTION 0x230u /* device number * 8 + function number */
#define RM_ATTR_SUBSYSTEM_VENDOR_ID 0x231u
#define RM_ATTR_FIRMWARE_STATUS 0x232u
#define RM_ATTR_SERVICE_FIRMWARE_VERSION 0x233u /* text */
#define RM_ATTR_SERVICE_FIRMWARE_NAME 0x234u    /* text */
#define RM_ATTR_ULP_FIRMWARE_VERSION 0x235u     /* text */
#define RM_ATTR_ULP_FIRMWARE_NAME 0x236u        /* text */
#define RM_ATTR_PORT_CONTROLLER_NAME 0x237u     /* text */
#define RM_ATTR_CONTROLLER_TYPE 0x238u          /* text */
#define RM_ATTR_PROTOCOL_SUPPORTED 0x239u       /* text */
#define RM_ATTR_MAX_SUPPORTED_CONTROLLER 0x23Au
#define RM_ATTR_MAC_ADDRESS 0x23Bu            /* name */
#define RM_ATTR_IPL_FILE_NAME 0x23Cu          /* text */
#define RM_ATTR_NCSI_VERSION 0x23Du           /* text */
#define RM_ATTR_FCOE_UNIVERSAL_VERSION 0x23Eu /* text */
#define RM_ATTR_FCOE_X86_BIOS_VERSION 0x23Fu  /* text */
#define RM_ATTR_FCOE_EFI_VERSION 0x240u       /* text */
#define RM_ATTR_FCOE_FCODE_VERSION 0x241u     /* text */
#define RM_ATTR_UEFI_BIOS_VERSION 0x242u      /* text */
#define RM_ATTR_UEFI_NIC_VERSION 0x243u       /* text */
#define RM_ATTR_UEFI_FCODE_VERSION 0x244u     /* text */
#define RM_ATTR_UEFI_ISCSI_VERSION 0x245u     /* text */
#define RM_ATTR_PCIE_LINK_SPEED 0x246u        /* text */
#define RM_ATTR_PCIE_BUS_WIDTH 0x247u         /* text */
#define RM_ATTR_VNTAG_STATE 0x248u
#define RM_ATTR_PHY_KIND 0x249u
#define RM_ATTR_PORT_NAME_LIST 0x24Au         /* text */
#define RM_ATTR_UNIVERSAL_BOOT_VERSION 0x24Bu /* text, in the adapter list */
#define RM_ATTR_RUNNING_IN_VM 0x24Bu          /* in the discovery list */
#define RM_ATTR_X86_BIOS_VERSION 0x24Cu       /* text */
#define RM_ATTR_EFI_BIOS_VERSION 0x24Du       /* text */
#define RM_ATTR_FCODE_VERSION 0x24Eu          /* text */
#define RM_ATTR_FLASH_FIRMWARE_VERSION 0x24Fu /* text */
#define RM_ATTR_NET_BOOT_TYPES 0x250u         /* text */
#define RM_ATTR_NET_BOOT_TYPE 0x251u          /* text */
#define RM_ATTR_PCI_REVISION 0x252u
#define RM_ATTR_PORT_NUMBER 0x253u
#define RM_ATTR_PXE_BIOS_VERSION 0x254u /* text */
#define RM_ATTR_OEM_INDICATOR 0x255u
#define RM_ATTR_SECURE_FIRMWARE 0x256u
#define RM_ATTR_RESET_NEEDED 0x257u

/* Values of RM_ATTR_PHY_KIND. */
#define RM_PHY_KIND_OTHER 1u
#define RM_PHY_KIND_BASE_T 2u

/* Values of RM_ATTR_RESET_NEEDED. */
#define RM_RESET_NEEDED_FOR_FIRMWARE 1u
#define RM_RESET_NEEDED_FOR_FEATURES 2u
#define RM_RESET_NOT_NEEDED 0xFFFFFFFFu

/* The port list and the port-state list. */
#define RM_ATTR_NODE_WWN 0x301u           /* name */
#define RM_ATTR_PORT_WWN 0x302u           /* name */
#define RM_ATTR_PORT_SYMBOLIC_NAME 0x303u /* text */
#define RM_ATTR_PORT_FC_ID 0x304u
#define RM_ATTR_PORT_TYPE 0x305u
#define RM_ATTR_PORT_STATE 0x306u
#define RM_ATTR_CLASSES_OF_SERVICE 0x307u
#define RM_ATTR_SUPPORTED_FC4_TYPES 0x308u /* 32 bytes */
#define RM_ATTR_ACTIVE_FC4_TYPES 0x309u    /* 32 bytes */
#define RM_ATTR_SUPPORTED_SPEEDS 0x30Au
#define RM_ATTR_PORT_SPEED 0x30Bu
#define RM_ATTR_MAX_FRAME_SIZE 0x30Cu
#define RM_ATTR_OS_DEVICE_NAME 0x30Du /* text */
#define RM_ATTR_DISCOVERED_PORTS 0x30Eu
#define RM_ATTR_FABRIC_NAME 0x30Fu /* name */
#define RM_ATTR_MAX_MTU 0x310u
#define RM_ATTR_LINK_DOWN_TIMEOUT 0x311u
#define RM_ATTR_DEFAULT_EXTENDED_TIMEOUT 0x312u
#define RM_ATTR_PORT_KIND 0x320u
#define RM_ATTR_MAX_CDB_LENGTH 0x321u
#define RM_ATTR_PHYSICAL_PORT_STATE 0x322u
#define RM_ATTR_INTERFACE_NAME 0x323u /* text */
#define RM_ATTR_PERMANENT_MAC 0x324u  /* text */
#define RM_ATTR_CURRENT_MTU 0x325u
#define RM_ATTR_CIM_PROTOCOL_IF_TYPE 0x326u     /* text */
#define RM_ATTR_CIM_LINK_TECHNOLOGY 0x327u      /* text */
#define RM_ATTR_CIM_CAPABILITIES 0x328u         /* text */
#define RM_ATTR_CIM_ENABLED_CAPABILITIES 0x329u /* text */
#define RM_ATTR_LINK_SPEED_TEXT 0x32Fu
#define RM_ATTR_MAX_BANDWIDTH_TEXT 0x330u
#define RM_ATTR_CURRENT_MAC 0x331u /* text */
#define RM_ATTR_VNIC_ENABLED 0x332u
#define RM_ATTR_VNIC_NAME 0x333u /* text */
#define RM_ATTR_VNIC_OUTER_VLAN 0x334u
#define RM_ATTR_VNIC_MIN_BANDWIDTH 0x335u /* text */
#define RM_ATTR_VNIC_MAX_BANDWIDTH 0x336u /* text */
#define RM_ATTR_PFC_THROTTLE 0x337u
#define RM_ATTR_PHY_FIRST 0x338u /* 824 to 841 describe a 10GBase-T PHY */
#define RM_ATTR_PHY_FLAGS 0x339u
#define RM_ATTR_PHY_MODE 0x33Au
#define RM_ATTR_PHY_WIDE_1 0x340u /* u64 */
#define RM_ATTR_PHY_WIDE_2 0x345u /* u64 */
#define RM_ATTR_PHY_WIDE_3 0x346u /* u64 */
#define RM_ATTR_PHY_LAST 0x349u
#define RM_ATTR_PHY_DESCRIPTION 0x34Au      /* text */
#define RM_ATTR_PHY_CONFIGURATION_ID 0x34Du /* text */
#define RM_ATTR_PHY_FIRMWARE_VERSION 0x34Eu /* text */
#define RM_ATTR_AUTONEG_SPEEDS 0x34Fu       /* text */
#define RM_ATTR_FORCEABLE_SPEEDS 0x350u     /* text */
#define RM_ATTR_FORCED_LINK_SPEED 0x351u    /* text */
#define RM_ATTR_SPEED_MODE 0x352u
#define RM_ATTR_CABLE_LENGTH 0x353u
#define RM_ATTR_INTERFACE_TYPE 0x354u
#define RM_ATTR_SRIOV_STATE 0x355u
#define RM_ATTR_ISCSI_BOOT_STATE 0x356u
#define RM_ATTR_PHY_EXTRA 0x357u /* one more value of a 10GBase-T PHY */
#define RM_ATTR_MIN_BANDWIDTH_TEXT 0x358u
#define RM_ATTR_FEC_STATE 0x360u
#define RM_ATTR_VEPA_STATE 0x361u
#define RM_ATTR_PHY_TYPE 0x362u

/* The statistics list, where every value is a u64. */
#define RM_STAT_SECONDS_SINCE_RESET 0x401u
#define RM_STAT_ORIGINATED_EXCHANGES 0x402u
#define RM_STAT_RESPONDED_EXCHANGES 0x403u
#define RM_STAT_TX_SEQUENCES 0x404u
#define RM_STAT_RX_SEQUENCES 0x405u
#define RM_STAT_TX_FRAMES 0x406u
#define RM_STAT_RX_FRAMES 0x407u
#define RM_STAT_TX_WORDS 0x408u
#define RM_STAT_RX_WORDS 0x409u
#define RM_STAT_TX_KILOBYTES 0x40Au
#define RM_STAT_RX_KILOBYTES 0x40Bu
#define RM_STAT_LIP_COUNT 0x40Cu
#define RM_STAT_NOS_COUNT 0x40Du
#define RM_STAT_ERROR_FRAMES 0x40Eu
#define RM_STAT_DUMPED_FRAMES 0x40Fu
#define RM_STAT_LINK_FAILURES 0x410u
#define RM_STAT_LOSS_OF_SYNC 0x411u
#define RM_STAT_LOSS_OF_SIGNAL 0x412u
#define RM_STAT_PRIMITIVE_ERRORS 0x413u
#define RM_STAT_INVALID_TX_WORDS 0x414u
#define RM_STAT_INVALID_CRCS 0x415u
#define RM_STAT_LINK_EVENTS 0x416u
#define RM_STAT_ACTIVE_XRIS 0x417u
#define RM_STAT_RPIS_IN_USE 0x418u
#define RM_STAT_RX_PORT_BUSY 0x419u
#define RM_STAT_RX_FABRIC_BUSY 0x420u
#define RM_STAT_PRIMITIVE_TIMEOUTS 0x421u
#define RM_STAT_ELASTIC_OVERRUNS 0x422u
#define RM_STAT_ARBITRATION_TIMEOUTS 0x423u
#define RM_STAT_FEC_CORRECTED 0x429u
#define RM_STAT_FEC_UNCORRECTABLE 0x430u
/* Only on a 10GBase-T port. */
#define RM_ATTR_PHY_COUNTER_1 0x424u
#define RM_ATTR_PHY_COUNTER_2 0x425u
#define RM_ATTR_PHY_COUNTER_3 0x426u
#define RM_ATTR_PHY_COUNTER_4 0x427u
#define RM_ATTR_PHY_COUNTER_5 0x428u

/* The LUN list. */
#define RM_ATTR_LUN_INQUIRY 0x601u     /* bytes */
#define RM_ATTR_LUN_CAPACITY 0x602u    /* bytes */
#define RM_ATTR_LUN_DEVICE_NAME 0x603u /* text */
#define RM_ATTR_LUN_BLOCK_LENGTH 0x604u
#define RM_ATTR_LUN_LAST_BLOCK 0x605u /* u64 */

/* The second-generation adapter list, which also carries RM_ATTR_SLI3_FIRMWARE. */
#define RM_ATTR2_ADAPTER_NODE_WWN 0x1u      /* name */
#define RM_ATTR2_MANUFACTURER 0x2u          /* text */
#define RM_ATTR2_SERIAL_NUMBER 0x3u         /* text */
#define RM_ATTR2_MODEL 0x4u                 /* text */
#define RM_ATTR2_MODEL_DESCRIPTION 0x5u     /* text */
#define RM_ATTR2_HARDWARE_VERSION 0x6u      /* text */
#define RM_ATTR2_DRIVER_NAME 0x7u           /* text */
#define RM_ATTR2_OPTION_ROM_VERSION 0x8u    /* text */
#define RM_ATTR2_FIRMWARE_VERSION 0x9u      /* text */
#define RM_ATTR2_HOST_NAME 0x1001u          /* text */
#define RM_ATTR2_NODE_SYMBOLIC_NAME 0x1002u /* text */
#define RM_ATTR2_VENDOR_ID 0x1003u
#define RM_ATTR2_NUMBER_OF_PORTS 0x1004u
#define RM_ATTR2_DEVICE_ID 0x1005u
#define RM_ATTR2_ADAPTER_FAMILY 0x1006u
#define RM_ATTR2_OPERATIONAL_FIRMWARE 0x1007u /* text */
#define RM_ATTR2_SLI1_FIRMWARE 0x1008u        /* text */
#define RM_ATTR2_SLI2_FIRMWARE 0x1009u        /* text */
#define RM_ATTR2_IEEE_ADDRESS 0x100Au         /* name */
#define RM_ATTR2_BOOT_BIOS_STATE 0x100Bu
#define RM_ATTR2_DRIVER_VERSION 0x100Cu      /* text */
#define RM_ATTR2_BOOT_BIOS_VERSION 0x100Du   /* text */
#define RM_ATTR2_ADAPTER_FABRIC_NAME 0x100Eu /* name */
#define RM_ATTR2_VPD_MODEL 0x1010u           /* text */
#define RM_ATTR2_DIAG_VERSION 0x1011u
#define RM_ATTR2_INITIAL_FIRMWARE 0x1012u  /* text */
#define RM_ATTR2_KERNEL_FIRMWARE 0x1013u   /* text */
#define RM_ATTR2_VPD_PROGRAM_TYPES 0x1014u /* text */

/* The second-generation port list. */
#define RM_ATTR2_SUPPORTED_FC4_TYPES 0x1u /* 32 bytes */
#define RM_ATTR2_SUPPORTED_SPEEDS 0x2u
#define RM_ATTR2_PORT_SPEED 0x3u
#define RM_ATTR2_MAX_FRAME_SIZE 0x4u
#define RM_ATTR2_OS_DEVICE_NAME 0x5u        /* text */
#define RM_ATTR2_NODE_WWN 0x1001u           /* name */
#define RM_ATTR2_PORT_WWN 0x1002u           /* name */
#define RM_ATTR2_PORT_SYMBOLIC_NAME 0x1003u /* text */
#define RM_ATTR2_PORT_FC_ID 0x1004u
#define RM_ATTR2_PORT_TYPE 0x1005u
#define RM_ATTR2_PORT_STATE 0x1006u
#define RM_ATTR2_CLASSES_OF_SERVICE 0x1007u
#define RM_ATTR2_ACTIVE_FC4_TYPES 0x1008u /* 32 bytes */
#define RM_ATTR2_DISCOVERED_PORTS 0x1009u
#define RM_ATTR2_FABRIC_NAME 0x100Au /* name */

/* The second-generation statistics list, where every value is a u64. */
#define RM_STAT2_SECONDS_SINCE_RESET 0x1u
#define RM_STAT2_ORIGINATED_EXCHANGES 0x2u
#define RM_STAT2_RESPONDED_EXCHANGES 0x3u
#define RM_STAT2_TX_SEQUENCES 0x4u
#define RM_STAT2_RX_SEQUENCES 0x5u
#define RM_STAT2_TX_FRAMES 0x6u
#define RM_STAT2_RX_FRAMES 0x7u
#define RM_STAT2_TX_WORDS 0x8u
#define RM_STAT2_RX_WORDS 0x9u
#define RM_STAT2_TX_KILOBYTES 0xAu
#define RM_STAT2_RX_KILOBYTES 0xBu
#define RM_STAT2_LIP_COUNT 0xCu
#define RM_STAT2_NOS_COUNT 0xDu
#define RM_STAT2_ERROR_FRAMES 0xEu
#define RM_STAT2_DUMPED_FRAMES 0xFu
#define RM_STAT2_LINK_FAILURES 0x10u
#define RM_STAT2_LOSS_OF_SYNC 0x11u
#define RM_STAT2_LOSS_OF_SIGNAL 0x12u
#define RM_STAT2_PRIMITIVE_ERRORS 0x13u
#define RM_STAT2_INVALID_TX_WORDS 0x14u
#define RM_STAT2_INVALID_CRCS 0x15u
#define RM_STAT2_LINK_EVENTS 0x16u
#define RM_STAT2_ACTIVE_XRIS 0x17u
#define RM_STAT2_RPIS_IN_USE 0x18u
#define RM_STAT2_RX_PORT_BUSY 0x19u
#define RM_STAT2_RX_FABRIC_BUSY 0x1Au
#define RM_STAT2_PRIMITIVE_TIMEOUTS 0x1Bu
#define RM_STAT2_ELASTIC_OVERRUNS 0x1Cu
#define RM_STAT2_ARBITRATION_TIMEOUTS 0x1Du
