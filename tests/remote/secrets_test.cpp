#include <hbarm/secrets.h>
#include <openssl/evp.h>

#include <random>

#include "remote/security/keys.h"
#include "runtime/wwn.h"
#include "support/host_test.h"

namespace test {
namespace {

using hbarm::TripleDesKey;
using sim::Data;

Data openSslTripleDes(const TripleDesKey& key, bool encrypt, Data blocks) {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  EXPECT_EQ(EVP_CipherInit(context, EVP_des_ede3_ecb(), key.data(), nullptr, encrypt), 1);
  EVP_Cipher(context, blocks.data(), blocks.data(), blocks.size());
  EVP_CIPHER_CTX_free(context);
  return blocks;
}

/// The stored form of one group, from single DES passes: triple DES under one key three times is single DES.
Data storedGroup(const TripleDesKey& key, Data group) {
  for (size_t stage = 0; stage < 3; ++stage) {
    for (size_t at = 8; stage != 0 && at < group.size(); at += 8)
      std::swap_ranges(&group[at - 4], &group[at], &group[at]);
    TripleDesKey single;
    for (size_t i = 0; i < single.size(); ++i) single[i] = key[8 * stage + i % 8];
    group = openSslTripleDes(single, stage != 1, group);
  }
  return group;
}

Data randomBytes(size_t size) {
  static std::mt19937 random;
  Data bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

Data crypt(int32_t keyIndex, uint32_t mode, Data data) {
  EXPECT_EQ(RM_3DES_Crypt(keyIndex, mode, data.size(), data.data(), data.data()), 0u);
  return data;
}

TEST(Des, GivesTheStandardsVectors) {
  const auto encipher = [](uint64_t k1, uint64_t k2, uint64_t k3, std::string_view text) {
    TripleDesKey key;
    hbarm::ByteWriter(key).be64(k1).be64(k2).be64(k3);
    Data block(8);
    RM_tripleDes(RM_desTripleKey(key, hbarm::CipherDirection::Encipher), hbarm::bytesOf(text), block);
    return hbarm::hexText(block);
  };
  const uint64_t k = 0x0123456789ABCDEF;
  EXPECT_EQ(encipher(k, k, k, "Now is t"), "3fa40e8a984d4815");
  EXPECT_EQ(encipher(k, 0x23456789ABCDEF01, 0x456789ABCDEF0123, "The qufc"), "a826fd8ce53b855f");
}

TEST(Des, OneBlockIsStandardTripleDesAndLongerDataIsInGroups) {
  const TripleDesKey keys[] = {hbarm::diskRc4Key, hbarm::Credentials3DESKey, hbarm::chapRc4Key};
  for (int round = 0; round < 300; ++round) {
    const TripleDesKey& key = keys[round % 3];
    const Data block = randomBytes(8);
    ASSERT_EQ(crypt(round % 3 + 1, 0, block), openSslTripleDes(key, true, block));
    ASSERT_EQ(crypt(round % 3 + 1, 0x10001, block), openSslTripleDes(key, false, block));
  }
  for (size_t size = 0; size <= 72; size += 8) {
    const Data plain = randomBytes(size);
    Data stored;
    for (size_t at = 0; at < size; at += 24) {
      const Data group = storedGroup(keys[0], {plain.begin() + at, plain.begin() + std::min(at + 24, size)});
      stored.insert(stored.end(), group.begin(), group.end());
    }
    EXPECT_EQ(crypt(1, 0, plain), stored) << size;
    EXPECT_EQ(crypt(1, 1, stored), plain) << size;
  }
}

TEST(Des, RefusesWithoutWriting) {
  Data data(16, 7);
  EXPECT_EQ(RM_3DES_Crypt(1, 0, 12, data.data(), data.data()), 176u);
  EXPECT_EQ(RM_3DES_Crypt(4, 0, 16, data.data(), data.data()), 176u);
  EXPECT_EQ(RM_3DES_Crypt(1, 2, 16, data.data(), data.data()), 176u);
  EXPECT_THAT(data, Each(7));
}

TEST(Secrets, CredentialsAreFilledOutAndRoundTrip) {
  std::string user(32, '\0');
  std::string password = std::string(63, 'p') + '\0';
  user.replace(0, 4, "root");
  std::srand(5);
  Data field(32);
  for (uint8_t& filler : field) filler = static_cast<uint8_t>(std::rand());
  std::copy_n("root", 5, field.begin());

  std::srand(5);
  ASSERT_EQ(encryptCredentials(0, user.data(), password.data()), 0u);
  EXPECT_EQ(Data(user.begin(), user.end()), crypt(2, 0, field));
  EXPECT_THAT(password, Not(HasSubstr("pppp")));
  ASSERT_EQ(encryptCredentials(1, user.data(), password.data()), 0u);
  EXPECT_STREQ(user.c_str(), "root");
  EXPECT_EQ(password.c_str(), std::string(63, 'p'));

  EXPECT_EQ(encryptCredentials(0, std::string(32, 'u').data(), password.data()), 165u);
  EXPECT_EQ(encryptCredentials(0, user.data(), std::string(64, 'p').data()), 165u);
  EXPECT_EQ(encryptCredentials(1, nullptr, password.data()), 165u);
  EXPECT_EQ(encryptCredentials(2, user.data(), password.data()), 176u);
  EXPECT_STREQ(user.c_str(), "root");
}

TEST(Secrets, EachChapSecretChangesOnlyItsOwnBytes) {
  for (const auto& [flag, secret] : {std::pair{1542, 1028}, {1543, 1284}}) {
    Data plain = randomBytes(1544);
    plain[1542] = plain[1543] = 0;
    plain[flag] = 2;
    Data expected = plain;
    sim::Memory(expected).setBytes(secret, crypt(3, 0, sim::Memory(plain).bytes(secret, 16)));

    Data bytes = plain;
    auto* record = reinterpret_cast<RM_ISCSI_CHAP_RECORD*>(bytes.data());
    ASSERT_EQ(encryptChapData(0, record), 0u);
    EXPECT_EQ(bytes, expected);
    ASSERT_EQ(encryptChapData(1, record), 0u);
    EXPECT_EQ(bytes, plain);
  }
  EXPECT_EQ(encryptChapData(0, nullptr), 165u);
}

}  // namespace
}  // namespace test
