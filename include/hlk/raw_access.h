/* PCI configuration space, adapter memory, control registers and reset. Hold the adapter's lock. */
#pragma once

#include <hlk/export.h>
#include <hlk/status.h>

/* The most that one call moves; more gives HLK_ERROR. */
#define HLK_MAX_ACCESS_BYTES 4096u

#define HLK_MEMORY_NOT_FOR_SLI_4 4u
#define HLK_ACCESS_FAILED 22u

/* Offset and count are multiples of 4. HLK_ERROR on failure. ReadPciCfg is the older name.
 * Null: buffer must not be null. */
HLK_API uint32_t HLK_ReadPciCfg(uint32_t board, void* buffer, uint32_t offset, uint32_t count);
HLK_API uint32_t ReadPciCfg(uint32_t board, void* buffer, uint32_t offset, uint32_t count);

/* The offset is a multiple of 4. HLK_ACCESS_FAILED when the driver fails. Null: data must not be null. */
HLK_API uint32_t WritePciCfg(uint32_t board, void* data, uint32_t offset, uint32_t count);

/* Puts configuration data into host order in place. Null: data must not be null. */
HLK_API void SwapPciData(void* data, uint32_t length);

/* The memory of a board before SLI-4. HLK_ACCESS_FAILED when the driver fails.
 * Null: buffer and data must not be null. */
HLK_API uint32_t ReadMem(uint32_t board, void* buffer, uint32_t address, uint32_t count);
HLK_API uint32_t WriteMem(uint32_t board, const void* data, uint32_t address, uint32_t count);

/* Its control registers, likewise. HLK_NOT_SUPPORTED on an SLI-4 board. Null: value must not be null. */
HLK_API uint32_t ReadCtlReg(uint32_t board, uint32_t* value, uint32_t number);
HLK_API uint32_t WriteCtlReg(uint32_t board, const uint32_t* value, uint32_t number);

#define HLK_RESET_ADAPTER 1u
#define HLK_RESET_SELECTIVE 2u
#define HLK_RESET_ALL_FIRMWARE 3u /* only with a driver that offers it */

#define HLK_RESET_REFUSED 4u

/* HLK_RESET_REFUSED for any other mode, HLK_ERROR when the driver fails. */
HLK_API uint32_t HLK_ResetAdapter(uint32_t board, uint32_t mode);
