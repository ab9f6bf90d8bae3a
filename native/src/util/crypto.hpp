#pragma once
// SHA-256 and random identifiers (libcrypto).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dezavu::util {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void update(const void* data, std::size_t size);
  std::array<unsigned char, 32> finish();
  std::string finish_hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::string sha256_hex(std::string_view data);
std::array<unsigned char, 32> sha256(std::string_view data);

// Bytes from the operating system's cryptographic random source.
std::vector<unsigned char> random_bytes(std::size_t count);
// Lower-case hexadecimal text of `digits` characters from random bytes.
std::string random_hex(std::size_t digits);

// Constant-time comparison of two texts.
bool constant_time_equals(std::string_view a, std::string_view b);

std::string base64_encode(std::string_view data);
// Standard base64 with padding; none when the text is not such a form.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace dezavu::util
