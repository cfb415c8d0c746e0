// The commands as scripts use them: --json documents checked against the
// text of the same command, "-" through pipes, directories refused where a
// file is written, --quiet and --verbose, a trace per port.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "exchange/json/json.h"
#include "cli/commands/transfer.h"
#include "cli_support.h"
#include "link/link_support.h"
#include "radio/image_map.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Strips spaces only, not tabs or line ends. A string that is all spaces comes back empty, and the
// channel check in InfoJsonHoldsWhatTheTextShows relies on that to skip blank columns.
std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}
// A JSON value that may be null as the text shows it.
class Streams : public ::testing::Test {
 protected:
  // Each test starts from an emptied directory, because many of them check that a file does not
  // exist and one left by an earlier test would spoil that. A failed ASSERT here keeps the test
  // body from running, so the tests can take SET.F14 for granted.
  void SetUp() override {
    // Only the parent of temp_path's result is used; the name "x" never becomes a file here.
    dir_ = fs::path(temp_path("x")).parent_path().string() + "/streams";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Set before the first run_marlo, so that state kept under this variable lands in the test's
    // own directory. The setting is process-wide and is not put back afterwards.
    setenv("XDG_STATE_HOME", p("state").c_str(), 1);
    put(p("set.toml"), sample_text);
    // The output name has no extension: import adds .F14 for the model in the sample, hence SET
    // here and SET.F14 on the next line.
    ASSERT_EQ(run_marlo({"import", p("set.toml"), "-o", p("SET")}).status, 0);
    // The reference bytes. Tests compare results with this copy, or damage a copy of it, and do
    // not change set_ itself.
    set_ = slurp(p("SET.F14"));
  }
  std::string p(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_, set_;
};

// The false turns off the parser's exceptions: text that is no JSON comes back as a discarded
// value, which is reported as a failure together with the output that caused it. The failure is
// not fatal, so the caller goes on with that value.
json parsed(const Ran& r) {
  json j = json::parse(r.out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << r.out;
  return j;
}

// ---- JSON ------------------------------------------------------------------

TEST(JsonText, ControlBytesByJsonRulesAndEveryOtherByteOutsideAsciiAsItsValue) {
  const std::string name("A\"\\\x1b[2J\n\t\x7f\xe9", 11);
  const std::string text = json_string(name);
  EXPECT_EQ(text, "\"A\\\"\\\\\\u001b[2J\\n\\t\\u007f\\u00e9\"");
  EXPECT_EQ(json::parse(text).get<std::string>(), std::string("A\"\\\x1b[2J\n\t\x7f") + "\xc3\xa9");
  // A default Json() is null, which the parsed comparison below confirms. Comparing parsed values
  // leaves the layout out of it; only the last check pins the indent, the empty list on one line
  // and the final newline.
  Json doc = Json::object().set("n", 3).set("none", Json()).set("list", Json::array().add(true).add("x"));
  EXPECT_EQ(json::parse(doc.text()), json::parse(R"({"n": 3, "none": null, "list": [true, "x"]})"));
  EXPECT_EQ(Json::object().set("empty", Json::array()).text(), "{\n  \"empty\": []\n}\n");
}

// Random sets of every model: the document holds what the text shows, line
// by line, and the channel columns are the text's.
TEST_F(Streams, InfoJsonHoldsWhatTheTextShows) {
  // Three sets for each model. Adding the type gives neighbouring models different seeds: type 2
  // uses 9, 16 and 23.
  for (int type = 0; type < model_type_count; ++type)
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const EditData d = random_set(type, seed * 7 + static_cast<unsigned>(type));
      // The extension has to fit both the type and the band of the first radio, because a data
      // file whose extension belongs to another model is refused.
      const std::string file = p("R" + std::string(model_extension(type, d.radio_band[0])));
      put(file, file_bytes(d));
      const Ran text = run_marlo({"info", file}), doc = run_marlo({"info", "--json", file});
      ASSERT_EQ(text.status, 0) << text.err;
      ASSERT_EQ(doc.status, 0) << doc.err;
      const json j = parsed(doc);
      // The text is checked by line position: 0 to 2 are model, heads and bands, then comes one
      // line for each radio, then the channel count. A line added to info's text shifts every
      // index after it.
      const std::vector<std::string> lines = lines_of(text.out);
      SCOPED_TRACE(text.out);
      EXPECT_EQ(j["file"], file);
      EXPECT_EQ(lines.at(0), "model      " + j["model"]["type"].get<std::string>() + ", model code " +
                                 j["model"]["code"].get<std::string>());
      EXPECT_EQ(lines.at(1), "heads      " + j["model"]["head"].get<std::string>());
      EXPECT_EQ(lines.at(2), "bands      " + j["model"]["band"].get<std::string>());
      // band_config counts from zero, so 0 stands for one radio and 1 for two. This is fatal
      // because the line positions below are worked out from the number of radios.
      ASSERT_EQ(j["radios"].size(), static_cast<size_t>(d.band_config + 1));
      for (size_t r = 0; r < j["radios"].size(); ++r) {
        const json& radio = j["radios"][r];
        // The step may be left out of the document, so it is read with a default. The other keys
        // must be there: operator[] on a const json has no defined result for a missing key.
        const std::string step = radio.value("step", "");
        EXPECT_EQ(lines.at(3 + r), "radio " + std::to_string(r + 1) + "    " + radio["range"].get<std::string>() +
                                       ", IF " + radio["if"].get<std::string>() + " MHz" +
                                       (step.empty() ? "" : ", step " + step + " kHz") +
                                       (radio["scrambler"] == "Yes" ? ", voice scrambler" : ""));
      }
      const size_t at = 3 + j["radios"].size();
      EXPECT_EQ(lines.at(at), "channels   " + std::to_string(j["channel_count"].get<int>()) + ", " +
                                  std::to_string(j["programmed"].get<int>()) + " programmed");
      // The list holds the programmed channels only, so its length is compared with programmed and
      // not with channel_count.
      ASSERT_EQ(j["channels"].size(), static_cast<size_t>(j["programmed"].get<int>()));
      // Without channels there are no rows to compare, and lines.at() would throw if the heading
      // were not there.
      if (j["channels"].empty()) continue;
      // The heading names the columns; each row holds the values in order.
      std::istringstream heading(lines.at(at + 2));
      // The heading is split at blanks, so every column name has to be a single word, and that
      // word is also the key in the JSON.
      std::vector<std::string> columns{std::istream_iterator<std::string>(heading), {}};
      for (size_t c = 0; c < j["channels"].size(); ++c) {
        const json& ch = j["channels"][c];
        std::vector<std::string> keys;
        for (auto it = ch.begin(); it != ch.end(); ++it) keys.push_back(it.key());
        // nlohmann sorts the keys: compare as sets, then find the values in the row.
        std::vector<std::string> sorted_columns = columns;
        std::sort(sorted_columns.begin(), sorted_columns.end());
        // Each channel must carry every column as a key, also where its value is empty; a key left
        // out for an empty value fails here.
        EXPECT_EQ(keys, sorted_columns);
        const std::string& row = lines.at(at + 3 + c);
        // Each value is looked for after the end of the one before it, which checks the order as
        // well as the presence. If two columns both hold "1", the second must be found to the
        // right of the first.
        size_t from = 0;
        for (const std::string& col : columns) {
          // Padding is cut off because the row may line its columns up differently. A value that
          // is empty after that leaves nothing to find in the row, and the search position stays
          // where it was.
          const std::string v = trimmed(ch[col].get<std::string>());
          if (v.empty()) continue;
          const size_t found = row.find(v, from);
          ASSERT_NE(found, std::string::npos) << col << " " << v << " in " << row;
          from = found + v.size();
        }
      }
    }
}

TEST_F(Streams, ANameThatHoldsControlCharactersIsItsBytesInJsonAndEscapedInText) {
  // A name no screen makes, as a damaged or hostile file could hold it.
  std::string bytes = set_;
  // The set is decoded over the radio's defaults, one name is changed and the whole is encoded
  // again, so the odd name reaches the file through the ordinary encoder. The copy into img checks
  // no bounds: img must be at least as long as the set.
  EditData d;
  load_radio_defaults(d);
  MemImage img{};
  std::copy(bytes.begin(), bytes.end(), img.begin());
  decode_image(img, d);
  // Seven bytes and five spaces make twelve. The length is asserted because the copy into the
  // channel name checks nothing.
  const std::string raw = std::string("\x1b]0;X\x07\xe9") + "     ";
  ASSERT_EQ(raw.size(), 12u);
  std::copy(raw.begin(), raw.end(), d.channel[0].channel_name.begin());
  put(p("ODD.F14"), file_bytes(d));
  const Ran r = run_marlo({"info", "--json", p("ODD.F14")});
  ASSERT_EQ(r.status, 0) << r.err;
  // This holds whether char is signed or not: a byte from 0x80 up is either negative and fails the
  // lower bound, or too large and fails the upper one.
  for (char c : r.out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
  // JSON keeps the name whole, the five trailing spaces included.
  EXPECT_EQ(parsed(r)["channels"][0]["name"], std::string("\x1b]0;X\x07") + "\xc3\xa9     ");
  // The text shows the same bytes escaped, never raw on the terminal.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"info", p("ODD.F14")},
                                               {"diff", p("SET.F14"), p("ODD.F14")}}) {
    const Ran text = run_marlo(args);
    // The text must hold a backslash, an x and two hex digits in place of each such byte. The diff
    // shows the name too, since it differs between the two files.
    EXPECT_NE(text.out.find("\\x1b]0;X\\x07\\xe9"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos) << args[0];
  }
}

TEST_F(Streams, DiffJsonHoldsTheLinesOfTheText) {
  // Each replace depends on its find: if the sample no longer holds the string, find gives npos
  // and replace throws, so the test cannot go on with an edit that was not made. The counts are
  // the lengths of the strings searched for.
  std::string other = sample_text;
  other.replace(other.find("451.02500"), 9, "451.05000");
  other.replace(other.find("Home Channel"), 12, "Scan");
  other.replace(other.find("home_channel = \"1/2\""), 20, "");
  other += "[[channel]]\nchannel = \"2/1\"\nreceive = \"452.0\"\n";
  put(p("b.toml"), other);
  ASSERT_EQ(run_marlo({"import", p("b.toml"), "-o", p("B.F14")}).status, 0);
  // A byte that no field shows (a bit of byte 42 that the set leaves alone).
  std::string odd = set_;
  // Exclusive or flips the bit whatever it was, so the two files are sure to differ in this byte.
  odd[42] = static_cast<char>(odd[42] ^ 0x01);
  put(p("ODD.F14"), odd);
  // Both directions, a file against itself and a pair that differs only in a byte: together they
  // cover entries missing on either side, an empty result and a result with no field to name.
  for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
           {p("SET.F14"), p("B.F14")}, {p("B.F14"), p("SET.F14")}, {p("SET.F14"), p("SET.F14")},
           {p("SET.F14"), p("ODD.F14")}}) {
    const Ran text = run_marlo({"diff", a, b}), doc = run_marlo({"diff", a, b, "--json"});
    EXPECT_EQ(text.status, doc.status);
    const json j = parsed(doc);
    EXPECT_EQ(j["a"], a);
    EXPECT_EQ(j["b"], b);
    EXPECT_EQ(j["differ"], text.status == 1);
    // null where a side lacks the entry: a whole channel ("programmed" on
    // the other side), a value of such a channel, a group's, or another entry.
    std::string lines, channel = "-";
    // The text is built again from the JSON, line by line. The line that says a whole channel is
    // missing must come before that channel's values, because it sets the prefix by which they are
    // recognised. No field starts with "-", so nothing matches before the first such line.
    for (const json& d : j["differences"]) {
      const std::string field = d["field"];
      const bool whole = d["a"] == "programmed" || d["b"] == "programmed";
      // The space at the end keeps channel 1 apart from channel 10: "group 2 channel 1 " is no
      // prefix of "group 2 channel 10 receive".
      if (whole) channel = field + " ";
      // The order of the tests matters. For a new channel 2/1 the first line has null on one side
      // and reads "not programmed"; its receive line has null too, but starts with the remembered
      // prefix and reads "(no channel)". An empty string is a value, not a missing entry, and
      // reads "(none)".
      auto word = [&](const json& v) {
        if (!v.is_null()) return v.get<std::string>().empty() ? std::string("(none)") : v.get<std::string>();
        if (whole) return std::string("not programmed");
        if (field.rfind(channel, 0) == 0) return std::string("(no channel)");
        return std::string(field.rfind("group ", 0) == 0 && field.find(" channel ") == std::string::npos ? "(no group)"
                                                                                                      : "(not in the set)");
      };
      lines += field + ": " + word(d["a"]) + " -> " + word(d["b"]) + "\n";
    }
    // Byte lines follow all the field lines, as in the text. The comparison below is of the whole
    // output, so an extra line or a changed order fails too.
    for (const json& d : j["bytes"])
      lines += "byte " + std::to_string(d["byte"].get<int>()) + ": " + d["a"].get<std::string>() + " -> " +
               d["b"].get<std::string>() + "\n";
    EXPECT_EQ(lines, text.out);
  }
  const json added = parsed(run_marlo({"diff", "--json", p("SET.F14"), p("B.F14")}));
  // nlohmann makes an object of this list because each element is a pair that starts with a
  // string. The null says that the first file has no such channel.
  const json programmed = {{"field", "group 2 channel 1"}, {"a", nullptr}, {"b", "programmed"}};
  EXPECT_NE(std::find(added["differences"].begin(), added["differences"].end(), programmed),
            added["differences"].end())
      << added.dump(1);
  // The flipped bit belongs to no field, so only the list of bytes can show that these files
  // differ.
  EXPECT_FALSE(parsed(run_marlo({"diff", "--json", p("SET.F14"), p("ODD.F14")}))["bytes"].empty());
}

// diff B A says what diff A B says, each line's sides swapped, in the same
// order: a channel one file lacks among its neighbours, an empty tone and a
// missing channel in words of their own, nothing that does not differ.
TEST_F(Streams, DiffBothWaysListsTheSameFieldsInTheSameOrder) {
  // The searched strings end with a newline to match whole lines, but the counts 18 and 45 stop
  // one short of it: an empty line stays behind and the lines around it do not run together.
  std::string other = sample_text;
  other.replace(other.find("decode = \"SX 67.0\"\n"), 18, "");                  // 1/1: an empty tone
  other.replace(other.find("home_channel = \"1/2\""), 20, "");
  other.replace(other.find("[[channel]]\nchannel = \"1/2\"\nreceive = \"460.0\"\n"), 45, "");  // 1/2 gone
  other += "[[channel]]\nchannel = \"1/4\"\nreceive = \"452.0\"\n";             // 1/4 new, no tones
  other += "[[channel]]\nchannel = \"1/2\"\nreceive = \"453.0\"\ntransmit = \"\"\n";  // listed last in the text
  put(p("b.toml"), other);
  Ran made = run_marlo({"import", p("b.toml"), "-o", p("B.F14")});
  ASSERT_EQ(made.status, 0) << made.err;
  // The same two files both ways. Both runs must exit with 1, as a difference does not depend on
  // which file comes first.
  const Ran ab = run_marlo({"diff", p("SET.F14"), p("B.F14")}), ba = run_marlo({"diff", p("B.F14"), p("SET.F14")});
  EXPECT_EQ(ab.status, 1);
  EXPECT_EQ(ba.status, 1);
  const std::vector<std::string> there = lines_of(ab.out), back = lines_of(ba.out);
  ASSERT_EQ(there.size(), back.size()) << ab.out << "\n--\n" << ba.out;
  for (size_t i = 0; i < there.size(); ++i) {
    // A line is "field: x -> y". In "home channel: 1/2 -> (none)" the field is "home channel", x
    // is "1/2" and y is "(none)"; the offsets 2 and 4 are the lengths of ": " and " -> ".
    const size_t colon = there[i].find(": "), arrow = there[i].find(" -> ");
    ASSERT_NE(arrow, std::string::npos) << there[i];
    const std::string field = there[i].substr(0, colon), x = there[i].substr(colon + 2, arrow - colon - 2),
                      y = there[i].substr(arrow + 4);
    // Also catches a line whose two sides are put into the same words, which would tell the reader
    // nothing.
    EXPECT_NE(x, y) << there[i];
    EXPECT_EQ(back[i], field + ": " + y + " -> " + x);
  }
  // Channel 1/2 is removed and added again in the text, yet both files hold it, so it is compared
  // value by value and not called unprogrammed.
  for (const char* line : {"group 1 channel 1 decode: SX 67.0 -> (none)", "group 1 channel 4: not programmed -> programmed",
                           "group 1 channel 4 receive: (no channel) -> 452.00000", "home channel: 1/2 -> (none)",
                           "group 1 channel 2 receive: 460.00000 -> 453.00000"})
    EXPECT_NE(std::find(there.begin(), there.end(), line), there.end()) << line << " in\n" << ab.out;
  // Channel 1/2 before 1/4, as in the files.
  const auto at = [&](const std::string& start) {
    return std::find_if(there.begin(), there.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  };
  // The first prefix ends in a space because channel 2 has only value lines, as "group 1 channel 2
  // receive:". Channel 4 starts with its own line, "group 1 channel 4:", where a colon follows the
  // number.
  EXPECT_LT(at("group 1 channel 2 "), at("group 1 channel 4"));
  EXPECT_EQ(ab.out.find("(none) -> (none)"), std::string::npos);
  // Channel 1/4 is new and has no tones: its empty tones are left out, as they would only set one
  // absence against another.
  EXPECT_EQ(ab.out.find("(no channel) -> (none)"), std::string::npos);
}

// Runs against whatever ports the machine has, none included: the text's "No serial ports" line is
// dropped below, so both sides are then empty.
TEST(StreamsPorts, PortsJsonListsWhatTheTextLists) {
  const Ran text = run_marlo({"ports"}), doc = run_marlo({"ports", "--json"});
  ASSERT_EQ(doc.status, 0);
  std::string lines;
  const json j = parsed(doc);
  for (const json& port : j["ports"]) {
    // The trouble is read only where the port may not be opened; elsewhere the text has a fixed
    // phrase.
    lines += port["device"].get<std::string>() + "  " +
             (port["may_open"].get<bool>() ? std::string("you may open it") : port["trouble"].get<std::string>()) + "\n";
    if (port["by_id"] != "") lines += "  " + port["by_id"].get<std::string>() + "\n";
  }
  std::string shown;  // the text without its USB and driver lines
  for (const std::string& line : lines_of(text.out))
    if (line.rfind("  USB ", 0) != 0 && line.rfind("  driver ", 0) != 0 && line.rfind("No serial ports", 0) != 0)
      shown += line + "\n";
  EXPECT_EQ(lines, shown);
}

// The summary rows: port, identification, result, as the table shows them.
void expect_summary_matches(const Ran& text, const json& doc) {
  // Rows are found by their first word, the port's name, so headings and other lines are passed
  // over. A port that was not identified is null in JSON and "-" in the table. The result must end
  // the line, after at least two spaces.
  for (const json& port : doc["ports"]) {
    const std::string id = port["identification"].is_null() ? "-" : port["identification"].get<std::string>();
    bool found = false;
    for (const std::string& line : lines_of(text.out)) {
      std::istringstream words(line);
      std::string first;
      words >> first;
      if (first != port["port"]) continue;
      found = true;
      EXPECT_NE(line.find(id), std::string::npos) << line;
      EXPECT_TRUE(line.ends_with("  " + port["result"].get<std::string>())) << line;
    }
    EXPECT_TRUE(found) << port.dump() << "\n" << text.out;
  }
}

TEST_F(Streams, TransferJsonHoldsTheSummaryTable) {
  SimProcess sim({"--image", p("SET.F14")});
  ASSERT_FALSE(sim.device().empty());
  // One port that works and one that is expected not to exist, so a single run gives both a
  // success and a failure.
  const std::vector<std::string> ports{"--port", sim.device(), "--port", "/dev/ttyUSB99"};
  std::vector<std::string> write{"write", p("SET.F14")};
  write.insert(write.end(), ports.begin(), ports.end());
  const Ran wt = run_marlo(write);
  write.push_back("--json");
  const Ran wj = run_marlo(write);
  // One failed port makes the whole run exit with 3, although the other was written; in the JSON
  // each port keeps its own status, 0 and 3.
  EXPECT_EQ(wt.status, 3);
  EXPECT_EQ(wj.status, 3);
  const json w = parsed(wj);
  EXPECT_EQ(w["command"], "write");
  EXPECT_EQ(w["file"], p("SET.F14"));
  EXPECT_EQ(w["status"], 3);
  ASSERT_EQ(w["ports"].size(), 2u);
  EXPECT_EQ(w["ports"][0]["status"], 0);
  EXPECT_EQ(w["ports"][0]["identification"], "Full 160ch UHF (452SS160F)");
  EXPECT_TRUE(w["ports"][1]["identification"].is_null());
  EXPECT_EQ(w["ports"][1]["status"], 3);
  expect_summary_matches(wt, w);

  // A radio whose group 1 channel 2 receive frequency differs.
  std::string changed = set_;
  // Adding 8 to this byte moves the frequency by 0.1 MHz, from 460.00000 to 460.10000. One changed
  // byte must then give one field and one entry in the list of bytes.
  changed[image_at::channels + 10] = static_cast<char>(changed[image_at::channels + 10] + 8);
  put(p("radio.img"), changed);
  SimProcess other({"--image", p("radio.img")});
  const Ran vt = run_marlo({"verify", p("SET.F14"), "--port", other.device()});
  const Ran vj = run_marlo({"verify", p("SET.F14"), "--port", other.device(), "--json"});
  // Verify exits with 1 for a radio that answers but differs, apart from the 3 of a port that
  // fails.
  EXPECT_EQ(vj.status, 1);
  const json v = parsed(vj);
  expect_summary_matches(vt, v);
  const json& port = v["ports"][0];
  // In the differences a is the file and b is the radio, the same order as in the text line
  // checked below.
  ASSERT_EQ(port["differences"].size(), 1u) << v.dump(1);
  EXPECT_EQ(port["differences"][0], json({{"field", "group 1 channel 2 receive"}, {"a", "460.00000"}, {"b", "460.10000"}}));
  EXPECT_EQ(port["bytes"].size(), 1u);
  EXPECT_NE(vt.out.find("group 1 channel 2 receive: 460.00000 -> 460.10000"), std::string::npos);

  // The simulator was written twice with SET.F14 above, so it still holds that set. The name given
  // has no extension, and the JSON must report the name really used, READ.F14.
  const Ran rj = run_marlo({"read", "--port", sim.device(), "-o", p("READ"), "--json"});
  EXPECT_EQ(rj.status, 0) << rj.err;
  const json r = parsed(rj);
  EXPECT_EQ(r["ports"][0]["file"], p("READ.F14"));
  EXPECT_EQ(r["ports"][0]["result"], "read into " + p("READ.F14"));
  EXPECT_EQ(slurp(p("READ.F14")), set_);
}

// ---- standard input and output ---------------------------------------------

TEST_F(Streams, DashIsStandardInputAndOutputForEveryFileCommand) {
  const Ran exported = run_marlo({"export", p("SET.F14")});
  // Standard input has no file name to tell the model, so --ext does it. The string passed by
  // pointer is what the program reads there.
  const Ran from_stdin = run_marlo({"export", "-", "--ext", ".F14", "-o", "-"}, &set_);
  EXPECT_EQ(from_stdin.status, 0) << from_stdin.err;
  EXPECT_EQ(from_stdin.out, exported.out);
  // From set to text and back to the same bytes: export and import together must lose nothing.
  const Ran back = run_marlo({"import", "-", "-o", "-"}, &exported.out);
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, set_);

  // A model name is matched without regard to case or to the number of blanks in it; the next
  // command likewise takes an extension without its dot.
  EXPECT_EQ(run_marlo({"info", "-", "--model", "full 160CH  uhf"}, &set_).out, run_marlo({"info", p("SET.F14")}).out);
  const Ran same = run_marlo({"diff", p("SET.F14"), "-", "--ext", "F14"}, &set_);
  EXPECT_EQ(same.status, 0) << same.err;
  const Ran report = run_marlo({"report", "-", "--ext", ".F14"}, &set_);
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("452SS160F"), std::string::npos);

  const Ran csv = run_marlo({"export-csv", "-", "--ext", ".F14"}, &set_);
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, run_marlo({"export-csv", p("SET.F14")}).out);
  // The CSV from standard input onto a file, and onto a set from standard
  // input, which then goes to standard output.
  const Ran onto_file = run_marlo({"import-csv", "-", p("SET.F14"), "-o", p("CSV.F14")}, &csv.out);
  EXPECT_EQ(onto_file.status, 0) << onto_file.err;
  EXPECT_EQ(slurp(p("CSV.F14")), set_);
  put(p("set.csv"), csv.out);
  const Ran onto_stdin = run_marlo({"import-csv", p("set.csv"), "-", "-o", "-", "--ext", ".F14"}, &set_);
  EXPECT_EQ(onto_stdin.status, 0) << onto_stdin.err;
  EXPECT_EQ(onto_stdin.out, set_);
}

// Through real pipes, as a shell runs them.
TEST_F(Streams, PipesRoundTrip) {
  const std::string m = MARLO_BIN;
  // Four stages: set to text, text to set, set to CSV, CSV onto SET.F14. The shell returns only
  // the status of the last one, so the comparison of the bytes is what catches a fault further up.
  // The quotes keep paths with spaces whole.
  const std::string script = "'" + m + "' export - --ext .F14 < '" + p("SET.F14") + "' | '" + m +
                             "' import - -o - | '" + m + "' export-csv - --model 'Full 160ch UHF' | '" + m +
                             "' import-csv - '" + p("SET.F14") + "' -o - > '" + p("PIPED.F14") + "'";
  const Ran r = run_program({"sh", "-c", script});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(p("PIPED.F14")), set_);
}

TEST_F(Streams, StandardInputRefusals) {
  // One input is longer than the 4096 bytes of a radio, one belongs to another model and one is a
  // quarter of a set. The cases hold pointers to these strings, so they must outlive the loop.
  const std::string big(5000, 'x'), basic = file_bytes(random_set(0, 1)), cut = set_.substr(0, 1024);
  struct Case {
    std::vector<std::string> args;
    const std::string* input;
    std::string message;
  } cases[] = {
      {{"info", "-"}, &cut, "marlo: standard input: the data does not tell its model for certain (1024 bytes): give its "
                            "extension with --ext (as .F14) or its model with --model"},
      {{"info", "-", "--model", "Full 999ch"}, &set_, "marlo: --model: no model is named 'Full 999ch' (the models: Basic 32ch UHF, "},
      {{"info", "-", "--ext", ".F14"}, &basic, "marlo: standard input: wrong extension: .F14 is the extension of another model"},
      {{"info", "-", "--ext", ".F14"}, &big, "marlo: standard input: larger than a radio's 4096 bytes"},
      {{"info", "-", "--ext", ".F14", "--model", "Full 160ch UHF"}, &set_, "marlo: info: --ext and --model cannot be given together"},
      {{"diff", "-", "-", "--ext", ".F14"}, &set_, "marlo: diff: only one of A and B can be - (standard input)"},
      {{"import-csv", "-", "-", "--ext", ".F14", "-o", "-"}, &set_, "marlo: import-csv: only one of CSV and FILE can be -"},
      {{"import", "-", "-o", p("X")}, &big, "marlo: standard input: line 1: "},
  };
  for (const Case& c : cases) {
    const Ran r = run_marlo(c.args, c.input);
    EXPECT_EQ(r.status, 2) << c.args[0];
    // Only the start of the message is compared, because some go on, as the list of models does.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A refused import must leave no file, not even an empty one, under the name with the extension
  // added.
  EXPECT_FALSE(fs::exists(p("X.F14")));
}

// Standard input without --ext: the model from the data when its
// identification and size leave no doubt, for every model; --ext asked for
// only where they do.
TEST_F(Streams, TheModelComesFromTheDataWhereItIsCertain) {
  for (int type = 0; type < model_type_count; ++type) {
    const EditData d = random_set(type, 7u + static_cast<unsigned>(type));
    const std::string bytes = file_bytes(d), name = p("M" + std::string(model_extension(type, d.radio_band[0])));
    put(name, bytes);
    // The same bytes go in once without a name and once under a name whose extension gives the
    // model. The two documents must agree in all but the file entry, which is why it is erased
    // from both.
    const Ran piped = run_marlo({"info", "--json", "-"}, &bytes), named = run_marlo({"info", "--json", name});
    ASSERT_EQ(piped.status, 0) << "type " << type << ": " << piped.err;
    json a = parsed(piped), b = parsed(named);
    a.erase("file");
    b.erase("file");
    EXPECT_EQ(a, b) << "type " << type;
    const Ran diff = run_marlo({"diff", name, "-"}, &bytes);
    EXPECT_EQ(diff.status, 0) << diff.err;
    EXPECT_EQ(diff.out, "");
    // An identification the program would not have written: not certain.
    std::string odd = bytes;
    // Size and all other bytes are left right, so this shows that a fitting size alone does not
    // settle the model.
    odd[180] = 'X';
    const Ran unsure = run_marlo({"info", "-"}, &odd);
    EXPECT_EQ(unsure.status, 2);
    EXPECT_NE(unsure.err.find("does not tell its model for certain"), std::string::npos) << unsure.err;
  }
}

// A data file's bytes would garble a terminal, and a terminal cannot give one.
TEST_F(Streams, NoDataFileToOrFromATerminal) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"import", p("set.toml"), "-o", "-"}, "marlo: standard output: is a terminal: a data file goes to a pipe"},
      {{"read", "--port", "/dev/null", "-o", "-"}, "marlo: standard output: is a terminal"},
      {{"info", "-", "--ext", ".F14"}, "marlo: standard input: is a terminal: give the data file through a pipe"},
  };
  // A pseudo-terminal stands in for the user's. The master end is never read, but it has to stay
  // open while the commands run: closing it would hang up the slave end they are given.
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  for (const Case& c : cases) {
    const Ran r = run_marlo(c.args, nullptr, slave);
    // The refusal must be the usage error 2. For read that means the terminal is noticed before
    // the port, here /dev/null, is reported as no radio.
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
  }
  ::close(slave);
  ::close(master);
}

// Where a file is written, a directory is refused: never a file beside it
// (DIR.F14) or inside it.
TEST_F(Streams, ADirectoryWhereAFileIsWrittenIsRefused) {
  fs::create_directories(p("out"));
  put(p("set.csv"), run_marlo({"export-csv", p("SET.F14")}).out);
  // "out" is there and is a directory; "none/" is not there, but its final slash says that a
  // directory is meant. The two get different messages.
  const std::string dir = p("out"), missing = p("none/");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"import", p("set.toml"), "-o", dir}, dir + ": is a directory"},
      {{"import", p("set.toml"), "-o", missing}, missing + ": no such directory"},
      {{"export", p("SET.F14"), "-o", dir}, dir + ": is a directory"},
      {{"export-csv", p("SET.F14"), "-o", dir}, dir + ": is a directory"},
      {{"report", p("SET.F14"), "-o", dir}, dir + ": is a directory"},
      {{"import-csv", p("set.csv"), p("SET.F14"), "-o", dir}, dir + ": is a directory"},
      {{"import-csv", p("set.csv"), p("SET.F14"), "-o", missing}, missing + ": no such directory"},
      {{"read", "--port", "/dev/null", "-o", missing}, missing + ": no such directory"},
  };
  for (const Case& c : cases) {
    const Ran r = run_marlo(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    // The whole of standard error is compared, so a second line or a warning fails too.
    EXPECT_EQ(r.err, "marlo: " + c.message + "\n");
  }
  // After all the refusals nothing may be left in the directory, beside it or under the missing
  // name. SET.F14 is checked as well, since import-csv takes it as the set to change.
  EXPECT_TRUE(fs::is_empty(p("out")));
  EXPECT_FALSE(fs::exists(p("out.F14")));
  EXPECT_FALSE(fs::exists(p("none")));
  EXPECT_EQ(slurp(p("SET.F14")), set_);
}

// ---- --quiet, --verbose, --trace -------------------------------------------

TEST_F(Streams, QuietLeavesOnlyErrorsAndTheDataAsked) {
  // The added channel makes B.F14 differ from SET.F14, so the quiet diff below has something to
  // report and must do so by its exit status of 1 alone.
  put(p("b.toml"), std::string(sample_text) + "[[channel]]\nchannel = \"2/1\"\nreceive = \"452.0\"\n");
  ASSERT_EQ(run_marlo({"import", p("b.toml"), "-o", p("B.F14"), "-q"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"info", "-q", p("SET.F14")}, 0},
      {{"diff", "--quiet", p("SET.F14"), p("B.F14")}, 1},
      {{"ports", "-q"}, 0},
  };
  for (const Case& c : cases) {
    const Ran r = run_marlo(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.out + r.err, "") << c.args[0];
  }
  // Quiet does not hold back data that was asked for: export without -o writes its text to
  // standard output just the same.
  EXPECT_EQ(run_marlo({"export", "-q", p("SET.F14")}).out, run_marlo({"export", p("SET.F14")}).out);
  const Ran bad = run_marlo({"info", "-q", p("NONE.F14")});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("No such file"), std::string::npos);

  SimProcess sim({"--image", p("SET.F14")});
  const Ran w = run_marlo({"write", p("SET.F14"), "--port", sim.device(), "--quiet"});
  EXPECT_EQ(w.status, 0) << w.err;
  EXPECT_EQ(w.out + w.err, "");

  // Quiet contradicts both other options, so each pair is refused outright and neither option
  // quietly wins.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", "-q", "-v", p("SET.F14")}, {"info", "--quiet", "--json", p("SET.F14")}}) {
    const Ran r = run_marlo(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot be given together"), std::string::npos) << r.err;
  }
}

TEST_F(Streams, VerboseSaysWhatWasReadWrittenAndOpened) {
  const Ran im = run_marlo({"import", p("set.toml"), "-o", p("V"), "-v"});
  EXPECT_EQ(im.status, 0);
  // The message names the file really written, with its extension added. It goes to standard
  // error, which is why the output of info further down is the same with and without --verbose.
  EXPECT_EQ(im.err, "marlo: wrote " + p("V.F14") + " (4096 bytes)\n");
  const Ran info = run_marlo({"info", "--verbose", p("V.F14")});
  EXPECT_EQ(info.err, "marlo: read " + p("V.F14") + " (4096 bytes)\n");
  EXPECT_EQ(info.out, run_marlo({"info", p("V.F14")}).out);
  SimProcess sim({"--image", p("SET.F14")});
  const Ran w = run_marlo({"write", p("SET.F14"), "--port", sim.device(), "-v"});
  EXPECT_EQ(w.status, 0);
  EXPECT_NE(w.err.find("marlo: " + sim.device() + ": device " + sim.device() + ", 32 of 32 blocks"), std::string::npos)
      << w.err;
}

TEST_F(Streams, TraceOnTheCommandOneFilePerPort) {
  // The port goes in before the extension, without its "/dev/" and with each remaining slash
  // turned into an underscore. Only a dot in the file name starts an extension: the one in
  // "/t.d/line" belongs to the directory, so the port is added at the end.
  EXPECT_EQ(port_trace_path("/t/line.txt", "/dev/ttyUSB0"), "/t/line-ttyUSB0.txt");
  EXPECT_EQ(port_trace_path("/t.d/line", "/dev/serial/by-id/usb-X"), "/t.d/line-serial_by-id_usb-X");
  EXPECT_EQ(port_trace_path("line", "COM2"), "line-COM2");

  SimProcess a({"--image", p("SET.F14")}), b({"--image", p("SET.F14")});
  const Ran one = run_marlo({"verify", p("SET.F14"), "--port", a.device(), "--trace", p("one.txt")});
  EXPECT_EQ(one.status, 0) << one.out << one.err;
  // With a single port the trace goes to the very name given; the port is added to the name only
  // when there are several.
  EXPECT_NE(slurp(p("one.txt")).find(a.device()), std::string::npos);
  const Ran two =
      run_marlo({"write", p("SET.F14"), "--port", a.device(), "--port", b.device(), "--trace", p("line.txt")});
  EXPECT_EQ(two.status, 0) << two.out << two.err;
  for (const SimProcess* s : {&a, &b}) {
    const std::string trace = port_trace_path(p("line.txt"), s->device());
    EXPECT_NE(slurp(trace).find(s->device()), std::string::npos) << trace;
  }
  // With two ports the plain name must not appear at all, not even as an empty file.
  EXPECT_FALSE(fs::exists(p("line.txt")));
  // The directory "none" does not exist, so the trace cannot be opened; the message must name both
  // the port and the path.
  const Ran lost = run_marlo({"verify", p("SET.F14"), "--port", a.device(), "--trace", p("none/t.txt")});
  EXPECT_NE(lost.err.find("marlo: " + a.device() + ": no trace: " + p("none/t.txt") + " cannot be opened"),
            std::string::npos)
      << lost.err;
}

// read -o -: the data file on standard output, the table on standard error.
TEST_F(Streams, ReadToStandardOutput) {
  SimProcess sim({"--image", p("SET.F14")});
  const Ran r = run_marlo({"read", "--port", sim.device(), "-o", "-"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Exact equality shows that no part of the table is mixed into the data. Standard output is no
  // terminal here, or the command would be refused.
  EXPECT_EQ(r.out, set_);
  EXPECT_NE(r.err.find("read to standard output"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace marlo::test
