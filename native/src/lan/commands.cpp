#include "lan/commands.hpp"

#include "lan/capabilities.hpp"

namespace dezavu::lan {

const std::vector<app::Command>& commands() {
  static const std::vector<app::Command> table = [] {
    std::vector<app::Command> all = peer_commands();
    all.insert(all.end(), file_commands().begin(), file_commands().end());
    return all;
  }();
  return table;
}

const std::vector<std::string>& lan_capability_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& command : peer_commands()) out.emplace_back(command.name);
    return out;
  }();
  return names;
}

}  // namespace dezavu::lan
