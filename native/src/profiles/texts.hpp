/*
 * Constant strings for error messages, file names, source kinds and default configuration values.
 * Messages with {} marks are templates that callers complete through util::fill, so the number and
 * order of the marks must match the arguments passed there. Names and prefixes that end up in
 * stored files are data rather than wording: changing one affects how existing files are found or
 * read.
 */
#pragma once
// Exact texts of the profiles area, shared by the code and its tests.
#include <string_view>

namespace dezavu::profiles::texts {

// Files and folders
inline constexpr std::string_view kIndexFile = "index.json";
// Used both for the path of a session file and for finding its temporary leftovers, so the two
// stay in step.
inline constexpr std::string_view kSessionSuffix = ".json";

// Shared templates
inline constexpr std::string_view kCreateFailed = "Не удалось создать {}: {}";
// The first mark takes the path and the second the reason, as in the three templates that follow.
inline constexpr std::string_view kReadFailed = "Не удалось прочитать {}: {}";
inline constexpr std::string_view kParseFailed = "Не удалось разобрать {}: {}";
inline constexpr std::string_view kWriteFailed = "Не удалось записать {}: {}";
inline constexpr std::string_view kRemoveFailed = "Не удалось удалить {}: {}";

// Index and records
inline constexpr std::string_view kBadProfileId = "Некорректный profileId";
inline constexpr std::string_view kIndexSerializeFailed = "Не удалось сериализовать индекс профилей: {}";
inline constexpr std::string_view kProfileNotFound = "Профиль не найден";
// The struct names appear in reader errors as the expected record, after the word "expected" or
// after the key.
inline constexpr std::string_view kStructIndex = "struct DiZiritopProfileIndex";
inline constexpr std::string_view kStructProfile = "struct DiZiritopProfile";
inline constexpr std::string_view kStructSource = "struct DiZiritopProfileSource";
inline constexpr std::string_view kStructLastUser = "struct DiZiritopProfileLastUser";
inline constexpr std::string_view kStructSession = "struct DiZiritopProfileSession";
// The same text is the default of DiZiritopProfileSource::type, which spells it out itself, so the
// two must be changed together.
inline constexpr std::string_view kSourceGenerated = "generated";
inline constexpr std::string_view kSourceUrl = "url";
inline constexpr std::string_view kSourceUrlConfig = "url-config";
inline constexpr std::string_view kSourceFile = "file";
inline constexpr std::string_view kSourceLegacy = "legacy";

// Sessions
inline constexpr std::string_view kAuthorizationTokenPrefix = "dzat_";
inline constexpr std::string_view kSessionSchemaUnsupported = "Unsupported profile session schema version";
// Returned when the id inside the file differs from the id it was loaded for.
inline constexpr std::string_view kSessionIdMismatch = "Файл сессии не соответствует profileId";
inline constexpr std::string_view kSessionSerializeFailed = "Не удалось сериализовать сессию профиля: {}";
inline constexpr std::string_view kSessionEmpty = "Session cannot be empty";
inline constexpr std::string_view kAuthorizationEmpty = "Authorization token cannot be empty";
// Ends with a space because the prefix is appended: "Authorization token must start with dzat_".
inline constexpr std::string_view kAuthorizationPrefixMissing = "Authorization token must start with ";
inline constexpr std::string_view kRefreshEmpty = "Refresh token cannot be empty";
// A protected token that cannot be opened with this user's key (the file is left as it is).
inline constexpr std::string_view kTokenUnprotectFailed = "Не удалось расшифровать токен в {}: {}";
// Has a single mark, for the reason, because the function that protects a token is not given a
// path.
inline constexpr std::string_view kTokenProtectFailed = "Не удалось защитить токен сессии: {}";

// Creation, refresh, materialisation
inline constexpr std::string_view kNoBackendInConfig =
    "В конфигурации не найден backend.host / backend.api_base_url / chat.api_base_url";
inline constexpr std::string_view kRefreshChangesHost =
    "Обновлённая конфигурация меняет host профиля: ожидался {}, получено {}";
inline constexpr std::string_view kHashPrefix = "sha256:";
inline constexpr std::string_view kProfileIdPrefix = "p_";
inline constexpr std::string_view kStorageNamespacePrefix = "profile.";

// Default configuration of a profile created from a link alone
inline constexpr std::string_view kDefaultAppName = "DE Zavu";
inline constexpr std::string_view kDefaultEnvironment = "production";
inline constexpr std::string_view kDefaultWsTransport = "auto";
inline constexpr std::string_view kDefaultWsSessionMode = "query";

}  // namespace dezavu::profiles::texts
