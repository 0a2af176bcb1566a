/* A minimal management agent: lists the host's Fibre Channel ports. */
#include <hlk/hlk.h>
#include <stdio.h>

int main(void) {
  HLK_BRD_INFO boards[HLK_MAX_BOARDS];
  const uint32_t count = HLK_InitDiagEnv(boards, HLK_MAX_BOARDS);

  for (uint32_t board = 0; board < count; ++board) {
    HBA_ADAPTERATTRIBUTES adapter;
    if (GetAdapterAttributes(board, &adapter) != HLK_OK) return 1;
    printf("%u  %-8s %s\n", board, adapter.Model, adapter.SerialNumber);
  }
  HLK_FreeDiagEnv();
  return count == 0;
}
