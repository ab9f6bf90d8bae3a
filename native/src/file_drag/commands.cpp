/*
 * Connects the file drag commands to the drag session functions. The begin, resolve and cancel
 * handlers turn call arguments into typed records, pass them on and answer null or an error text.
 * The id text ties the three together: begin names the drag, resolve supplies the source for one
 * key in it, and cancel ends it.
 */
#include "file_drag/commands.hpp"

#include "file_drag/records.hpp"
#include "file_drag/session.hpp"
#include "file_drag/texts.hpp"

namespace dezavu::file_drag {

namespace {

using app::CommandCall;
using app::CommandResult;

CommandResult answer(const VoidResult& r) {
  if (!r) return std::unexpected(r.error());
  return app::Value(nullptr);
}

CommandResult begin(CommandCall& call) {
  std::vector<Item> items;
  for (const auto& value : call.args.values("items")) {
    auto item = item_from_json(value);
    // One bad item refuses the whole call, before start_drag_session has run.
    if (!item) return std::unexpected(std::string(texts::kBadItems));
    items.push_back(std::move(*item));
  }
  std::optional<Preview> preview;
  if (auto value = call.args.opt_value("preview")) {
    preview = preview_from_json(*value);
    // Leaving the preview out is allowed; sending one that cannot be read is an error.
    if (!preview) return std::unexpected(std::string(texts::kBadPreview));
  }
  return answer(start_drag_session(call.app, call.request.window, call.args.text("id"), std::move(items),
                                   std::move(preview), call.args.opt_bool("copy").value_or(false)));
}

CommandResult resolve(CommandCall& call) {
  auto source = source_from_json(call.args.value("source"));
  if (!source) return std::unexpected(std::string(texts::kBadSource));
  return answer(resolve_drag_item(call.args.text("id"), call.args.text("key"), std::move(*source)));
}

CommandResult cancel(CommandCall& call) { return answer(cancel_drag(call.args.text("id"))); }

}  // namespace

const std::vector<app::Command>& commands() {
  using K = app::ArgKind;
  // Built on the first call and kept until exit, so the returned reference stays valid.
  static const std::vector<app::Command> table = {
      // Answers true whatever it is sent: the page asks before it offers drag-out.
      {"qz_file_drag_available", {}, [](CommandCall&) -> CommandResult { return app::Value(true); }},
      {"qz_file_drag_begin",
       {{"id", K::Text}, {"items", K::ValueList}, {"preview", K::OptValue}, {"copy", K::OptBool}},
       begin},
      {"qz_file_drag_resolve", {{"id", K::Text}, {"key", K::Text}, {"source", K::Value}}, resolve},
      {"qz_file_drag_cancel", {{"id", K::Text}}, cancel},
  };
  return table;
}

}  // namespace dezavu::file_drag
