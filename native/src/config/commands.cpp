/*
 * Serves the qz_read_app_config command by loading the configuration, building a view of it and
 * answering that as JSON; a failure in either step becomes the command's error.
 */
#include "config/commands.hpp"

#include "config/loading.hpp"
#include "util/text.hpp"

namespace dezavu::config {

namespace {

app::CommandResult read_app_config(app::CommandCall& c) {
  auto loaded = load_app_config(c.app);
  if (!loaded) return std::unexpected(loaded.error());
  std::optional<std::string> source;
  // source stays empty when the configuration was loaded without a path.
  if (loaded->path) source = util::display_path(*loaded->path);
  auto view = build_config_view(source, loaded->config);
  if (!view) return std::unexpected(view.error());
  return app::Value(to_json(*view));
}

}  // namespace

const std::vector<app::Command>& commands() {
  static const std::vector<app::Command> table = {
      {"qz_read_app_config", {}, read_app_config},
  };
  return table;
}

}  // namespace dezavu::config
