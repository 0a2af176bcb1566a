/* Records that describe an adapter's programs, its PCI Express state and its need for a reset. */
#pragma once

#include <hbarm/types.h>

/* Names a program of an adapter before SLI-4. */
typedef struct RM_PROG_ID {
  /* From the top byte down: program type, family and image kind, version, revision. 0 and 0xFFFFFFFF name nothing. */
  uint32_t word0;
  uint32_t word1;
} RM_PROG_ID;
static_assert(sizeof(RM_PROG_ID) == 8, "RM_PROG_ID");

/* The programs with which such an adapter starts: its configuration region 4. A slot whose first word is 0 is empty. */
typedef struct RM_WAKEUP_REGION {
  RM_PROG_ID initial_prog_id;
  uint32_t flags; /* the adapter's own */
  RM_PROG_ID boot_bios_wd;
  RM_PROG_ID sli1_prog_id;
  RM_PROG_ID sli2_prog_id;
  RM_PROG_ID sli3_prog_id;
  RM_PROG_ID sli4_prog_id;
  RM_PROG_ID EROM_prog_wd; /* the boot BIOS that was copied into the expansion ROM */
} RM_WAKEUP_REGION;
static_assert(sizeof(RM_WAKEUP_REGION) == 60 && offsetof(RM_WAKEUP_REGION, boot_bios_wd) == 12, "RM_WAKEUP_REGION");

typedef struct RM_LOAD_ENTRY {
  uint32_t next; /* the adapter's address of the following entry */
  uint32_t previous;
  uint32_t startAddress;
  uint32_t length;
  RM_PROG_ID id;
  char description[24];
} RM_LOAD_ENTRY;
static_assert(sizeof(RM_LOAD_ENTRY) == 48 && offsetof(RM_LOAD_ENTRY, id) == 16, "RM_LOAD_ENTRY");

#define RM_MAX_LOAD_ENTRIES 20u

/* The programs in an adapter's flash or RAM. */
typedef struct RM_LOAD_LIST {
  uint32_t callerWords[2];
  uint32_t count;
  RM_LOAD_ENTRY entries[RM_MAX_LOAD_ENTRIES];
} RM_LOAD_LIST;
static_assert(sizeof(RM_LOAD_LIST) == 972, "RM_LOAD_LIST");

/* PCI configuration space with each capability at a fixed place. One that the adapter lacks is all zero. */
typedef struct RM_PCIE_CONFIG {
  uint8_t header[64];
  uint8_t deviceSpecific[4];
  uint8_t reserved0[20];
  uint8_t powerManagement[8];
  uint8_t msi[24];
  uint8_t msiX[12];
  uint8_t vpd[8];
  uint8_t reserved1[8];
  uint8_t pciExpress[60];
  uint8_t reserved2[48];
  uint8_t advancedErrorReporting[44];
  uint8_t powerBudgeting[12];
  uint8_t reserved3[4];
} RM_PCIE_CONFIG;
static_assert(sizeof(RM_PCIE_CONFIG) == 316 && offsetof(RM_PCIE_CONFIG, powerManagement) == 88 &&
                  offsetof(RM_PCIE_CONFIG, pciExpress) == 148 &&
                  offsetof(RM_PCIE_CONFIG, advancedErrorReporting) == 256,
              "RM_PCIE_CONFIG");

#define RM_RESET_FLAG_CSF 0x01u
#define RM_RESET_ANSWERED_IN_V1 0x80u

/* What it takes to activate the firmware that was last written. */
typedef struct RM_RESET_NEEDED_STATUS {
  uint8_t change_status; /* 0 nothing; otherwise the adapter's code for a kind of reset */
  uint8_t flags;         /* RM_RESET_FLAG_CSF */
  uint8_t reserved;
  uint8_t versionFlags; /* RM_RESET_ANSWERED_IN_V1 */
} RM_RESET_NEEDED_STATUS;
static_assert(sizeof(RM_RESET_NEEDED_STATUS) == 4, "RM_RESET_NEEDED_STATUS");
