/* The SHA-1 message digest of FIPS 180-1. */
#pragma once

#include <hbarm/types.h>

#define SHA1_DIGEST_SIZE 20u
#define SHA1_BLOCK_SIZE 64u

typedef struct SHA1_CTX {
  uint32_t state[5];
  uint32_t count[2]; /* the message's length in bits, low word first */
  uint8_t buffer[SHA1_BLOCK_SIZE];
} SHA1_CTX;
static_assert(sizeof(SHA1_CTX) == 92 && offsetof(SHA1_CTX, count) == 20 && offsetof(SHA1_CTX, buffer) == 28,
              "SHA1_CTX");

/* Begins a message. Null: context must not be null. */
RM_API void SHA1Init(SHA1_CTX* context);

/* Adds a piece of any size to it. Null: context and data must not be null. */
RM_API void SHA1Update(SHA1_CTX* context, const uint8_t* data, uint32_t length);

/* Writes SHA1_DIGEST_SIZE bytes and wipes the context. Null: digest and context must not be null. */
RM_API void SHA1Final(uint8_t* digest, SHA1_CTX* context);

/* Compresses one block into five chaining words. Null: state and block must not be null. */
RM_API void SHA1Transform(uint32_t* state, const uint8_t* block);
