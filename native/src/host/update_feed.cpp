#include "host/update_feed.hpp"

#include <cstring>
#include <vector>

#include <sodium.h>
#include <nlohmann/json.hpp>

#include "host/app_context.hpp"
#include "util/text.hpp"

namespace dezavu::app {

namespace {

using json = nlohmann::json;

std::optional<std::string> b64(std::string_view text) {
  std::string t(util::trim_ws(text));
  std::string out(t.size(), '\0');
  size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), t.data(), t.size(), nullptr, &len,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::optional<std::string> opt_text(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string_view strip_v(std::string_view v) {
  v = util::trim_ws(v);
  if (!v.empty() && (v.front() == 'v' || v.front() == 'V')) v.remove_prefix(1);
  return v;
}

}  // namespace

std::expected<Release, std::string> parse_release(std::string_view document, std::string_view target) {
  json doc = json::parse(document, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::unexpected("the update feed did not answer a JSON object");
  Release r;
  auto version = opt_text(doc, "version");
  if (!version || strip_v(*version).empty()) return std::unexpected("the release document has no version");
  if (!parse_semver(strip_v(*version)))
    return std::unexpected(util::fill("the release version {} is not a semantic version", {*version}));
  r.version = std::string(strip_v(*version));
  r.notes = opt_text(doc, "notes");
  r.pub_date = opt_text(doc, "pub_date");

  const json* source = &doc;
  if (auto platforms = doc.find("platforms"); platforms != doc.end()) {
    if (!platforms->is_object()) return std::unexpected("the release document's platforms is not an object");
    auto entry = platforms->find(std::string(target));
    if (entry == platforms->end() || !entry->is_object())
      return std::unexpected(util::fill("the release has no build for {}", {target}));
    source = &*entry;
  }
  auto url = opt_text(*source, "url");
  auto signature = opt_text(*source, "signature");
  if (!url || url->empty()) return std::unexpected("the release document has no url");
  if (!signature || signature->empty()) return std::unexpected("the release document has no signature");
  r.url = *url;
  r.signature = *signature;
  return r;
}

bool is_newer_version(std::string_view candidate, std::string_view current) {
  auto a = parse_semver(strip_v(candidate));
  auto b = parse_semver(strip_v(current));
  return a && b && compare_semver(*a, *b) > 0;
}

std::expected<void, std::string> check_update_url(std::string_view url, bool allow_loopback_http) {
  std::string lower = util::ascii_lower(url);
  if (lower.starts_with("https://") && lower.size() > 8) return {};
  if (allow_loopback_http && lower.starts_with("http://")) {
    std::string_view rest = std::string_view(lower).substr(7);
    std::string_view host = rest.substr(0, rest.find_first_of(":/?#"));
    if (host == "127.0.0.1" || host == "localhost" || host == "[::1]") return {};
  }
  return std::unexpected(util::fill("update transport refused for {}: only https is allowed", {url}));
}

std::expected<MinisignPublicKey, std::string> decode_minisign_public_key(std::string_view encoded) {
  if (sodium_init() < 0) return std::unexpected("libsodium cannot be initialised");
  std::string key_line;
  if (auto file = b64(encoded); file && file->find('\n') != std::string::npos) {
    // base64 of the whole public-key file: the key is its last non-empty line
    for (auto line : lines_of(*file))
      if (!util::trim_ws(line).empty() && !line.starts_with("untrusted comment:")) key_line = std::string(line);
  } else {
    key_line = std::string(encoded);
  }
  auto raw = b64(key_line);
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0)
    return std::unexpected("the update public key is not a minisign Ed25519 key");
  MinisignPublicKey k;
  std::memcpy(k.key_id.data(), raw->data() + 2, 8);
  std::memcpy(k.key.data(), raw->data() + 10, 32);
  return k;
}

std::expected<void, std::string> verify_minisign(std::string_view data, std::string_view signature_b64,
                                                 const MinisignPublicKey& key) {
  if (sodium_init() < 0) return std::unexpected("libsodium cannot be initialised");
  auto file = b64(signature_b64);
  if (!file) return std::unexpected("the update signature is not base64 text");
  // untrusted comment, signature, trusted comment, global signature
  std::vector<std::string_view> lines;
  for (auto line : lines_of(*file))
    if (!line.empty()) lines.push_back(line);
  if (lines.size() < 4 || !lines[0].starts_with("untrusted comment:") || !lines[2].starts_with("trusted comment: "))
    return std::unexpected("the update signature is not a minisign signature file");
  auto sig = b64(lines[1]);
  auto global = b64(lines[3]);
  if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES)
    return std::unexpected("the update signature is not a minisign signature file");
  const bool prehashed = sig->compare(0, 2, "ED") == 0;
  if (!prehashed && sig->compare(0, 2, "Ed") != 0) return std::unexpected("unsupported update signature algorithm");
  if (std::memcmp(sig->data() + 2, key.key_id.data(), 8) != 0)
    return std::unexpected("the update was signed with another key");
  const auto* signature = reinterpret_cast<const unsigned char*>(sig->data() + 10);

  int ok;
  if (prehashed) {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                       0);
    ok = crypto_sign_verify_detached(signature, digest, sizeof digest, key.key.data());
  } else {
    ok = crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                     key.key.data());
  }
  if (ok != 0) return std::unexpected("the update signature does not verify");

  std::string_view trusted = lines[2].substr(std::strlen("trusted comment: "));
  std::string signed_comment(reinterpret_cast<const char*>(signature), crypto_sign_BYTES);
  signed_comment.append(trusted);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()), signed_comment.size(),
                                  key.key.data()) != 0)
    return std::unexpected("the update signature's trusted comment does not verify");
  return {};
}

}  // namespace dezavu::app
