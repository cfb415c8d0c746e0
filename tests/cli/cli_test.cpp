// The subcommands as a user runs them: the built program as a process, its
// output and exit status; read, write and verify against the simulator.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "cli/cli.h"
#include "exchange/set_file.h"
#include "cli_support.h"
#include "link/link_support.h"
#include "platform/process/config.h"
#include "platform/cp437.h"
#include "platform/process/options.h"
#include "platform/serial/ports.h"
#include "radio/image_map.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;


class Cli : public SampleSetTest {
 protected:
  Cli() : SampleSetTest("cli") {}
};

TEST_F(Cli, InfoShowsTheModelAndEveryProgrammedChannel) {
  Ran r = run_marlo({"info", p("SET.F14")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("model      Full 160ch, model code 452SS160F"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("channels   160, 2 programmed"), std::string::npos);
  EXPECT_NE(r.out.find("1/1     DISPATCH     451.02500  456.02500  SX 67.0   NSX 023N"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1/2      GR 1  CH 2  460.00000"), std::string::npos);
}

// A report with the date and time of its page headers taken out.
std::string without_date(const std::string& report) {
  static const std::regex when("[A-Z][a-z]{2}[. ] [0-9]{1,2} [0-9]{4} +[0-9]{1,2}:[0-9]{2} [AP]M");
  return std::regex_replace(report, when, "<when>");
}

TEST_F(Cli, ReportIsThePrintedReport) {
  Ran r = run_marlo({"report", p("SET.F14"), "-o", p("report.prn")});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string report = slurp(p("report.prn"));
  EXPECT_NE(report.find("452SS160F"), std::string::npos);
  EXPECT_NE(report.find("451.02500"), std::string::npos);
  EXPECT_NE(report.find("\n\r"), std::string::npos);  // the printer's line ends
  // Two runs a moment apart: the clock's minute may turn between them.
  EXPECT_NE(without_date(report).find("<when>"), std::string::npos);
  EXPECT_EQ(without_date(run_marlo({"report", p("SET.F14")}).out), without_date(report));
  EXPECT_EQ(run_marlo({"report", p("NONE.F14")}).status, 2);
}

TEST_F(Cli, DiffNamesFieldsAsAPersonReadsThem) {
  std::string text = sample_text;
  text.replace(text.find("451.02500"), 9, "451.05000");
  text.replace(text.find("Home Channel"), 12, "Scan");
  text.replace(text.find("home_channel = \"1/2\""), 20, "");
  put(p("b.toml"), text);
  ASSERT_EQ(run_marlo({"import", p("b.toml"), "-o", p("B.F14")}).status, 0);
  Ran r = run_marlo({"diff", p("SET.F14"), p("B.F14")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "key 3: Home Channel -> Scan\n"
            "home channel: 1/2 -> (none)\n"
            "group 1 channel 1 receive: 451.02500 -> 451.05000\n");
  Ran same = run_marlo({"diff", p("SET.F14"), p("SET.F14")});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
}

// Every command that reads a data file refuses a bad one with one line on
// stderr naming the file and the reason, exit status 2.
TEST_F(Cli, BadDataFilesAreRefusedByEveryCommand) {
  const std::string good = slurp(p("SET.F14"));
  put(p("SHORT.F14"), good.substr(0, 1024));
  put(p("TINY.F14"), good.substr(0, 100));
  put(p("WRONG.B34"), good);
  put(p("set.txt"), good);
  struct Case {
    std::string file, reason;
  } cases[] = {
      {p("SHORT.F14"), "too short: 1024 bytes, a Full 160ch UHF data file has 4096"},
      {p("TINY.F14"), "too short: 100 bytes"},
      {p("WRONG.B34"), "wrong extension: .B34 is the extension of another model, the data is Full 160ch UHF (.F14)"},
      {p("set.txt"), "the extension .txt is not a data file's"},
      {p("NONE.F14"), "No such file or directory"},
  };
  for (const Case& c : cases)
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"info", c.file}, {"diff", c.file, p("SET.F14")}, {"export", c.file}, {"export-csv", c.file},
             {"write", c.file, "--port", "/dev/null"}, {"verify", c.file, "--port", "/dev/null"},
             {"import-csv", p("x.csv"), c.file, "-o", c.file}, {"report", c.file}}) {
      if (args[0] == "import-csv") put(p("x.csv"), "channel,receive\r\n1/1,451.0\r\n");
      Ran r = run_marlo(args);
      EXPECT_EQ(r.status, 2) << args[0] << " " << c.file;
      EXPECT_EQ(r.err.rfind("marlo: " + c.file + ": ", 0), 0u) << r.err;
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << args[0] << ": " << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// A text that breaks a screen rule: the line, the value and the rule, and no
// data file written.
TEST_F(Cli, ImportNamesTheLineAndTheRuleOfTheFirstBadValue) {
  struct Case {
    std::string from, to, message;
  } cases[] = {
      {"receive = \"460.0\"", "receive = \"480.0\"",
       "line 18: group 1 channel 2 receive \"480.0\": outside the range of every radio of the set (radio 1, UHF    "
       ":450 - 470)"},
      {"transmit = \"456.02500\"", "transmit = \"440\"",
       "line 13: group 1 channel 1 transmit \"440\": outside the range of the channel's radio"},
      {"decode = \"SX 67.0\"", "decode = \"SX 50.0\"", "line 14: group 1 channel 1 decode \"SX 50.0\": SX tones run from 67.0 to 250.3 Hz"},
      {"encode = \"NSX 023N\"", "encode = \"NSX 089N\"", "line 15: group 1 channel 1 encode \"NSX 089N\": a NSX code is three octal digits"},
      {"\nchannel = \"1/2\"", "\nchannel = \"11/2\"", "line 17: channel \"11/2\": a channel of this model is group/channel, group 1 to 10"},
      {"KEY1 = \"Home Channel\"", "KEY1 = \"Intercom\"", "line 6: key 3 \"Intercom\": Intercom needs a Dual Control Head"},
      {"name = \"DISPATCH\"", "name = \"DISPATCH CENTRE\"", "line 11: group 1 channel 1 name \"DISPATCH CENTRE\": a name has at most 12"},
      {"[keys]", "[keys]\nKEY9 = \"Scan\"", "line 6: unknown key 'KEY9' in [keys]"},
      // A misspelt key or table is named with the one it is near.
      {"receive = \"460.0\"", "recieve = \"460.0\"", "line 18: unknown key 'recieve' in [[channel]]; did you mean 'receive'?"},
      {"[scan]", "[sacn]", "line 20: unknown table [sacn]; did you mean 'scan'?"},
      {"[model]", "[model", "line 1: "},
      // A non-ASCII space where TOML allows blanks: refused before the reader.
      {"[keys]", "[keys]\n\xE2\x80\x83KEY2 = \"Scan\"", "line 6: only plain ASCII text is taken outside the quoted values (a byte 0xE2)"},
  };
  for (const Case& c : cases) {
    std::string text = sample_text;
    text.replace(text.find(c.from), c.from.size(), c.to);
    put(p("bad.toml"), text);
    Ran r = run_marlo({"import", p("bad.toml"), "-o", p("BAD.F14")});
    EXPECT_EQ(r.status, 2) << c.to;
    EXPECT_EQ(r.err.rfind("marlo: " + p("bad.toml") + ": " + c.message, 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(p("BAD.F14")));
  }
  Ran ext = run_marlo({"import", p("set.toml"), "-o", p("OUT.B34")});
  EXPECT_EQ(ext.status, 2);
  EXPECT_NE(ext.err.find("its data files end in .F14"), std::string::npos) << ext.err;
}

// A Full 32ch VHF Hi set (5 kHz step, IF 34.4 MHz), two channels in two groups
// and no [[group]] entries.
const char* const vhf_text = R"([model]
type = "Full 32ch"
[radio1]
range = "VHF Hi :150 - 174"
if = "34.4000"
step = "5"
[radio2]
[keys]
[channel_set]
[scan]
look_back_a = "350"
resume_time_a = "0.8"
[features]
time_out_timer = "180"
[operator_selectable_tones]
[message]
[[channel]]
channel = "1/1"
receive = "150.0125"
transmit = "150.025"
decode = "SX 67.0"
[[channel]]
channel = "2/1"
receive = "151.0"
)";

int line_at(const std::string& text, size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// The import writes only what the screens could have made for that model
// and band, and only what decoding the data file gives back: a value the
// file would hold otherwise refuses the import, naming the line, the value
// and the rule.
TEST_F(Cli, ImportRefusesWhatTheDataFileWouldNotHold) {
  Ran ok = run_marlo({"import", (put(p("vhf.toml"), vhf_text), p("vhf.toml")), "-o", p("VHF")});
  ASSERT_EQ(ok.status, 0) << ok.err;
  Ran info = run_marlo({"info", p("VHF.F33")});
  EXPECT_NE(info.out.find("1/1      GR 1  CH 1  150.01250  150.02500  SX 67.0"), std::string::npos) << info.out;
  // A group that holds channels is Add, as the channel screen makes it.
  Ran text = run_marlo({"export", p("VHF.F33")});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("[[group]]\ngroup = \"1\"\nscan = \"Add\"\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("[[group]]\ngroup = \"2\"\nscan = \"Add\"\n"), std::string::npos) << text.out;

  struct Case {
    std::string from, to, message;
  } cases[] = {
      // The step of a VHF Hi radio with a UHF step and IF: its channels would
      // decode as other frequencies.
      {"if = \"34.4000\"\nstep = \"5\"", "if = \"69.3750\"\nstep = \"12.5\"",
       "radio 1 step (kHz) \"12.5\": a VHF Hi radio has the 5 kHz step (the Model menu sets no other)"},
      {"step = \"5\"", "step = \"6.25\"", "radio 1 step (kHz) \"6.25\": a VHF Hi radio has the 5 kHz step"},
      {"[radio2]", "[radio2]\nstep = \"5\"", "radio 2 step (kHz): a Single Band set keeps no step for radio 2"},
      {"\"34.4000\"", "\"34.4010\"",
       "radio 1 IF frequency \"34.4010\": the IF is a whole number of the radio's 5 kHz steps, as 34.4000 or 34.4050"},
      {"\"150.0125\"", "\"150.0130\"",
       "group 1 channel 1 receive \"150.0130\": the data file would hold 150.01250: a frequency is kept in whole "
       "steps of its radio"},
      {"\"150.025\"", "\"150.0251\"", "group 1 channel 1 transmit \"150.0251\": the data file would hold 150.02500"},
      {"\"SX 67.0\"", "\"SX 67.05\"", "group 1 channel 1 decode \"SX 67.05\": the data file would hold SX 67.0"},
      {"\"350\"", "\"425\"", "look back time A (msec) \"425\": the data file would hold 450, as the screens store it"},
      {"\"0.8\"", "\"0.85\"", "resume time A (sec) \"0.85\": the data file would hold 0.9"},
      {"\"180\"", "\"200\"", "time out timer (sec) \"200\": the data file would hold 195"},
      {"[message]", "[message]\ntext = \"CALL \\u001B\"", "embedded message \"CALL \\x1b\": no control characters"},
  };
  for (const Case& c : cases) {
    std::string t = vhf_text;
    const size_t at = t.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    t.replace(at, c.from.size(), c.to);
    const size_t bad = at + c.to.rfind('\n') + 1;  // the value's line: the last one put in
    put(p("bad.toml"), t);
    Ran r = run_marlo({"import", p("bad.toml"), "-o", p("BAD.F33")});
    EXPECT_EQ(r.status, 2) << c.to;
    const std::string want = "marlo: " + p("bad.toml") + ": line " + std::to_string(line_at(t, bad)) + ": " + c.message;
    EXPECT_EQ(r.err.rfind(want, 0), 0u) << r.err << "\nwanted: " << want;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(p("BAD.F33")));
  }
  // A UHF radio keeps its 12.5 kHz step.
  std::string uhf = sample_text;
  uhf.replace(uhf.find("[radio1]\n"), 9, "[radio1]\nstep = \"10\"\n");
  put(p("uhf.toml"), uhf);
  Ran r = run_marlo({"import", p("uhf.toml"), "-o", p("BAD.F14")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 4: radio 1 step (kHz) \"10\": a UHF radio has the 12.5 kHz step"), std::string::npos)
      << r.err;
}

// A text that stops before one of the tables export always writes (a copy
// cut short) is never taken for a set.
TEST_F(Cli, ImportRefusesATextCutShort) {
  const std::string whole = run_marlo({"export", p("SET.F14")}).out;
  for (const char* table : {"radio1", "radio2", "keys", "channel_set", "scan", "features",
                            "operator_selectable_tones", "message"}) {
    const size_t at = whole.find(std::string("\n[") + table + "]\n");
    ASSERT_NE(at, std::string::npos) << table;
    const std::string cut = whole.substr(0, at + 1);
    put(p("cut.toml"), cut);
    Ran r = run_marlo({"import", p("cut.toml"), "-o", p("CUT.F14")});
    EXPECT_EQ(r.status, 2) << table;
    EXPECT_EQ(r.err, "marlo: " + p("cut.toml") + ": line " + std::to_string(line_at(cut, cut.size())) +
                         ": the text has no [" + table + "] table, which every exported set has: a text cut short "
                         "is not taken\n");
    EXPECT_FALSE(fs::exists(p("CUT.F14")));
  }
  put(p("whole.toml"), whole);
  EXPECT_EQ(run_marlo({"import", p("whole.toml"), "-o", p("WHOLE.F14")}).status, 0);
  EXPECT_EQ(first_difference(slurp(p("WHOLE.F14")), slurp(p("SET.F14"))), "");
}

TEST_F(Cli, ImportCsvRefusesTheWholeFileAtTheFirstBadCell) {
  const std::string before = slurp(p("SET.F14"));
  struct Case {
    std::string csv, message;
  } cases[] = {
      {"channel,receive,decode\r\n1/1,451.0,\r\n1/3,480.0,\r\n",
       "row 3, column receive (2): \"480.0\": outside the range of every radio"},
      {"channel,receive,decode\r\n1/1,451.0,SX 300\r\n", "row 2, column decode (3): \"SX 300\": SX tones run from 67.0"},
      {"channel,receive,colour\r\n", "row 1, column 3: unknown column 'colour'"},
      {"channel,receive\r\n1/1,451\r\n1/1,452\r\n", "row 3, column channel (1): group 1 channel 1 is listed twice"},
      {"channel,transmit\r\n1/1,451\r\n", "row 2, column transmit (2): \"451\": the channel has no receive frequency yet"},
      {"channel,name\r\n1/1,\"OPEN\r\n", "row 2: a quoted cell is not closed"},
      // Between two steps of the radio: the data file would hold another frequency.
      {"channel,receive\r\n1/1,451.0130\r\n",
       "row 2, column receive (2): group 1 channel 1 receive \"451.0130\": the data file would hold 451.01250"},
  };
  for (const Case& c : cases) {
    put(p("bad.csv"), c.csv);
    Ran r = run_marlo({"import-csv", p("bad.csv"), p("SET.F14"), "-o", p("SET.F14")});
    EXPECT_EQ(r.status, 2) << c.csv;
    EXPECT_EQ(r.err.rfind("marlo: " + p("bad.csv") + ": " + c.message, 0), 0u) << r.err;
    EXPECT_EQ(slurp(p("SET.F14")), before);
  }
  // A spreadsheet's own order of columns, quotes and all.
  put(p("ok.csv"), "receive,channel,name\n\"452,5\",1/1,X\n453.0,\"1/2\",\"A \"\"B\"\"\"\n");
  Ran bad_number = run_marlo({"import-csv", p("ok.csv"), p("SET.F14"), "-o", p("SET.F14")});
  EXPECT_EQ(bad_number.status, 2);
  EXPECT_NE(bad_number.err.find("row 2, column receive (1): \"452,5\": not a frequency in MHz"), std::string::npos);
  put(p("ok.csv"), "receive,channel,name\n452.5,1/1,X\n453.0,\"1/2\",\"A \"\"B\"\"\"\n");
  Ran ok = run_marlo({"import-csv", p("ok.csv"), p("SET.F14"), "-o", p("SET.F14")});
  EXPECT_EQ(ok.status, 0) << ok.err;
  Ran csv = run_marlo({"export-csv", p("SET.F14")});
  EXPECT_NE(csv.out.find("1/2,\"A \"\"B\"\"       \",453.00000"), std::string::npos) << csv.out;
  // A group that was empty and gets a channel is Add, as on the channel screen.
  put(p("g.csv"), "channel,receive\r\n1/1,451.0\r\n3/5,452.0\r\n");
  ASSERT_EQ(run_marlo({"import-csv", p("g.csv"), p("SET.F14"), "-o", p("SET.F14")}).status, 0);
  Ran text = run_marlo({"export", p("SET.F14")});
  EXPECT_NE(text.out.find("[[group]]\ngroup = \"3\"\nscan = \"Add\"\n"), std::string::npos) << text.out;
}

// The home channel of the set is not in the CSV: said after the write, and
// under --strict a loss like any other (nothing written).
TEST_F(Cli, ImportCsvSaysAReferenceItUnsetsAndStrictRefusesIt) {
  put(p("one.csv"), "channel,receive\r\n1/1,451.0\r\n");
  const std::string before = slurp(p("SET.F14"));
  const Ran strict = run_marlo({"import-csv", p("one.csv"), p("SET.F14"), "-o", p("SET.F14"), "--strict"});
  EXPECT_EQ(strict.status, 2);
  EXPECT_EQ(strict.err, "marlo: " + p("one.csv") + ": would unset, their channels gone: home channel 1/2 (--strict "
                        "takes no value changed or left out)\n");
  EXPECT_EQ(slurp(p("SET.F14")), before);
  const Ran taken = run_marlo({"import-csv", p("one.csv"), p("SET.F14"), "-o", p("NEW.F14")});
  EXPECT_EQ(taken.status, 0);
  EXPECT_EQ(taken.err, "marlo: " + p("NEW.F14") + ": no longer set, their channels are gone: home channel 1/2\n");
}

// Random sets of every model type, made by the screens' rules: the text form
// and the CSV both give back the same data file, byte for byte.
TEST_F(Cli, ExportThenImportGivesTheSameDataFile) {
  for (int type = 0; type < model_type_count; ++type)
    for (unsigned seed = 1; seed <= 6; ++seed) {
      const EditData d = random_set(type, seed * 31 + static_cast<unsigned>(type));
      const std::string name = p("R" + std::string(model_extension(type, d.radio_band[0])));
      const std::string bytes = file_bytes(d);
      put(name, bytes);
      Ran ex = run_marlo({"export", name, "-o", p("r.toml")});
      ASSERT_EQ(ex.status, 0) << "type " << type << " seed " << seed << ": " << ex.err;
      Ran im = run_marlo({"import", p("r.toml"), "-o", p("BACK")});
      ASSERT_EQ(im.status, 0) << im.err;
      const std::string back = p("BACK") + model_extension(type, d.radio_band[0]);
      ASSERT_EQ(first_difference(slurp(back), bytes), "") << "type " << type << " seed " << seed << "\n"
                                                          << run_marlo({"diff", name, back}).out;
      Ran csv = run_marlo({"export-csv", name, "-o", p("r.csv")});
      ASSERT_EQ(csv.status, 0) << csv.err;
      Ran onto = run_marlo({"import-csv", p("r.csv"), name, "-o", name});
      ASSERT_EQ(onto.status, 0) << onto.err;
      EXPECT_EQ(first_difference(slurp(name), bytes), "") << "type " << type << " seed " << seed;
      fs::remove(back);
    }
}

TEST_F(Cli, ExportWarnsWhenTheTextCannotHoldTheFile) {
  std::string bytes = slurp(p("SET.F14"));
  bytes[image_at::time_out_timer] = static_cast<char>(40);  // no screen makes this
  put(p("ODD.F14"), bytes);
  Ran r = run_marlo({"export", p("ODD.F14")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("warning: the text does not hold this file exactly"), std::string::npos) << r.err;
}

// Bytes that no field shows: the warning names each (address, the byte in
// the file, the byte after import), ten at most, then how many more.
TEST_F(Cli, ExportNamesEachByteTheTextCannotHold) {
  const std::string good = slurp(p("SET.F14"));
  auto changed = [&](std::vector<int> at) {
    std::string b = good;
    for (int i : at) b[static_cast<size_t>(i)] = static_cast<char>(b[static_cast<size_t>(i)] ^ 0x5A);
    return b;
  };
  auto line = [&](int i) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "  byte %d (0x%03X): %02X in the file, %02X after import\n", i, i,
                  static_cast<uint8_t>(good[static_cast<size_t>(i)] ^ 0x5A), static_cast<uint8_t>(good[static_cast<size_t>(i)]));
    return std::string(buf);
  };
  const std::string head = "marlo: " + p("ODD.F14") +
                           ": warning: the text does not hold this file exactly (bytes that no field shows); import "
                           "gives another data file:\n";
  put(p("ODD.F14"), changed({image_at::first_channel_copy_1}));
  Ran one = run_marlo({"export", p("ODD.F14")});
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(one.err, head + line(image_at::first_channel_copy_1));

  std::vector<int> twelve = {image_at::first_channel_copy_1, image_at::first_channel_copy_2};
  for (int i = 53; i < 63; ++i) twelve.push_back(i);  // between resume time B and the message
  put(p("ODD.F14"), changed(twelve));
  Ran many = run_marlo({"export", p("ODD.F14")});
  EXPECT_EQ(many.status, 1);
  std::string want = head;
  for (size_t k = 0; k < 10; ++k) want += line(twelve[k]);
  EXPECT_EQ(many.err, want + "  and 2 more bytes (12 in all)\n");
}

// A message in the screen's own characters (code page 437 above 0x7E): the
// text is UTF-8 with those characters and reads back to the same bytes.
TEST_F(Cli, MessageBytesAboveAsciiSurviveTheText) {
  RadioSet set;
  std::string error;
  ASSERT_TRUE(load_set(p("SET.F14"), set, error)) << error;
  set_field(set.data.embedded_message, "CAF\x90 \x80\xE1\x9B\xFF\x7F\xB0");
  const std::string bytes = set_file_bytes(set.data);
  put(p("MSG.F14"), bytes);
  Ran ex = run_marlo({"export", p("MSG.F14"), "-o", p("msg.toml")});
  EXPECT_EQ(ex.status, 0) << ex.err;
  EXPECT_NE(slurp(p("msg.toml")).find("text = \"CAFÉ Çß¢\u00A0⌂░\"\n"), std::string::npos) << slurp(p("msg.toml"));
  Ran im = run_marlo({"import", p("msg.toml"), "-o", p("BACK.F14")});
  ASSERT_EQ(im.status, 0) << im.err;
  EXPECT_EQ(first_difference(slurp(p("BACK.F14")), bytes), "");
  // A character the screen has not: refused, not turned into another.
  std::string text = slurp(p("msg.toml"));
  text.replace(text.find("CAFÉ"), 5, "CAF€");
  put(p("euro.toml"), text);
  Ran euro = run_marlo({"import", p("euro.toml"), "-o", p("EURO.F14")});
  EXPECT_EQ(euro.status, 2);
  EXPECT_NE(euro.err.find(": the character U+20AC is none the radio's screen shows"), std::string::npos) << euro.err;
}

// Nothing a file, a radio or the user typed reaches the terminal raw: a
// channel name that would retitle and clear the terminal is shown escaped
// by every command.
TEST_F(Cli, NoControlByteFromAFileReachesTheTerminal) {
  const std::string evil = "\x1b]0;X\x07\x1b[2J";
  RadioSet set;
  std::string error;
  ASSERT_TRUE(load_set(p("SET.F14"), set, error)) << error;
  set_field(set.data.channel[0].channel_name, evil + "\x9b" + "1");
  set_field(set.data.embedded_message, "HI\x1b[31m");
  put(p("EVIL.F14"), set_file_bytes(set.data));
  put(p("evil.img"), set_file_bytes(set.data));
  Ran csv = run_marlo({"export-csv", p("EVIL.F14"), "-o", p("evil.csv")});
  ASSERT_EQ(csv.status, 0);
  Ran text = run_marlo({"export", p("EVIL.F14"), "-o", p("evil.toml")});
  SimProcess sim({"--image", p("evil.img")});
  ASSERT_FALSE(sim.device().empty());
  const std::string port = "/dev/\x1b[2Jtty";

  auto clean = [](const std::string& s) {
    for (char c : s) {
      const auto b = static_cast<unsigned char>(c);
      if ((b < 0x20 && c != '\n' && c != '\t') || b > 0x7E) return false;
    }
    return true;
  };
  const std::vector<std::vector<std::string>> commands = {
      {"info", p("EVIL.F14")},
      {"diff", p("SET.F14"), p("EVIL.F14")},
      {"export", p("EVIL.F14"), "-o", p("again.toml")},
      {"import", p("evil.toml"), "-o", p("OUT.F14")},
      {"import-csv", p("evil.csv"), p("SET.F14"), "-o", p("OUT.F14")},
      {"verify", p("SET.F14"), "--port", sim.device()},
      {"write", p("SET.F14"), "--port", port},
      {"read", "--port", port, "-o", p("READ")},
      {"info", p("\x1b[2J.F14")},
  };
  for (const auto& args : commands) {
    Ran r = run_marlo(args);
    EXPECT_TRUE(clean(r.out)) << args[0] << ": " << r.out;
    EXPECT_TRUE(clean(r.err)) << args[0] << ": " << r.err;
    EXPECT_NE(r.out.find("\\x1b") + r.err.find("\\x1b"), 2 * std::string::npos) << args[0] << r.out << r.err;
  }
  // The text on standard output is data: UTF-8, the name escaped as TOML escapes it.
  Ran out = run_marlo({"export", p("EVIL.F14")});
  EXPECT_EQ(out.status, 1);
  char32_t missing = 0;
  cp437_of_utf8(out.out, &missing);
  EXPECT_EQ(missing, 0u);
  for (char c : out.out) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << out.out;
  EXPECT_NE(out.out.find("name = \"\\u001B]0;X\\u0007\\u001B[2J¢1\""), std::string::npos) << out.out;
}

// An output that is a pipe or a device is written into, never replaced by a
// new file of the same name (as root that would replace /dev/null itself).
TEST_F(Cli, OutputToAPipeWritesIntoIt) {
  const std::string fifo = p("out.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  // The read end is open first, so the writer's open does not wait; the
  // text fits in the pipe's buffer and is read once the command has ended.
  const int rd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(rd, 0) << std::strerror(errno);
  Ran r = run_marlo({"export", p("SET.F14"), "-o", fifo});
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(rd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  ::close(rd);
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
  EXPECT_NE(got.find("DISPATCH"), std::string::npos) << got;
}

// marlo report names the file as File Print does after File Load: the same
// report, byte for byte, but for the date.
TEST_F(Cli, ReportIsFilePrintsReportOfTheLoadedFile) {
  const std::string data = std::string(MARLO_SOURCE_DIR) + "/tests/print/data/";
  for (const char* name : {"SHOP01.B34", "FLEET7.F14"}) {
    put(p(name), slurp(data + name));
    Ran r = run_marlo({"report", p(name)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(without_date(r.out), without_date(slurp(data + name + ".txt"))) << name;
  }
  std::string lower = "fleet7.f14";
  put(p(lower), slurp(data + "FLEET7.F14"));
  EXPECT_NE(run_marlo({"report", p(lower)}).out.find("   File Name        : FLEET7.F14"), std::string::npos);
  put(p("20261222-143005-read.F14"), slurp(data + "FLEET7.F14"));
  EXPECT_NE(run_marlo({"report", p("20261222-143005-read.F14")}).out.find("   File Name        : 20261222.F14"),
            std::string::npos);
}

// report --utf8: the same report as text for people, the default still the
// printer's bytes: UTF-8, LF line ends, a page break an empty line, the
// screen's characters for the code page's (a message with a frame and an
// accent), no control byte but the line ends.
TEST_F(Cli, ReportAsUtf8ForPeople) {
  std::string text = sample_text;
  text.replace(text.find("[message]"), 9, "[message]\ntext = \"\u00C9T\u00C9 \u2591\u2551\"");
  put(p("msg.toml"), text);
  ASSERT_EQ(run_marlo({"import", p("msg.toml"), "-o", p("MSG")}).status, 0);
  const Ran printer = run_marlo({"report", p("MSG.F14")}), people = run_marlo({"report", "--utf8", p("MSG.F14")});
  ASSERT_EQ(people.status, 0) << people.err;
  const std::string& u = people.out;
  EXPECT_EQ(u.find('\r'), std::string::npos);
  EXPECT_EQ(u.find('\f'), std::string::npos);
  for (char c : u) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
  // One line for each of the printer's, each page break one line more.
  const auto count = [](const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
  };
  EXPECT_EQ(count(u, "\n"), count(printer.out, "\n\r") + count(printer.out, "\f"));
  EXPECT_NE(u.find("\u00C9T\u00C9 \u2591\u2551"), std::string::npos) << u;
  EXPECT_NE(printer.out.find("\x90T\x90 \xB0\xBA"), std::string::npos);
  EXPECT_NE(u.find("DISPATCH"), std::string::npos);
}

TEST(CliCommandLine, EverySubcommandHasHelpAndTheAccessCodeStillWorks) {
  for (const char* cmd : {"info", "diff", "export", "import", "export-csv", "import-csv", "read", "write", "verify",
                          "ports", "report"}) {
    Ran r = run_marlo({cmd, "--help"});
    EXPECT_EQ(r.status, 0) << cmd;
    EXPECT_NE(r.out.find(std::string("Usage: marlo ") + cmd + " "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Exit status: 0 done"), std::string::npos) << cmd;
  }
  Ran missing = run_marlo({"diff", "only-one"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("marlo diff --help"), std::string::npos) << missing.err;

  Config cfg;
  CliOptions o;
  std::string out;
  std::vector<std::string> args{"marlo", "7QVZKDRT"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  EXPECT_EQ(load_config(2, argv.data(), cfg, out, cli_commands(o)), -1) << out;
  EXPECT_EQ(o.command, "");
  EXPECT_EQ(cfg.args, std::vector<std::string>{"7QVZKDRT"});
}

// ---- the radio link -----------------------------------------------------

TEST_F(Cli, WriteThenVerifyAgainstTheSimulator) {
  SimProcess sim({"--save", p("saved.img")});  // an empty radio
  ASSERT_FALSE(sim.device().empty());
  Ran refused = run_marlo({"write", p("SET.F14"), "--port", sim.device()});
  EXPECT_EQ(refused.status, 3);
  EXPECT_NE(refused.out.find("empty radio     Data Empty. (--force writes it)"), std::string::npos) << refused.out;
  Ran w = run_marlo({"write", p("SET.F14"), "--port", sim.device(), "--force"});
  EXPECT_EQ(w.status, 0) << w.out << w.err;
  EXPECT_NE(w.out.find(sim.device() + "  empty radio     written"), std::string::npos) << w.out;
  Ran v = run_marlo({"verify", p("SET.F14"), "--port", sim.device()});
  EXPECT_EQ(v.status, 0) << v.out;
  EXPECT_NE(v.out.find("Full 160ch UHF (452SS160F)  equal"), std::string::npos) << v.out;
  Ran rd = run_marlo({"read", "--port", sim.device(), "-o", p("READ")});
  EXPECT_EQ(rd.status, 0) << rd.out;
  EXPECT_EQ(slurp(p("READ.F14")), slurp(p("SET.F14")));
}

// Every image read from or written to a radio is kept, as the Program menu
// keeps it; a backup that cannot be written stops nothing.
TEST_F(Cli, ReadAndWriteKeepEveryImageInTheBackupFolder) {
  SimProcess sim({"--save", p("saved.img")});
  Ran w = run_marlo({"write", p("SET.F14"), "--port", sim.device(), "--force"});
  ASSERT_EQ(w.status, 0) << w.out << w.err;
  Ran rd = run_marlo({"read", "--port", sim.device(), "-o", p("READ")});
  ASSERT_EQ(rd.status, 0) << rd.out << rd.err;
  EXPECT_EQ(w.err + rd.err, "");
  std::vector<std::string> kept;
  for (const auto& e : fs::directory_iterator(p("state/marlo/backups"))) kept.push_back(e.path().string());
  ASSERT_EQ(kept.size(), 2u);
  // Named by the time each began, so the write may sort first or second,
  // and by the radio's port (/dev/pts/7 is pts_7).
  std::string port = sim.device().substr(5);
  std::replace(port.begin(), port.end(), '/', '_');
  const std::string read = "-read-" + port + ".F14", write = "-write-" + port + ".F14";
  std::sort(kept.begin(), kept.end(),
            [&](const std::string& a, const std::string& b) { return a.ends_with(read) > b.ends_with(read); });
  EXPECT_TRUE(kept[0].ends_with(read) && kept[1].ends_with(write)) << kept[0] << " " << kept[1];
  for (const std::string& k : kept) EXPECT_EQ(first_difference(slurp(k), slurp(p("SET.F14"))), "") << k;

  put(p("not-a-folder"), "x");
  Ran off = run_marlo({"--backup_dir", p("not-a-folder/b"), "read", "--port", sim.device(), "-o", p("AGAIN")});
  EXPECT_EQ(off.status, 0) << off.out << off.err;
  EXPECT_EQ(slurp(p("AGAIN.F14")), slurp(p("SET.F14")));
  EXPECT_NE(off.err.find("marlo: " + sim.device() + ": no backup of the read: cannot create"), std::string::npos)
      << off.err;
}

TEST_F(Cli, VerifyNamesTheFieldOfAByteChangedInTheRadio) {
  std::string bytes = slurp(p("SET.F14"));
  bytes[image_at::channels + 10 * 1] = static_cast<char>(bytes[image_at::channels + 10] + 8);  // group 1 channel 2 receive
  put(p("radio.img"), bytes);
  SimProcess sim({"--image", p("radio.img")});
  Ran v = run_marlo({"verify", p("SET.F14"), "--port", sim.device()});
  EXPECT_EQ(v.status, 1) << v.out;
  EXPECT_NE(v.out.find("differs in 1 byte"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("group 1 channel 2 receive: 460.00000 -> 460.10000"), std::string::npos) << v.out;
}

// Several radios at once: each its own result, the worst as exit status.
TEST_F(Cli, SeveralPortsAtOnceAndOneFailing) {
  SimProcess a({"--image", p("SET.F14")}), b({"--image", p("SET.F14")});
  Ran w = run_marlo({"write", p("SET.F14"), "--port", a.device(), "--port", "/dev/ttyUSB99", "--port", b.device()});
  EXPECT_EQ(w.status, 3);
  EXPECT_NE(w.out.find(a.device()), std::string::npos);
  EXPECT_EQ(std::count(w.out.begin(), w.out.end(), '\n'), 4) << w.out;  // the table: heading and three ports
  EXPECT_NE(w.out.find("/dev/ttyUSB99  -                           cannot open /dev/ttyUSB99: no such device"),
            std::string::npos)
      << w.out;
  size_t written = 0;
  for (size_t at = 0; (at = w.out.find("written", at)) != std::string::npos; ++at) ++written;
  EXPECT_EQ(written, 2u);
  Ran v = run_marlo({"verify", p("SET.F14"), "--port", a.device(), "--port", b.device()});
  EXPECT_EQ(v.status, 0) << v.out;
  fs::create_directories(p("fleet"));
  // verify keeps what it read too: only the files the read adds are its own.
  std::set<std::string> before;
  for (const auto& e : fs::directory_iterator(p("state/marlo/backups"))) before.insert(e.path().filename().string());
  Ran rd = run_marlo({"read", "--port", a.device(), "--port", b.device(), "-o", p("fleet")});
  EXPECT_EQ(rd.status, 0) << rd.out;
  EXPECT_EQ(slurp(p("fleet/" + fs::path(a.device()).filename().string() + ".F14")), slurp(p("SET.F14")));
  // Each radio's backup says which port it came from (with a count after
  // it when verify kept one of that port in the same second).
  for (const SimProcess* sim : {&a, &b}) {
    std::string port = sim->device().substr(5);
    std::replace(port.begin(), port.end(), '/', '_');
    const std::regex named(".*-read-" + port + "(-[0-9]+)?\\.F14");
    int found = 0;
    for (const auto& e : fs::directory_iterator(p("state/marlo/backups"))) {
      const std::string name = e.path().filename().string();
      found += !before.count(name) && std::regex_match(name, named);
    }
    EXPECT_EQ(found, 1) << port;
  }
  // The folder given with its slash: the files named with one slash, as without.
  Ran slash = run_marlo({"read", "--port", a.device(), "--port", b.device(), "-o", p("fleet/"), "--json"});
  EXPECT_EQ(slash.status, 0) << slash.err;
  EXPECT_NE(slash.out.find("\"" + p("fleet/") + fs::path(b.device()).filename().string() + ".F14\""), std::string::npos)
      << slash.out;
  EXPECT_EQ(slash.out.find("//"), std::string::npos) << slash.out;
}

// marlo new writes the blank set of the model (new_set, which the Model
// menu's tests hold against File New and the dialogs); the smallest text
// import takes gives the same file.
TEST_F(Cli, NewMakesTheBlankSetOfAModel) {
  struct Case {
    std::vector<std::string> args;
    ModelChoice choice;
    std::string file;
  } cases[] = {
      {{"--model", "Full 160ch UHF"}, {MODEL_FULL_160, 0, 0, {BAND_UHF, 0}, {0, 0}, {0, 0}}, "A.F14"},
      {{"--model", "basic 32CH vhf low", "--range", "sp tune", "--head", "Dual"},
       {MODEL_BASIC_32, 1, 0, {BAND_VHF_LOW, 0}, {3, 0}, {0, 0}}, "B.B32"},
      {{"--model", "Full 32ch VHF Hi", "--range", "VHF Hi :150 - 174 W/N", "--radio2", "UHF    :450 - 470 W/N",
        "--scrambler", "2"},
       {MODEL_FULL_32, 0, 1, {BAND_VHF_HI, BAND_UHF}, {3, 5}, {0, 1}}, "C.F33"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"new", "-o", p(c.file.substr(0, 1))};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Ran r = run_marlo(args);
    EXPECT_EQ(r.status, 0) << c.file << ": " << r.err;
    EditData d;
    new_set(c.choice, d);
    EXPECT_EQ(first_difference(slurp(p(c.file)), file_bytes(d)), "") << c.file;
  }
  put(p("least.toml"),
      "[model]\ntype = \"Full 160ch\"\n[radio1]\n[radio2]\n[keys]\n[channel_set]\n[scan]\n[features]\n"
      "[operator_selectable_tones]\n[message]\n");
  ASSERT_EQ(run_marlo({"import", p("least.toml"), "-o", p("LEAST")}).status, 0);
  EXPECT_EQ(first_difference(slurp(p("LEAST.F14")), slurp(p("A.F14"))), "");
  struct Refusal {
    std::vector<std::string> args;
    std::string message;
  } refusals[] = {
      {{"--model", "Full 160ch"}, "marlo: --model: no model is named 'Full 160ch' (the models: Basic 32ch UHF,"},
      {{"--model", "Full 160ch UHF", "--range", "150 - 174"}, "marlo: --range: no UHF range is named '150 - 174' (the ranges: 450 - 470,"},
      {{"--model", "Full 160ch UHF", "--head", "dual", "--radio2", "VHF Hi :150 - 174"},
       "marlo: --radio2: a Dual Control Head set is always Single Band"},
      {{"--model", "Full 160ch UHF", "--scrambler", "2"}, "marlo: --scrambler: names radio 1 (a Single Band set has one radio)"},
      {{"--model", "Full 160ch UHF", "-o", p("WRONG.B34")}, "marlo: " + p("WRONG.B34") + ": wrong extension"},
  };
  for (const Refusal& c : refusals) {
    std::vector<std::string> args = {"new"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (std::find(args.begin(), args.end(), "-o") == args.end()) args.insert(args.end(), {"-o", p("R")});
    const Ran r = run_marlo(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
  }
  EXPECT_FALSE(fs::exists(p("R.F14")) || fs::exists(p("WRONG.B34")));
}

TEST_F(Cli, WriteRefusesWithTheScreensTexts) {
  std::string text = sample_text;
  text.replace(text.find("home_channel = \"1/2\""), 20, "");
  put(p("nohome.toml"), text);
  ASSERT_EQ(run_marlo({"import", p("nohome.toml"), "-o", p("NOHOME")}).status, 0);
  Ran home = run_marlo({"write", p("NOHOME.F14"), "--port", "/dev/null", "--force"});
  EXPECT_EQ(home.status, 2);
  EXPECT_EQ(home.err, "marlo: " + p("NOHOME.F14") + ": Home Channel is not programmed. Program it and try again.\n");

  put(p("other.toml"),
      "[model]\ntype = \"Basic 32ch\"\n[radio1]\n[radio2]\n[keys]\n[channel_set]\n[scan]\n[features]\n"
      "[operator_selectable_tones]\n[message]\n");
  ASSERT_EQ(run_marlo({"import", p("other.toml"), "-o", p("OTHER")}).status, 0);
  SimProcess sim({"--image", p("OTHER.B34")});
  Ran w = run_marlo({"write", p("SET.F14"), "--port", sim.device()});
  EXPECT_EQ(w.status, 3);
  EXPECT_NE(w.out.find("Basic 32ch UHF (452SS32B)  Model Type Mismatch. (--force writes over it)"), std::string::npos)
      << w.out;
}

// ---- ports, from a made-up /sys, /dev and /proc ---------------------------

TEST(Ports, ListedFromSysWithUsbDetailsAndTroubleExplained) {
  const std::string root = fs::path(temp_path("x")).parent_path().string() + "/ports";
  fs::remove_all(root);
  HostRoots roots{root + "/sys", root + "/dev", root + "/proc"};
  auto dir = [&](const std::string& d) { fs::create_directories(root + d); };
  auto file = [&](const std::string& f, const std::string& text) { put(root + f, text + "\n"); };
  const std::string usb = "/sys/devices/pci0/usb1/1-2";
  dir(usb + "/1-2:1.0/ttyUSB0");
  file(usb + "/idVendor", "0403");
  file(usb + "/idProduct", "6001");
  file(usb + "/manufacturer", "FTDI");
  file(usb + "/product", "FT232R USB UART");
  file(usb + "/serial", "A50285BI");
  dir("/sys/class/tty/ttyUSB0");
  fs::create_directory_symlink(root + usb + "/1-2:1.0", root + "/sys/class/tty/ttyUSB0/device");
  dir("/sys/bus/usb-serial/drivers/ftdi_sio");
  fs::create_directory_symlink(root + "/sys/bus/usb-serial/drivers/ftdi_sio", root + usb + "/1-2:1.0/driver");
  for (const char* s : {"ttyS0", "ttyS1", "ttyS10"}) {
    dir(std::string("/sys/class/tty/") + s + "/device");
    file(std::string("/sys/class/tty/") + s + "/type", s == std::string("ttyS1") ? "0" : "4");
  }
  dir("/sys/class/tty/tty1");
  dir("/dev/serial/by-id");
  for (const char* s : {"ttyUSB0", "ttyS0", "ttyS10"}) file(std::string("/dev/") + s, "");
  fs::create_symlink("../../ttyUSB0", root + "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

  std::vector<SerialPortInfo> ports = list_serial_ports(roots);
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[0].device, root + "/dev/ttyS0");
  EXPECT_EQ(ports[1].device, root + "/dev/ttyS10");  // ttyS1 has no UART
  const SerialPortInfo& u = ports[2];
  EXPECT_EQ(u.device, root + "/dev/ttyUSB0");
  EXPECT_EQ(u.vendor_id + ":" + u.product_id, "0403:6001");
  EXPECT_EQ(u.vendor + "|" + u.product + "|" + u.serial, "FTDI|FT232R USB UART|A50285BI");
  EXPECT_EQ(u.driver, "ftdi_sio");
  EXPECT_EQ(u.by_id, root + "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

  EXPECT_EQ(port_trouble("/dev/ttyUSB5", ENOENT, roots),
            "no such device; the serial ports here are " + root + "/dev/ttyS0, " + root + "/dev/ttyS10, " + root +
                "/dev/ttyUSB0");
  dir("/proc/812/fd");
  file("/proc/812/comm", "ModemManager");
  fs::create_symlink(root + "/dev/ttyUSB0", root + "/proc/812/fd/7");
  dir("/proc/self");
  // Where a modem manager runs, the busy message says how to keep it away,
  // whichever program has the port.
  const std::string keep_away = "; ModemManager runs here and opens serial devices to probe them: the udev setting "
                                "ENV{ID_MM_DEVICE_IGNORE}=\"1\" keeps it away from the cable (the README's example "
                                "rule, 99-marlo-cable.rules, has it)";
  EXPECT_EQ(port_trouble(root + "/dev/ttyUSB0", EBUSY, roots),
            "busy: ModemManager (pid 812) is using " + root + "/dev/ttyUSB0" + keep_away);
  EXPECT_EQ(port_trouble(root + "/dev/ttyS0", EBUSY, roots),
            "busy: another program is using " + root + "/dev/ttyS0" + keep_away);
  // The holder is found by the file it has open, under whatever name.
  fs::create_symlink(root + "/dev/ttyUSB0", root + "/dev/marlo-cable");
  EXPECT_EQ(port_holders(root + "/dev/marlo-cable", -1, roots), std::vector<std::string>{"ModemManager (pid 812)"});
  EXPECT_TRUE(port_holders(root + "/dev/marlo-cable", 812, roots).empty()) << "the process itself is left out";
  EXPECT_TRUE(port_holders(root + "/dev/ttyS0", -1, roots).empty());
  // A program that took the port with a lock is named by /proc/locks, before
  // one that only has it open.
  struct stat st {};
  ASSERT_EQ(::stat((root + "/dev/ttyUSB0").c_str(), &st), 0);
  char where[64];
  std::snprintf(where, sizeof where, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  dir("/proc/4711");
  file("/proc/4711/comm", "marlo");
  file("/proc/locks", std::string("1: POSIX  ADVISORY  WRITE 300 00:00:1 0 EOF\n") +
                          "2: -> FLOCK  ADVISORY  WRITE 999 " + where + " 0 EOF\n" +
                          "2: FLOCK  ADVISORY  WRITE 4711 " + where + " 0 EOF");
  EXPECT_EQ(port_trouble(root + "/dev/ttyUSB0", EBUSY, roots),
            "busy: marlo (pid 4711) is using " + root + "/dev/ttyUSB0" + keep_away);
  fs::remove(root + "/proc/812/comm");
  EXPECT_EQ(port_trouble(root + "/dev/ttyS0", EBUSY, roots), "busy: another program is using " + root + "/dev/ttyS0")
      << "without a modem manager, no word of it";
  // The group of the device and the command that adds the user to it.
  fs::permissions(root + "/dev/ttyS0", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                           fs::perms::group_write);
  const std::string denied = port_trouble(root + "/dev/ttyS0", EACCES, roots);
  EXPECT_EQ(denied.rfind("permission denied: the device belongs to group ", 0), 0u) << denied;
  EXPECT_NE(denied.find("sudo usermod -aG "), std::string::npos) << denied;
}

}  // namespace
}  // namespace marlo::test
