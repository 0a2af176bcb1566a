/* Login options and CHAP, which an iSCSI initiator, a target and a discovery portal each have. */
#pragma once

#include <hbarm/mal/values.h>

typedef struct MAL_LOGIN_OPTIONS {
  char InitialR2T[16];
  char ImmediateData[16];
  char HeaderDigest[32];
  char DataDigest[32];
} MAL_LOGIN_OPTIONS;
static_assert(sizeof(MAL_LOGIN_OPTIONS) == 96, "MAL_LOGIN_OPTIONS");

typedef struct MAL_DEFAULT_LOGIN_OPTIONS {
  MAL_LOGIN_OPTIONS LoginOptions;
  uint32_t MaxConnections;
  uint32_t MaxOutstandingR2T;
  uint32_t FirstBurstLength;
  uint32_t MaxBurstLength;
  uint32_t DefaultTime2Wait;
  uint32_t DefaultTime2Retain;
  uint32_t ErrorRecoveryLevel;
  uint32_t DataPDUInOrder;
  uint32_t DataSequenceInOrder;
  uint32_t MaxRecvDataSegmentLength;
} MAL_DEFAULT_LOGIN_OPTIONS;
static_assert(sizeof(MAL_DEFAULT_LOGIN_OPTIONS) == 136, "MAL_DEFAULT_LOGIN_OPTIONS");

/* The secrets never reach a log. */
typedef struct MAL_AUTH_INFO {
  char AuthenticationMethod[256]; /* "None", "One-Way CHAP" or "Mutual CHAP", in any case */
  char InitiatorCHAPName[256];
  char InitiatorSecret[20];
  char TargetCHAPName[256];
  char TargetSecret[20];
} MAL_AUTH_INFO;
static_assert(sizeof(MAL_AUTH_INFO) == 808, "MAL_AUTH_INFO");

/* `prefix` is "Initiator", "InitiatorDefault", "Target" or "SendTargetPortal".
 * Null: prefix and options must not be null. */
RM_API RM_STATUS MAL_GetGroup_LoginOptions(MAL_TAG node, const char* prefix, MAL_LOGIN_OPTIONS* options);
/* The numbers of the record. Null: options must not be null. */
RM_API RM_STATUS MAL_GetGroup_InitiatorDefaultLoginOptions(MAL_TAG logicalHba, MAL_DEFAULT_LOGIN_OPTIONS* options);

/* Each writes the options that are not empty. A refused InitialR2T is forgiven. Null: options must not be null. */
RM_API RM_STATUS MAL_SetiSCSILoginOptions(MAL_TAG logicalHba, const MAL_LOGIN_OPTIONS* options);
RM_API RM_STATUS MAL_SetTargetLoginOptions(MAL_TAG target, const MAL_LOGIN_OPTIONS* options);
RM_API RM_STATUS MAL_SetSendTargetPortalLoginOptions(MAL_TAG portal, const MAL_LOGIN_OPTIONS* options);

/* Each removes CHAP for the method "None", and else configures it as MAL_ConfigureCHAP does.
 * Null: info must not be null. */
RM_API RM_STATUS MAL_SetiSCSIAuthOptions(MAL_TAG logicalHba, const MAL_AUTH_INFO* info);
RM_API RM_STATUS MAL_SetTargetAuthOptions(MAL_TAG target, const MAL_AUTH_INFO* info);
RM_API RM_STATUS MAL_SetSendTargetPortalAuthOptions(MAL_TAG portal, const MAL_AUTH_INFO* info);

/* These three take the tag of an "Authentication" object. Null: info must not be null. */
RM_API RM_STATUS MAL_GetGroup_Authentication(MAL_TAG authentication, MAL_AUTH_INFO* info);
/* An empty text keeps the current one. RM_STATUS_ERROR_INVALID_VALUE for a method that is no CHAP, or a secret of it
 * that is not 12 to 16 characters long. Null: info must not be null. */
RM_API RM_STATUS MAL_ConfigureCHAP(MAL_TAG authentication, const MAL_AUTH_INFO* info);
RM_API RM_STATUS MAL_DeleteCHAP(MAL_TAG authentication);
