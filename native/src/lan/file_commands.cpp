#include "lan/cache.hpp"
#include "lan/commands.hpp"
#include "lan/local_files.hpp"
#include "lan/staging.hpp"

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

CommandResult done(std::expected<void, std::string> result) {
  if (!result) return std::unexpected(result.error());
  return Value(nullptr);
}

Value optional_text(const std::optional<std::string>& text) { return text ? Value(*text) : Value(nullptr); }

}  // namespace

const std::vector<app::Command>& file_commands() {
  static const std::vector<app::Command> table = {
      {"qz_open_local_file",
       {{"path", K::Text}},
       [](CommandCall& c) -> CommandResult { return done(qz_open_local_file(c.args.text("path"))); }},
      {"qz_reveal_local_file",
       {{"path", K::Text}},
       [](CommandCall& c) -> CommandResult { return done(qz_reveal_local_file(c.args.text("path"))); }},
      {"qz_local_file_exists",
       {{"path", K::Text}},
       [](CommandCall& c) -> CommandResult {
         return answer(qz_local_file_exists(c.args.text("path")), [](bool b) { return b; });
       }},
      {"qz_file_stat",
       {{"path", K::Text}},
       [](CommandCall& c) -> CommandResult { return answer(qz_file_stat(c.args.text("path")), file_stat_to_json); }},
      {"qz_file_sha256",
       {{"path", K::Text}},
       [](CommandCall& c) -> CommandResult {
         return answer(qz_file_sha256(c.args.text("path")), [](const std::string& s) { return s; });
       }},
      {"qz_file_read_chunk",
       {{"path", K::Text}, {"offset", K::U64}, {"length", K::U64}},
       [](CommandCall& c) -> CommandResult {
         return answer(qz_file_read_chunk(c.args.text("path"), c.args.u64("offset"), c.args.u64("length")),
                       [](const std::vector<std::uint8_t>& bytes) { return Value(bytes); });
       }},
      {"qz_stage_file_begin",
       {{"fileName", K::Text}},
       [](CommandCall& c) -> CommandResult {
         return answer(qz_stage_file_begin(init_staging_registry(), c.args.text("fileName")),
                       [](const std::string& id) { return id; });
       }},
      // Reads its raw body and headers itself.
      {"qz_stage_file_append_raw",
       {},
       [](CommandCall& c) -> CommandResult {
         return answer(qz_stage_file_append_raw(init_staging_registry(), c.request),
                       [](std::uint64_t length) { return length; });
       }},
      {"qz_stage_file_path",
       {{"id", K::Text}},
       [](CommandCall& c) -> CommandResult {
         return optional_text(qz_stage_file_path(init_staging_registry(), c.args.text("id")));
       }},
      {"qz_lan_cache_lookup",
       {{"sha256", K::Text}, {"size", K::OptU64}},
       [](CommandCall& c) -> CommandResult {
         return optional_text(qz_lan_cache_lookup(c.app, c.args.text("sha256"), c.args.opt_u64("size")));
       }},
  };
  return table;
}

}  // namespace dezavu::lan
