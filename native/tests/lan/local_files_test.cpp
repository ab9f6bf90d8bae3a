#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "lan/local_files.hpp"
#include "main/commands.hpp"
#include "server_test_support.hpp"
#include "util/crypto.hpp"

namespace dezavu::lan {
namespace {

using namespace testing;

constexpr const char* kEmptySha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(LocalFiles, ExistsAndStat) {
  TempDir dir;
  const auto file = dir.path() / "report.pdf";
  write_file(file, "12345");
  const std::string padded = "  " + file.string() + " ";

  struct Case {
    std::string path;
    bool expected;
  };
  const Case exists[] = {
      {file.string(), true},
      {dir.path().string(), false},
      {(dir.path() / "missing").string(), false},
      {(file / "below-a-file").string(), false},
      {padded, false},  // not trimmed
  };
  for (const auto& c : exists) {
    auto r = qz_local_file_exists(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(*r, c.expected) << c.path;
  }

  auto stat = qz_file_stat(padded);  // trimmed
  ASSERT_TRUE(stat);
  EXPECT_EQ(file_stat_to_json(*stat).dump(), R"({"name":"report.pdf","size":5})");
  EXPECT_EQ(qz_file_stat(dir.path().string()).error(), "Это не файл: " + dir.path().string());
  EXPECT_EQ(qz_file_stat((dir.path() / "missing").string()).error(),
            "Не удалось прочитать " + (dir.path() / "missing").string() + ": No such file or directory");
}

TEST(LocalFiles, ExistsReportsOtherFailures) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission checks do not apply to root";
  TempDir dir;
  const auto locked = dir.path() / "locked";
  fs::create_directory(locked);
  write_file(locked / "f", "x");
  fs::permissions(locked, fs::perms::none);
  auto r = qz_local_file_exists((locked / "f").string());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Не удалось проверить сохранённый файл: Permission denied");
}

TEST(LocalFiles, ExistsReportsALinkLoopAsAFailure) {
  TempDir dir;
  const auto loop = dir.path() / "loop";
  fs::create_symlink(loop, loop);
  auto r = qz_local_file_exists(loop.string());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Не удалось проверить сохранённый файл: Too many levels of symbolic links");
}

TEST(LocalFiles, HashesStreamedContent) {
  TempDir dir;
  write_file(dir.path() / "empty", "");
  std::string big(3 * 1'048'576 + 17, 'x');
  write_file(dir.path() / "big", big);

  auto empty = hash_file_sha256(dir.path() / "empty");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->sha256, kEmptySha);
  EXPECT_EQ(empty->size, 0u);
  auto whole = hash_file_sha256(dir.path() / "big");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->sha256, util::sha256_hex(big));
  EXPECT_EQ(whole->size, big.size());

  EXPECT_EQ(*qz_file_sha256(" " + (dir.path() / "empty").string() + "\n"), kEmptySha);
  EXPECT_EQ(qz_file_sha256((dir.path() / "nope").string()).error(),
            "Не удалось открыть " + (dir.path() / "nope").string() + ": No such file or directory");
  EXPECT_EQ(qz_file_sha256(dir.path().string()).error(), "Ошибка чтения " + dir.path().string() + ": Is a directory");
}

TEST(LocalFiles, ReadsClampedChunks) {
  TempDir dir;
  const auto file = dir.path() / "data";
  write_file(file, "0123456789");
  struct Case {
    std::uint64_t offset, length;
    std::string expected;
  };
  const Case cases[] = {
      {0, 4, "0123"}, {8, 4, "89"}, {0, 0, "0"}, {10, 3, ""}, {100, 3, ""}, {2, 20'000'000, "23456789"},
  };
  for (const auto& c : cases) {
    auto r = qz_file_read_chunk(file.string(), c.offset, c.length);
    ASSERT_TRUE(r);
    EXPECT_EQ(std::string(r->begin(), r->end()), c.expected) << c.offset << "+" << c.length;
  }
  EXPECT_EQ(qz_file_read_chunk((dir.path() / "nope").string(), 0, 1).error(),
            "Не удалось открыть " + (dir.path() / "nope").string() + ": No such file or directory");
  EXPECT_TRUE(qz_file_read_chunk(file.string(), UINT64_MAX, 1)
                  .error()
                  .starts_with("Не удалось перейти к смещению 18446744073709551615: "));
}

TEST(LocalFiles, LargeChunkIsCutAtSixteenMebibytes) {
  TempDir dir;
  const auto file = dir.path() / "big";
  fs::resize_file((write_file(file, ""), file), kMaxChunkBytes + 100);
  auto r = qz_file_read_chunk(file.string(), 0, 20'000'000);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->size(), kMaxChunkBytes);
}

// A FIFO with no writer would block the open and every read; /dev/zero never ends. Both are refused
// at once, and so is a FIFO that a writer keeps open.
TEST(LocalFiles, HashAndChunkRefuseSpecialFiles) {
  TempDir dir;
  const auto fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto check = [](const std::string& path) {
    const std::string refused = "Это не файл: " + path;
    EXPECT_EQ(qz_file_sha256(path).error(), refused);
    EXPECT_EQ(qz_file_read_chunk(path, 0, 16).error(), refused);
    EXPECT_EQ(hash_file_sha256(path).error(), refused);
  };
  check(fifo.string());
  check("/dev/zero");
  const int writer_side = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer_side, 0);
  check(fifo.string());
  ::close(writer_side);
}

TEST(LocalFiles, OpenAndRevealRefuseWhatIsNotAFile) {
  TempDir dir;
  for (const auto& p : {dir.path(), dir.path() / "missing"}) {
    EXPECT_EQ(qz_open_local_file(p.string()).error(), "Файл не найден: " + p.string());
    EXPECT_EQ(qz_reveal_local_file(p.string()).error(), "Файл не найден");
  }
}

TEST(LocalFiles, CommandsAnswerJsonValues) {
  TempDir dir;
  const auto file = dir.path() / "a.bin";
  write_file(file, std::string("\x00\xff\x41", 3));
  auto app = app_with_config(dir.path());
  auto run = [&](const char* name, app::json payload) {
    app::Request request;
    request.name = name;
    request.payload = std::move(payload);
    return *app::dispatch_command(request, app);
  };
  EXPECT_EQ(*run("qz_file_read_chunk", {{"path", file.string()}, {"offset", 0}, {"length", 3}}),
            app::json::parse("[0,255,65]"));
  EXPECT_EQ(*run("qz_local_file_exists", {{"path", file.string()}}), app::json(true));
  EXPECT_EQ((*run("qz_file_stat", {{"path", file.string()}}))["size"], 3);
  EXPECT_EQ(run("qz_open_local_file", {{"path", dir.path().string()}}).error(),
            "Файл не найден: " + dir.path().string());
}

}  // namespace
}  // namespace dezavu::lan
