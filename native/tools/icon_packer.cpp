// Placeholder: writes the default window icon table.
#include <filesystem>
#include <fstream>
int main(int argc, char** argv) {
  // An ofstream does not create missing folders, so this must run before the open.
  std::filesystem::create_directories(std::filesystem::path(argv[2]).parent_path());
  std::ofstream out(argv[2]);
  // The array size is 32 * 32 pixels * 4 RGBA bytes = 4096; change them together.
  out << "#include \"main/app_context.hpp\"\nnamespace dezavu::app {\nnamespace { const std::uint8_t pixels[4096] = {}; }\n"
         "RgbaIcon default_window_icon() { return {32, 32, pixels}; }\n}\n";
}
