// Inputs that are not what they were made as: a text or a CSV cut short by a
// copy, and a data file holding bytes that no field shows. A cut is refused
// or means exactly what the whole input meant; an import onto a file, and a
// write of it, keep every byte the input did not give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "exchange/csv/channel_csv.h"
#include "exchange/csv/chirp_csv.h"
#include "exchange/set_file.h"
#include "exchange/text/set_text.h"
#include "cli_support.h"
#include "link/link_support.h"
#include "radio/image_map.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

// A Full 160ch set with all its channels programmed, loaded as from its file.
RadioSet full_set() {
  const EditData d = random_set(MODEL_FULL_160, 24, true);
  const std::string bytes = file_bytes(d);
  MemImage image{};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  RadioSet set;
  decode_set(image, static_cast<int>(bytes.size()), set);
  return set;
}

// The places a sweep cuts a text: every line end (after the line break, and
// with before_breaks before it too) and a few hundred bytes picked at
// random, with a fixed seed.
std::vector<size_t> cut_points(const std::string& text, bool before_breaks) {
  std::vector<size_t> at;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      if (before_breaks) at.push_back(i);
      at.push_back(i + 1);
    }
  std::mt19937 rng(1024);
  for (int k = 0; k < 300; ++k) at.push_back(rng() % text.size());
  return at;
}

TEST(WholeText, ACutAnywhereIsRefusedOrIsTheWholeSet) {
  const RadioSet set = full_set();
  const std::string whole_bytes(reinterpret_cast<const char*>(set.image.data()), static_cast<size_t>(set.size));
  const std::string text = export_set_text(set.data);
  ASSERT_NE(text.find("[end]\ngroups = 10\nchannels = 160\n"), std::string::npos);
  EditData d;
  std::string error, bytes;
  ASSERT_TRUE(import_set_text(text, d, error, &bytes)) << error;
  ASSERT_EQ(first_difference(bytes, whole_bytes), "");
  int taken = 0;
  for (size_t at : cut_points(text, false)) {
    const std::string cut = text.substr(0, at);
    error.clear();
    if (!import_set_text(cut, d, error, &bytes)) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++taken;
    EXPECT_EQ(first_difference(bytes, whole_bytes), "") << "cut at byte " << at << " of " << text.size() << ":\n"
                                                        << text.substr(at > 80 ? at - 80 : 0, 80);
  }
  EXPECT_GE(taken, 1);  // the whole text
  EXPECT_LE(taken, 2);  // and perhaps a random cut of its last line break only
}

class WholeInput : public SampleSetTest {
 protected:
  WholeInput() : SampleSetTest("whole") {}
};

// The line of text that byte `at` of it is on, from 1.
int line_at(const std::string& text, size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

TEST_F(WholeInput, ImportSaysWhereTheTextIsCutAndWritesNothing) {
  const std::string text = run_marlo({"export", p("SET.F14")}).out;
  ASSERT_NE(text.find("\n[end]\n"), std::string::npos);
  const std::string cut_at_message = text.substr(0, text.find("\n[[group]]\n") + 1);
  const size_t channels = text.find("channels = 2\n");
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    std::string text;
    int line;
    std::string message;
  } cases[] = {
      {cut_at_message, line_at(cut_at_message, cut_at_message.size()),
       "the text ends before its [end] table, which every exported text has last: a text cut short is not taken"},
      {text.substr(0, channels), line_at(text, channels),
       "the [end] table ends before its channels count: a text cut short is not taken"},
      {replaced("channels = 2\n", "channels = 3\n"), line_at(text, channels),
       "the text holds 2 [[channel]] tables, its [end] table says 3: a text cut short is not taken"},
      {text + "[[channel]]\nchannel = \"1/3\"\nreceive = \"452.0\"\n", line_at(text, text.size()),
       "[[channel]] after the [end] table, which is the last of a text"},
      {replaced("format = 2\n", "format = 3\n"), line_at(text, text.find("format = 2")),
       "the text is of format 3, from a later marlo; this one reads format 2 and earlier"},
  };
  for (const Case& c : cases) {
    put(p("cut.toml"), c.text);
    const Ran r = run_marlo({"import", p("cut.toml"), "-o", p("CUT.F14")});
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, "marlo: " + p("cut.toml") + ": line " + std::to_string(c.line) + ": " + c.message + "\n");
    EXPECT_FALSE(fs::exists(p("CUT.F14")));
  }
}

// A text exported before texts ended with [end] is taken, with a word that
// its end cannot be checked; one written by hand is taken as it always was.
TEST_F(WholeInput, AnExportOfAnEarlierMarloStillImports) {
  std::string text = run_marlo({"export", p("SET.F14")}).out;
  text.erase(text.find("\n[end]\n"));
  text += "\n";
  for (const std::string line : {"# The text ends with [end], which counts its groups and channels: a text cut short "
                                 "is refused.\n",
                                 "format = 2\n"})
    text.erase(text.find(line), line.size());
  put(p("old.toml"), text);
  const Ran old = run_marlo({"import", p("old.toml"), "-o", p("OLD.F14")});
  EXPECT_EQ(old.status, 0) << old.err;
  EXPECT_EQ(old.err, "marlo: " + p("old.toml") +
                         ": warning: the text has no [end] table (an export of an earlier marlo): whether it was cut "
                         "short after its last whole table cannot be told; taken with 1 group and 2 channels\n");
  EXPECT_EQ(first_difference(slurp(p("OLD.F14")), slurp(p("SET.F14"))), "");
  const Ran by_hand = run_marlo({"import", p("set.toml"), "-o", p("HAND.F14")});
  EXPECT_EQ(by_hand.status, 0);
  EXPECT_EQ(by_hand.err, "");
}

// The import of a cut CSV onto a set: the data file, or "" when refused.
std::string csv_onto(const std::string& csv, const RadioSet& set, bool chirp) {
  EditData d = set.data;
  CsvImport how;
  how.onto = &set;
  std::string error;
  const bool taken = chirp ? import_chirp_csv(csv, d, error, &how) : import_channel_csv(csv, d, error, &how);
  return taken ? how.bytes : std::string();
}

// A CSV cut at a row's end is a shorter list; one cut inside a row is
// refused, or means what the row did whole (a cut in a column the import
// does not read).
TEST(WholeCsv, ACutInsideARowIsRefusedAndACutAtARowEndIsAShorterList) {
  const RadioSet set = full_set();
  for (const bool chirp : {false, true}) {
    const std::string csv = chirp ? export_chirp_csv(set.data) : export_channel_csv(set.data);
    std::vector<size_t> row_ends;  // after each line break
    for (size_t i = 0; i < csv.size(); ++i)
      if (csv[i] == '\n') row_ends.push_back(i + 1);
    ASSERT_EQ(row_ends.size(), 161u);
    std::map<size_t, std::string> rows_up_to;  // the import of the rows before a row end
    auto whole_rows = [&](size_t end) {
      if (!rows_up_to.count(end)) rows_up_to[end] = csv_onto(csv.substr(0, end), set, chirp);
      return rows_up_to[end];
    };
    for (size_t at : cut_points(csv, true)) {  // between CR and LF too
      const auto next = std::lower_bound(row_ends.begin(), row_ends.end(), at);
      const bool at_row_end = next != row_ends.end() && *next == at;
      const std::string got = csv_onto(csv.substr(0, at), set, chirp);
      const std::string where = (chirp ? "exchange CSV" : "channel CSV") + std::string(" cut at byte ") +
                                std::to_string(at) + ": ..." + csv.substr(at > 60 ? at - 60 : 0, std::min<size_t>(at, 60));
      if (at_row_end && at > row_ends[0]) {
        EXPECT_NE(got, "") << where;
        continue;
      }
      if (got.empty()) continue;
      const size_t before = next == row_ends.begin() ? 0 : *(next - 1);
      const bool whole = got == whole_rows(before) || (next != row_ends.end() && got == whole_rows(*next));
      EXPECT_TRUE(whole) << where;
    }
  }
}

// A byte that no field shows (changed in the memory map, or a code the
// decoder cannot take) stays as the file has it through an import of either
// CSV layout and a write to a radio; an import that would change one is
// refused, naming it.
TEST_F(WholeInput, ImportsAndWritesKeepTheBytesNoFieldHolds) {
  std::string odd = slurp(p("SET.F14"));
  const int flags = image_at::channels + image_at::rec_flags;  // group 1 channel 1
  const std::map<int, uint8_t> kept = {
      {image_at::first_channel_copy_1, 0x5A},
      {57, 0x00},                                        // between resume time B and the message
      {flags, static_cast<uint8_t>(odd[flags] | 0x10)},  // a flag bit never written
      {flags + 1, static_cast<uint8_t>(odd[flags + 1] | 0x70)},
      {2100, 0x12},  // the control head's unassigned bytes
  };
  for (const auto& [at, b] : kept) odd[static_cast<size_t>(at)] = static_cast<char>(b);
  put(p("ODD.F14"), odd);
  // The file's own channels with channel 1/1's option signalling set, in both layouts.
  const std::string channel_csv = "channel,receive,option_signalling\r\n1/1,451.02500,Yes\r\n1/2,460.0,No\r\n";
  const std::string chirp = run_marlo({"export-csv", p("ODD.F14"), "--format", "chirp"}).out;
  for (const std::string& csv : {channel_csv, chirp}) {
    put(p("plan.csv"), csv);
    const Ran r = run_marlo({"import-csv", p("plan.csv"), p("ODD.F14"), "-o", p("OUT.F14")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = slurp(p("OUT.F14"));
    for (const auto& [at, b] : kept) {
      const uint8_t want = at == flags && csv == channel_csv ? (b | image_at::flag_opt_sig) : b;
      EXPECT_EQ(static_cast<uint8_t>(out[static_cast<size_t>(at)]), want) << "byte " << at << "\n" << csv;
    }
    fs::remove(p("OUT.F14"));
  }
  // The exchange layout's own check agrees: import-csv gives the file back.
  const Ran check = run_marlo({"export-csv", p("ODD.F14"), "--format", "chirp"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.err, "");

  // Without channel 1/1 the first channel, and with it byte 41, would change.
  put(p("plan.csv"), "channel,receive\r\n1/2,460.0\r\n");
  const Ran refused = run_marlo({"import-csv", p("plan.csv"), p("ODD.F14"), "-o", p("OUT.F14")});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "marlo: " + p("plan.csv") +
                             ": byte 41 (0x029) of the data file holds 5A, not the 00 its values give (changed in the "
                             "memory map, say), and this import would make it 01: nothing is written, so that the "
                             "byte is not lost\n");
  EXPECT_FALSE(fs::exists(p("OUT.F14")));

  // A write sends the file as it is: the radio then verifies equal.
  SimProcess sim({"--image", p("SET.F14")});
  ASSERT_FALSE(sim.device().empty());
  const Ran w = run_marlo({"write", p("ODD.F14"), "--port", sim.device()});
  ASSERT_EQ(w.status, 0) << w.out << w.err;
  const Ran v = run_marlo({"verify", p("ODD.F14"), "--port", sim.device()});
  EXPECT_EQ(v.status, 0) << v.out;
  EXPECT_NE(v.out.find("equal"), std::string::npos) << v.out;
}

}  // namespace
}  // namespace marlo::test
