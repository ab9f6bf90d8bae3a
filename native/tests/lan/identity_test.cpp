#include <cstdlib>
#include <regex>

#include <gtest/gtest.h>

#include "lan/identity.hpp"
#include "lan/texts.hpp"
#include "main/commands.hpp"
#include "server_test_support.hpp"
#include "support/scoped_env.hpp"

namespace dezavu::lan {
namespace {

using namespace testing;

using dezavu::testing::ScopedEnv;

TEST(DeviceIdentity, CreatesThreeIdFilesOnceAndReusesThem) {
  TempDir dir;
  const auto config = dir.path() / "nested" / "config";
  auto app = app_with_config(config);
  auto first = qz_lan_get_device_identity(app);
  ASSERT_TRUE(first) << first.error();

  struct Case {
    const char* file;
    std::string value;
    const char* pattern;
  };
  const Case cases[] = {
      {"machine_id", first->machine_id, "^qz-[0-9a-f]{32}$"},
      {"install_id", first->install_id, "^qz-install-[0-9a-f]{53}$"},
      {"device_instance_id", first->device_instance_id, "^qz-device-[0-9a-f]{62}$"},
  };
  std::map<std::string, fs::file_time_type> times;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_TRUE(std::regex_match(c.value, std::regex(c.pattern)));
    EXPECT_EQ(read_text(config / c.file), c.value);  // written without a line end
    // Dated back, so a rewrite shows however coarse the file system's clock is.
    times[c.file] = fs::last_write_time(config / c.file) - std::chrono::hours(1);
    fs::last_write_time(config / c.file, times[c.file]);
  }
  EXPECT_TRUE(std::regex_match(first->run_id, std::regex("^qz-run-[0-9a-f]{40}$")));
  EXPECT_EQ(first->os, "linux");
  EXPECT_EQ(first->app_version, app::kVersion);
  EXPECT_EQ(first->native_bridge_version, "stage27-p2p-lifecycle-hardening");

  auto second = qz_lan_get_device_identity(app);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->machine_id, first->machine_id);
  EXPECT_EQ(second->install_id, first->install_id);
  EXPECT_EQ(second->device_instance_id, first->device_instance_id);
  EXPECT_EQ(second->run_id, first->run_id);
  for (const auto& c : cases) EXPECT_EQ(fs::last_write_time(config / c.file), times[c.file]) << c.file;
}

TEST(DeviceIdentity, TrimsHandWrittenIdsAndReplacesBlankOnes) {
  TempDir dir;
  write_file(dir.path() / "machine_id", "  abc \r\n");
  write_file(dir.path() / "install_id", " \n\t\n");
  auto id = qz_lan_get_device_identity(app_with_config(dir.path()));
  ASSERT_TRUE(id);
  EXPECT_EQ(id->machine_id, "abc");
  EXPECT_EQ(read_text(dir.path() / "machine_id"), "  abc \r\n");
  EXPECT_TRUE(id->install_id.starts_with("qz-install-"));
  EXPECT_EQ(read_text(dir.path() / "install_id"), id->install_id);
}

TEST(DeviceIdentity, ReportsEachFailingStepWithItsText) {
  {
    TempDir dir;
    fs::create_directory(dir.path() / "install_id");
    auto id = qz_lan_get_device_identity(app_with_config(dir.path()));
    ASSERT_FALSE(id);
    EXPECT_TRUE(id.error().starts_with("Не удалось записать " + (dir.path() / "install_id").string() + ": "))
        << id.error();
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "machine_id"));  // created before the failing step
  }
  {
    TempDir dir;
    write_file(dir.path() / "machine_id", "\xff\xfe");
    auto id = qz_lan_get_device_identity(app_with_config(dir.path()));
    ASSERT_FALSE(id);
    EXPECT_TRUE(id.error().starts_with("Не удалось прочитать " + (dir.path() / "machine_id").string() + ": "));
  }
  {
    app::AppHandle app = app_with_config("/unused");
    app.app_config_dir = [] { return app::PathResult(std::unexpected(std::string("no home"))); };
    auto id = qz_lan_get_device_identity(app);
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error(), "Не удалось получить app_config_dir: no home");
  }
  {
    TempDir dir;
    write_file(dir.path() / "file", "x");
    auto id = qz_lan_get_device_identity(app_with_config(dir.path() / "file" / "config"));
    ASSERT_FALSE(id);
    EXPECT_TRUE(id.error().starts_with("Не удалось создать " + (dir.path() / "file" / "config").string() + ": "))
        << id.error();
  }
}

TEST(DeviceIdentity, HostNameFollowsTheEnvironment) {
  struct Case {
    const char* computername;
    const char* hostname;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, " box ", "box"},
      {nullptr, nullptr, "unknown-host"},
      {"pc-1", "box", "pc-1"},
      {"   ", "box", ""},  // a set variable wins even when blank
  };
  for (const auto& c : cases) {
    ScopedEnv a("COMPUTERNAME", c.computername);
    ScopedEnv b("HOSTNAME", c.hostname);
    EXPECT_EQ(local_hostname(), c.expected) << (c.hostname ? c.hostname : "(unset)");
  }
}

TEST(DeviceIdentity, CommandsAnswerTheRecordAndTheCapabilities) {
  TempDir dir;
  auto app = app_with_config(dir.path());
  auto run = [&](const char* name) {
    app::Request request;
    request.name = name;
    request.payload = app::json::object();
    return *app::dispatch_command(request, app);
  };
  auto machine = run("qz_lan_get_machine_id");
  auto identity = run("qz_lan_get_device_identity");
  ASSERT_TRUE(machine && identity);
  EXPECT_EQ(*machine, *identity);
  EXPECT_EQ((*identity)["os"], "linux");

  app.app_config_dir = [] { return app::PathResult(std::unexpected(std::string("unusable"))); };
  auto caps = run("qz_lan_native_capabilities");
  ASSERT_TRUE(caps);
  EXPECT_EQ((*caps)["nativeBridgeVersion"], "stage27-p2p-lifecycle-hardening");
  const std::vector<std::string> names = (*caps)["commands"];
  EXPECT_EQ(names, (std::vector<std::string>{
                       "qz_lan_get_machine_id", "qz_lan_get_device_identity", "qz_lan_native_capabilities",
                       "qz_lan_p2p_start_server", "qz_lan_p2p_stop_server", "qz_lan_p2p_status",
                       "qz_lan_presence_probe", "qz_lan_presence_probe_many", "qz_lan_p2p_create_offer",
                       "qz_lan_p2p_create_offer_from_bytes", "qz_lan_p2p_revoke_offer", "qz_lan_p2p_download_offer"}));
  EXPECT_FALSE(run("qz_lan_get_device_identity"));
}

TEST(DeviceIdentity, BridgeAndPeerFormsKeepTheirKeyOrder) {
  DeviceIdentity id{"m", "i", "d", "r", "h", "linux", "0.1.69", "v", {"x"}};
  EXPECT_EQ(identity_to_json(id).dump(),
            R"({"machineId":"m","installId":"i","deviceInstanceId":"d","runId":"r","hostname":"h","os":"linux",)"
            R"("appVersion":"0.1.69","nativeBridgeVersion":"v","capabilities":["x"]})");
  EXPECT_EQ(identity_to_peer_value(id).dump(),
            R"({"app_version":"0.1.69","capabilities":["x"],"device_instance_id":"d","hostname":"h","install_id":"i",)"
            R"("machine_id":"m","native_bridge_version":"v","os":"linux","run_id":"r"})");
}

}  // namespace
}  // namespace dezavu::lan
