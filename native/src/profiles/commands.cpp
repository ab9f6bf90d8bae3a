/*
 * Maps command names to the profile and session operations. Each table entry pairs a name with its
 * declared arguments and a body; the body opens the storage, reads its arguments by the names
 * declared beside it, calls one operation and turns the outcome into a CommandResult. Nothing but
 * the table outlives a call here, so what one command leaves for the next travels through the
 * files the operations read and write. Errors pass on as the text the operation gave.
 */
#include "profiles/commands.hpp"

#include "config/loading.hpp"
#include "profiles/bootstrap.hpp"
#include "profiles/operations.hpp"
#include "profiles/sessions.hpp"

namespace dezavu::profiles {

namespace {

using app::CommandCall;
using app::CommandResult;
using K = app::ArgKind;

// Taken by value so that the JSON can be moved into the bridge value instead of copied.
CommandResult answer(std::expected<ojson, std::string> result) {
  if (!result) return std::unexpected(result.error());
  return app::Value(std::move(*result));
}

// A call without "user" yields nullopt. For qz_profile_update_last_user that is stored as it
// stands, so leaving the argument out clears the remembered user.
std::optional<DiZiritopProfileLastUser> user_arg(const CommandCall& c) {
  if (auto user = c.args.opt_user("user")) return last_user_from_arg(*user);
  return std::nullopt;
}

// Runs a body with the storage of this process.
template <class Body>
CommandResult with_storage(CommandCall& c, Body&& body) {
  // The storage lives on this stack frame and the body runs before it ends, so a body must not
  // keep the reference it receives. When opening fails the body is not run at all.
  auto storage = open_profile_storage(c.app);
  if (!storage) return std::unexpected(storage.error());
  return body(*storage);
}

}  // namespace

const std::vector<app::Command>& commands() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls share one table.
  static const std::vector<app::Command> table = {
      {"qz_desktop_bootstrap",
       {},
       [](CommandCall& c) -> CommandResult {
         return with_storage(c, [&](const ProfileStorage& s) {
           // The loader is handed over as a callable, which leaves it to desktop_bootstrap whether
           // the legacy file gets read. It refers to this call's handle and must not be kept after
           // the body returns.
           return answer(desktop_bootstrap(s, [&] { return config::load_app_config(c.app); }));
         });
       }},
      {"qz_profile_create_from_url",
       {{"url", K::Text}, {"configContent", K::OptText}, {"sourceUrl", K::OptText}},
       [](CommandCall& c) -> CommandResult {
         return with_storage(c, [&](const ProfileStorage& s) {
           return answer(create_profile_from_url(s, c.args.text("url"), c.args.opt_text("configContent"),
                                                 c.args.opt_text("sourceUrl")));
         });
       }},
      {"qz_profile_create_from_config_content",
       {{"sourceName", K::Text}, {"configContent", K::Text}},
       [](CommandCall& c) -> CommandResult {
         return with_storage(c, [&](const ProfileStorage& s) {
           return answer(
               create_profile_from_config_content(s, c.args.text("sourceName"), c.args.text("configContent")));
         });
       }},
      {"qz_profile_refresh_from_config_content",
       {{"profileId", K::Text}, {"configContent", K::Text}, {"sourceUrl", K::Text}},
       [](CommandCall& c) -> CommandResult {
         return with_storage(c, [&](const ProfileStorage& s) {
           // An id that is not in the index is refused, not created. "sourceUrl" is required but
           // may be blank, in which case the profile's stored origin is recorded as its source.
           return answer(refresh_profile_from_config_content(s, c.args.text("profileId"), c.args.text("configContent"),
                                                             c.args.text("sourceUrl")));
         });
       }},
      {"qz_profile_set_active",
       {{"profileId", K::Text}},
       [](CommandCall& c) -> CommandResult {
         return with_storage(
             c, [&](const ProfileStorage& s) { return answer(set_active_profile(s, c.args.text("profileId"))); });
       }},
      {"qz_profile_delete",
       {{"profileId", K::Text}},
       [](CommandCall& c) -> CommandResult {
         return with_storage(
             c, [&](const ProfileStorage& s) { return answer(delete_profile(s, c.args.text("profileId"))); });
       }},
      {"qz_profile_get_session",
       {{"profileId", K::Text}},
       [](CommandCall& c) -> CommandResult {
         return with_storage(c, [&](const ProfileStorage& s) -> CommandResult {
           auto session = get_session(s, c.args.text("profileId"));
           if (!session) return std::unexpected(session.error());
           // Two layers: the outer one tells failure, the inner one whether a session is saved. A
           // profile without a session is therefore a successful null, which callers must tell
           // apart from an error.
           return *session ? app::Value(to_json(**session)) : app::Value(nullptr);
         });
       }},
      {"qz_profile_set_session",
       {{"profileId", K::Text},
        {"sessionToken", K::OptText},
        {"authorizationToken", K::OptText},
        {"refreshToken", K::OptText},
        {"replaceCredentials", K::OptBool},
        {"user", K::OptUser}},
       [](CommandCall& c) -> CommandResult {
         return with_storage(c, [&](const ProfileStorage& s) -> CommandResult {
           SetSessionRequest request;
           request.profile_id = c.args.text("profileId");
           request.session_token = c.args.opt_text("sessionToken");
           request.authorization_token = c.args.opt_text("authorizationToken");
           request.refresh_token = c.args.opt_text("refreshToken");
           // Left out means false.
           request.replace_credentials = c.args.opt_bool("replaceCredentials").value_or(false);
           request.user = user_arg(c);
           auto session = set_session(s, request);
           if (!session) return std::unexpected(session.error());
           return app::Value(to_json(*session));
         });
       }},
      {"qz_profile_clear_session",
       {{"profileId", K::Text}},
       [](CommandCall& c) -> CommandResult {
         return with_storage(c, [&](const ProfileStorage& s) -> CommandResult {
           if (auto cleared = clear_session(s, c.args.text("profileId")); !cleared)
             return std::unexpected(cleared.error());
           return app::Value(nullptr);
         });
       }},
      {"qz_profile_update_last_user",
       {{"profileId", K::Text}, {"user", K::OptUser}},
       [](CommandCall& c) -> CommandResult {
         return with_storage(c, [&](const ProfileStorage& s) {
           return answer(update_profile_last_user(s, c.args.text("profileId"), user_arg(c)));
         });
       }},
  };
  return table;
}

}  // namespace dezavu::profiles
