#include "lan/server_state.hpp"

#include "lan/texts.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace {

std::vector<std::string> urls_for(std::string (*url)(std::string_view, std::uint16_t),
                                  const std::vector<std::string>& ips, std::uint16_t port) {
  std::vector<std::string> out;
  for (const auto& ip : ips) out.push_back(url(ip, port));
  return out;
}

}  // namespace

OfferedFileIdentity offered_file_identity(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::shared_ptr<LanServerState> init_lan_server_state() {
  static const std::shared_ptr<LanServerState> state = std::make_shared<LanServerState>();
  return state;
}

void purge_expired_offers(std::map<std::string, DirectLanOfferEntry>& offers, std::uint64_t now_ms) {
  std::erase_if(offers, [now_ms](const auto& kv) { return kv.second.expires_at_ms <= now_ms; });
}

std::string p2p_state_lock_error() { return std::string(texts::kStateLockFailed); }

std::string health_url(std::string_view address, std::uint16_t port) {
  return util::fill(texts::kHealthUrl, {address, std::to_string(port)});
}
std::string presence_url(std::string_view address, std::uint16_t port) {
  return util::fill(texts::kPresenceUrl, {address, std::to_string(port)});
}
std::string capabilities_url(std::string_view address, std::uint16_t port) {
  return util::fill(texts::kCapabilitiesUrl, {address, std::to_string(port)});
}

DirectLanStatus build_lan_status(const DirectLanServerState& state, const std::vector<std::string>& local_ips,
                                 std::optional<std::string> error) {
  DirectLanStatus s;
  s.bind_addr = state.bind_addr;
  s.port = state.port;
  s.running = state.running;
  s.local_ips = local_ips;
  if (state.running && state.port != 0) {
    s.health_urls = urls_for(health_url, local_ips, state.port);
    s.presence_urls = urls_for(presence_url, local_ips, state.port);
    s.capabilities_urls = urls_for(capabilities_url, local_ips, state.port);
  }
  s.offers_count = state.offers.size();
  s.native_bridge_version = std::string(kNativeBridgeVersion);
  s.error = std::move(error);
  s.ok = !s.error.has_value();
  return s;
}

DirectLanStatus lock_failure_status(const std::vector<std::string>& local_ips) {
  DirectLanServerState empty;
  return build_lan_status(empty, local_ips, std::string(texts::kErrStateLockFailed));
}

nlohmann::ordered_json status_to_json(const DirectLanStatus& s) {
  return {{"ok", s.ok},
          {"running", s.running},
          {"bindAddr", s.bind_addr},
          {"port", s.port},
          {"localIps", s.local_ips},
          {"healthUrls", s.health_urls},
          {"presenceUrls", s.presence_urls},
          {"capabilitiesUrls", s.capabilities_urls},
          {"offersCount", s.offers_count},
          {"nativeBridgeVersion", s.native_bridge_version},
          {"error", s.error}};
}

nlohmann::json p2p_status_to_value(const DirectLanStatus& s) { return nlohmann::json(status_to_json(s)); }

}  // namespace dezavu::lan
