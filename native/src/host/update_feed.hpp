#pragma once
// Self-update: the release document of the update feed, version rules and minisign signatures.
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace dezavu::app {

struct Release {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string url;
  std::string signature;  // base64 of the detached minisign signature file
};

// Reads the feed's JSON document: `version`, optional `notes` and `pub_date`, and `url` with `signature`
// either at the top level or under platforms[target]. The version may carry a leading "v".
std::expected<Release, std::string> parse_release(std::string_view document, std::string_view target);

// True when `candidate` is a semantic version strictly newer than `current`.
bool is_newer_version(std::string_view candidate, std::string_view current);

// Update transport: HTTPS only; plain http only to a loopback host and only when `allow_loopback_http`.
std::expected<void, std::string> check_update_url(std::string_view url, bool allow_loopback_http);

struct MinisignPublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> key{};
};

// `encoded` is the base64 text of a minisign public-key file (comment line + key line), or the key line itself.
std::expected<MinisignPublicKey, std::string> decode_minisign_public_key(std::string_view encoded);

// Verifies a detached minisign signature (base64 text of the .minisig file) over `data`: the key id must
// match, the signature (legacy or pre-hashed BLAKE2b-512) and the global signature over the trusted comment
// must verify.
std::expected<void, std::string> verify_minisign(std::string_view data, std::string_view signature_b64,
                                                 const MinisignPublicKey& key);

}  // namespace dezavu::app
