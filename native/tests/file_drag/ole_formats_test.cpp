// The Windows drag-and-drop data of a drag-out, checked without Windows: byte blocks, the local-file rule,
// the QueryGetData/GetData/SetData answers, the async end and the drop source's verdicts.
#include "file_drag/ole_formats.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "file_drag/drag_support.hpp"

namespace dezavu::file_drag {
namespace {

namespace fs = std::filesystem;
using namespace ole;
using testing::Events;
using testing::item;
using testing::make_session;
using testing::TempDir;

// Reads little-endian whatever the host's byte order. The caller must make sure that `at + 3` is
// inside the block, as nothing is checked here.
std::uint32_t u32_at(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// `at` is a byte offset but `count` is in 16-bit units. Zero units are kept, so terminators can be
// part of a comparison.
std::u16string units_at(const Bytes& b, std::size_t at, std::size_t count) {
  std::u16string out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(char16_t(b[at + 2 * i] | b[at + 2 * i + 1] << 8));
  return out;
}

// The temporary stream is closed at the end of the statement, so the content is complete on disk
// when the path is returned.
fs::path write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

Source from_path(const fs::path& path) {
  Source s;
  s.path = path.string();
  return s;
}
Source failing_source(std::string error) {
  Source s;
  s.error = std::move(error);
  return s;
}

// An index of -1 stands for the whole data rather than one item; the tests on file contents build
// their queries by hand because they need an index.
FormatQuery hglobal_query(std::uint16_t format, std::uint32_t tymed = kTymedHGlobal) {
  return FormatQuery{format, kDvAspectContent, -1, tymed};
}

// Windows hands out registered format numbers at run time, from 0xC000 up; fixed and distinct
// values in that range let the rules be tested without it.
const FormatIds kIds{.file_group_descriptor = 0xC001, .file_contents = 0xC002, .preferred_drop_effect = 0xC003};

TEST(OleBytes, DropFilesBlockWithUnpairedSurrogates) {
  // Three surrogates are unpaired: 0xD800 before a letter, 0xDC01 without a lead, and 0xDBFF at
  // the end. 0xD83D 0xDE00 is a valid pair and must survive. Each lone one is replaced by U+FFFD,
  // one unit for one, so the length stays the same.
  const std::u16string broken = {u'C', u':', 0xD800, u'x', 0xDC01, 0xD83D, 0xDE00, 0xDBFF};
  const Bytes block = dropfiles_block({u"C:\\a.txt", broken});
  // A 20-byte header, then two strings of 8 units with a terminator each, then one more zero unit
  // that ends the list: 20 + 2 * 19 = 58 bytes.
  ASSERT_EQ(block.size(), 20u + 2 * (9 + 9 + 1));
  EXPECT_EQ(u32_at(block, 0), 20u);  // pFiles
  EXPECT_EQ(u32_at(block, 4), 0u);
  EXPECT_EQ(u32_at(block, 8), 0u);
  EXPECT_EQ(u32_at(block, 12), 0u);
  EXPECT_EQ(u32_at(block, 16), 1u);  // fWide
  const std::u16string list = units_at(block, 20, 19);
  const std::u16string fixed = {u'C', u':', 0xFFFD, u'x', 0xFFFD, 0xD83D, 0xDE00, 0xFFFD};
  EXPECT_EQ(list, u"C:\\a.txt" + std::u16string(1, 0) + fixed + std::u16string(2, 0));
  // An empty list still has its closing zero unit: 20 + 2.
  EXPECT_EQ(dropfiles_block({}).size(), 22u);
  EXPECT_EQ(preferred_drop_effect_block(), (Bytes{1, 0, 0, 0}));
}

TEST(OleBytes, FileGroupDescriptor) {
  Events events;
  TempDir dir;
  std::vector<Item> items;
  for (int i = 0; i < 100; ++i) items.push_back(item("k" + std::to_string(i), "f" + std::to_string(i) + ".bin"));
  // The size is just above 4 GiB so that both halves of the 64-bit value are used: 0x100000005
  // splits into high 1 and low 5.
  items[0] = item("k0", "отчёт.pdf", 0x100000005ull);
  items[1] = item("k1", std::string(300, 'n'));
  auto s = make_session(events, dir.path, std::move(items));
  const Bytes block = file_group_descriptor_block(*s);
  // A 4-byte count and 100 descriptors of 592 bytes: 4 + 59,200.
  ASSERT_EQ(block.size(), 59'204u);
  EXPECT_EQ(u32_at(block, 0), 100u);

  const std::size_t d0 = 4, d1 = 4 + 592, d2 = 4 + 2 * 592;
  // This differs from the flags of the items without a size, 0x4004, by the bit 0x40, which marks
  // the size fields as valid.
  EXPECT_EQ(u32_at(block, d0), 0x4044u);
  EXPECT_EQ(u32_at(block, d0 + 36), 0x80u);
  EXPECT_EQ(u32_at(block, d0 + 64), 1u);
  EXPECT_EQ(u32_at(block, d0 + 68), 5u);
  EXPECT_EQ(units_at(block, d0 + 72, 10), u"отчёт.pdf" + std::u16string(1, 0));
  // These 32 bytes are the class id, the size and the point of the descriptor, which are left
  // zero.
  for (std::size_t at = d0 + 4; at < d0 + 36; ++at) EXPECT_EQ(block[at], 0) << at;

  // The size of this item is unknown, so the flag is absent and both halves are zero; a receiver
  // can then tell it from an empty file.
  EXPECT_EQ(u32_at(block, d1), 0x4004u);
  EXPECT_EQ(u32_at(block, d1 + 64), 0u);
  EXPECT_EQ(u32_at(block, d1 + 68), 0u);
  // The name field starts at 72 and holds 260 units, 72 + 520 = 592, so it ends exactly with the
  // descriptor. A full name leaves no room for a terminator, and one unit more would overwrite the
  // flags of the next descriptor.
  EXPECT_EQ(units_at(block, d1 + 72, 260), std::u16string(260, u'n'));  // cut at 260 units
  EXPECT_EQ(u32_at(block, d2), 0x4004u);                                // the next one is intact
  EXPECT_EQ(units_at(block, d2 + 72, 7), u"f2.bin" + std::u16string(1, 0));
}

TEST(OleBytes, DibPixels) {
  const std::vector<std::uint8_t> rgba = {1, 2, 3, 4, 10, 20, 30, 0};
  std::vector<std::uint8_t> out(rgba.size());
  // Red and blue change places while green and alpha stay. The colour is not multiplied by alpha:
  // the second pixel keeps 30, 20, 10 although its alpha is 0. The output has to be sized
  // beforehand, since only a pointer is passed.
  rgba_to_dib_pixels(rgba, out.data());
  EXPECT_EQ(out, (std::vector<std::uint8_t>{3, 2, 1, 4, 30, 20, 10, 0}));
}

TEST(OleFormats, LocalFileRuleDecidesHdrop) {
  Events events;
  TempDir dir;
  // The files have to exist before the session is made, because the start looks at them.
  const auto a = write_file(dir.path / "a.txt", "a"), b = write_file(dir.path / "b.txt", "bb");
  StoredFormats stored;
  const FormatQuery hdrop = hglobal_query(kCfHdrop);

  auto local = make_session(events, dir.path, {item("1", "a.txt", {}, {}, a), item("2", "b.txt", {}, {}, b)});
  EXPECT_EQ(offered_formats(kIds, *local),
            (std::vector<FormatOffer>{
                {kCfHdrop, kTymedHGlobal}, {0xC001, kTymedHGlobal}, {0xC002, kTymedIStream}, {0xC003, kTymedHGlobal}}));
  EXPECT_EQ(query_get_data(hdrop, kIds, *local, stored), kSOk);
  const auto plan = plan_get_data(hdrop, kIds, *local, stored);
  ASSERT_TRUE(std::holds_alternative<Bytes>(plan));
  EXPECT_EQ(std::get<Bytes>(plan), dropfiles_block({path_utf16(a), path_utf16(b)}));
  // Only the start or the page's answer make a file local; the size the start found is described.
  EXPECT_EQ(u32_at(file_group_descriptor_block(*local), 4 + 592 + 68), 2u);

  // The same session is asked again, which shows that the disk is checked on each call: one
  // vanished file withdraws CF_HDROP for the whole set.
  fs::remove(b);
  EXPECT_EQ(offered_formats(kIds, *local).size(), 3u);
  EXPECT_EQ(query_get_data(hdrop, kIds, *local, stored), kDvEFormatEtc);
  EXPECT_EQ(std::get<HResult>(plan_get_data(hdrop, kIds, *local, stored)), kDvEFormatEtc);
  // A CF_HDROP some component stored passes QueryGetData, but GetData still applies the rule.
  ASSERT_EQ(stored.store(kCfHdrop, Bytes{1}), kSOk);
  EXPECT_EQ(query_get_data(hdrop, kIds, *local, stored), kSOk);
  EXPECT_EQ(std::get<HResult>(plan_get_data(hdrop, kIds, *local, stored)), kEFail);

  // The second item is local from the start, so the answer for the first one alone decides whether
  // CF_HDROP is available.
  auto remote = make_session(events, dir.path, {item("1", "a.txt"), item("2", "c.txt", {}, {}, a)});
  StoredFormats none;
  EXPECT_EQ(offered_formats(kIds, *remote).size(), 3u);
  EXPECT_EQ(query_get_data(hdrop, kIds, *remote, none), kDvEFormatEtc);
  testing::answer(*remote, 0, from_path(a));
  EXPECT_EQ(query_get_data(hdrop, kIds, *remote, none), kSOk);
  // A later answer replaces the earlier one; with a URL in place of the path, the item is no
  // longer local.
  testing::answer(*remote, 0, testing::url_source("http://127.0.0.1/a.txt"));
  EXPECT_EQ(query_get_data(hdrop, kIds, *remote, none), kDvEFormatEtc);
}

TEST(OleFormats, QueryAndGetAnswers) {
  Events events;
  TempDir dir;
  auto s = make_session(events, dir.path, {item("1", "a.txt"), item("2", "b.txt")});
  StoredFormats stored;
  // With two items the valid indexes are 0 and 1. A query may offer several media in `tymed`, and
  // it is enough that the needed bit is among them. The wrong aspect is refused even where format,
  // index and medium all fit.
  const struct {
    FormatQuery query;
    HResult query_answer;
    HResult get_failure;  // kSOk: GetData goes on to produce the data
  } cases[] = {
      {{0xC002, kDvAspectContent, -1, kTymedIStream}, kSOk, kDvELindex},  // accepted by the query only
      {{0xC002, kDvAspectContent, 1, kTymedIStream | kTymedHGlobal}, kSOk, kSOk},
      {{0xC002, kDvAspectContent, 2, kTymedIStream}, kDvELindex, kDvELindex},
      {{0xC002, kDvAspectContent, -2, kTymedIStream}, kDvELindex, kDvELindex},
      {{0xC002, kDvAspectContent, 0, kTymedHGlobal}, kDvETymed, kDvETymed},
      {{0xC002, 4, 0, kTymedIStream}, kDvEDvAspect, kDvEDvAspect},
      {{0xC001, kDvAspectContent, -1, kTymedHGlobal}, kSOk, kSOk},
      {{0xC001, kDvAspectContent, 5, kTymedHGlobal}, kSOk, kSOk},  // lindex matters only for FileContents
      {{0xC001, kDvAspectContent, -1, kTymedIStream}, kDvETymed, kDvETymed},
      {{0xC003, kDvAspectContent, -1, kTymedHGlobal}, kSOk, kSOk},
      {{0xC003, kDvAspectContent, -1, 0}, kDvETymed, kDvETymed},
      {{kCfHdrop, kDvAspectContent, -1, kTymedHGlobal}, kDvEFormatEtc, kDvEFormatEtc},
      {{0xC0FF, kDvAspectContent, -1, kTymedHGlobal}, kDvEFormatEtc, kDvEFormatEtc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << c.query.format << " lindex " << c.query.lindex);
    EXPECT_EQ(query_get_data(c.query, kIds, *s, stored), c.query_answer);
    // The plan is a variant: an error code, a finished block, or the index of the item whose
    // contents are still to be fetched.
    const auto plan = plan_get_data(c.query, kIds, *s, stored);
    if (c.get_failure != kSOk)
      EXPECT_EQ(std::get<HResult>(plan), c.get_failure);
    else
      EXPECT_FALSE(std::holds_alternative<HResult>(plan));
  }
  // Planning just names the item, so `GetData` on contents can be checked here although neither
  // item has a source yet.
  EXPECT_EQ(std::get<ContentsOf>(plan_get_data({0xC002, kDvAspectContent, 1, kTymedIStream}, kIds, *s, stored)).index,
            1u);
  EXPECT_EQ(std::get<Bytes>(plan_get_data({0xC003, kDvAspectContent, -1, kTymedHGlobal}, kIds, *s, stored)),
            preferred_drop_effect_block());
  EXPECT_EQ(std::get<Bytes>(plan_get_data({0xC001, kDvAspectContent, -1, kTymedHGlobal}, kIds, *s, stored)).size(),
            4u + 2 * 592);
}

TEST(OleFormats, StoredFormats) {
  Events events;
  TempDir dir;
  auto s = make_session(events, dir.path, {item("1", "a.txt")});
  // The limit itself is still accepted; one byte more is refused.
  EXPECT_EQ(set_data_check(kTymedHGlobal, kMaxStoredFormatBytes), kSOk);
  EXPECT_EQ(set_data_check(kTymedHGlobal, kMaxStoredFormatBytes + 1), kEOutOfMemory);
  EXPECT_EQ(set_data_check(kTymedIStream, 4), kDvETymed);

  StoredFormats stored;
  const FormatQuery q = hglobal_query(0xC010);
  EXPECT_EQ(query_get_data(q, kIds, *s, stored), kDvEFormatEtc);
  ASSERT_EQ(stored.store(0xC010, Bytes{1, 2, 3}), kSOk);
  ASSERT_EQ(stored.store(0xC010, Bytes{4, 5}), kSOk);  // replaces
  EXPECT_EQ(query_get_data(q, kIds, *s, stored), kSOk);
  // Once a format is stored, a wrong medium is reported as such and no longer as an unknown
  // format.
  EXPECT_EQ(query_get_data(hglobal_query(0xC010, kTymedIStream), kIds, *s, stored), kDvETymed);
  EXPECT_EQ(std::get<Bytes>(plan_get_data(q, kIds, *s, stored)), (Bytes{4, 5}));
  EXPECT_EQ(offered_formats(kIds, *s).size(), 3u);  // stored formats are not listed

  // The exception leaves the block while `held` owns the lock, and that is what poisons the map.
  // All later access has to cope with it: a query treats the format as unknown, while storing and
  // copying fail, even for a format that was not there before.
  try {
    auto held = stored.map().lock();
    throw std::runtime_error("poison");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(stored.lookup(0xC010), StoredFormats::Lookup::Poisoned);
  EXPECT_EQ(query_get_data(q, kIds, *s, stored), kDvEFormatEtc);
  EXPECT_EQ(stored.store(0xC011, Bytes{1}), kEFail);
  EXPECT_EQ(stored.copy(0xC010).error(), kEFail);
}

TEST(OleFormats, FileContentsThroughPreparation) {
  Events events;
  TempDir dir;
  const auto a = write_file(dir.path / "a.txt", "alpha");
  auto s = make_session(events, dir.path, {item("1", "a.txt", {}, {}, a), item("2", "b.txt")});
  s->settings.answer_slice = std::chrono::milliseconds(10);
  EXPECT_EQ(file_contents_path(*s, 0).value(), a);
  // The page's error becomes a plain failure of this one item and also sets the session's `failed`
  // flag; the first item is not affected, as the last check shows.
  testing::answer(*s, 1, failing_source("gone"));
  EXPECT_EQ(file_contents_path(*s, 1).error(), kEFail);
  EXPECT_TRUE(s->failed.load());
  // Cancelling has to come after the failure was seen, since the next check is about how a failure
  // already kept is reported once the session is cancelled.
  cancel_session(*s);
  EXPECT_EQ(file_contents_path(*s, 1).error(), kEAbort);  // the kept failure, now as a cancel
  EXPECT_EQ(file_contents_path(*s, 0).value(), a);        // a prepared file is still served
}

TEST(OleFormats, EndOperationReportsOnce) {
  // The target's result decides first: success with the copy bit is `completed`, even after an
  // earlier failure or with other bits set, and success without an effect is `cancelled`. When the
  // result is an error, an earlier failure outranks a cancel, so the last case is `failed`, while
  // a cancel alone gives `cancelled`.
  const struct {
    bool failed_before, cancelled_before;
    HResult result;
    std::uint32_t effects;
    std::string state;
  } cases[] = {
      {true, false, kSOk, kDropEffectCopy, "completed"},   {false, false, kSOk, kDropEffectCopy | 4, "completed"},
      {false, false, kSOk, kDropEffectNone, "cancelled"},  {false, false, kEFail, kDropEffectCopy, "failed"},
      {false, true, kEFail, kDropEffectCopy, "cancelled"}, {true, true, kEAbort, 0, "failed"},
  };
  for (const auto& c : cases) {
    Events events;
    TempDir dir;
    auto s = make_session(events, dir.path, {item("1", "a.txt")});
    s->failed = c.failed_before;
    s->cancelled = c.cancelled_before;
    // The operation has to be marked as running, as it would be when a target ends it.
    s->in_async_operation = true;
    end_operation(*s, c.result, c.effects);
    // This second call claims a successful copy. If it were reported, every case would gain a
    // `completed`, so the single state below shows that the first call settles the outcome.
    end_operation(*s, kSOk, kDropEffectCopy);
    EXPECT_EQ(events.states(), std::vector<std::string>{c.state}) << c.state;
    EXPECT_FALSE(s->in_async_operation.load());
  }
}

TEST(OleFormats, QueryContinueDrag) {
  Events events;
  TempDir dir;
  int asked = 0;
  NativeWindow under = 9;
  // `under` is captured by reference, so changing it later changes the window this reports;
  // `asked` shows whether the window was looked up at all.
  const auto root = [&] {
    ++asked;
    return under;
  };
  auto s = make_session(events, dir.path, {item("1", "a.txt")});
  // While the button is held the drag goes on, and the window under the pointer is not looked up.
  EXPECT_EQ(query_continue_drag(*s, false, kMkLButton, root), kSOk);
  EXPECT_EQ(asked, 0);
  // Window 9 is not the session's own, so letting go here is a drop and leaves the session
  // uncancelled.
  EXPECT_EQ(query_continue_drag(*s, false, 0, root), kDragDropSDrop);
  EXPECT_FALSE(s->cancelled.load());
  under = s->window_handle;
  EXPECT_EQ(query_continue_drag(*s, false, 0, root), kDragDropSCancel);  // released over our own window
  EXPECT_TRUE(s->cancelled.load());

  // A new session is needed because the previous one is now marked cancelled. Escape wins although
  // the button is still down.
  auto esc = make_session(events, dir.path, {item("1", "a.txt")});
  EXPECT_EQ(query_continue_drag(*esc, true, kMkLButton, root), kDragDropSCancel);
  EXPECT_TRUE(esc->cancelled.load());
  auto cancelled = make_session(events, dir.path, {item("1", "a.txt")});
  cancel_session(*cancelled);  // the page cancelled
  // A cancel from the page is noticed at the next query, even with the button held and no Escape.
  EXPECT_EQ(query_continue_drag(*cancelled, false, kMkLButton, root), kDragDropSCancel);
  // The three sessions share `events`: the verdicts and the cancel set flags but report no state
  // themselves.
  EXPECT_TRUE(events.states().empty());
}

}  // namespace
}  // namespace dezavu::file_drag
