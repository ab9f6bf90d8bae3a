#pragma once
// File names of the page's downloads in the downloads folder.
#include <string>
#include <string_view>

namespace dezavu::app {

// A plain file name from the one the page or the server suggests: invalid UTF-8 replaced, folder separators,
// control and bidirectional formatting characters turned into "_", spaces and dots trimmed at the start (no hidden
// files, no "..") and spaces at the end, at most 200 bytes with the extension kept. Empty when nothing is left.
std::string download_file_name(std::string_view suggested);

// The n-th name beside a taken one: "report (2).pdf".
std::string numbered_file_name(std::string_view name, unsigned n);

}  // namespace dezavu::app
