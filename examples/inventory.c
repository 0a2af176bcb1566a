/* A minimal management agent: prints a table of the host's ports from their attribute lists. */
#include <hbarm/hbarm.h>
#include <stdio.h>
#include <string.h>

/* Gives an attribute list 4096 bytes of room with the alignment of RM_ATTR_LIST. The library gets
   a pointer to front, but the size of the whole union. */
typedef union List {
  RM_ATTR_LIST front;
  uint8_t bytes[4096];
} List;

/* The text lies inside the list, so it may be used only as long as the list exists. A missing
   value gives a dash, which keeps the table's columns in place. */
static const char* textOf(const List* list, int32_t tag) {
  uint16_t length;
  const char* text = RM_GetAttributeValue(list, tag, &length, NULL);
  return text != NULL ? text : "-";
}

/* 0 when the list has no such value. Values need not be aligned, so they are copied out. */
static uint32_t numberOf(const List* list, int32_t tag) {
  uint16_t length;
  uint32_t number = 0;
  const void* value = RM_GetAttributeValue(list, tag, &length, NULL);
  if (value != NULL) memcpy(&number, value, sizeof number);
  return number;
}

/* A port about to be disabled is still shown by the state of its link. */
static const char* stateText(uint32_t state) {
  switch (state) {
    case HBA_PORTSTATE_ONLINE:
    case RM_PORT_STATE_DISABLE_PENDING_UP: return "up";
    case HBA_PORTSTATE_LINKDOWN:
    case RM_PORT_STATE_DISABLE_PENDING_DOWN: return "down";
    case RM_PORT_STATE_DISABLED: return "disabled";
    default: return "offline";
  }
}

/* The standard has one bit for each speed. */
static const char* speedText(uint32_t speed) {
  /* The bits do not rise with the speed: 0x4 is 10 Gb, but 0x8 is 4 Gb. Only single bits match, so
     a value such as 0x3 gives a dash. */
  switch (speed) {
    case 0x1: return "1 Gb";
    case 0x2: return "2 Gb";
    case 0x8: return "4 Gb";
    case 0x10: return "8 Gb";
    case 0x4: return "10 Gb";
    case 0x20: return "16 Gb";
    case 0x40: return "32 Gb";
    case 0x400: return "64 Gb";
    default: return "-";
  }
}

/* Each query runs only if the one before it succeeded, and printing starts after the last, so a
   port that fails leaves no partial row. */
static RM_STATUS printPort(uint32_t board) {
  HBA_NAME wwpn = {{0}};
  List adapter, port;
  uint32_t adapterSize = sizeof adapter, portSize = sizeof port;

  /* The board number picks the port, and its name comes back in wwpn for the two queries that
     follow. */
  RM_STATUS status = LRM_mplGetAdapterWwn(wwpn, board, &wwpn);
  if (status == RM_STATUS_OK) status = LRM_GetHBAAttributes(wwpn, &adapter.front, &adapterSize);
  if (status == RM_STATUS_OK) status = LRM_GetPortAttributes(wwpn, &port.front, &portSize);
  if (status != RM_STATUS_OK) return status;

  for (int i = 0; i < 8; ++i) printf("%02x%c", wwpn.wwn[i], i < 7 ? ':' : ' ');
  printf(" %-8s %-11s %-10s %-8s %-6s", textOf(&adapter, RM_ATTR_MODEL), textOf(&adapter, RM_ATTR_SERIAL_NUMBER),
         textOf(&adapter, RM_ATTR_FIRMWARE_VERSION), stateText(numberOf(&port, RM_ATTR_PORT_STATE)),
         speedText(numberOf(&port, RM_ATTR_PORT_SPEED)));
  /* Only the low byte is the temperature: 0x0137 gives 0x37, or 55 C. A missing attribute reads as
     0 and is printed as a dash. */
  const unsigned degrees = numberOf(&adapter, RM_ATTR_TEMPERATURE) & 0xFF;
  if (degrees != 0) {
    printf(" %u C\n", degrees);
  } else {
    puts(" -");
  }
  return RM_STATUS_OK;
}

/* Returns the exit status that goes with it. */
static int report(const char* what, RM_STATUS status) {
  char text[RM_STATUS_TEXT_SIZE];
  if (status == RM_STATUS_OK) return 0;
  RM_StatusString(status, text, sizeof text);
  fprintf(stderr, "inventory: %s failed with status %u. %s\n", what, status, text);
  return 1;
}

int main(void) {
  if (report("starting the library", LRM_InitLib())) return 1;

  /* count goes in as the number of entries that fit and comes back as the number of ports found. */
  uint32_t boards[2 * MAXHOSTADAPTERS];
  uint32_t count = sizeof boards / sizeof boards[0];
  int failed = report("listing the ports", RM_GetAllLocalHBAInstances(&count, boards));
  if (!failed) {
    printf("%-24s %-8s %-11s %-10s %-8s %-6s %s\n", "WWPN", "MODEL", "SERIAL", "FIRMWARE", "LINK", "SPEED", "TEMP");
    /* One port that fails does not stop the others from being printed, but it still makes the exit
       status 1. */
    for (uint32_t i = 0; i < count; ++i) failed |= report("reading a port", printPort(boards[i]));
  }
  /* Reached even when listing the ports fails, so a library that was started is also stopped. */
  LRM_ExitLib();
  return failed;
}
