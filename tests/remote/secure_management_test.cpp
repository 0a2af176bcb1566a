#include <hbarm/secure_management.h>
#include <hbarm/sha1.h>
#include <openssl/evp.h>

#include <numeric>

#include "base/file.h"
#include "remote/security/keys.h"
#include "runtime/log.h"
#include "runtime/wwn.h"
#include "support/host_files.h"
#include "support/host_test.h"

namespace test {
namespace {

using namespace hbarm;
using sim::Data;

Data openSslSha1(std::string_view message) {
  Data digest(20);
  EXPECT_EQ(EVP_Digest(message.data(), message.size(), digest.data(), nullptr, EVP_sha1(), nullptr), 1);
  return digest;
}

Data sha1(std::string_view message, size_t pieceSize) {
  SHA1_CTX context;
  SHA1Init(&context);
  for (size_t at = 0; at < message.size(); at += pieceSize) {
    const Bytes piece = bytesOf(message.substr(at, pieceSize));
    SHA1Update(&context, piece.data(), piece.size());
  }
  Data digest(20);
  SHA1Final(digest.data(), &context);
  EXPECT_TRUE(allZero(bytesOf(context)));
  return digest;
}

TEST(Sha1, GivesTheStandardsVectorsAndPadsEveryLength) {
  EXPECT_EQ(hexText(sha1("abc", 64)), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(hexText(sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1)),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(hexText(sha1(std::string(1'000'000, 'a'), 1000)), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");

  for (std::string message; message.size() < 200; message += static_cast<char>(message.size() * 7)) {
    EXPECT_EQ(sha1(message, 37), openSslSha1(message)) << message.size();
  }
}

TEST(AntiReplay, TheDigestIsOfAThousandCopiesOfTheMessage) {
  const uint8_t key[] = {'k', 'e', 'y', '!'};
  Data digest(20);
  for (const std::string& credentials : {std::string(), std::string(96, 'c')}) {
    const std::string message = credentials + "key!" +
                                std::string(AntiReplayStaticKey.begin() + 4, AntiReplayStaticKey.end()) +
                                std::string(4, '\0');
    std::string copies;
    for (int i = 0; i < 1000; ++i) copies += message;
    ASSERT_EQ(generateAntiReplayHash(credentials.c_str(), credentials.size(), key, digest.data()), 0u);
    EXPECT_EQ(digest, openSslSha1(copies));
  }
  EXPECT_EQ(generateAntiReplayHash(std::string(97, 'c').c_str(), 97, key, digest.data()), 165u);
  EXPECT_EQ(generateAntiReplayHash("0123456789", 11, key, digest.data()), 165u);
}

TEST(AntiReplay, AMatchUsesUpTheKeyAndNoDigestIsLogged) {
  LogFp = std::fopen("/tmp/log", "a");
  Options.LOG_MODE = 0x4000;
  Data key(4);
  EXPECT_EQ(SM_GetSecureRequestKey(0, key.data()), 143u);
  gSecureEnabled = 1;
  ASSERT_EQ(SM_GetSecureRequestKey(0, key.data()), 0u);

  Data digest(20);
  ASSERT_EQ(generateAntiReplayHash("rootsecret", 10, key.data(), digest.data()), 0u);
  Data request(60);
  sim::Memory(request).setBytes(40, digest);
  Data current(4);
  request[59] ^= 1;
  EXPECT_EQ(verifyAntiReplayHash(request.data(), digest.data()), 168u);
  SM_GetSecureRequestKey(1, current.data());
  EXPECT_EQ(current, key);
  request[59] ^= 1;
  EXPECT_EQ(verifyAntiReplayHash(request.data(), digest.data()), 0u);
  SM_GetSecureRequestKey(1, current.data());
  EXPECT_THAT(current, Each(0));

  const std::string heading =
      "\n\nSM_EnforceSecurityServer: here is calculated digest = .\n\n\nSM_EnforceSecurityServer: ";
  EXPECT_EQ(readFile("/tmp/log"),
            heading + "ERROR: anti replay digest mismatch.\n" + heading + "anti replay digest match.\n");
}

TEST(GsRequests, ConvertToGs4AndBackWithTheirPayload) {
  Data gs3(864);
  std::iota(gs3.begin(), gs3.end(), 3);
  uint8_t* request = gs3.data();
  uint32_t length = gs3.size();
  ASSERT_EQ(convertGs3ToGs4(&request, &length), 0u);
  Data expected{0, 0, 0, 3, 0, 0x24, 0x10, 0x0A, 0x00, 0x40, 13, 14};
  expected.resize(240);
  expected.insert(expected.end(), gs3.begin() + 104, gs3.end());
  EXPECT_EQ(Data(request, request + length), expected);

  ASSERT_EQ(convertGs4ToGs3(request, &length), 0u);
  expected.erase(expected.begin() + 104, expected.begin() + 240);
  expected[3] = 2;
  expected[5] = 0x20;
  EXPECT_EQ(Data(request, request + length), expected);
  std::free(request);

  for (const auto& [size, options] : {std::pair{5, 0}, {103, 0}, {104, 4}}) {
    Data refused(size, options);
    request = refused.data();
    length = size;
    EXPECT_EQ(convertGs3ToGs4(&request, &length), 166u);
    EXPECT_EQ(request, refused.data());
  }
  length = 239;
  EXPECT_EQ(convertGs4ToGs3(gs3.data(), &length), 167u);
}

TEST(GsRequests, ModeOneCountsFewerCommandsAsActive) {
  const auto activeCount = [](uint32_t mode) {
    uint32_t count = 0;
    for (uint32_t code = 0x10000; code < 0x20000; ++code) count += isActiveGsCommand(code, mode);
    return count;
  };
  EXPECT_EQ(activeCount(0x10001), 10u);
  EXPECT_EQ(activeCount(0), 93u);
  EXPECT_EQ(isActiveGsCommand(0x0111, 1), 0u);
  EXPECT_EQ(isActiveGsCommand(0x0602, 1), 1u);
}

TEST(SecureManagement, TheSettingIsReadAndAnEmptyOneIsReplacedOnce) {
  const std::string path = "/etc/cim/vorkad/vorkadRMConfig";
  uint32_t mode = 9;
  EXPECT_EQ(consoleOf([&] { EXPECT_EQ(getSecurityMode_Lin(&mode), 200u); }),
            "getServerSecurityMode: call to getKeyValue failed\n");
  EXPECT_EQ(mode, 0u) << "a failure reads as not enabled";
  EXPECT_TRUE(exists(path));

  for (const std::string value : {"enabled", "Enabled", ""}) {
    writeFile(path, "SecureManagement:" + value + "\nOther:1\n");
    EXPECT_EQ(getSecurityMode_Lin(&mode), 0u);
    EXPECT_EQ(getSecurityMode_Lin(&mode), 0u);
    EXPECT_EQ(mode, value == "enabled");
    EXPECT_EQ(getSecureEnabled(), 0u);
  }
  EXPECT_EQ(readFile(path), "SecureManagement:disabled\nOther:1\n");

  writeFile(path, "SecureManagement:\n");
  makeReadOnly("/etc/cim/vorkad");
  mode = 9;
  EXPECT_EQ(consoleOf([&] { EXPECT_EQ(getSecurityMode_Lin(&mode), 200u); }),
            "getServerSecurityMode: call to setKeyValue failed\n");
  EXPECT_EQ(mode, 0u);
}

TEST(SecureManagement, NobodyIsAuthenticatedAndNothingIsKept) {
  EXPECT_EQ(SM_Init(), 2u);
  uint32_t group = 0;
  EXPECT_EQ(SM_AuthenticateUser("root", "", &group), 165u);
  EXPECT_EQ(SM_AuthenticateUser("root", "secret", &group), 2u);
  EXPECT_THAT(g_userName, Each(0));
  EXPECT_THAT(g_passWord, Each(0));

  char name[14];
  ASSERT_EQ(getNextGroupName(0x103, name), 0u);
  EXPECT_EQ(getNextGroupName(0, name), 1u);
  EXPECT_EQ(getNextGroupName(5, name), 1u);
  EXPECT_STREQ(name, "qlxlocaladmin");
}

}  // namespace
}  // namespace test
