#include <optional>

#include "lan/commands.hpp"
#include "lan/download.hpp"
#include "lan/identity.hpp"
#include "lan/offers.hpp"
#include "lan/peer_client.hpp"
#include "lan/server.hpp"
#include "lan/server_state.hpp"
#include "lan/transfer_texts.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace {

using app::CommandCall;
using app::CommandResult;
using app::Value;
using K = app::ArgKind;

template <class T, class F>
CommandResult answer(std::expected<T, std::string> result, F&& to_value) {
  if (!result) return std::unexpected(result.error());
  return Value(to_value(*result));
}

CommandResult identity_body(CommandCall& c) { return answer(qz_lan_get_device_identity(c.app), identity_to_json); }

CommandResult status_answer(std::expected<DirectLanStatus, std::string> status) {
  return answer(std::move(status), status_to_json);
}

CommandResult probe(CommandCall& c) {
  const std::string& url = c.args.text("url");
  if (util::is_blank(url)) return std::unexpected(std::string(texts::kUrlMissing));
  return Value(probe_result_to_json(probe_lan_peer(url, c.args.opt_u64("timeoutMs").value_or(kDefaultProbeTimeoutMs))));
}

CommandResult probe_many(CommandCall& c) {
  Value out = Value::array();
  for (const auto& result : qz_lan_presence_probe_many(c.args.text_list("urls"),
                                                       c.args.opt_u64("timeoutMs").value_or(kDefaultProbeTimeoutMs)))
    out.push_back(Value(probe_result_to_json(result)));
  return out;
}

CommandResult create_offer(CommandCall& c) {
  const std::filesystem::path path(std::string(util::trim_ws(c.args.text("sourcePath"))));
  return answer(create_lan_offer(c.app, path, c.args.opt_text("fileName"), c.args.opt_u64("ttlSeconds")),
                offer_to_json);
}

CommandResult create_offer_from_bytes(CommandCall& c) {
  return answer(qz_lan_p2p_create_offer_from_bytes(c.app, c.args.text("fileName"), c.args.bytes("bytes"),
                                                   c.args.opt_u64("ttlSeconds")),
                offer_to_json);
}

CommandResult download_offer(CommandCall& c) {
  DownloadOfferRequest request{c.args.text("url"), c.args.opt_text("token"), c.args.opt_text("fileName"),
                               c.args.opt_text("expectedSha256"), c.args.opt_u64("expectedSize")};
  return answer(qz_lan_p2p_download_offer(c.app, request), download_result_to_json);
}

}  // namespace

const std::vector<app::Command>& peer_commands() {
  static const std::vector<app::Command> table = {
      {"qz_lan_get_machine_id", {}, identity_body},
      {"qz_lan_get_device_identity", {}, identity_body},
      {"qz_lan_native_capabilities",
       {},
       [](CommandCall&) -> CommandResult { return Value(capabilities_to_json(qz_lan_native_capabilities())); }},
      {"qz_lan_p2p_start_server",
       {{"port", K::OptU16}},
       [](CommandCall& c) -> CommandResult {
         return status_answer(start_lan_server(c.app, c.args.opt_u16("port").value_or(0)));
       }},
      {"qz_lan_p2p_stop_server",
       {},
       [](CommandCall&) -> CommandResult { return status_answer(qz_lan_p2p_stop_server()); }},
      {"qz_lan_p2p_status",
       {},
       [](CommandCall& c) -> CommandResult { return status_answer(qz_lan_p2p_status(c.app)); }},
      {"qz_lan_presence_probe", {{"url", K::Text}, {"timeoutMs", K::OptU64}}, probe},
      {"qz_lan_presence_probe_many", {{"urls", K::TextList}, {"timeoutMs", K::OptU64}}, probe_many},
      {"qz_lan_p2p_create_offer",
       {{"sourcePath", K::Text}, {"fileName", K::OptText}, {"ttlSeconds", K::OptU64}},
       create_offer},
      {"qz_lan_p2p_create_offer_from_bytes",
       {{"fileName", K::Text}, {"bytes", K::ByteList}, {"ttlSeconds", K::OptU64}},
       create_offer_from_bytes},
      {"qz_lan_p2p_revoke_offer",
       {{"offerId", K::Text}},
       [](CommandCall& c) -> CommandResult { return status_answer(qz_lan_p2p_revoke_offer(c.args.text("offerId"))); }},
      {"qz_lan_p2p_download_offer",
       {{"url", K::Text},
        {"token", K::OptText},
        {"fileName", K::OptText},
        {"expectedSha256", K::OptText},
        {"expectedSize", K::OptU64}},
       download_offer},
  };
  return table;
}

}  // namespace dezavu::lan
