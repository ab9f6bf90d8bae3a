#include "host/update_feed.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace {

using namespace dezavu::app;

std::string b64(std::string_view data) {
  std::string out(sodium_base64_ENCODED_LEN(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

struct TestKey {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  std::string id = "12345678";

  TestKey() {
    EXPECT_GE(sodium_init(), 0) << "libsodium failed to initialise";
    crypto_sign_keypair(pk, sk);
  }
  std::string public_file_b64() const {
    std::string line = b64("Ed" + id + std::string(reinterpret_cast<const char*>(pk), sizeof pk));
    return b64("untrusted comment: minisign public key 3837363534333231\n" + line + "\n");
  }
  std::string raw_sign(std::string_view msg) const {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(msg.data()), msg.size(), sk);
    return std::string(reinterpret_cast<const char*>(sig), sizeof sig);
  }
  // Base64 of a .minisig file; `prehash` selects the BLAKE2b-512 form.
  std::string signature(std::string_view data, bool prehash = true,
                        const std::string& comment = "timestamp:1\tfile:x") const {
    std::string message(data);
    if (prehash) {
      unsigned char digest[64];
      crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                         nullptr, 0);
      message.assign(reinterpret_cast<const char*>(digest), sizeof digest);
    }
    std::string sig = raw_sign(message);
    std::string global = raw_sign(sig + comment);
    return b64("untrusted comment: signature\n" + b64(std::string(prehash ? "ED" : "Ed") + id + sig) +
               "\ntrusted comment: " + comment + "\n" + b64(global) + "\n");
  }
};

TEST(UpdateFeed, ParsesTopLevelAndPlatformForms) {
  auto top = parse_release(
      R"({"version":"v0.2.0","notes":"n","pub_date":"2030-01-01T00:00:00Z","url":"https://h/f","signature":"s"})",
      "linux-x86_64");
  ASSERT_TRUE(top) << top.error();
  EXPECT_EQ(top->version, "0.2.0");
  EXPECT_EQ(top->notes, "n");
  EXPECT_EQ(top->url, "https://h/f");

  auto platform = parse_release(
      R"({"version":"1.0.0","platforms":{"windows-x86_64":{"url":"https://w","signature":"w"},"linux-x86_64":{"url":"https://l","signature":"l"}}})",
      "linux-x86_64");
  ASSERT_TRUE(platform) << platform.error();
  EXPECT_EQ(platform->url, "https://l");
  EXPECT_EQ(platform->signature, "l");
  EXPECT_FALSE(platform->notes);
}

TEST(UpdateFeed, RejectsIncompleteDocuments) {
  for (const char* doc :
       {"not json", "[]", R"({"url":"https://x","signature":"s"})", R"({"version":"banana","url":"u","signature":"s"})",
        R"({"version":"1.0.0","signature":"s"})", R"({"version":"1.0.0","url":"https://x"})",
        R"({"version":"1.0.0","platforms":{"windows-x86_64":{"url":"https://w","signature":"w"}}})"})
    EXPECT_FALSE(parse_release(doc, "linux-x86_64")) << doc;
}

TEST(UpdateFeed, OnlyStrictlyNewerVersionsCount) {
  EXPECT_TRUE(is_newer_version("0.1.70", "0.1.69"));
  EXPECT_TRUE(is_newer_version("1.0.0", "0.1.69"));
  EXPECT_FALSE(is_newer_version("0.1.69", "0.1.69"));
  EXPECT_FALSE(is_newer_version("0.1.9", "0.1.69"));
  EXPECT_FALSE(is_newer_version("0.1.70-beta", "0.1.70"));
  EXPECT_FALSE(is_newer_version("garbage", "0.1.69"));
}

TEST(UpdateFeed, TransportIsHttpsUnlessLoopbackIsAllowed) {
  EXPECT_TRUE(check_update_url("https://downloads.example/latest.json", false));
  EXPECT_FALSE(check_update_url("http://downloads.example/latest.json", false));
  EXPECT_FALSE(check_update_url("http://127.0.0.1:8080/latest.json", false));
  EXPECT_TRUE(check_update_url("http://127.0.0.1:8080/latest.json", true));
  EXPECT_FALSE(check_update_url("http://127.0.0.1.evil.example/latest.json", true));
  EXPECT_FALSE(check_update_url("file:///etc/passwd", true));
}

TEST(Minisign, VerifiesBothSignatureFormsAndRefusesTampering) {
  TestKey key;
  auto pub = decode_minisign_public_key(key.public_file_b64());
  ASSERT_TRUE(pub) << pub.error();
  const std::string data = "the new executable";
  EXPECT_TRUE(verify_minisign(data, key.signature(data, true), *pub));
  EXPECT_TRUE(verify_minisign(data, key.signature(data, false), *pub));

  EXPECT_FALSE(verify_minisign(data + "!", key.signature(data), *pub));
  EXPECT_FALSE(verify_minisign(data, "not base64 !!", *pub));
  EXPECT_FALSE(verify_minisign(data, b64("untrusted comment: x\n"), *pub));

  TestKey other;
  auto refused = verify_minisign(data, other.signature(data), *pub);
  ASSERT_FALSE(refused);
  other.id = key.id;  // same id, different key: the signature itself fails
  EXPECT_FALSE(verify_minisign(data, other.signature(data), *pub));
}

TEST(Minisign, TrustedCommentIsCoveredByTheGlobalSignature) {
  TestKey key;
  auto pub = decode_minisign_public_key(key.public_file_b64());
  ASSERT_TRUE(pub);
  std::string sig_file_b64 = key.signature("data", true, "timestamp:1\tfile:a");
  std::string file;
  file.resize(sig_file_b64.size());
  size_t len = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(file.data()), file.size(), sig_file_b64.data(),
                    sig_file_b64.size(), nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL);
  file.resize(len);
  file.replace(file.find("file:a"), 6, "file:b");
  EXPECT_FALSE(verify_minisign("data", b64(file), *pub));
}

TEST(Minisign, PublicKeyForms) {
  TestKey key;
  EXPECT_TRUE(decode_minisign_public_key(key.public_file_b64()));
  EXPECT_FALSE(decode_minisign_public_key(""));
  EXPECT_FALSE(decode_minisign_public_key(b64("untrusted comment: x\nAAAA\n")));
}

}  // namespace
