#include <hbarm/secure_management.h>
#include <hbarm/sha1.h>

#include <cstdlib>
#include <mutex>
#include <utility>

#include "remote/security/keys.h"
#include "runtime/log.h"

uint8_t gCurrentRequestKey[SM_REQUEST_KEY_SIZE];

namespace hbarm {
namespace {

// The digest is a wire format: every host hashes the same message the same number of times.
constexpr size_t kLongestCredentials = 96;
constexpr size_t kTrailingZeros = 4;
constexpr int kMessageCopies = 1000;
constexpr size_t kDigestOffset = 40;

std::mutex requestKeyLock;
bool generatorSeeded = false;

/// Takes the same time wherever the first difference is.
bool sameDigest(const uint8_t* a, const uint8_t* b) {
  volatile uint8_t difference = 0;
  for (size_t i = 0; i < SHA1_DIGEST_SIZE; ++i) difference = difference | (a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS SM_GetSecureRequestKey(int32_t mode, uint8_t* key) {
  if (getSecureEnabled() == 0) return RM_STATUS_ERROR_SECURE_MGMT_OFF;
  const std::lock_guard lock(requestKeyLock);
  if (!std::exchange(generatorSeeded, true)) seedRng();
  if (mode != SM_KEY_CURRENT) {
    for (uint8_t& byte : gCurrentRequestKey) byte = static_cast<uint8_t>(std::rand());
  }
  std::copy_n(gCurrentRequestKey, SM_REQUEST_KEY_SIZE, key);
  return RM_STATUS_OK;
}

RM_STATUS generateAntiReplayHash(const char* credentials, uint32_t length, const uint8_t* requestKey, uint8_t* digest) {
  const std::string_view text = credentials;
  if (text.size() != length || text.size() > kLongestCredentials) {
    traceLine(LogBit::Security, "error: bad length for credentials passed in  = %d.\n", static_cast<int>(text.size()));
    return RM_STATUS_ERROR_BAD_CREDENTIALS;
  }

  std::array<uint8_t, kLongestCredentials + AntiReplayStaticKey.size() + kTrailingZeros> message;
  ByteWriter out(message);
  out.put(bytesOf(text)).put({requestKey, SM_REQUEST_KEY_SIZE});
  out.put(Bytes(AntiReplayStaticKey).subspan(SM_REQUEST_KEY_SIZE)).fill(kTrailingZeros);

  SHA1_CTX context;
  SHA1Init(&context);
  for (int copy = 0; copy < kMessageCopies; ++copy) {
    SHA1Update(&context, message.data(), static_cast<uint32_t>(out.position()));
  }
  SHA1Final(digest, &context);
  explicit_bzero(message.data(), message.size());
  return RM_STATUS_OK;
}

RM_STATUS verifyAntiReplayHash(const uint8_t* request, const uint8_t* digest) {
  // The digest itself stays out of the log: after a mismatch it would still be accepted.
  traceLine(LogBit::Security, "\nSM_EnforceSecurityServer: here is calculated digest = .\n");
  if (!sameDigest(request + kDigestOffset, digest)) {
    traceLine(LogBit::Security, "\nSM_EnforceSecurityServer: ERROR: anti replay digest mismatch.\n");
    return RM_STATUS_ERROR_ANTI_REPLAY_MISMATCH;
  }
  traceLine(LogBit::Security, "\nSM_EnforceSecurityServer: anti replay digest match.\n");
  const std::lock_guard lock(requestKeyLock);
  std::fill_n(gCurrentRequestKey, SM_REQUEST_KEY_SIZE, 0);
  return RM_STATUS_OK;
}
