#include "lan/cache.hpp"
#include "lan/commands.hpp"
#include "lan/download.hpp"
#include "lan/peer_client.hpp"
#include "lan/staging.hpp"
#include "lan/transfer_texts.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace {

using app::CommandCall;
using app::CommandResult;
using app::Value;
using json = app::Value;

json optional_text(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

}  // namespace

void bind_transfer_commands(app::CommandRegistry& r) {
  r.bind("qz_stage_file_begin", [](CommandCall& c) -> CommandResult {
    auto id = qz_stage_file_begin(init_staging_registry(), c.args.text("fileName"));
    if (!id) return std::unexpected(id.error());
    return json(*id);
  });
  r.bind("qz_stage_file_append_raw", [](CommandCall& c) -> CommandResult {
    auto length = qz_stage_file_append_raw(init_staging_registry(), c.request);
    if (!length) return std::unexpected(length.error());
    return json(*length);
  });
  r.bind("qz_stage_file_path", [](CommandCall& c) -> CommandResult {
    return optional_text(qz_stage_file_path(init_staging_registry(), c.args.text("id")));
  });

  r.bind("qz_lan_presence_probe", [](CommandCall& c) -> CommandResult {
    const std::string& url = c.args.text("url");
    if (util::is_blank(url)) return std::unexpected(std::string(texts::kUrlMissing));
    return json(
        probe_result_to_json(probe_lan_peer(url, c.args.opt_u64("timeoutMs").value_or(kDefaultProbeTimeoutMs))));
  });
  r.bind("qz_lan_presence_probe_many", [](CommandCall& c) -> CommandResult {
    json out = json::array();
    for (const auto& result : qz_lan_presence_probe_many(c.args.text_list("urls"),
                                                         c.args.opt_u64("timeoutMs").value_or(kDefaultProbeTimeoutMs)))
      out.push_back(json(probe_result_to_json(result)));
    return out;
  });

  r.bind("qz_lan_p2p_download_offer", [](CommandCall& c) -> CommandResult {
    DownloadOfferRequest request{c.args.text("url"), c.args.opt_text("token"), c.args.opt_text("fileName"),
                                 c.args.opt_text("expectedSha256"), c.args.opt_u64("expectedSize")};
    auto result = qz_lan_p2p_download_offer(c.app, request);
    if (!result) return std::unexpected(result.error());
    return json(download_result_to_json(*result));
  });
  r.bind("qz_lan_cache_lookup", [](CommandCall& c) -> CommandResult {
    return optional_text(qz_lan_cache_lookup(c.app, c.args.text("sha256"), c.args.opt_u64("size")));
  });
}

}  // namespace dezavu::lan
