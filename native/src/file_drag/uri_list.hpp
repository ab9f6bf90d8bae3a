#pragma once
// The forms in which a list of local files travels through drag-and-drop and the clipboard.
#include <filesystem>
#include <string>
#include <vector>

namespace dezavu::file_drag {

// "file://" and the absolute path, every byte outside A-Z a-z 0-9 - . _ ~ / percent-encoded.
std::string file_uri(const std::filesystem::path& path);
// text/uri-list: one URI per line, each line ended by CR LF.
std::string uri_list(const std::vector<std::filesystem::path>& files);
// x-special/gnome-copied-files: "copy", then one URI per line.
std::string gnome_copied_files(const std::vector<std::filesystem::path>& files);
// text/plain: the paths, one per line.
std::string plain_paths(const std::vector<std::filesystem::path>& files);

}  // namespace dezavu::file_drag
