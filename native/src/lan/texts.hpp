#pragma once
// Exact texts of the identity, server, offer and local file commands and of the peer protocol.
#include <string_view>

namespace dezavu::lan::texts {

// Identity
inline constexpr std::string_view kConfigDirFailed = "Не удалось получить app_config_dir: {}";
inline constexpr std::string_view kCreateFailed = "Не удалось создать {}: {}";
inline constexpr std::string_view kReadFailed = "Не удалось прочитать {}: {}";
inline constexpr std::string_view kWriteFailed = "Не удалось записать {}: {}";
inline constexpr std::string_view kInvalidUtf8 = "stream did not contain valid UTF-8";
inline constexpr std::string_view kUnknownHost = "unknown-host";

// Server
inline constexpr std::string_view kStateLockFailed = "P2P state lock failed";
inline constexpr std::string_view kListenerStartFailed = "Не удалось запустить Direct LAN listener: {}";
inline constexpr std::string_view kListenerSetupFailed = "Не удалось настроить listener: {}";
inline constexpr std::string_view kBindAddr = "0.0.0.0";
inline constexpr std::string_view kHealthUrl = "http://{}:{}/dezavu/p2p/health";
inline constexpr std::string_view kPresenceUrl = "http://{}:{}/dezavu/presence";
inline constexpr std::string_view kCapabilitiesUrl = "http://{}:{}/dezavu/capabilities";

// Offers
inline constexpr std::string_view kSourceNotFound = "Исходный файл не найден: {}";
inline constexpr std::string_view kTempFileWriteFailed = "Не удалось сохранить временный P2P файл {}: {}";
inline constexpr std::string_view kOfferUrl = "http://{}:{}/dezavu/p2p/file/{}?token={}";
inline constexpr std::string_view kOffersFolderName = "dezavu-p2p-offers";

// Local files
inline constexpr std::string_view kOpenFailed = "Не удалось открыть {}: {}";
inline constexpr std::string_view kReadError = "Ошибка чтения {}: {}";
inline constexpr std::string_view kExistsCheckFailed = "Не удалось проверить сохранённый файл: {}";
inline constexpr std::string_view kStatFailed = "Не удалось прочитать {}: {}";
inline constexpr std::string_view kNotAFile = "Это не файл: {}";
inline constexpr std::string_view kSeekFailed = "Не удалось перейти к смещению {}: {}";
inline constexpr std::string_view kOpenFileNotFound = "Файл не найден: {}";
inline constexpr std::string_view kOpenFileFailed = "Не удалось открыть файл: {}";
inline constexpr std::string_view kRevealNotFound = "Файл не найден";
inline constexpr std::string_view kRevealFailed = "Не удалось открыть папку: {}";

// Peer protocol: status lines and machine codes
inline constexpr std::string_view kStatus200 = "200 OK";
inline constexpr std::string_view kStatus206 = "206 Partial Content";
inline constexpr std::string_view kStatus403 = "403 Forbidden";
inline constexpr std::string_view kStatus404 = "404 Not Found";
inline constexpr std::string_view kStatus405 = "405 Method Not Allowed";
inline constexpr std::string_view kStatus410 = "410 Gone";
inline constexpr std::string_view kStatus500 = "500 Internal Server Error";
inline constexpr std::string_view kErrOfferNotFound = "offer_not_found";
inline constexpr std::string_view kErrOfferExpired = "offer_expired";
inline constexpr std::string_view kErrBadToken = "bad_token";
inline constexpr std::string_view kErrFileNotFound = "file_not_found";
inline constexpr std::string_view kErrNotFound = "not_found";
inline constexpr std::string_view kErrMethodNotAllowed = "method_not_allowed";
inline constexpr std::string_view kErrStateLockFailed = "state_lock_failed";

inline constexpr std::string_view kHealthPath = "/dezavu/p2p/health";
inline constexpr std::string_view kPresencePath = "/dezavu/presence";
inline constexpr std::string_view kCapabilitiesPath = "/dezavu/capabilities";
inline constexpr std::string_view kFilePathPrefix = "/dezavu/p2p/file/";

}  // namespace dezavu::lan::texts
