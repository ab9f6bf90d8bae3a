#pragma once
// Addresses the page may save, and file names of its downloads in the downloads folder.
#include <string>
#include <string_view>

namespace dezavu::app {

// An address the page's download may fetch: http or https, or a blob address of the page's own origin
// ("blob:" + origin + "/" + the UUID the engine gives it), which only the page's own scripts can create.
bool is_page_download_address(std::string_view url, std::string_view page_origin);

// A plain file name from the one the page or the server suggests: invalid UTF-8 replaced, folder separators,
// control and bidirectional formatting characters turned into "_", spaces and dots trimmed at the start (no hidden
// files, no "..") and spaces at the end, at most 200 bytes with the extension kept. Empty when nothing is left.
std::string download_file_name(std::string_view suggested);

// The n-th name beside a taken one: "report (2).pdf".
std::string numbered_file_name(std::string_view name, unsigned n);

}  // namespace dezavu::app
