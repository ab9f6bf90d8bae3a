#pragma once
// Device identity: persistent ids kept in the configuration folder and the per-run id (the capability list is
// lan_capability_names() of lan/capabilities.hpp).
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"
#include "bridge/product.hpp"

namespace dezavu::lan {

inline constexpr std::string_view kNativeBridgeVersion = "stage27-p2p-lifecycle-hardening";
inline constexpr std::string_view kAppVersion = app::kVersion;
inline constexpr std::string_view kOsName = "linux";

struct DeviceIdentity {
  std::string machine_id;
  std::string install_id;
  std::string device_instance_id;
  std::string run_id;
  std::string hostname;
  std::string os;
  std::string app_version;
  std::string native_bridge_version;
  std::vector<std::string> capabilities;
};

struct NativeCapabilities {
  std::string native_bridge_version;
  std::vector<std::string> commands;
};

// COMPUTERNAME, else HOSTNAME, else "unknown-host"; trimmed.
std::string local_hostname();

// "qz-run-" and 40 hex digits, computed once per process.
std::string run_id();

// Reads the id file `file_name` of the configuration folder, or writes a new id there.
std::expected<std::string, std::string> load_or_create_device_id(const app::AppHandle& app, std::string_view file_name,
                                                                 std::string_view prefix, std::string_view kind,
                                                                 std::size_t total_length);

// Body of qz_lan_get_device_identity and qz_lan_get_machine_id.
std::expected<DeviceIdentity, std::string> qz_lan_get_device_identity(const app::AppHandle& app);
NativeCapabilities qz_lan_native_capabilities();

// Bridge form: camelCase keys in declaration order.
nlohmann::ordered_json identity_to_json(const DeviceIdentity& identity);
nlohmann::ordered_json capabilities_to_json(const NativeCapabilities& caps);
// Peer form: snake_case keys (a sorted object).
nlohmann::json identity_to_peer_value(const DeviceIdentity& identity);
// Peer form when no identity is stored: no id keys.
nlohmann::json reduced_identity_value();

}  // namespace dezavu::lan
