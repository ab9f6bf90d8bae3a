#pragma once
// Exact texts of staging, presence probes, offer downloads and the received-file cache,
// shared by the code and its tests. Texts the server side uses as well live in texts.hpp.
#include <string_view>

#include "lan/texts.hpp"

namespace dezavu::lan::texts {

// Peer URLs (probes and downloads).
inline constexpr std::string_view kOnlyHttpUrls = "Direct LAN MVP поддерживает только http:// URL";
inline constexpr std::string_view kBadUrlPort = "Некорректный port в URL";
inline constexpr std::string_view kEmptyUrlHost = "Пустой host в URL";
// Our own refusals: a URL or token that could change what the request says or where it goes.
inline constexpr std::string_view kBadUrlChars = "Недопустимые символы в URL Direct LAN peer";
inline constexpr std::string_view kBadUrlPath = "URL Direct LAN peer должен вести в /dezavu/";
inline constexpr std::string_view kBadToken = "Недопустимые символы в token Direct LAN peer";

// Presence probes.
inline constexpr std::string_view kUrlMissing = "url не передан";
inline constexpr std::string_view kProbeUnresolved = "Не удалось разрешить адрес Direct LAN peer";
inline constexpr std::string_view kProbeConnectFailed = "connect_failed: {}";
inline constexpr std::string_view kProbeWriteFailed = "write_failed: {}";
inline constexpr std::string_view kProbeReadFailed = "read_failed: {}";
inline constexpr std::string_view kProbeBadHttp = "bad_http_response";
inline constexpr std::string_view kProbeHttpStatus = "http_status_{}";

// Offer download.
inline constexpr std::string_view kDownloadUnresolved = "Не удалось разобрать адрес Direct LAN peer {}:{}";
inline constexpr std::string_view kDownloadConnectFailed = "Не удалось подключиться к Direct LAN peer {}:{}: {}";
inline constexpr std::string_view kDownloadSendFailed = "Не удалось отправить Direct LAN request: {}";
inline constexpr std::string_view kDownloadReadFailed = "Ошибка чтения Direct LAN response: {}";
inline constexpr std::string_view kDownloadBadStatus = "Direct LAN peer вернул {}";
inline constexpr std::string_view kDownloadOtherSha = "Direct LAN peer вернул другой sha256";
inline constexpr std::string_view kDownloadWriteFailed = "Ошибка записи {}: {}";
inline constexpr std::string_view kDownloadNoHead = "Direct LAN peer не вернул HTTP 200/206";
inline constexpr std::string_view kDownloadSizeMismatch =
    "Размер Direct LAN файла не совпал: ожидалось {}, получено {}";
inline constexpr std::string_view kDownloadShaMismatch = "sha256 Direct LAN файла не совпал";
// Our own: a body of unknown length stops before the disk is nearly full (the texts of drag-out's check).
inline constexpr std::string_view kDownloadNoSpace = "Недостаточно места для получения файла";
inline constexpr std::string_view kDownloadSpaceUnknown = "Не удалось проверить свободное место";

// Upload staging.
inline constexpr std::string_view kStageIdMissing = "Не передан идентификатор складываемого файла";
inline constexpr std::string_view kStageIdUnknown = "Неизвестный идентификатор складываемого файла";
inline constexpr std::string_view kStageExpectedRaw = "Ожидались сырые байты";
inline constexpr std::string_view kStageAppendFailed = "Не удалось дописать {}: {}";
// Our own: the registry is unusable, so an id could not be registered.
inline constexpr std::string_view kStageRegistryFailed = "Реестр складываемых файлов недоступен";

// Header of the raw staging command.
inline constexpr std::string_view kStageIdHeader = "qz-stage-id";

}  // namespace dezavu::lan::texts
