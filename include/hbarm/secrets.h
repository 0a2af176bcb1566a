/* Enciphering the credentials and CHAP secrets that the agent stores. The keys are settings of the build: a cipher
 * text can be read only by a library that was built with the same ones. */
#pragma once

#include <hbarm/iscsi_records.h>
#include <hbarm/types.h>

/* Modes. Any other gives RM_STATUS_ERROR_ENCRYPTION. */
#define RM_ENCIPHER 0u
#define RM_DECIPHER 1u

/* Key indexes. */
#define RM_KEY_DISK 1
#define RM_KEY_CREDENTIALS 2
#define RM_KEY_CHAP 3

#define RM_USER_NAME_SIZE 32u
#define RM_PASSWORD_SIZE 64u

/* Triple DES over `length` bytes, a multiple of 8, in unchained groups of 24. `input` may be `output`. Only the low 16
 * bits of the mode count. RM_STATUS_ERROR_ENCRYPTION for a bad length, key index or mode.
 * Null: input and output must not be null. */
RM_API RM_STATUS RM_3DES_Crypt(int32_t keyIndex, uint32_t mode, uint32_t length, const uint8_t* input, uint8_t* output);

/* Turns the texts in buffers of RM_USER_NAME_SIZE and RM_PASSWORD_SIZE bytes into cipher fields of those sizes, or
 * back. RM_STATUS_ERROR_BAD_CREDENTIALS for a null buffer or a text that does not fit with its NUL.
 * Null: user and password give 165. */
RM_API RM_STATUS encryptCredentials(uint32_t mode, char* user, char* password);

/* Processes, in place, each secret of an iSCSI CHAP record whose flag is set. Null: record gives 165. */
RM_API RM_STATUS encryptChapData(uint32_t mode, RM_ISCSI_CHAP_RECORD* record);

/* Seeds the C library's generator, which fills out credentials and makes request keys, from the clock. */
RM_API void seedRng(void);
