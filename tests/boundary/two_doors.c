/* The SNIA library and libhlk reach the adapters by different doors and must find the same ones behind them. */
#include <hlk/hlk.h>
#include <stdio.h>
#include <string.h>

static int agree(uint32_t board) {
  char name[256];
  HBA_ADAPTERATTRIBUTES theirAdapter, ourAdapter;
  HBA_PORTATTRIBUTES theirPort, ourPort;

  /* A failed name lookup returns 0, which main treats as a disagreement. */
  if (HBA_GetAdapterName(board, name) != HBA_STATUS_OK) return 0;
  const HBA_HANDLE handle = HBA_OpenAdapter(name);
  /* The chain stops at the first failed read and leaves the later structures unfilled, so `read`
     has to be tested before any of them is compared. The handle is closed either way. */
  const int read = HBA_GetAdapterAttributes(handle, &theirAdapter) == HBA_STATUS_OK &&
                   HBA_GetAdapterPortAttributes(handle, 0, &theirPort) == HBA_STATUS_OK &&
                   GetAdapterAttributes(board, &ourAdapter) == HLK_OK &&
                   GetAdapterPortAttributes(board, 0, &ourPort) == HLK_OK;
  HBA_CloseAdapter(handle);

  return read && strcmp(theirAdapter.SerialNumber, ourAdapter.SerialNumber) == 0 &&
         memcmp(&theirPort.PortWWN, &ourPort.PortWWN, 8) == 0 && memcmp(&theirPort.NodeWWN, &ourPort.NodeWWN, 8) == 0;
}

int main(void) {
  HLK_DIAG_ENV boards[HLK_MAX_BOARDS];
  /* The library has to be loaded before its adapters are counted. Both libraries get the same
     board index, so they must also number the six ports in the same order. */
  if (HBA_LoadLibrary() != HBA_STATUS_OK || HBA_GetNumberOfAdapters() != 6 || InitDiagEnv(boards) != 6) {
    puts("The default host has six ports.");
    return 1;
  }
  for (uint32_t board = 0; board < 6; ++board) {
    if (agree(board)) continue;
    printf("The two disagree about board %u.\n", board);
    return 1;
  }
  return 0;
}
