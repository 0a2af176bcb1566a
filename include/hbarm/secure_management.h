/* Secure management: authenticated users and requests that carry an anti-replay digest. On this platform the mode
 * cannot be switched on and nobody can be authenticated; the checks and conversions work all the same. */
#pragma once

#include <hbarm/secrets.h>

#define SM_REQUEST_KEY_SIZE 4u
#define SM_GROUP_NAME_SIZE 14u

RM_API uint32_t gSecureEnabled;
RM_API uint8_t gCurrentRequestKey[SM_REQUEST_KEY_SIZE];

/* The last authenticated user. The password is never kept: its field stays empty. */
RM_API char g_userName[RM_USER_NAME_SIZE];
RM_API char g_passWord[RM_PASSWORD_SIZE];
RM_API uint32_t g_groupType;

/* Reads the host's setting: 1 for "enabled", else 0. RM_STATUS_ERROR_OPENING_RESOURCE when there is none.
 * Null: mode must not be null. */
RM_API RM_STATUS getSecurityMode_Lin(uint32_t* mode);

/* Seeds the generator, switches the mode off and answers RM_STATUS_ERROR_NOT_SUPPORTED. */
RM_API RM_STATUS SM_Init(void);

/* 1 while the mode is on, else 0. */
RM_API uint32_t getSecureEnabled(void);
/* The same through a pointer; RM_STATUS_ERROR_ARG when that is null. Null: enabled gives 4. */
RM_API RM_STATUS RM_GetSecureMgmtConfig(uint32_t* enabled);

/* RM_STATUS_ERROR_BAD_CREDENTIALS for an empty name or password; otherwise what the two calls below answer.
 * Null: user and password give 165; group must not be null. */
RM_API RM_STATUS SM_AuthenticateUser(const char* user, const char* password, uint32_t* group);
RM_API RM_STATUS RM_AuthenticateUser(const char* user, const char* password, uint32_t* group);

/* The platform has no back end: both answer RM_STATUS_ERROR_NOT_SUPPORTED.
 * Null: user, password and group must not be null. */
RM_API RM_STATUS authenticateUser(const char* user, const char* password);
RM_API RM_STATUS getUserGroup(const char* user, uint32_t* group);

/* Copies the name of group 1 to 4 into SM_GROUP_NAME_SIZE bytes; RM_STATUS_ERROR for any other index.
 * Null: name must not be null. */
RM_API RM_STATUS getNextGroupName(uint32_t index, char* name);

/* Answers RM_STATUS_ERROR_NOT_SUPPORTED. Null: request, length and context must not be null. */
RM_API RM_STATUS SM_FormatSecurityClient(void* request, void* length, void* context);

/* Lets every request pass. Null: request and length must not be null. */
RM_API RM_STATUS SM_EnforceSecurityServer(void* request, void* length);

/* Points `request` at a GS4 copy of a GS3 request, which the caller releases with free(); the request that it was
 * given stays the caller's. RM_STATUS_ERROR_GS_CONVERSION when that is too short or has a vendor-specific preamble.
 * Null: request and length must not be null. */
RM_API RM_STATUS convertGs3ToGs4(uint8_t** request, uint32_t* length);

/* The way back, in place. RM_STATUS_ERROR_INVALID_CT_FORMAT when the request is too short.
 * Null: request and length must not be null. */
RM_API RM_STATUS convertGs4ToGs3(uint8_t* request, uint32_t* length);

/* 1 when the command counts as active, else 0; in mode 1 fewer do. Only the low 16 bits of each argument count. */
RM_API uint32_t isActiveGsCommand(uint32_t command, uint32_t mode);

#define SM_KEY_CURRENT 1

/* Stores the current request key or, in any other mode, a fresh one. RM_STATUS_ERROR_SECURE_MGMT_OFF while secure
 * management is off. Null: key must not be null. */
RM_API RM_STATUS SM_GetSecureRequestKey(int32_t mode, uint8_t* key);

/* The 20-byte digest of a credentials text and a request key. RM_STATUS_ERROR_BAD_CREDENTIALS unless `length` is the
 * text's, and at most 96. Null: credentials, requestKey and digest must not be null. */
RM_API RM_STATUS generateAntiReplayHash(const char* credentials, uint32_t length, const uint8_t* requestKey,
                                        uint8_t* digest);

/* Compares bytes 40-59 of a request with a digest. A match uses up the current request key; a mismatch gives
 * RM_STATUS_ERROR_ANTI_REPLAY_MISMATCH. Null: request and digest must not be null. */
RM_API RM_STATUS verifyAntiReplayHash(const uint8_t* request, const uint8_t* digest);
