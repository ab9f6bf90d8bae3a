#include "lan/identity.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "lan/capabilities.hpp"
#include "lan/offer_files.hpp"
#include "lan/texts.hpp"
#include "util/crypto.hpp"
#include "util/files.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace {

// An environment variable that is set and valid UTF-8, empty included.
std::optional<std::string> env_text(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  std::string s(v);
  if (!util::is_valid_utf8(s)) return std::nullopt;
  return s;
}

}  // namespace

std::string local_hostname() {
  auto name = env_text("COMPUTERNAME");
  if (!name) name = env_text("HOSTNAME");
  if (!name) name = std::string(texts::kUnknownHost);
  return std::string(util::trim_ws(*name));
}

std::string run_id() {
  static const std::string id = [] {
    const std::string pid = std::to_string(::getpid());
    const std::string seed = util::fill("run:{}:{}", {time_pid_tag(), pid});
    return "qz-run-" + sha256_hex_prefix(seed, 40);
  }();
  return id;
}

std::expected<std::string, std::string> load_or_create_device_id(const app::AppHandle& app, std::string_view file_name,
                                                                 std::string_view prefix, std::string_view kind,
                                                                 std::size_t total_length) {
  auto dir = app.app_config_dir();
  if (!dir) return std::unexpected(util::fill(texts::kConfigDirFailed, {dir.error()}));
  if (auto made = util::create_dirs(*dir, 0700); !made)
    return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(*dir), made.error()}));
  const auto path = *dir / std::filesystem::path(std::string(file_name));
  const std::string shown = util::display_path(path);

  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    auto content = util::read_file(path);
    if (!content) return std::unexpected(util::fill(texts::kReadFailed, {shown, content.error()}));
    if (!util::is_valid_utf8(*content))
      return std::unexpected(util::fill(texts::kReadFailed, {shown, texts::kInvalidUtf8}));
    const auto trimmed = util::trim_ws(*content);
    if (!trimmed.empty()) return std::string(trimmed);
  }

  auto user = env_text("USERNAME");
  if (!user) user = env_text("USER");
  const std::string seed =
      util::fill("{}:{}:{}:{}:{}", {kind, local_hostname(), user.value_or(""), kOsName, time_pid_tag()});
  std::string id = (std::string(prefix) + util::sha256_hex(seed)).substr(0, total_length);
  if (auto written = util::write_file_atomic(path, id, 0644); !written)
    return std::unexpected(util::fill(texts::kWriteFailed, {shown, written.error()}));
  return id;
}

std::expected<DeviceIdentity, std::string> qz_lan_get_device_identity(const app::AppHandle& app) {
  DeviceIdentity identity;
  auto machine = load_or_create_device_id(app, "machine_id", "qz-", "machine", 35);
  if (!machine) return std::unexpected(machine.error());
  auto install = load_or_create_device_id(app, "install_id", "qz-install-", "install", 64);
  if (!install) return std::unexpected(install.error());
  auto instance = load_or_create_device_id(app, "device_instance_id", "qz-device-", "device-instance", 72);
  if (!instance) return std::unexpected(instance.error());
  identity.machine_id = std::move(*machine);
  identity.install_id = std::move(*install);
  identity.device_instance_id = std::move(*instance);
  identity.run_id = run_id();
  identity.hostname = local_hostname();
  identity.os = std::string(kOsName);
  identity.app_version = std::string(kAppVersion);
  identity.native_bridge_version = std::string(kNativeBridgeVersion);
  identity.capabilities = lan_capability_names();
  return identity;
}

NativeCapabilities qz_lan_native_capabilities() { return {std::string(kNativeBridgeVersion), lan_capability_names()}; }

nlohmann::ordered_json identity_to_json(const DeviceIdentity& i) {
  return {{"machineId", i.machine_id},
          {"installId", i.install_id},
          {"deviceInstanceId", i.device_instance_id},
          {"runId", i.run_id},
          {"hostname", i.hostname},
          {"os", i.os},
          {"appVersion", i.app_version},
          {"nativeBridgeVersion", i.native_bridge_version},
          {"capabilities", i.capabilities}};
}

nlohmann::ordered_json capabilities_to_json(const NativeCapabilities& caps) {
  return {{"nativeBridgeVersion", caps.native_bridge_version}, {"commands", caps.commands}};
}

nlohmann::json identity_to_peer_value(const DeviceIdentity& i) {
  return nlohmann::json{{"app_version", i.app_version},
                        {"capabilities", i.capabilities},
                        {"device_instance_id", i.device_instance_id},
                        {"hostname", i.hostname},
                        {"install_id", i.install_id},
                        {"machine_id", i.machine_id},
                        {"native_bridge_version", i.native_bridge_version},
                        {"os", i.os},
                        {"run_id", i.run_id}};
}

nlohmann::json reduced_identity_value() {
  return nlohmann::json{{"capabilities", lan_capability_names()},
                        {"hostname", local_hostname()},
                        {"native_bridge_version", kNativeBridgeVersion},
                        {"os", kOsName}};
}

}  // namespace dezavu::lan
