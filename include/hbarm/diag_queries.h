/* Diagnostic questions that are answered at once. Every record is the caller's.
 *
 * All of them give RM_STATUS_ERROR_DIAG_IN_PROGRESS while a test runs on the port, RM_STATUS_ERROR_BUSY when its lock
 * is refused, RM_STATUS_ERROR_OVERHEATED for a stopped adapter and RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER when the port
 * lacks the feature. Each LRM_ call has an _Int worker, which is exported too. */
#pragma once

#include <hbarm/adapter_records.h>
#include <hbarm/diag_results.h>

#define RM_PCI_CONFIG_SIZE 256u
#define RM_PCI_EXTENDED_CONFIG_SIZE 316u

typedef struct RM_PCI_REGISTERS {
  uint8_t config[RM_PCI_CONFIG_SIZE];
} RM_PCI_REGISTERS;

typedef struct RM_PCI_REGISTERS_V2 {
  /* By bus generation: 256 bytes up to 3, 316 bytes for 4 and 5, an RM_PCIE_CONFIG above. */
  uint8_t config[RM_PCI_EXTENDED_CONFIG_SIZE];
  uint32_t busGeneration;
} RM_PCI_REGISTERS_V2;
static_assert(sizeof(RM_PCI_REGISTERS_V2) == 320, "RM_PCI_REGISTERS_V2");

/* The front of the port's PCI configuration space. Null: registers must not be null. */
RM_API RM_STATUS LRM_DiagReadPCIRegisters(HBA_NAME wwpn, RM_PCI_REGISTERS* registers);
/* As much as the bus generation has. When that fails it answers as the call above, with generation 0.
 * Null: registers must not be null. */
RM_API RM_STATUS LRM_DiagReadPCIRegistersV2(HBA_NAME wwpn, RM_PCI_REGISTERS_V2* registers);
/* `length` is cut to what the bus generation has. Null: buffer must not be null. */
RM_API RM_STATUS _IntDiagReadPCIRegisters(HBA_NAME wwpn, uint32_t offset, void* buffer, uint32_t length);
/* Above generation 5, and for NIC and iSCSI functions, `buffer` receives a whole RM_PCIE_CONFIG whatever `length`.
 * Null: buffer must not be null. */
RM_API RM_STATUS _IntDiagReadPCIRegistersV2(HBA_NAME wwpn, uint32_t offset, void* buffer, uint32_t length);

typedef struct RM_FLASHLOADLIST_ENTRY {
  RM_LOAD_ENTRY entry;
  uint32_t isWakeupImage; /* 1 or 0; any other value is the failure to find out */
  char programType[24];
  char revision[24];
} RM_FLASHLOADLIST_ENTRY;
static_assert(sizeof(RM_FLASHLOADLIST_ENTRY) == 100, "RM_FLASHLOADLIST_ENTRY");

typedef struct RM_FLASHLOADLIST_PARAMS {
  uint32_t count;
  RM_FLASHLOADLIST_ENTRY entries[RM_MAX_LOAD_ENTRIES];
} RM_FLASHLOADLIST_PARAMS;

/* The programs in the flash of an adapter before SLI-4. Null: list must not be null. */
RM_API RM_STATUS LRM_DiagGetLoadListParams(HBA_NAME wwpn, RM_FLASHLOADLIST_PARAMS* list);
RM_API RM_STATUS _IntDiagGetLoadListParams(HBA_NAME wwpn, RM_FLASHLOADLIST_PARAMS* list);

typedef struct RM_WAKEUP_PARAMS {
  uint32_t words[15];
  uint32_t hasExpansionRom;
} RM_WAKEUP_PARAMS;
static_assert(sizeof(RM_WAKEUP_PARAMS) == 64, "RM_WAKEUP_PARAMS");

/* Which of them it starts with. Null: parameters must not be null. */
RM_API RM_STATUS LRM_DiagGetWakeupParams(HBA_NAME wwpn, RM_WAKEUP_PARAMS* parameters);
RM_API RM_STATUS _IntDiagGetWakeupParams(HBA_NAME wwpn, RM_WAKEUP_PARAMS* parameters);

#define RM_LOOP_OTHER_PORT 1u
#define RM_LOOP_THIS_PORT 2u
#define RM_MAX_LOOP_MEMBERS 127u

typedef struct RM_LOOP_MEMBER {
  uint8_t kind;
  uint8_t alpa;
  uint16_t reserved;
} RM_LOOP_MEMBER;

typedef struct _RM_LOOPMAP {
  uint32_t count;
  RM_LOOP_MEMBER members[RM_MAX_LOOP_MEMBERS];
} _RM_LOOPMAP;
static_assert(sizeof(_RM_LOOPMAP) == 512, "_RM_LOOPMAP");

/* The ports on the arbitrated loop, in their order. Null: map must not be null. */
RM_API RM_STATUS LRM_DiagGetLoopMap(HBA_NAME wwpn, _RM_LOOPMAP* map);
RM_API RM_STATUS _IntDiagGetLoopMap(HBA_NAME wwpn, _RM_LOOPMAP* map);

/* Switches the locate light. An SLI-4 port can switch it off again after `seconds`; 0 means never. */
RM_API RM_STATUS LRM_DiagBeacon(HBA_NAME wwpn, RM_BEACON_STATE state);
RM_API RM_STATUS LRM_DiagBeaconV2(HBA_NAME wwpn, RM_BEACON_STATE state, uint16_t seconds);
RM_API RM_STATUS _IntDiagBeacon(HBA_NAME wwpn, RM_BEACON_STATE state, uint32_t seconds);

/* Reads it. Null: state must not be null. */
RM_API RM_STATUS LRM_DiagBeaconState(HBA_NAME wwpn, RM_BEACON_STATE* state);
RM_API RM_STATUS _IntDiagBeaconState(HBA_NAME wwpn, RM_BEACON_STATE* state);

/* 1 when the board's port is a trunk; otherwise, or when that cannot be learnt, 0. It answers at any time. */
RM_API uint32_t IsTrunkingEnabled(uint32_t board);
