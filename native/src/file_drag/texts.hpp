#pragma once
// Exact texts of the drag-out commands, statuses and file preparation.
#include <string_view>

namespace dezavu::file_drag::texts {

inline constexpr std::string_view kEvent = "qz-file-drag";
inline constexpr std::string_view kFolderName = "attachment-drag";
inline constexpr std::string_view kThreadName = "attachment-drag";

// Begin, resolve, cancel
inline constexpr std::string_view kBadItems = "Некорректный список файлов";
inline constexpr std::string_view kBadPreview = "Некорректное изображение переноса";
inline constexpr std::string_view kBadId = "Некорректная операция";
inline constexpr std::string_view kBadCount = "Выберите от 1 до 100 файлов";
inline constexpr std::string_view kBadKey = "Некорректный файл";
inline constexpr std::string_view kNoTempDir = "Временная папка недоступна";
inline constexpr std::string_view kNoWindow = "Окно недоступно";
inline constexpr std::string_view kStartFailed = "Не удалось начать перенос";
inline constexpr std::string_view kBusy = "Дождитесь завершения переноса";
inline constexpr std::string_view kBadSource = "Некорректный источник файла";
inline constexpr std::string_view kUnavailable = "Операция недоступна";
inline constexpr std::string_view kFinished = "Операция завершена";
inline constexpr std::string_view kNoEntry = "Файл не найден";

// Statuses
inline constexpr std::string_view kPreparing = "preparing";
inline constexpr std::string_view kDownloading = "downloading";
inline constexpr std::string_view kSaved = "saved";
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kReleased = "released";
inline constexpr std::string_view kCompleted = "completed";
inline constexpr std::string_view kFailed = "failed";
inline constexpr std::string_view kCancelled = "cancelled";

// Preparation and download
inline constexpr std::string_view kAnswerTimeout = "Не удалось подготовить файл за отведённое время";
inline constexpr std::string_view kPrepareFailed = "Не удалось подготовить файл";
inline constexpr std::string_view kTransferCancelled = "Передача отменена";
inline constexpr std::string_view kFileGone = "Сохранённый файл удалён или перемещён";
inline constexpr std::string_view kNoAddress = "Не удалось получить адрес файла";
inline constexpr std::string_view kBadUrl = "Некорректный адрес файла";
inline constexpr std::string_view kTempDirFailed = "Не удалось создать временную папку";
inline constexpr std::string_view kFreeSpaceUnknown = "Не удалось проверить свободное место";
inline constexpr std::string_view kNoSpace = "Недостаточно места для получения файла";
inline constexpr std::string_view kDownloadStartFailed = "Не удалось начать загрузку";
inline constexpr std::string_view kNoResponse = "Не удалось связаться с сервером";
inline constexpr std::string_view kNoAccess = "Нет доступа к файлу";
inline constexpr std::string_view kServerRefused = "Сервер не отдал файл";
inline constexpr std::string_view kPartFileFailed = "Не удалось сохранить временный файл";
inline constexpr std::string_view kConnectionLost = "Соединение прервано. Повторите перенос";
inline constexpr std::string_view kSizeChanged = "Размер файла изменился. Повторите перенос";
inline constexpr std::string_view kWriteFailed = "Не удалось записать файл. Проверьте свободное место";
inline constexpr std::string_view kIncomplete = "Файл получен не полностью. Повторите перенос";
inline constexpr std::string_view kHashMismatch = "Не удалось проверить целостность файла";
inline constexpr std::string_view kFlushFailed = "Не удалось сохранить файл";
inline constexpr std::string_view kRenameFailed = "Не удалось завершить сохранение файла";

}  // namespace dezavu::file_drag::texts
