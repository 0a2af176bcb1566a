#include <hbarm/sha1.h>

#include <array>
#include <bit>

#include "base/bytes.h"

namespace hbarm {
namespace {

constexpr size_t kRounds = 80;

uint64_t bitCount(const SHA1_CTX& context) { return uint64_t{context.count[1]} << 32 | context.count[0]; }

size_t bufferedBytes(const SHA1_CTX& context) { return context.count[0] / 8 % SHA1_BLOCK_SIZE; }

/// The round's logical function plus its constant.
uint32_t roundTerm(size_t round, uint32_t b, uint32_t c, uint32_t d) {
  switch (round / 20) {
    case 0: return ((b & c) | (~b & d)) + 0x5A827999;
    case 1: return (b ^ c ^ d) + 0x6ED9EBA1;
    case 2: return ((b & c) | (b & d) | (c & d)) + 0x8F1BBCDC;
    default: return (b ^ c ^ d) + 0xCA62C1D6;
  }
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

void SHA1Transform(uint32_t* state, const uint8_t* block) {
  std::array<uint32_t, kRounds> words;
  ByteReader in({block, SHA1_BLOCK_SIZE});
  for (size_t t = 0; t < kRounds; ++t) {
    words[t] = t < 16 ? in.be32() : std::rotl(words[t - 3] ^ words[t - 8] ^ words[t - 14] ^ words[t - 16], 1);
  }

  std::array working{state[0], state[1], state[2], state[3], state[4]};
  for (size_t t = 0; t < kRounds; ++t) {
    const auto [a, b, c, d, e] = working;
    working = {std::rotl(a, 5) + roundTerm(t, b, c, d) + e + words[t], a, std::rotl(b, 30), c, d};
  }
  for (size_t i = 0; i < working.size(); ++i) state[i] += working[i];
  explicit_bzero(words.data(), sizeof words);
}

void SHA1Init(SHA1_CTX* context) { *context = {.state = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0}}; }

void SHA1Update(SHA1_CTX* context, const uint8_t* data, uint32_t length) {
  for (Bytes rest(data, length); !rest.empty();) {
    const size_t taken = copyBytes(MutableBytes(context->buffer).subspan(bufferedBytes(*context)), rest);
    rest = rest.subspan(taken);
    const uint64_t bits = bitCount(*context) + 8 * taken;
    context->count[0] = static_cast<uint32_t>(bits);
    context->count[1] = static_cast<uint32_t>(bits >> 32);
    if (bufferedBytes(*context) == 0) SHA1Transform(context->state, context->buffer);
  }
}

void SHA1Final(uint8_t* digest, SHA1_CTX* context) {
  std::array<uint8_t, sizeof(uint64_t)> length;
  ByteWriter(length).be64(bitCount(*context));

  constexpr uint8_t kPadding[SHA1_BLOCK_SIZE] = {0x80};
  const size_t used = bufferedBytes(*context) + length.size();
  SHA1Update(context, kPadding, static_cast<uint32_t>(SHA1_BLOCK_SIZE - used % SHA1_BLOCK_SIZE));
  SHA1Update(context, length.data(), length.size());

  ByteWriter out({digest, SHA1_DIGEST_SIZE});
  for (const uint32_t word : context->state) out.be32(word);
  explicit_bzero(context, sizeof *context);
}
