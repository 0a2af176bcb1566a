#include <hbarm/secrets.h>

#include <cstdlib>
#include <ctime>

#include "base/scope_exit.h"
#include "base/text.h"
#include "remote/security/keys.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

bool isMode(uint32_t mode) { return mode == RM_ENCIPHER || mode == RM_DECIPHER; }

const TripleDesKey* keyAt(int32_t index) {
  switch (index) {
    case RM_KEY_DISK: return &diskRc4Key;
    case RM_KEY_CREDENTIALS: return &Credentials3DESKey;
    case RM_KEY_CHAP: return &chapRc4Key;
    default: return nullptr;
  }
}

/// Random filler hides the length of the text, and that two stored texts are equal.
void fillOut(std::span<char> field, std::string_view text) {
  for (char& filler : field) filler = static_cast<char>(std::rand());
  copyText(field, text);
}

bool processCredential(uint32_t mode, std::span<const char> field, char* output, LogBit failureBit) {
  const RM_STATUS status =
      RM_3DES_Crypt(RM_KEY_CREDENTIALS, mode, static_cast<uint32_t>(field.size()),
                    reinterpret_cast<const uint8_t*>(field.data()), reinterpret_cast<uint8_t*>(output));
  if (status == RM_STATUS_OK) return true;
  traceLine(failureBit, "error: back from call to %s credentials, status  = %x.\n",
            mode == RM_ENCIPHER ? "encrypt" : "decrypt", status);
  return false;
}

bool processChapSecret(uint32_t mode, MutableBytes secret, const char* owner) {
  const RM_STATUS status =
      RM_3DES_Crypt(RM_KEY_CHAP, mode, static_cast<uint32_t>(secret.size()), secret.data(), secret.data());
  if (status == RM_STATUS_OK) return true;
  traceLine(LogBit::Errors, "error: back from call to encrypt chap %s secret, status  = %x.\n", owner, status);
  return false;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS RM_3DES_Crypt(int32_t keyIndex, uint32_t mode, uint32_t length, const uint8_t* input, uint8_t* output) {
  if (length % kDesBlockSize != 0) {
    traceLine(LogBit::Errors, "error: encryption/decryption must be on 8 byte boundary; length = %d.\n", length);
    return RM_STATUS_ERROR_ENCRYPTION;
  }
  const TripleDesKey* key = keyAt(keyIndex);
  if (key == nullptr) {
    traceLine(LogBit::Errors, "RM_Encrypt: Error: bad key index passed into routine.\n");
    return RM_STATUS_ERROR_ENCRYPTION;
  }
  mode = static_cast<uint16_t>(mode);
  if (!isMode(mode)) return RM_STATUS_ERROR_ENCRYPTION;

  const auto schedules =
      RM_desTripleKey(*key, mode == RM_ENCIPHER ? CipherDirection::Encipher : CipherDirection::Decipher);
  for (size_t at = 0; at < length; at += kDesGroupSize) {
    const size_t size = std::min(kDesGroupSize, length - at);
    RM_tripleDes(schedules, {input + at, size}, {output + at, size});
  }
  return RM_STATUS_OK;
}

RM_STATUS encryptCredentials(uint32_t mode, char* user, char* password) {
  if (user == nullptr || password == nullptr) return RM_STATUS_ERROR_BAD_CREDENTIALS;
  if (!isMode(mode)) return RM_STATUS_ERROR_ENCRYPTION;

  struct {
    char user[RM_USER_NAME_SIZE];
    char password[RM_PASSWORD_SIZE];
  } fields;
  const ScopeExit wipe([&] { explicit_bzero(&fields, sizeof fields); });
  if (mode == RM_ENCIPHER) {
    const std::string_view userText = textOf({user, RM_USER_NAME_SIZE});
    const std::string_view passwordText = textOf({password, RM_PASSWORD_SIZE});
    if (userText.size() == RM_USER_NAME_SIZE || passwordText.size() == RM_PASSWORD_SIZE) {
      return RM_STATUS_ERROR_BAD_CREDENTIALS;
    }
    fillOut(fields.user, userText);
    fillOut(fields.password, passwordText);
  } else {
    std::copy_n(user, RM_USER_NAME_SIZE, fields.user);
    std::copy_n(password, RM_PASSWORD_SIZE, fields.password);
  }

  const bool done =
      processCredential(mode, fields.user, user, mode == RM_ENCIPHER ? LogBit::Errors : LogBit::Security) &&
      processCredential(mode, fields.password, password, LogBit::Security);
  return done ? RM_STATUS_OK : RM_STATUS_ERROR_ENCRYPTION;
}

RM_STATUS encryptChapData(uint32_t mode, RM_ISCSI_CHAP_RECORD* record) {
  if (record == nullptr) return RM_STATUS_ERROR_BAD_CREDENTIALS;
  if (!isMode(mode)) return RM_STATUS_ERROR_ENCRYPTION;
  const bool done = (record->targetSecretSet == 0 || processChapSecret(mode, record->targetSecret, "target")) &&
                    (record->initiatorSecretSet == 0 || processChapSecret(mode, record->initiatorSecret, "initiator"));
  return done ? RM_STATUS_OK : RM_STATUS_ERROR_ENCRYPTION;
}

void seedRng() { std::srand(static_cast<uint32_t>(std::time(nullptr)) >> 1); }
