#include <optional>

#include "lan/commands.hpp"
#include "lan/identity.hpp"
#include "lan/local_files.hpp"
#include "lan/offers.hpp"
#include "lan/server.hpp"
#include "lan/server_state.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace {

using app::CommandCall;
using app::CommandResult;
using app::Value;

template <class T, class F>
CommandResult answer(std::expected<T, std::string> result, F&& to_value) {
  if (!result) return std::unexpected(result.error());
  return Value(to_value(*result));
}

CommandResult identity_body(CommandCall& c) { return answer(qz_lan_get_device_identity(c.app), identity_to_json); }

CommandResult status_answer(std::expected<DirectLanStatus, std::string> status) {
  return answer(std::move(status), status_to_json);
}

CommandResult done(std::expected<void, std::string> result) {
  if (!result) return std::unexpected(result.error());
  return Value(nullptr);
}

}  // namespace

void bind_server_commands(app::CommandRegistry& r) {
  r.bind("qz_lan_get_machine_id", identity_body);
  r.bind("qz_lan_get_device_identity", identity_body);
  r.bind("qz_lan_native_capabilities",
         [](CommandCall&) -> CommandResult { return Value(capabilities_to_json(qz_lan_native_capabilities())); });

  r.bind("qz_lan_p2p_start_server", [](CommandCall& c) -> CommandResult {
    return status_answer(start_lan_server(c.app, c.args.opt_u16("port").value_or(0)));
  });
  r.bind("qz_lan_p2p_stop_server",
         [](CommandCall&) -> CommandResult { return status_answer(qz_lan_p2p_stop_server()); });
  r.bind("qz_lan_p2p_status", [](CommandCall& c) -> CommandResult { return status_answer(qz_lan_p2p_status(c.app)); });
  r.bind("qz_lan_p2p_revoke_offer", [](CommandCall& c) -> CommandResult {
    return status_answer(qz_lan_p2p_revoke_offer(c.args.text("offerId")));
  });

  r.bind("qz_lan_p2p_create_offer", [](CommandCall& c) -> CommandResult {
    const std::filesystem::path path(std::string(util::trim_ws(c.args.text("sourcePath"))));
    return answer(create_lan_offer(c.app, path, c.args.opt_text("fileName"), c.args.opt_u64("ttlSeconds")),
                  offer_to_json);
  });
  r.bind("qz_lan_p2p_create_offer_from_bytes", [](CommandCall& c) -> CommandResult {
    return answer(qz_lan_p2p_create_offer_from_bytes(c.app, c.args.text("fileName"), c.args.bytes("bytes"),
                                                     c.args.opt_u64("ttlSeconds")),
                  offer_to_json);
  });

  r.bind("qz_open_local_file",
         [](CommandCall& c) -> CommandResult { return done(qz_open_local_file(c.args.text("path"))); });
  r.bind("qz_reveal_local_file",
         [](CommandCall& c) -> CommandResult { return done(qz_reveal_local_file(c.args.text("path"))); });
  r.bind("qz_local_file_exists", [](CommandCall& c) -> CommandResult {
    return answer(qz_local_file_exists(c.args.text("path")), [](bool b) { return b; });
  });
  r.bind("qz_file_stat",
         [](CommandCall& c) -> CommandResult { return answer(qz_file_stat(c.args.text("path")), file_stat_to_json); });
  r.bind("qz_file_sha256", [](CommandCall& c) -> CommandResult {
    return answer(qz_file_sha256(c.args.text("path")), [](const std::string& s) { return s; });
  });
  r.bind("qz_file_read_chunk", [](CommandCall& c) -> CommandResult {
    return answer(qz_file_read_chunk(c.args.text("path"), c.args.u64("offset"), c.args.u64("length")),
                  [](const std::vector<std::uint8_t>& bytes) { return Value(bytes); });
  });
}

}  // namespace dezavu::lan
