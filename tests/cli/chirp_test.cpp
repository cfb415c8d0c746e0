// Channel plans in the field's exchange CSV, as a user moves them: golden
// files written by hand for two sets, their export byte for byte, random
// sets there and back, and every kind of row the sets cannot hold. Also the
// command line's answer to a misspelt command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/cli.h"
#include "cli_support.h"
#include "link/link_support.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

const std::string data_dir = std::string(MARLO_SOURCE_DIR) + "/tests/cli/data/";
// The full header has 21 columns. The column numbers in the messages expected below, such as Tone
// (6) or Skip (15), are positions in this line, so a change of order here changes them too.
const std::string header =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,"
    "Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";

// Runs the command line on files in a directory of its own. The directory is emptied before each
// test because made() finds its result by searching it, and a file left from another test could be
// taken for the new one.
class Chirp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(temp_path("x")).parent_path().string() + "/chirp";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  std::string p(const std::string& name) const { return dir_ + "/" + name; }
  // The data file of a text form, its tables not given at their defaults;
  // "" after a failure.
  std::string made(const std::string& toml_text, const std::string& name) {
    // Tables that the text lacks are appended empty. The search is a plain text search, so a table
    // name anywhere in the text, even in a comment, counts as given.
    std::string text = toml_text;
    for (const char* table : {"[radio1]", "[radio2]", "[keys]", "[channel_set]", "[scan]", "[features]",
                              "[operator_selectable_tones]", "[message]"})
      if (text.find(table) == std::string::npos) text += std::string("\n") + table + "\n";
    put(p(name + ".toml"), text);
    Ran r = run_marlo({"import", p(name + ".toml"), "-o", p(name)});
    EXPECT_EQ(r.status, 0) << r.err;
    // The output name is passed without an extension, while the file written may carry one that
    // depends on the model. It is therefore found by its stem, passing over the .toml source of
    // the same name.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().stem() == name && e.path().extension() != ".toml") return e.path().string();
    return {};
  }
  std::string dir_;
};

// A channel plan and the text form of the whole set it belongs to. The import test reads the pair
// in one direction and the export test in the other.
struct Golden {
  const char* csv;
  const char* toml;
};
constexpr Golden golden[] = {{"chirp_basic.csv", "chirp_basic.toml"}, {"chirp_full.csv", "chirp_full.toml"}};

// The model and radios of a golden set, without its channels.
std::string without_channels(const std::string& toml_text) { return toml_text.substr(0, toml_text.find("[[channel]]")); }

TEST_F(Chirp, GoldenFilesImportToTheirSetsFieldByField) {
  for (const Golden& g : golden) {
    const std::string text = read_text(data_dir + g.toml);
    const std::string expected = made(text, "EXPECTED"), onto = made(without_channels(text), "ONTO");
    ASSERT_FALSE(expected.empty() || onto.empty());
    Ran im = run_marlo({"import-csv", data_dir + g.csv, onto, "-o", onto});
    EXPECT_EQ(im.status, 0) << g.csv << ": " << im.err;
    EXPECT_EQ(im.err, "");
    Ran diff = run_marlo({"diff", onto, expected});
    EXPECT_EQ(diff.status, 0) << g.csv;
    EXPECT_EQ(diff.out, "") << g.csv;
    EXPECT_EQ(first_difference(read_text(onto), read_text(expected)), "") << g.csv;
    fs::remove(expected);
    fs::remove(onto);
  }
}

TEST_F(Chirp, ExportGivesTheGoldenFilesByteForByte) {
  for (const Golden& g : golden) {
    const std::string expected = made(read_text(data_dir + g.toml), "EXPECTED");
    Ran ex = run_marlo({"export-csv", expected, "--format", "chirp"});
    EXPECT_EQ(ex.status, 0) << ex.err;
    EXPECT_EQ(ex.err, "");
    EXPECT_EQ(ex.out, read_text(data_dir + g.csv)) << g.csv;
    // The layout's name in any case.
    EXPECT_EQ(run_marlo({"export-csv", expected, "--format", "CHIRP"}).out, ex.out) << g.csv;
    fs::remove(expected);
  }
}

// Every value a set of any model holds goes through the layout and back onto
// the same set: the columns it lacks (option signalling, scrambler, scramble
// code) stay with the set, so nothing needs leaving out of the sets.
TEST_F(Chirp, RandomSetsOfEveryModelComeBackByteForByte) {
  for (int type = 0; type < model_type_count; ++type)
    for (unsigned seed = 1; seed <= 6; ++seed) {
      const EditData d = random_set(type, seed * 43 + static_cast<unsigned>(type));
      const std::string name = p("R" + std::string(model_extension(type, d.radio_band[0])));
      const std::string bytes = file_bytes(d);
      put(name, bytes);
      Ran ex = run_marlo({"export-csv", name, "--format", "chirp", "-o", p("r.csv")});
      ASSERT_EQ(ex.status, 0) << "type " << type << " seed " << seed << ": " << ex.err;
      Ran im = run_marlo({"import-csv", p("r.csv"), name, "-o", name});
      ASSERT_EQ(im.status, 0) << im.err;
      EXPECT_EQ(first_difference(read_text(name), bytes), "") << "type " << type << " seed " << seed;
      EXPECT_EQ(run_marlo({"export-csv", name, "--format", "chirp"}).out, read_text(p("r.csv")));
    }
}

// A row the set cannot hold: its row, its column and the rule, exit 2, and
// the data file as it was.
TEST_F(Chirp, RowsTheSetCannotHoldAreRefusedWithRowAndColumn) {
  const std::string basic = made(read_text(data_dir + "chirp_basic.toml"), "BASIC");
  const std::string plain = made("[model]\ntype = \"Basic 32ch\"\n[radio1]\nrange = \"UHF    :450 - 470\"\n", "PLAIN");
  ASSERT_FALSE(basic.empty() || plain.empty());
  const std::string tail = ",88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,,,,,,\r\n";
  struct Case {
    std::string rows;
    std::string message;
    bool plain = false;
  } cases[] = {
      {"1,A1,451.025000,,0.000000,Bell" + tail, "row 2, column Tone (6): \"Bell\": Tone is empty (no signalling), Tone, TSQL"},
      {"3,,453.500000,off,0.000000,Cross,88.5,88.5,131,NN,023,DTCS->Tone,FM,,,,,,,,\r\n",
       "row 2, column CrossMode (12): \"DTCS->Tone\": the channel has no transmit frequency"},
      {"3,,453.500000,,0.000000,Cross,88.5,88.5,131,NN,023,Tone->DTMF,FM,,,,,,,,\r\n",
       "row 2, column CrossMode (12): \"Tone->DTMF\": CrossMode is one of Tone->Tone"},
      {"3,,453.500000,off,0.000000,TSQL" + tail, "row 2, column Tone (6): \"TSQL\": the channel has no transmit frequency"},
      {"33,,453.500000,,0.000000," + tail, "row 2, column Location (1): \"33\": a location of this model is a number from 1 to 32"},
      {"0,,453.500000,,0.000000," + tail, "row 2, column Location (1): \"0\": a location of this model"},
      {"1,,451.025000,,0.000000,DTCS,88.5,88.5,089,NN,023,Tone->Tone,FM,,,,,,,,\r\n",
       "row 2, column DtcsCode (9): \"089\": not a DCS code: up to three octal digits (0 to 7)"},
      {"1,,451.025000,,0.000000,DTCS,88.5,88.5,0231,NN,023,Tone->Tone,FM,,,,,,,,\r\n",
       "row 2, column DtcsCode (9): \"0231\": not a DCS code"},
      {"1,,451.025000,,0.000000,Cross,88.5,88.5,023,NN,8,->DTCS,FM,,,,,,,,\r\n",
       "row 2, column RxDtcsCode (11): \"8\": not a DCS code"},
      {"1,,451.025000,,0.000000,DTCS,88.5,88.5,023,NX,023,Tone->Tone,FM,,,,,,,,\r\n",
       "row 2, column DtcsPolarity (10): \"NX\": DtcsPolarity is two letters N (normal) or R (reversed)"},
      {"1,,451.025000,,0.000000,Tone,254.1" + tail.substr(5), "row 2, column rToneFreq (7): \"254.1\": SX tones run from 67.0 to 250.3 Hz"},
      {"1,,451.025000,,0.000000,TSQL,88.5,88.55" + tail.substr(10),
       "row 2, column cToneFreq (8): \"88.55\": this set takes SX tones in tenths of a hertz"},
      {"1,,480.000000,,0.000000," + tail, "row 2, column Frequency (3): \"480.000000\": outside the range of every radio of the set"},
      {"1,,451.010000,,0.000000," + tail,
       "row 2, column Frequency (3): \"451.010000\": not on the channel steps of the channel's radio (the nearest step below is "
       "451.000000)"},
      {"1,,451.025000,+,30.000000," + tail, "row 2, column Offset (5): \"30.000000\": outside the range of the channel's radio"},
      {"1,,451.025000,+,0.001000," + tail,
       "row 2, column Offset (5): \"0.001000\": the transmit frequency 451.026000 is not on the channel steps"},
      {"1,,451.025000,split,," + tail, "row 2, column Offset (5): \"\": a split channel gives its transmit frequency"},
      {"1,,451.025000,x,0.000000," + tail, "row 2, column Duplex (4): \"x\": Duplex is empty (transmit on the receive frequency), +, -, split or off"},
      {"1,,451.025000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,,,,,,,,\r\n", "row 2, column Mode (13): \"AM\": Mode is FM (wide) or NFM (narrow)"},
      {"1,,451.025000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,,,,,,,,\r\n",
       "row 2, column Mode (13): \"NFM\": this set has no W/N band range", true},
      {"1,,451.025000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,,P,,,,,,\r\n",
       "row 2, column Skip (15): \"P\": Skip is S (left out of the scan) or empty (scanned)"},
      {"1,,451.025000,,0.000000," + tail + "1,,452.025000,,0.000000," + tail,
       "row 3, column Location (1): \"1\": location 1 (channel 1) is listed twice"},
      {"1,Caf\xC3\xA9,451.025000,,0.000000," + tail, "row 2, column Name (2): \"Caf\\xc3\\xa9\": a name holds letters"},
      // Text from the file reaches the terminal escaped.
      {"1,,451.025000,,0.000000,\x1b[2J" + tail, "row 2, column Tone (6): \"\\x1b[2J\": Tone is empty"},
      {"1,,451.025000,,0.000000," + tail.substr(0, tail.size() - 2) + ",extra\r\n", "row 2: more cells than the header has columns"},
  };
  const std::string basic_bytes = read_text(basic), plain_bytes = read_text(plain);
  for (const Case& c : cases) {
    put(p("bad.csv"), header + c.rows);
    Ran r = run_marlo({"import-csv", p("bad.csv"), c.plain ? plain : basic, "-o", c.plain ? plain : basic});
    EXPECT_EQ(r.status, 2) << c.rows;
    EXPECT_EQ(r.err.rfind("marlo: " + p("bad.csv") + ": " + c.message, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(read_text(basic), basic_bytes);
    EXPECT_EQ(read_text(plain), plain_bytes);
  }
  struct Header {
    std::string text, message;
    bool strict = false;
  } headers[] = {
      // A column of another tool is left out; --strict refuses it.
      {"Location,Frequency,Colour\r\n1,451.025,red\r\n", "column left out, the set has no place for them: 'Colour'", true},
      {"Location,Name\r\n1,A\r\n", "row 1: the header has no Frequency column"},
      {"Location,Frequncy\r\n1,451.025\r\n", "row 1: the header has no Frequency column ('Frequncy' is near it)"},
      {"Location,Frequency,location\r\n1,451.025,1\r\n", "row 1, column 3: the column Location is given twice"},
  };
  for (const Header& h : headers) {
    put(p("bad.csv"), h.text);
    Ran r = h.strict ? run_marlo({"import-csv", p("bad.csv"), basic, "-o", basic, "--strict"})
                     : run_marlo({"import-csv", p("bad.csv"), basic, "-o", basic});
    EXPECT_EQ(r.status, 2) << h.text;
    EXPECT_EQ(r.err.rfind("marlo: " + p("bad.csv") + ": " + h.message, 0), 0u) << r.err;
  }
}

// Files as other programs and spreadsheets write them: a byte-order mark,
// the header in lower case, the older header without RxDtcsCode, CrossMode,
// Power and DVCODE, leading zeros dropped from a code, names too long.
TEST_F(Chirp, FilesFromOtherProgramsAreTaken) {
  const std::string full = made(read_text(data_dir + "chirp_full.toml"), "FULL");
  ASSERT_FALSE(full.empty());
  put(p("old.csv"),
      "\xEF\xBB\xBFlocation,name,frequency,duplex,offset,tone,rtonefreq,ctonefreq,dtcscode,dtcspolarity,mode,tstep,"
      "skip,comment,urcall,rpt1call,rpt2call\n"
      "1,Mountain top repeater,451.025000,+,5.000000,DTCS,88.5,88.5,23,NR,FM,12.50,,hilltop,,,\n"
      "2,talk around,456.025,,,Cross,88.5,88.5,65,RR,,12.50,S,,,,\n");
  Ran r = run_marlo({"import-csv", p("old.csv"), full, "-o", full});
  EXPECT_EQ(r.status, 0) << r.err;
  // Each kind of loss once, counted.
  EXPECT_EQ(r.err, "marlo: " + p("old.csv") + ": warning: 1 name cut to 12 characters (row 2, \"Mountain top repeater\" "
                   "is \"MOUNTAIN TOP\")\n"
                   "marlo: " + p("old.csv") + ": warning: 2 names upper-cased: the set's names are upper case (the first: "
                   "row 2, \"Mountain top repeater\")\n"
                   "marlo: " + p("old.csv") + ": warning: 1 Comment not kept: the set has no comment per channel\n");
  Ran csv = run_marlo({"export-csv", full});
  EXPECT_EQ(csv.out,
            "channel,name,receive,transmit,decode,encode,wide_narrow,scan,option_signalling,scrambler,scramble_code\r\n"
            "1/1,MOUNTAIN TOP,451.02500,456.02500,NSX 023I,NSX 023N,Wide,Add,No,No,1\r\n"
            // Cross without CrossMode is Tone->Tone, as the field's files mean it.
            "1/2,\"TALK AROUND \",456.02500,456.02500,SX 88.5,SX 88.5,Wide,Del,No,No,1\r\n");

  // A model without names: the name is left out, with a warning.
  const std::string plain = made("[model]\ntype = \"Basic 32ch\"\n[radio1]\nrange = \"UHF    :450 - 470\"\n", "PLAIN");
  put(p("named.csv"), header + "5,Gate,451.025000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,,,,,,,,\r\n");
  Ran named = run_marlo({"import-csv", p("named.csv"), plain, "-o", plain});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.err,
            "marlo: " + p("named.csv") + ": warning: 1 name left out: this model has no channel names (row 2, \"Gate\")\n");
}

// Channel lists as other people's tools write them (tests/cli/data/field,
// see the README there): extra columns, locations from 0 or from 121, power
// and comments, many rows a set cannot hold. Each either gives its set, with
// one warning a kind of loss, or is refused with every bad cell named and
// the data file as it was; --strict takes no loss.
TEST_F(Chirp, FilesOfTheFieldAreTakenOrRefusedWhole) {
  const std::string field = data_dir + "field/";
  const std::string uhf = made("[model]\ntype = \"Full 32ch\"\n[radio1]\nrange = \"UHF    :450 - 470 W/N\"\n", "UHF");
  const std::string vhf = made("[model]\ntype = \"Full 160ch\"\n[radio1]\nrange = \"VHF Hi :150 - 174 W/N\"\n", "VHF");
  ASSERT_FALSE(uhf.empty() || vhf.empty());
  const std::string warn = ": warning: ";
  struct Case {
    std::string file;
    bool on_vhf;
    std::vector<std::string> options;
    int status;
    std::vector<std::string> lines;  // the start of each stderr line after "marlo: FILE: "
    std::vector<std::string> channels;  // lines export-csv gives, in order
  } cases[] = {
      {"gmrs_hub.csv", false, {}, 0,
       {"warning: 30 TStep values not kept: the radios step by their band (the first: row 2, 5.00 kHz)",
        "warning: 30 Power values not kept: the set has no power per channel",
        "warning: 8 names upper-cased: the set's names are upper case (the first: row 24, \"HubRpt1\")"},
       {"1/1,\"GMRS01      \",462.56250,462.56250,,,Wide,Add,No,No,1", "1/8,\"GMRS08      \",467.56250,467.56250,,,Narrow",
        "2/7,\"HUBRPT1     \",462.55000,467.55000,,SX 103.5,Wide"}},
      {"gmrs_hub.csv", false, {"--strict"}, 2,
       {"30 TStep values not kept", "30 Power values not kept", "8 names upper-cased"}, {}},
      {"murs_location0.csv", true, {}, 2,
       {"row 2, column Location (1): \"0\": a location of this model is a number from 1 to 160 ((group - 1) x 16 + "
        "channel); the file's locations start at 0: --first-location 0 takes location 0 for channel 1"},
       {}},
      {"murs_location0.csv", true, {"--first-location", "0"}, 0,
       {"warning: columns left out, the set has no place for them: 'Bank', 'Bank Index'",
        "warning: 7 Power values not kept", "warning: 4 names upper-cased", "warning: 2 Comments not kept",
        "warning: 1 TStep value not kept: the radios step by their band (row 7, 12.50 kHz)"},
       {"1/1,\"MURS 1      \",151.82000,151.82000,,,Narrow", "1/4,\"BLUE DOT    \",154.57000",
        "1/6,\"PARK OPS    \",151.62500,151.62500,SX 127.3,SX 127.3,Narrow",
        // On the 6.25 kHz step, as its TStep says.
        "1/7,\"GATE        \",151.61250,151.61250,NSX 131N,NSX 131N,Narrow"}},
      {"murs_location0.csv", true, {"--first-location", "0", "--strict"}, 2,
       {"columns left out, the set has no place for them: 'Bank', 'Bank Index' (--strict takes no value changed or left out)",
        "7 Power values not kept", "4 names upper-cased", "2 Comments not kept", "1 TStep value not kept"},
       {}},
      {"noaa_from_121.csv", true, {"--first-location", "121"}, 0,
       {"warning: 7 Power values not kept"},
       {"1/1,\"NOAA01      \",162.40000,,,,Wide,Add", "1/7,\"NOAA07      \",162.55000,,,,Wide,Add"}},
      // Rows with an empty cell past the header, as a tool that ends each row with a comma writes them.
      {"marine_trailing.csv", true, {}, 0,
       {"warning: 8 TStep values not kept: the radios step by their band (the first: row 2, 25.00 kHz)"},
       {"1/1,\"SEA 01      \",160.65000,156.05000,,,Wide,Add", "1/8,\"SEA 68      \",156.42500,156.42500"}},
      // A plan of the amateur bands onto a UHF set: every refused row at once.
      {"ham_onto_uhf.csv", false, {}, 2,
       {"row 2, column Frequency (3): \"146.7\": outside the range of every radio of the set (radio 1, UHF    :450 - 470 W/N)",
        "row 3, column Frequency (3): \"146.1\"", "row 4, column Frequency (3): \"146.7\"",
        "row 5, column Frequency (3): \"446\"", "row 6, column Frequency (3): \"446.5\"",
        "row 7, column Frequency (3): \"443.45\"", "row 11, column Frequency (3): \"128.25\"",
        "row 12, column Frequency (3): \"135.675\"", "row 13, column Frequency (3): \"445.825\""},
       {}},
  };
  for (const Case& c : cases) {
    const std::string set = c.on_vhf ? vhf : uhf, before = read_text(set);
    std::vector<std::string> args = {"import-csv", field + c.file, set, "-o", p("OUT" + set.substr(set.size() - 4))};
    args.insert(args.end(), c.options.begin(), c.options.end());
    fs::remove(args[4]);
    Ran r = run_marlo(args);
    const std::string what = c.file + (c.options.empty() ? "" : " " + c.options[0]);
    EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
    const std::vector<std::string> got = lines_of(r.err);
    ASSERT_EQ(got.size(), c.lines.size()) << what << ": " << r.err;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].rfind("marlo: " + field + c.file + ": " + c.lines[i], 0), 0u) << what << ": " << got[i];
    EXPECT_EQ(read_text(set), before) << what;
    EXPECT_EQ(fs::exists(args[4]), c.status == 0) << what;
    if (c.status != 0) continue;
    const std::string csv = run_marlo({"export-csv", args[4]}).out;
    size_t at = 0;
    for (const std::string& line : c.channels) {
      const size_t found = csv.find("\n" + line, at);
      EXPECT_NE(found, std::string::npos) << what << ": " << line << " in\n" << csv;
      if (found != std::string::npos) at = found + 1;
    }
  }
}

// A plan for a radio that counts from 0 and back: every channel where it was.
TEST_F(Chirp, LocationsFromZeroBothWays) {
  const std::string full = made(read_text(data_dir + "chirp_full.toml"), "FULL");
  const Ran ex = run_marlo({"export-csv", full, "--format", "chirp", "--first-location", "0", "-o", p("zero.csv")});
  ASSERT_EQ(ex.status, 0) << ex.err;
  const std::vector<std::string> rows = lines_of(read_text(p("zero.csv")));
  ASSERT_GT(rows.size(), 2u);
  EXPECT_EQ(rows[1].rfind("0,DISPATCH,", 0), 0u) << rows[1];
  EXPECT_EQ(rows.back().rfind("159,LAST,", 0), 0u) << rows.back();
  const std::string before = read_text(full);
  const Ran refused = run_marlo({"import-csv", p("zero.csv"), full, "-o", p("BACK.F14")});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--first-location 0 takes location 0 for channel 1"), std::string::npos) << refused.err;
  const Ran back = run_marlo({"import-csv", p("zero.csv"), full, "-o", p("BACK.F14"), "--first-location", "0"});
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(first_difference(read_text(p("BACK.F14")), before), "");
  EXPECT_EQ(run_marlo({"import-csv", p("zero.csv"), full, "-o", p("BACK.F14"), "--first-location", "-1"}).status, 2);
}

// Past twenty bad cells the rest are counted, and still nothing is written.
TEST_F(Chirp, ManyBadRowsAreCountedPastTheLimit) {
  const std::string uhf = made("[model]\ntype = \"Full 160ch\"\n[radio1]\nrange = \"UHF    :450 - 470\"\n", "MANY");
  std::string csv = header;
  for (int loc = 1; loc <= 30; ++loc)
    csv += std::to_string(loc) + ",,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,\r\n";
  // A row with two bad cells gives two lines.
  csv += "31,,451.025000,,0.000000,Tone,300.0,88.5,023,NN,023,Tone->Tone,AM,12.50,P,,,,,,\r\n";
  put(p("many.csv"), csv);
  const std::string before = read_text(uhf);
  Ran r = run_marlo({"import-csv", p("many.csv"), uhf, "-o", uhf});
  EXPECT_EQ(r.status, 2);
  const std::vector<std::string> got = lines_of(r.err);
  ASSERT_EQ(got.size(), 21u) << r.err;
  EXPECT_EQ(got[0], "marlo: " + p("many.csv") + ": row 2, column Frequency (3): \"146.520000\": outside the range of every "
                    "radio of the set (radio 1, UHF    :450 - 470)");
  EXPECT_EQ(got[20], "marlo: " + p("many.csv") + ": 13 more bad cells not shown (33 in all)");
  EXPECT_EQ(read_text(uhf), before);
  // The bad row alone: each of its bad cells.
  put(p("one.csv"), header + csv.substr(csv.rfind("31,")));
  const std::vector<std::string> one = lines_of(run_marlo({"import-csv", p("one.csv"), uhf, "-o", uhf}).err);
  ASSERT_EQ(one.size(), 3u);
  EXPECT_NE(one[0].find("column rToneFreq (7): \"300.0\""), std::string::npos) << one[0];
  EXPECT_NE(one[1].find("column Mode (13): \"AM\""), std::string::npos) << one[1];
  EXPECT_NE(one[2].find("column Skip (15): \"P\""), std::string::npos) << one[2];
}

// The layout has no option signalling or scrambler: a channel keeps them
// from the channel at its place on the same radio, a new one starts without.
TEST_F(Chirp, OptionSignallingAndScramblerStayWithTheSet) {
  const std::string set = made(
      "[model]\ntype = \"Full 32ch\"\n[radio1]\nrange = \"UHF    :450 - 470\"\nscrambler = \"Yes\"\n"
      "[[channel]]\nchannel = \"1/1\"\nreceive = \"460.0\"\noption_signalling = \"Yes\"\nscrambler = \"Yes\"\n"
      "scramble_code = \"5\"\n",
      "SCR");
  put(p("plan.csv"), header + "1,FIRST,451.025000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,,,,,,,,\r\n"
                              "2,SECOND,452.025000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,,,,,,,,\r\n");
  ASSERT_EQ(run_marlo({"import-csv", p("plan.csv"), set, "-o", set}).status, 0);
  const std::string csv = run_marlo({"export-csv", set}).out;
  EXPECT_NE(csv.find("1/1,\"FIRST       \",451.02500,451.02500,,,Add,Yes,Yes,5\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("1/2,\"SECOND      \",452.02500,452.02500,,,Add,No,No,1\r\n"), std::string::npos) << csv;
}

// A header without rows would clear the set: refused in either layout unless asked for.
TEST_F(Chirp, AHeaderWithoutRowsClearsTheChannelsOnlyWhenAllowed) {
  const std::string full = made(read_text(data_dir + "chirp_full.toml"), "FULL");
  const std::string before = read_text(full);
  for (const std::string& text : {header, std::string("\xEF\xBB\xBF" "Channel,Receive\n")}) {
    put(p("empty.csv"), text);
    Ran r = run_marlo({"import-csv", p("empty.csv"), full, "-o", full});
    EXPECT_EQ(r.status, 2) << text;
    EXPECT_NE(r.err.find(": row 2: no channel rows after the header; importing it would clear every channel "
                         "(--allow-empty does that)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_text(full), before);
    Ran allowed = run_marlo({"import-csv", p("empty.csv"), full, "-o", full, "--allow-empty"});
    EXPECT_EQ(allowed.status, 0) << allowed.err;
    EXPECT_NE(run_marlo({"info", full}).out.find("160, 0 programmed"), std::string::npos);
    put(full, before);
  }
}

TEST_F(Chirp, ExportWarnsWhenTheLayoutCannotHoldTheFile) {
  const std::string full = made(read_text(data_dir + "chirp_full.toml"), "FULL");
  std::string bytes = read_text(full);
  // The first channel record starts at byte 192 and its words are two bytes each: receive,
  // transmit, decode, encode. Bytes 4 and 5 are therefore the decode word.
  bytes[192 + 4] = bytes[192 + 5] = 0;  // channel 1/1's decode tone word: a kind no screen makes
  put(full, bytes);
  Ran r = run_marlo({"export-csv", full, "--format", "chirp"});
  // Status 1 goes with the warning about an inexact CSV, while an unknown format name, tried last,
  // gives 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("warning: the CSV does not hold this file exactly"), std::string::npos) << r.err;
  EXPECT_EQ(run_marlo({"export-csv", full, "--format", "tsv"}).status, 2);
}

// Two halves: words close to a command are run through the program and must name that command,
// while the rest go straight to misspelt_command, where an empty answer means that the word is
// left to be taken as an access code.
TEST(CliMisspelt, ANearCommandIsNamedAndAnyOtherWordIsTheAccessCode) {
  struct Case {
    const char* word;
    const char* command;
  } near[] = {{"exprot", "export"}, {"verfy", "verify"},         {"imprt", "import"}, {"raed", "read"},
              {"dif", "diff"},      {"export-cvs", "export-csv"}, {"Info", "info"},    {"prots", "ports"},
              {"reprt", "report"},  {"wirte", "write"}};
  for (const Case& c : near) {
    Ran r = run_marlo({c.word});
    EXPECT_EQ(r.status, 2) << c.word;
    EXPECT_EQ(r.err, std::string("marlo: '") + c.word + "' is not a command; did you mean '" + c.command + "'?\n");
  }
  // "exporting" contains a whole command but is three letters longer than it, which is too far to
  // count as a slip.
  for (const char* word : {"7QVZKDRT", "hello", "exporting", "x", "12345678"})
    EXPECT_EQ(misspelt_command({word}, "7QVZKDRT"), "") << word;
  // The access code is the access code, however near a command it is.
  EXPECT_EQ(misspelt_command({"expor"}, "expor"), "");
  // With no arguments there is no word to judge. In the case after it, an escape character stands
  // in place of the first letter: the word is still near enough to "export", and the message shows
  // the character in escaped form and does not send it to the terminal.
  EXPECT_EQ(misspelt_command({}, "7QVZKDRT"), "");
  EXPECT_EQ(misspelt_command({"\x1bxport"}, "7QVZKDRT"), "marlo: '\\x1bxport' is not a command; did you mean 'export'?\n");
}

}  // namespace
}  // namespace marlo::test
