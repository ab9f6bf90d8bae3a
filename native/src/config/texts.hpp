/*
 * Gives the configuration code its fixed wording, key names, file names, default paths and size
 * limits as compile-time constants. Nothing here runs or holds state, and inline makes each
 * constant one shared entity across the source files that include it. Texts with {} are templates:
 * the number and order of the slots are a contract with the code that fills them. Other texts are
 * fragments, such as the names the YAML reader puts after "expected" in a type error. A changed
 * character therefore changes a message or a lookup wherever the constant is used.
 */
#pragma once
// Exact texts of the configuration area, shared by the code and its tests.
#include <string_view>

namespace dezavu::config::texts {

// Storage layout
inline constexpr std::string_view kModePortable = "portable";
inline constexpr std::string_view kModeInstalled = "installed";
inline constexpr std::string_view kPortableMarker = "dezavu.portable";
inline constexpr std::string_view kPortableDataDir = "dezavu-data";
inline constexpr std::string_view kEnvInstallMode = "DEZAVU_INSTALL_MODE";
inline constexpr std::string_view kEnvHome = "DEZAVU_HOME";
inline constexpr std::string_view kAppConfigDirFailed = "Не удалось получить app_config_dir: {}";
}  // namespace dezavu::config::texts

namespace dezavu::config::texts {

// YAML reading
inline constexpr std::string_view kYamlMoreThanOneDocument =
    "deserializing from YAML containing more than one document is not supported";
// The struct texts end a type error when a section is not a mapping, as in "ws: invalid type:
// sequence, expected struct QzWsSection".
inline constexpr std::string_view kStructConfig = "struct DiZiritopConfig";
inline constexpr std::string_view kStructApp = "struct QzAppSection";
inline constexpr std::string_view kStructBackend = "struct QzBackendSection";
inline constexpr std::string_view kStructChat = "struct DeZavuSection";
inline constexpr std::string_view kStructRoutes = "struct DeZavuRoutesSection";
inline constexpr std::string_view kStructProfile = "struct QzProfileSection";
inline constexpr std::string_view kStructWs = "struct QzWsSection";
inline constexpr std::string_view kStructDesktop = "struct DiZiritopSection";
inline constexpr std::string_view kStructTelephony = "struct QzTelephonySection";
// Reported when a key of a record is itself a sequence or mapping, since fields can only be
// matched by scalar text.
inline constexpr std::string_view kExpectedFieldIdentifier = "field identifier";
// Shared by text fields and by the names and values of headers, so rewording it changes both kinds
// of message.
inline constexpr std::string_view kExpectedString = "a string";
inline constexpr std::string_view kExpectedBoolean = "a boolean";
inline constexpr std::string_view kExpectedMap = "a map";

}  // namespace dezavu::config::texts

namespace dezavu::config::texts {

// Links and endpoints
inline constexpr std::string_view kLinkEmpty = "Ссылка пустая";
inline constexpr std::string_view kLinkTooLong = "Ссылка слишком длинная";
inline constexpr std::string_view kLinkBadChars = "Ссылка содержит недопустимые символы";
inline constexpr std::string_view kLinkOnlyHttp = "Поддерживаются только http/https ссылки";
inline constexpr std::string_view kLinkNoHost = "В ссылке не указан host";
inline constexpr std::string_view kLinkUserinfo = "Ссылка с userinfo не поддерживается";
inline constexpr std::string_view kEndpointScheme = "{}: поддерживаются только http/https/ws/wss URL";
inline constexpr std::string_view kEndpointBadUrl = "{}: некорректный URL";
// Three slots, in order: the key being checked, the backend.host value and the host that was
// found.
inline constexpr std::string_view kEndpointForeignHost = "{}: host должен совпадать с backend.host ({}), получено {}";
inline constexpr std::string_view kPathBadChars = "{}: путь содержит недопустимые символы";
inline constexpr std::string_view kPathNotRelative = "{}: ожидается относительный путь, а не полный URL";
inline constexpr std::string_view kLocalBackendOrigin =
    "backend.host/profile origin points to the desktop WebView origin; import a real backend host from qz.cfg.yaml";
// Counted in bytes, not characters: a Cyrillic letter takes two bytes in UTF-8, so it uses the
// limit up twice as fast as an ASCII one.
inline constexpr std::size_t kMaxLinkBytes = 2048;

inline constexpr std::string_view kDefaultApiPrefix = "/api/Chat";
inline constexpr std::string_view kDefaultWsPath = "/ws";
inline constexpr std::string_view kKeyApiPrefix = "api.prefix";
inline constexpr std::string_view kKeyWsPath = "ws.path";

}  // namespace dezavu::config::texts

namespace dezavu::config::texts {

// Discovery and loading
inline constexpr std::string_view kEnvConfigPath = "DEZAVU_CFG";
inline constexpr std::string_view kConfigFileName = "qz.cfg.yaml";
inline constexpr std::string_view kConfigResourcePath = "qz.cfg.yaml";
inline constexpr std::string_view kConfigParentResourcePath = "../qz.cfg.yaml";
// 524288 is 512 * 1024, that is 512 KiB.
inline constexpr std::size_t kMaxConfigContentBytes = 524288;
inline constexpr std::string_view kReadFailed = "Не удалось прочитать {}: {}";
inline constexpr std::string_view kParseFailed = "Не удалось разобрать {}: {}";
inline constexpr std::string_view kContentTooLarge = "Файл конфигурации слишком большой";
inline constexpr std::string_view kContentParseFailed = "Не удалось разобрать конфигурацию: {}";
inline constexpr std::string_view kSerializeFailed = "Не удалось сериализовать qz.cfg.yaml: {}";

}  // namespace dezavu::config::texts
