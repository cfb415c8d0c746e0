// Read from radio. and Write to radio. as a user meets them, against the
// radio simulator.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "console/console.h"
#include "platform/process/config.h"
#include "program_fixture.h"
#include "screen/screen.h"
#include "ui/window.h"

namespace marlo::test {
namespace {

namespace fs = std::filesystem;

// What a failure must leave: the edit data (by its encoding and file name)
// and the image.
struct Snapshot {
  MemImage image{}, encoded{};
  std::string file_name;
  // Reads the globals edit and mem_image as they are now. The image and the encoding are kept
  // apart because a write replaces the image with the encoded edit data even when it fails.
  static Snapshot take() {
    Snapshot s;
    s.image = mem_image;
    encode_image(edit, s.encoded);
    s.file_name = field_text(edit.file_name);
    return s;
  }
};

std::vector<uint8_t> head(const MemImage& img, int n) { return {img.begin(), img.begin() + n}; }

class TransferTest : public ProgramTest {};

// Each pass puts a set of another model type and seed in memory first, for example type 3 with 20
// blocks before a read of type 0 with 4, so whatever survives from the old set shows up as a
// difference.
TEST_F(TransferTest, AReadOfEachModelTypeReplacesTheSetInMemoryCompletely) {
  const struct {
    int type, blocks, fillers;
  } cases[] = {{0, 4, 50}, {1, 16, 50}, {2, 8, 0}, {3, 20, 0}, {4, 8, 0}, {5, 32, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("model type " + std::to_string(c.type));
    to_program_menu();
    set_data(sample_set((c.type + 3) % 6, 1));
    const std::vector<uint8_t> radio = used_image(sample_set(c.type, 2));
    SimLine& s = start_sim(radio);
    read_radio();

    expect_text(11, 27, "Done Reading The Radio Data.");
    expect_text(13, 35, "Hit any key.");
    EXPECT_EQ(edit.model_type, c.type);
    EXPECT_EQ(field_text(edit.file_name), std::string("MARLO") + model_extension(c.type, BAND_UHF));
    EXPECT_EQ(field_text(edit.embedded_message), "SET 2");
    EXPECT_EQ(used_image(edit), radio) << "the set read, encoded again, is the radio's memory";
    EXPECT_EQ(head(mem_image, static_cast<int>(radio.size())), radio);
    // Past the radio's bytes the image must be zero, or a short read after a longer set would keep
    // the old tail.
    EXPECT_TRUE(std::all_of(mem_image.begin() + static_cast<long>(radio.size()), mem_image.end(),
                            [](uint8_t b) { return b == 0; }));
    // The simulator logs from its own process, so the test waits for the closing line before it
    // looks for the earlier ones, and for the block that must not be there.
    EXPECT_EQ(s.sim.wait_line("read done").empty(), false);
    EXPECT_TRUE(s.sim.has_line("read done: " + std::to_string(c.fillers) + " filler bytes, then ACK"));
    for (int b = 1; b <= c.blocks; ++b) EXPECT_TRUE(s.sim.has_line("block " + std::to_string(b) + " sent"));
    EXPECT_FALSE(s.sim.has_line("block " + std::to_string(c.blocks + 1) + " sent"));
    // The whole of what the program sends: 0x05 to start, ACK for the identification, the fillers
    // and a last ACK. That makes 53 bytes for type 0 and 3 for type 2.
    std::vector<uint8_t> sent{0x05, 0x06};
    sent.insert(sent.end(), static_cast<size_t>(c.fillers), 0xFF);
    sent.push_back(0x06);
    EXPECT_EQ(s.sim.received_at_least(sent.size()), sent);

    h.enter();  // any key: back to the main screen, the menu bar closed
    expect_text(0, 0, "  File  Model  Edit  Program  Setup");
  }
}

// The set and the radio have the same model type, so no mismatch question comes up, but different
// seeds, so the saved memory can match only if the write replaced it.
TEST_F(TransferTest, AWriteOfModelType5SendsThe32PacketsTheRadioStores) {
  to_program_menu();
  set_data(sample_set(MODEL_FULL_160, 3));
  SimLine& s = start_sim(used_image(sample_set(MODEL_FULL_160, 4)));
  write_radio();

  expect_text(11, 29, "Done Writing The PC Data.");
  expect_text(13, 35, "Hit any key.");
  ASSERT_FALSE(s.sim.wait_line("saved").empty());
  EXPECT_EQ(read_file(s.save_path), used_image(edit));
  for (int p = 1; p <= 32; ++p)
    EXPECT_TRUE(s.sim.has_line("packet " + std::to_string(p) + " received, header " + (p == 32 ? "04" : "00")));
  // 2 opening bytes and 32 packets of 129 make 4130. The size is asserted so that the indexing
  // below stays within got.
  std::vector<uint8_t> got = s.sim.received_at_least(2 + 32 * 129);
  ASSERT_EQ(got.size(), 2u + 32 * 129) << "nothing after the last packet";
  EXPECT_EQ(got[0], 0x02);
  EXPECT_EQ(got[1], 0x06);
}

// Every case starts from the open menu with the same set in memory, fails, checks the box and the
// exact traffic, cancels, and compares the data with the snapshot taken before.
TEST_F(TransferTest, EachFailureShowsItsBoxTellsTheRadioAndLeavesTheData) {
  const std::vector<uint8_t> nak_read{0x05, 0x15}, nak_write{0x02, 0x15};
  const struct Case {
    const char* name;
    bool write;
    int radio_type;  // -1: an empty radio
    std::vector<std::string> faults;
    bool no_port;
    std::vector<BoxText> texts;
    std::vector<uint8_t> radio_gets;  // first bytes the radio receives
    // The last case adds up to 390: two opening bytes, three packets of 129, of which the third
    // gets no answer, and the closing NAK.
    size_t radio_total;               // all it receives
  } cases[] = {
      {"no port, read", false, 0, {}, true,
       {{12, 22, "Check Connection.  Retry or Cancel ?"}, {14, 28, "[ Retry ]     [ Cancel ]"}}, {}, 0},
      {"no port, write", true, 0, {}, true, {{12, 22, "Check Connection.  Retry or Cancel ?"}}, {}, 0},
      {"no answer, read", false, 0, {"--silent"}, false, {{12, 22, "Check Connection.  Retry or Cancel ?"}}, nak_read, 2},
      {"no answer, write", true, 0, {"--silent"}, false, {{12, 22, "Check Connection.  Retry or Cancel ?"}}, nak_write, 2},
      {"unknown identification", false, 0, {"--wrong-id"}, false,
       {{10, 36, "ERROR !"}, {12, 21, "Model Type Mismatch. Retry or Cancel ?"}}, nak_read, 2},
      {"another model", true, 4, {}, false,
       {{10, 35, "WARNING !"},
        {12, 22, "Model Type Mismatch. Over Write OK ?"},
        {14, 22, "( Press RESET key on the radio to"},
        {15, 29, "reset programing mode.      )"},
        {17, 30, "[ Ok ]    [ Cancel ]"}},
       nak_write, 2},
      {"empty radio", true, -1, {}, false, {{12, 29, "Data Empty. Write OK ?"}, {14, 22, "( Press RESET key on the radio to"}},
       nak_write, 2},
      {"block 11 of 20 missing", false, 3, {"--stop-after-block", "10"}, false,
       {{12, 22, "Check Connection.  Retry or Cancel ?"}}, {0x05, 0x06, 0x15}, 3},
      {"acknowledgement 3 missing", true, 0, {"--no-ack-after", "3"}, false,
       {{12, 22, "Check Connection.  Retry or Cancel ?"}}, {0x02, 0x06}, 2 + 3 * 129 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    to_program_menu();
    set_data(sample_set(MODEL_BASIC_32, 7));
    const Snapshot before = Snapshot::take();
    SimLine& s = start_sim(c.radio_type < 0 ? std::vector<uint8_t>{} : used_image(sample_set(c.radio_type, 8)), c.faults);
    if (c.no_port) line_to = nullptr;
    // The fixture lives through all the cases, so the counter starts again in each.
    port_opens = 0;
    h.type(c.write ? "w" : "r");
    h.clear_beeps();
    h.enter();

    for (const BoxText& t : c.texts) expect_text(t.row, t.col, t.text);
    EXPECT_EQ(h.beeps(), 2);
    EXPECT_EQ(port_opens, 1);
    std::vector<uint8_t> got = s.sim.received_at_least(c.radio_total, c.radio_total ? 5000 : 0);
    // Stops the test on a wrong length, because std::equal reads as many bytes of got as
    // radio_gets has, and no case lists more than its total.
    ASSERT_EQ(got.size(), c.radio_total);
    EXPECT_TRUE(std::equal(c.radio_gets.begin(), c.radio_gets.end(), got.begin()));
    if (c.radio_total) {
      EXPECT_EQ(got.back(), 0x15) << "the radio is told with NAK";
    }

    h.type("c");  // Cancel: back to the open menu
    expect_text(0, 19, "│ Program │");
    const Snapshot after = Snapshot::take();
    EXPECT_EQ(after.encoded, before.encoded) << "edit data unchanged";
    EXPECT_EQ(after.file_name, before.file_name);
    // A write encodes the edit data into the image before it opens the port, so a failed write
    // leaves that encoding there; a failed read leaves the image alone.
    EXPECT_EQ(after.image, c.write ? before.encoded : before.image);
    EXPECT_EQ(s.sim.received().size(), c.radio_total) << "nothing more after Cancel";
  }
}

// The port is opened anew on Retry and the hook reads line_to then, so starting a second simulator
// while the box is up moves the cable.
TEST_F(TransferTest, RetryReadsAgainFromTheIdentificationOnceTheFaultIsCleared) {
  to_program_menu();
  set_data(sample_set(MODEL_BASIC_32, 1));
  SimLine& faulty = start_sim(used_image(sample_set(MODEL_BASIC_99_AN, 2)), {"--stop-after-block", "5"});
  read_radio();
  expect_text(12, 22, "Check Connection.  Retry or Cancel ?");
  EXPECT_EQ(edit.model_type, MODEL_BASIC_32);

  const std::vector<uint8_t> radio = used_image(sample_set(MODEL_FULL_32, 3));
  SimLine& good = start_sim(radio);  // the cable now on a working radio
  h.type("r");
  expect_text(11, 27, "Done Reading The Radio Data.");
  EXPECT_EQ(used_image(edit), radio);
  EXPECT_EQ(faulty.sim.received_at_least(3), (std::vector<uint8_t>{0x05, 0x06, 0x15}));
  // This model type takes no fillers, so the closing ACK follows the one for the identification
  // directly.
  EXPECT_EQ(good.sim.received_at_least(3), (std::vector<uint8_t>{0x05, 0x06, 0x06}));
}

TEST_F(TransferTest, OkOnTheMismatchWarningWritesWithoutComparingAgain) {
  to_program_menu();
  set_data(sample_set(MODEL_BASIC_99, 5));
  SimLine& s = start_sim(used_image(sample_set(MODEL_FULL_160, 6)));
  write_radio();
  expect_text(12, 22, "Model Type Mismatch. Over Write OK ?");
  h.type("o");
  expect_text(11, 29, "Done Writing The PC Data.");
  ASSERT_FALSE(s.sim.wait_line("saved").empty());
  EXPECT_EQ(read_file(s.save_path), used_image(edit));
  std::vector<uint8_t> got = s.sim.received_at_least(2 + 2 + 16 * 129);
  // The first session ends with NAK at the mismatch; Ok starts a second with 0x02 and accepts the
  // same identification with ACK. With 16 packets of 129 the total is 4 + 2064 = 2068 bytes.
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 4), (std::vector<uint8_t>{0x02, 0x15, 0x02, 0x06}));
  EXPECT_EQ(got.size(), 4u + 16 * 129);
}

// The check runs on the w key alone, before the question and before any port is opened. A refusal
// has its text on row 13 and the question on row 10, which is how the loop tells the two outcomes
// apart.
TEST_F(TransferTest, AWriteWithAnUnsetHomeOrFixedPriorityChannelIsRefusedWithoutTraffic) {
  const struct {
    const char* name;
    int type, home_key;  // the key given the Home Channel function, -1 none
    int prio1, prio2;    // priority modes (1 Fixed), channels unset
    BoxText text;
  } cases[] = {
      {"home key", MODEL_BASIC_32, 3, 0, 0, {13, 24, "Home Channel is not programmed."}},
      {"home key on KEY4 of a Full model", MODEL_FULL_32, 5, 0, 0, {13, 24, "Home Channel is not programmed."}},
      {"priority 1", MODEL_BASIC_32, -1, 1, 0, {13, 24, "Priority1 Ch is not programmed."}},
      {"priority 2", MODEL_BASIC_32, -1, 0, 1, {13, 24, "Priority2 Ch is not programmed."}},
      {"both", MODEL_BASIC_32, -1, 1, 1, {13, 23, "Priority1, 2 Ch is not programmed."}},
      // KEY4 does not exist on a Basic model: the write goes on to its question.
      {"home on a key the model lacks", MODEL_BASIC_32, 5, 0, 0, {10, 28, "Write Data To The Radio."}},
      {"priority selected, not fixed", MODEL_BASIC_32, -1, 2, 3, {10, 28, "Write Data To The Radio."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    to_program_menu();
    EditData d = sample_set(c.type, 1);
    if (c.home_key >= 0) d.key_func[c.home_key] = KF_HOME_CHANNEL;
    // Home and both priority channels are left unset in every case, so the model type, the key
    // function and the priority modes alone decide the outcome.
    d.home_channel = ref_none;
    d.priority_mode = {static_cast<uint8_t>(c.prio1), static_cast<uint8_t>(c.prio2)};
    d.priority_channel = {ref_none, ref_none};
    set_data(d);
    // Spoils the image after set_data encoded it, so the comparison at the end passes only if
    // pressing w encoded the edit data again, refused or not.
    mem_image.fill(0x55);
    SimLine& s = start_sim(used_image(d));
    port_opens = 0;
    h.clear_beeps();
    h.type("w");
    expect_text(c.text.row, c.text.col, c.text.text);
    const bool refused = c.text.row == 13;
    if (refused) {
      expect_text(11, 36, "ERROR !");
      expect_text(14, 27, "Program it and try again.");
      expect_text(16, 34, "Hit any key.");
      EXPECT_EQ(h.beeps(), 2);
    }
    if (refused) h.enter();  // any key
    else h.alt_tap();        // the question not answered
    EXPECT_EQ(port_opens, 0);
    EXPECT_TRUE(s.sim.received().empty());
    MemImage encoded;
    encode_image(edit, encoded);
    EXPECT_EQ(mem_image, encoded) << "the image holds the encoded edit data";
  }
}

TEST_F(TransferTest, TheProgressWindowCountsBlocksPercentAndBar) {
  // The 8 bytes come from the radio ahead of the first block or acknowledgement. Percent and bar
  // are rounded down: 3 of 20 blocks give 15 and 96 / 20 = 4 cells, 5 of 32 packets give 500 / 32
  // = 15 and 5 cells.
  const struct {
    bool write;
    int type;
    uint64_t held_after;  // bytes from the radio before it is held
    const char *title, *block, *percent;
    int bar;
  } cases[] = {
      // read of 20 blocks, held after 3: 15 %, 3 x 32 / 20 = 4 cells
      {false, MODEL_BASIC_99_AN, 8 + 3 * 128, "Now Data Reading.", "  3", " 15", 4},
      // write of 32 packets, held after the fifth acknowledgement
      {true, MODEL_FULL_160, 8 + 5, "Now Data Writing.", "  5", " 15", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    to_program_menu();
    // The same type as the radio's, or the write would stop at the mismatch warning and never
    // reach the gate.
    set_data(sample_set(c.type, 1));
    start_sim(used_image(sample_set(c.type, 2)));
    // The gate and its limit are set before the key that starts the transfer, because the hook
    // looks at gate only when the port is opened.
    gate = std::make_shared<Gate>();
    gate->after = c.held_after;
    h.type(c.write ? "w" : "r");
    // h.enter() returns once the program waits for a key again, which cannot happen while it is
    // held, so the stroke is only sent.
    h.send({KeyEvent::Kind::stroke, 0x1C, 0x0D, 0});  // Ok, without waiting for the transfer
    ASSERT_TRUE(gate->wait_holding());

    expect_text(9, 38, c.title);
    expect_attr(9, 38, 17, static_cast<uint8_t>(attr_window | 0x80));
    EXPECT_EQ(h.text(10, 27, 36), "\xC7" + std::string(34, '\xC4') + "\xB6");
    expect_text(11, 29, "Block");
    expect_text(11, 60, "%");
    expect_text(11, 34, c.block);
    expect_text(11, 56, c.percent);
    EXPECT_EQ(h.text(12, 29, 32), std::string(static_cast<size_t>(c.bar), '\xDB') + std::string(32u - c.bar, '\xB0'));
    expect_text(8, 27, "╔");
    expect_text(13, 62, "╝");

    gate->release();
    // release() does not wait for the transfer; settling lets it run to its end before the done
    // box is checked.
    h.settle();
    expect_text(11, c.write ? 29 : 27, c.write ? "Done Writing The PC Data." : "Done Reading The Radio Data.");
    gate.reset();
  }
}

// Walks through the ways to leave the question other than Ok: Alt and Cancel return to the open
// menu, so the letter can be pressed again at once, while Esc goes to the main screen. None may
// send a byte.
TEST_F(TransferTest, TheQuestionsLeaveAsThePartsOfTheMenuExpect) {
  const struct {
    const char* letter;
    BoxText question;
  } cases[] = {{"r", {10, 27, "Read Data From The Radio."}}, {"w", {10, 28, "Write Data To The Radio."}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    to_program_menu();
    set_data(sample_set(MODEL_BASIC_32, 1));
    SimLine& s = start_sim(used_image(sample_set(MODEL_BASIC_32, 1)));
    h.type(c.letter);
    expect_text(c.question.row, c.question.col, c.question.text);
    expect_text(12, 30, "[ Ok ]    [ Cancel ]");
    expect_attr(12, 31, 4, attr_select);  // starts on Ok
    h.alt_tap();                          // Alt: back to the open menu
    expect_text(0, 19, "│ Program │");
    h.type(c.letter);
    h.right();
    h.enter();  // Cancel
    expect_text(0, 19, "│ Program │");
    h.type(c.letter);
    h.esc();  // Esc: the main screen
    expect_text(0, 0, "  File  Model  Edit  Program  Setup  ");
    EXPECT_TRUE(s.sim.received().empty());
  }
}

// The names in the backup folder, sorted.
std::vector<std::string> names_in(const fs::path& d) {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error_code a missing folder gives an empty list instead of an exception. The iteration
  // order is unspecified, hence the sort.
  for (const auto& e : fs::directory_iterator(d, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The set is read, changed and written back, so the two backups must differ: the read's holds what
// the radio sent, the write's the changed set that the radio saved.
TEST_F(TransferTest, EveryImageReadOrWrittenIsKeptInTheBackupFolder) {
  config().backup_dir = (dir / "state" / "backups").string();
  to_program_menu();
  set_data(sample_set(MODEL_BASIC_32, 1));
  const std::vector<uint8_t> radio = used_image(sample_set(MODEL_FULL_32, 2));
  SimLine& s = start_sim(radio);
  read_radio();
  expect_text(11, 27, "Done Reading The Radio Data.");
  h.enter();
  edit.time_out_timer = 3;  // changed on the main screen before writing it back
  h.alt_tap();
  write_radio();
  expect_text(11, 29, "Done Writing The PC Data.");
  ASSERT_FALSE(s.sim.wait_line("saved").empty());

  const std::string ext = model_extension(MODEL_FULL_32, BAND_UHF);
  std::vector<std::string> names = names_in(config().backup_dir);
  ASSERT_EQ(names.size(), 2u);
  std::string read_name, write_name;
  // The port's device in the name, as in a trace's (/dev/ttyS0 is ttyS0).
  const std::string port = config().com1.substr(config().com1.find_last_of('/') + 1);
  for (const auto& n : names) {
    // The backslash goes before the extension so that its leading dot is matched literally. An
    // optional number may follow the port.
    if (std::regex_match(n, std::regex("[0-9]{8}-[0-9]{6}-read-" + port + "(-[0-9]+)?\\" + ext))) read_name = n;
    if (std::regex_match(n, std::regex("[0-9]{8}-[0-9]{6}-write-" + port + "(-[0-9]+)?\\" + ext))) write_name = n;
  }
  ASSERT_FALSE(read_name.empty()) << names[0];
  ASSERT_FALSE(write_name.empty()) << names[1];
  EXPECT_EQ(read_file((fs::path(config().backup_dir) / read_name).string()), radio);
  EXPECT_EQ(read_file((fs::path(config().backup_dir) / write_name).string()), used_image(edit));
  EXPECT_EQ(read_file(s.save_path), used_image(edit));
  EXPECT_NE(used_image(edit), radio);
}

TEST_F(TransferTest, ABackupThatCannotBeWrittenStopsNothingAndShowsNothing) {
  // The backup folder would have to lie inside a plain file, so creating it fails. The temporary
  // stream closes the file at the end of the statement.
  std::ofstream(dir / "plain") << "a file where the folder would be";
  config().backup_dir = (dir / "plain" / "backups").string();
  config().trace = (dir / "serial.trace").string();
  to_program_menu();
  set_data(sample_set(MODEL_BASIC_32, 1));
  const std::vector<uint8_t> radio = used_image(sample_set(MODEL_BASIC_99, 2));
  SimLine& s = start_sim(radio);
  h.type("r");
  h.clear_beeps();
  h.enter();
  expect_text(11, 27, "Done Reading The Radio Data.");
  EXPECT_EQ(h.beeps(), 1) << "only the beep of the done box";
  EXPECT_EQ(used_image(edit), radio);
  h.enter();
  h.alt_tap();
  write_radio();
  expect_text(11, 29, "Done Writing The PC Data.");
  ASSERT_FALSE(s.sim.wait_line("saved").empty());
  EXPECT_EQ(read_file(s.save_path), used_image(edit));
  const std::string trace = read_text(config().trace);
  // The trace must hold the message twice, once for the read and once for the write, so the second
  // search begins one character past the first match.
  size_t first = trace.find("backup not written");
  ASSERT_NE(first, std::string::npos) << trace;
  EXPECT_NE(trace.find("backup not written", first + 1), std::string::npos) << "the write's too";
}

// A port another program has taken (here: this test process, through its
// own open of the device) is refused before a byte: the "Check Connection." box, the
// reason in the trace, and nothing on the line. Retry works once it is free.
TEST_F(TransferTest, APortTakenByAnotherProgramIsRefusedBeforeAByte) {
  config().trace = (dir / "serial.trace").string();
  to_program_menu();
  set_data(sample_set(MODEL_BASIC_32, 1));
  const std::vector<uint8_t> radio = used_image(sample_set(MODEL_FULL_32, 2));
  SimLine& s = start_sim(radio);
  std::string error;
  // The device is held open by this process, so the trace must name the test's own program and
  // pid.
  std::unique_ptr<SerialPort> holder = open_serial_device(s.sim.device(), &error);
  ASSERT_TRUE(holder) << error;
  const Snapshot before = Snapshot::take();

  read_radio();
  expect_text(12, 22, "Check Connection.  Retry or Cancel ?");
  // The kernel ends comm with a newline, which is cut off before the name is compared.
  const std::string me = read_text("/proc/self/comm");
  const std::string why = "busy: " + me.substr(0, me.find('\n')) + " (pid " + std::to_string(getpid()) +
                          ") is using " + s.sim.device();
  EXPECT_NE(read_text(config().trace).find(why), std::string::npos) << read_text(config().trace);
  EXPECT_TRUE(s.sim.received().empty());
  EXPECT_EQ(s.counts.sent, 0u);
  EXPECT_EQ(Snapshot::take().image, before.image);

  // Has to close before Retry, which opens the device again and would be refused once more.
  holder.reset();
  h.type("r");
  expect_text(11, 27, "Done Reading The Radio Data.");
  EXPECT_EQ(used_image(edit), radio);
  EXPECT_EQ(s.sim.received_at_least(3), (std::vector<uint8_t>{0x05, 0x06, 0x06}));
}

// A program that merely holds the port open (a terminal program left
// running), without a lock: both commands refuse it before a byte, with the
// "Check Connection." box and the holder in the trace; the simulator itself
// is no holder.
TEST_F(TransferTest, APortHeldOpenByAnotherProcessIsRefusedBeforeAByte) {
  config().trace = (dir / "serial.trace").string();
  to_program_menu();
  set_data(sample_set(MODEL_BASIC_32, 1));
  // Same model type as the set in memory, so the retried write at the end meets no mismatch
  // warning.
  const std::vector<uint8_t> radio = used_image(sample_set(MODEL_BASIC_32, 2));
  SimLine& s = start_sim(radio);
  Holder holder(s.sim.device());
  ASSERT_GT(holder.pid(), 0);
  const Snapshot before = Snapshot::take();
  const std::string why = "busy: sleep (pid " + std::to_string(holder.pid()) + ") is using " + s.sim.device();

  read_radio();
  expect_text(12, 22, "Check Connection.  Retry or Cancel ?");
  h.type("c");  // Cancel: back to the open menu
  write_radio();
  expect_text(12, 22, "Check Connection.  Retry or Cancel ?");
  const std::string trace = read_text(config().trace);
  const size_t first = trace.find(why);
  ASSERT_NE(first, std::string::npos) << trace;
  EXPECT_NE(trace.find(why, first + 1), std::string::npos) << "the write's too: " << trace;
  EXPECT_TRUE(s.sim.received().empty());
  EXPECT_EQ(s.counts.sent, 0u);
  EXPECT_EQ(Snapshot::take().image, before.image);

  holder.end();
  // The box on screen belongs to the write, so r is its Retry and not the Read command.
  h.type("r");
  expect_text(11, 29, "Done Writing The PC Data.");
  ASSERT_FALSE(s.sim.wait_line("saved").empty());
  EXPECT_EQ(read_file(s.save_path), used_image(edit));
}

}  // namespace
}  // namespace marlo::test
