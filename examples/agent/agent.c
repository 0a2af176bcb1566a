/* The smallest agent: starts libhbarm, which finds the ports through libhlk, and names the versions it runs on. */
#include <hbarm/hbarm.h>
#include <hlk/hlk.h>
#include <stdio.h>

int main(void) {
  const RM_STATUS status = LRM_InitLib();
  if (status != RM_STATUS_OK) {
    /* Not every status has a text, and one that fills the buffer has no terminator. */
    char text[RM_STATUS_TEXT_SIZE] = "";
    RM_StatusString(status, text, sizeof text);
    fprintf(stderr, "agent: the library did not start: status %u%s%.*s\n", (unsigned)status,
            text[0] != '\0' ? ", " : "", (int)sizeof text, text);
    return 1;
  }
  char version[HLK_LIB_VERSION_SIZE];
  HLK_GetLibVer(version);
  printf("hbarm %s, libhlk %s\n", HBARM_VERSION_STRING, version);
  LRM_ExitLib();
  return 0;
}
