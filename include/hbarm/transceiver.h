/* The serial data of a port's SFP or QSFP module. No call here takes the port's lock around the read. */
#pragma once

#include <hbarm/trunking.h>
#include <hbarm/types.h>

#define RM_SFF_PAGE_SIZE 256u
#define RM_SFF_VERSION 2u

/* The three flags say which fields were decoded; the others keep what the caller had. */
typedef struct RM_LMSD_SUMMARY {
  uint8_t pageA0Valid; /* Identifier to Wavelength */
  uint8_t diagValid;   /* Temperature to RxPower */
  uint8_t vendorValid; /* VendorOui to DateCode */
  uint8_t isQsfp;
  uint8_t Identifier;
  uint8_t ExtIdentifier;
  uint8_t Connector;
  uint8_t fcSpeed;     /* SFP only */
  uint16_t Wavelength; /* nm */
  uint8_t reserved0[2];
  float Temperature;   /* degrees Celsius */
  float Vcc;           /* V */
  float TxBiasCurrent; /* mA */
  float TxPower;       /* mW; SFP only */
  float RxPower;       /* mW */
  uint8_t VendorOui[3];
  uint8_t reserved1;
  char VendorName[18];
  char VendorPN[18];
  char VendorRev[6];
  char VendorSN[18];
  char DateCode[16];
} RM_LMSD_SUMMARY;
static_assert(sizeof(RM_LMSD_SUMMARY) == 112 && offsetof(RM_LMSD_SUMMARY, Temperature) == 12 &&
                  offsetof(RM_LMSD_SUMMARY, VendorName) == 36 && offsetof(RM_LMSD_SUMMARY, DateCode) == 96,
              "RM_LMSD_SUMMARY");

/* The pages hold their 16-bit readings in the host's order. A page that was not read stays as the caller had it. */
typedef struct RM_SFF_DATA {
  uint32_t version;
  uint32_t reserved0;
  uint8_t pageA0[RM_SFF_PAGE_SIZE];
  uint8_t reserved1[32];
  uint8_t pageA2[RM_SFF_PAGE_SIZE];
  uint8_t reserved2[32];
  RM_LMSD_SUMMARY summary;
  uint8_t reserved3[252];
} RM_SFF_DATA;
static_assert(sizeof(RM_SFF_DATA) == 948 && offsetof(RM_SFF_DATA, pageA2) == 296 &&
                  offsetof(RM_SFF_DATA, summary) == 584,
              "RM_SFF_DATA");

/* `size` is the room on entry; it returns the record's size, or 0 when neither page could be read.
 * RM_STATUS_ERROR_TRUNKING_ENABLED on a trunked port, RM_STATUS_ERROR_INSUFFICIENT_BUFF when the record does not fit.
 * Null: data and size must not be null. Short: 29, size left as it was. */
RM_API RM_STATUS LRM_GetSffData(HBA_NAME wwpn, RM_SFF_DATA* data, uint32_t* size);
RM_API RM_STATUS CRM_GetSffData(HBA_NAME wwpn, RM_SFF_DATA* data, uint32_t* size);

/* One link of the adapter. Null: data and size must not be null. Short: 29, size left as it was. */
RM_API RM_STATUS CRM_GetTrunkedSffData(HBA_NAME wwpn, uint32_t link, RM_SFF_DATA* data, uint32_t* size);

/* Every link of the port's trunk. `list` is the number of links, with room for as many records behind it. A link that
 * cannot be read gives a record of zeros, and the call fails only when all do.
 * Null: trunk, list and entrySize must not be null. */
RM_API RM_STATUS LRM_GetTrunkedSffData(HBA_NAME wwpn, const RM_TRUNK_INFO* trunk, uint32_t* list, uint32_t* entrySize);

/* Both pages and their summary, of a board or of one link. RM_STATUS_ERROR, with nothing written, when neither page
 * can be read. Null: pageA0, pageA2 and summary must not be null. */
RM_API RM_STATUS BFS_ReadLmsd(uint32_t board, uint8_t* pageA0, uint8_t* pageA2, RM_LMSD_SUMMARY* summary);
RM_API RM_STATUS BFS_ReadLmsdV2(uint32_t board, uint8_t* pageA0, uint8_t* pageA2, RM_LMSD_SUMMARY* summary,
                                uint32_t link);

/* Bring the pages whose status is 0 into the host's order: as Fibre Channel firmware delivers them, with every word
 * reversed; in the module's own order; and a QSFP's page in the module's own order.
 * Null: pageA0 and pageA2 must not be null. */
RM_API void BFS_ProcessLmsdByteOrder_Normal(RM_STATUS statusA0, RM_STATUS statusA2, uint8_t* pageA0, uint8_t* pageA2);
RM_API void BFS_ProcessLmsdByteOrder_Sabrel(RM_STATUS statusA0, RM_STATUS statusA2, uint8_t* pageA0, uint8_t* pageA2);
RM_API void BFS_ProcessLmsdByteOrder_Qsfp(RM_STATUS statusA0, uint8_t* pageA0);

/* The raw pages of a converged port, from the property tree. Null: pageA0 and pageA2 must not be null. */
RM_API RM_STATUS CRM_GetDravonSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2);
