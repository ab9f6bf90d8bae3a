#include "lan/offers.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "lan/addresses.hpp"
#include "lan/clock.hpp"
#include "lan/local_files.hpp"
#include "lan/offer_files.hpp"
#include "lan/server.hpp"
#include "lan/server_state.hpp"
#include "lan/texts.hpp"
#include "util/crypto.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace fs = std::filesystem;

namespace {

std::string os_error(int err) { return std::strerror(err); }

}  // namespace

nlohmann::ordered_json offer_to_json(const DirectLanOffer& o) {
  return {{"offerId", o.offer_id}, {"token", o.token},         {"fileName", o.file_name},
          {"size", o.size},        {"sha256", o.sha256},       {"expiresAtMs", o.expires_at_ms},
          {"urls", o.urls},        {"localPath", o.local_path}};
}

std::string offer_file_url(std::string_view address, std::uint16_t port, std::string_view offer_id,
                           std::string_view token) {
  return util::fill(texts::kOfferUrl, {address, std::to_string(port), offer_id, token});
}

std::uint64_t offer_lifetime_ms(std::optional<std::uint64_t> ttl_seconds) {
  if (!ttl_seconds) return 900'000;
  return std::clamp<std::uint64_t>(*ttl_seconds, 60, 86'400) * 1000;
}

std::expected<DirectLanOffer, std::string> create_lan_offer(const app::AppHandle& app, const fs::path& path,
                                                            const std::optional<std::string>& file_name,
                                                            std::optional<std::uint64_t> ttl_seconds) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    return std::unexpected(util::fill(texts::kSourceNotFound, {util::display_path(path)}));
  auto status = start_lan_server(app, 0);
  if (!status) return std::unexpected(status.error());
  const std::uint16_t port = status->port;
  // Taken before hashing: a file changed while it is hashed no longer matches and is never served.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
    return std::unexpected(util::fill(texts::kSourceNotFound, {util::display_path(path)}));
  auto hash = hash_file_sha256(path);
  if (!hash) return std::unexpected(hash.error());

  std::string announced;
  if (file_name && !util::trim_ws(*file_name).empty())
    announced = *file_name;
  else if (path.has_filename() && util::lossy_utf8(path.filename().string()) == path.filename().string())
    announced = path.filename().string();
  else
    announced = "file";

  DirectLanOffer offer;
  offer.file_name = safe_file_name(announced, 160);
  offer.size = hash->size;
  offer.sha256 = hash->sha256;
  // Ids and tokens are random: a peer must not be able to guess an offer or its token.
  offer.offer_id = util::random_hex(28);
  offer.token = util::random_hex(48);
  const std::uint64_t now = now_unix_ms();
  const std::uint64_t lifetime = offer_lifetime_ms(ttl_seconds);
  offer.expires_at_ms = now > std::numeric_limits<std::uint64_t>::max() - lifetime
                            ? std::numeric_limits<std::uint64_t>::max()
                            : now + lifetime;

  {
    auto shared = init_lan_server_state();
    auto state = shared->lock();
    if (state.poisoned()) return std::unexpected(p2p_state_lock_error());
    state->offers.insert_or_assign(offer.offer_id,
                                   DirectLanOfferEntry{offer.token, path, offer.file_name, offer.sha256, offer.size,
                                                       offer.expires_at_ms, offered_file_identity(before)});
  }
  for (const auto& ip : local_ipv4_addresses())
    offer.urls.push_back(offer_file_url(ip, port, offer.offer_id, offer.token));
  offer.local_path = util::display_path(path);
  return offer;
}

std::expected<DirectLanOffer, std::string> qz_lan_p2p_create_offer_from_bytes(
    const app::AppHandle& app, std::string_view file_name, const std::vector<std::uint8_t>& bytes,
    std::optional<std::uint64_t> ttl_seconds) {
  const std::string name = safe_file_name(file_name, 160);
  auto folder = create_temp_offer_subdir();
  if (!folder) return std::unexpected(folder.error());
  const fs::path path = *folder / name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return std::unexpected(util::fill(texts::kTempFileWriteFailed, {util::display_path(path), os_error(errno)}));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      return std::unexpected(util::fill(texts::kTempFileWriteFailed, {util::display_path(path), os_error(err)}));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0)
    return std::unexpected(util::fill(texts::kTempFileWriteFailed, {util::display_path(path), os_error(errno)}));
  return create_lan_offer(app, path, std::string(file_name), ttl_seconds);
}

}  // namespace dezavu::lan
