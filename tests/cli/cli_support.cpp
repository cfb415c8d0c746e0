// Running the built program as a process for the command tests (cli_support.h).
#include "cli_support.h"
#include "link/link_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <thread>

#include "radio/settings_text.h"

// Starts programs as child processes with their output on pipes, gathers what they print and how
// they exit, and builds the sample and random radio sets the command tests feed them. start()
// makes the pipes and spawns; run_program() and MarloRun both rest on it, the first running a
// program to its end in one call, the second leaving it running until finish() or kill_now(). In
// both, the pipes are drained before waitpid(), since a child blocked on a full pipe would never
// exit. The random sets come from a seeded generator, so the order of its draws is part of the
// result.
extern char** environ;

namespace marlo::test {

namespace {

// Takes over fd and closes it. The end of the data comes only when all write ends are closed, so
// this normally returns when the child has ended.
std::string drain(int fd) {
  std::string s;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}

// A started program: its pid (-1 when it could not start) and the pipes of
// its standard output, error and input (-1 where there is none).
struct Child {
  pid_t pid = -1;
  int out = -1, err = -1, in = -1;
};

// Starts command (looked up in PATH) with its standard output and error on
// new pipes, standard output on terminal instead when one is given; its
// standard input on a new pipe with with_input, else on terminal, else this
// process's.
Child start(const std::vector<std::string>& command, bool with_input, int terminal) {
  std::vector<std::string> all = command;
  // These pointers lead into the strings of all, which must stay unchanged until the spawn; the
  // list has to end in a null pointer.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2] = {-1, -1}, err[2] = {-1, -1}, in[2] = {-1, -1};
  auto close_all = [&] {
    for (int fd : {out[0], out[1], err[0], err[1], in[0], in[1]})
      if (fd >= 0) close(fd);
  };
  // Close-on-exec keeps these pipes out of other children started meanwhile, whose copies of a
  // write end would hold up drain(). The copies dup2 makes on 0, 1 and 2 do not carry the flag, so
  // this child keeps those.
  if ((terminal < 0 && pipe2(out, O_CLOEXEC) != 0) || pipe2(err, O_CLOEXEC) != 0 ||
      (with_input && pipe2(in, O_CLOEXEC) != 0)) {
    close_all();
    return {};
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, terminal >= 0 ? terminal : out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  if (with_input) posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  else if (terminal >= 0) posix_spawn_file_actions_adddup2(&fa, terminal, 0);
  // A program that ends before it has read all its input must not end this
  // one with SIGPIPE; the program itself gets the usual disposition.
  signal(SIGPIPE, SIG_IGN);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &pipe_signal);
  // The set of signals to reset takes effect only with this flag.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  Child c;
  // The child gets the current environment, so a setenv() made before the call reaches it. Failure
  // comes back as the return value.
  const int rc = posix_spawnp(&c.pid, argv[0], &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    close_all();
    return {};
  }
  // The child's ends must go from this process: with out[1] or err[1] still open drain() would
  // never see the end, and with in[0] open a write to an ended program could block instead of
  // failing.
  for (int fd : {out[1], err[1], in[0]})
    if (fd >= 0) close(fd);
  c.out = out[0];
  c.err = err[0];
  c.in = in[1];
  return c;
}

}  // namespace

const char* const sample_text = R"([model]
type = "Full 160ch"
[radio1]
range = "UHF    :450 - 470"
[keys]
KEY1 = "Home Channel"
[channel_set]
home_channel = "1/2"
[[channel]]
channel = "1/1"
name = "DISPATCH"
receive = "451.02500"
transmit = "456.02500"
decode = "SX 67.0"
encode = "NSX 023N"
[[channel]]
channel = "1/2"
receive = "460.0"
[radio2]
[scan]
[features]
[operator_selectable_tones]
[message]
)";

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so a program started next finds the
// whole file. An existing file is replaced.
void put(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

// A final line end adds no empty line, but empty lines within count: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

MarloRun::MarloRun(const std::vector<std::string>& args, const std::vector<std::string>& runner) {
  std::vector<std::string> all = runner;
  all.push_back(MARLO_BIN);
  all.insert(all.end(), args.begin(), args.end());
  const Child c = start(all, false, -1);
  if (c.pid < 0) return;
  pid_ = c.pid;
  out_ = c.out;
  err_ = c.err;
  // Standard error is read from the start on its own thread, while standard output stays in its
  // pipe until finish() reads it. The thread writes ran_.err, so that must not be read before the
  // join.
  drain_ = std::thread([this] { ran_.err = drain(err_); });
}

MarloRun::~MarloRun() {
  if (pid_ > 0) kill_now();
  finish();
}

// Each step clears what it used up, so a second call does nothing and returns the same result; the
// destructor and kill_now() count on this.
Ran MarloRun::finish() {
  if (out_ >= 0) {
    ran_.out = drain(out_);
    out_ = -1;
  }
  if (drain_.joinable()) drain_.join();
  if (pid_ > 0) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal, SIGKILL from kill_now() included, has no exit status and gives -1.
    ran_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
  }
  return ran_;
}

void MarloRun::kill_now() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  finish();
}

Ran run_program(const std::vector<std::string>& command, const std::string* input, int terminal) {
  Ran r;
  const Child c = start(command, input != nullptr, terminal);
  if (c.pid < 0) return r;
  // The input is written while the output is read: either may fill its pipe.
  std::thread feed;
  if (input)
    feed = std::thread([&] {
      size_t done = 0;
      while (done < input->size()) {
        ssize_t n = write(c.in, input->data() + done, input->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the program ended without reading it all
        done += static_cast<size_t>(n);
      }
      // Without this close a program that reads its input to the end would wait for ever, and the
      // drains below with it.
      close(c.in);
    });
  std::thread t([&] { r.err = drain(c.err); });
  // With a terminal there is no output pipe, and r.out stays empty.
  if (c.out >= 0) r.out = drain(c.out);
  t.join();
  if (feed.joinable()) feed.join();
  int status = 0;
  while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

Ran run_marlo(const std::vector<std::string>& args, const std::string* input, int terminal) {
  std::vector<std::string> all{MARLO_BIN};
  all.insert(all.end(), args.begin(), args.end());
  return run_program(all, input, terminal);
}

std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  // When one is the start of the other, the place is the shorter length: "abc" and "abcd" differ
  // at byte 3.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ", first difference at byte " +
         std::to_string(i);
}

std::string file_bytes(const EditData& d) {
  MemImage img{};
  encode_image(d, img);
  return std::string(reinterpret_cast<const char*>(img.data()), static_cast<size_t>(image_used_size(d.model_type)));
}

EditData random_set(int model_type, unsigned seed, bool every_channel) {
  // One generator serves every choice, so a draw added or moved changes all the values drawn after
  // it for the same seed.
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  EditData d;
  load_radio_defaults(d);
  ModelChoice c;
  c.model_type = static_cast<uint8_t>(model_type);
  c.head_config = static_cast<uint8_t>(pick(2));
  // A nonzero head_config forces band_config to 0. The radios in use are 0 to band_config, so that
  // leaves one.
  c.band_config = c.head_config ? 0 : static_cast<uint8_t>(pick(2));
  for (int r = 0; r < radio_max; ++r) {
    c.radio_band[r] = static_cast<uint8_t>(pick(band_count));
    c.band_range[r] = static_cast<uint8_t>(pick(range_count(c.radio_band[r])));
    c.scrambler_fitted[r] = static_cast<uint8_t>(pick(2));
  }
  apply_model_choice(c, d);
  for (int r = 0; r <= d.band_config; ++r) apply_band_defaults(d.radio_band[r], r, d);
  // The step and IF that an image carries, as a loaded file has them.
  {
    MemImage img{};
    encode_image(d, img);
    // The defaults are loaded again between the two steps, so that decoding does not start from
    // the values just encoded.
    load_radio_defaults(d);
    decode_image(img, d);
  }

  const int count = channel_count(model_type);
  const int names = name_length(model_type);
  const char* name_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -/.";
  auto tone = [&]() -> uint16_t {
    switch (pick(3)) {
      case 0: return word_none;
      // The added 1 takes in the upper end: pick(1834) gives 0 to 1833, hence 670 to 2503.
      case 1: return sx_word(670 + pick(2503 - 670 + 1));
      default: return nsx_word(pick(8), pick(8), pick(8), pick(2));
    }
  };
  // Draws until check_frequency() accepts, so the radio's range must overlap the span given for
  // its band, or this never ends.
  auto in_band = [&](int r) {
    static const double lo[] = {400, 136, 29}, hi[] = {520, 174, 54};
    const int b = d.radio_band[r];
    for (;;) {
      double mhz = lo[b] + (hi[b] - lo[b]) * (rng() % 1000000) / 1e6;
      // Rounds to five decimals of a megahertz: in the 136 to 174 span a draw of 123457 gives
      // 140.691366, kept as 140.69137.
      mhz = std::round(mhz * 1e5) / 1e5;
      if (check_frequency(mhz, r, d).result != 0) return mhz;
    }
  };
  for (int ch = 0; ch < count; ++ch) {
    if (pick(3) == 0 && !every_channel) continue;
    const int r = pick(d.band_config + 1);
    const double rx = in_band(r);
    // The radio that takes the frequency is decided here and need not be r; what follows goes by
    // who.radio.
    const RxRadio who = check_rx_radio(rx, d);
    Channel& ch_ = d.channel[ch];
    ch_.radio_select = static_cast<uint8_t>(who.radio);
    ch_.channel_band = static_cast<uint8_t>(who.result - 1);
    ch_.scan_del = static_cast<uint8_t>(pick(2));
    freq_to_word(ch, FreqSide::receive, rx, d);
    // One channel in four stays receive only, with no transmit tone either.
    if (pick(4) != 0) {
      const double tx = in_band(who.radio);
      if (check_frequency(tx, who.radio, d).result != 0) {
        ch_.tx_split_flag = check_frequency(tx, who.radio, d).split;
        freq_to_word(ch, FreqSide::transmit, tx, d);
        ch_.tone_encode = tone();
      }
    }
    ch_.tone_decode = tone();
    ch_.opt_sig = static_cast<uint8_t>(pick(2));
    ch_.scrambler_on = static_cast<uint8_t>(pick(2));
    if (d.scrambler_fitted[who.radio]) ch_.wide_scramble = static_cast<uint8_t>(pick(16));
    else if (wide_narrow_shown(d)) ch_.wide_scramble = static_cast<uint8_t>(pick(2) << 3);
    // A name length of 0 means the model has no names; 2 goes to the short label, any other to the
    // full name.
    if (names) {
      std::string n;
      for (int i = 0; i < names; ++i) n += name_chars[pick(39)];
      if (names == 2) set_field(ch_.channel_label, n);
      else set_field(ch_.channel_name, n);
    }
  }
  // Done once the channels are final and before group_first is read; a group whose group_first is
  // ref_none gets no group_del draw.
  update_channel_bookkeeping(d);
  if (model_type >= MODEL_FULL_32)
    for (int g = 0; g < count / group_size; ++g)
      if (d.group_first[g] != ref_none) d.group_del[g] = static_cast<uint8_t>(pick(2));
  std::vector<int> programmed;
  for (int ch = 0; ch < count; ++ch)
    if (d.channel[ch].programmed()) programmed.push_back(ch);
  auto some_channel = [&]() -> uint8_t {
    // The empty test comes first, as pick(0) below would divide by zero.
    if (programmed.empty() || pick(3) == 0) return ref_none;
    return static_cast<uint8_t>(programmed[static_cast<size_t>(pick(static_cast<int>(programmed.size())))]);
  };
  d.home_channel = some_channel();
  d.priority_channel[0] = some_channel();
  d.priority_channel[1] = some_channel();

  for (int k = 0; k < key_count(model_type); ++k) {
    int f;
    // Drawn again until the function is offered for the set as it now stands; several keys may get
    // the same one.
    do f = pick(key_func_count);
    while (!key_func_offered(f, d));
    d.key_func[k] = static_cast<uint8_t>(f);
  }
  d.opt_kind = static_cast<uint8_t>(pick(3));
  // Never equal to opt_kind: from 2 the sum is 3 or 4, giving 0 or 1.
  d.aux_kind = static_cast<uint8_t>((d.opt_kind + 1 + pick(2)) % 3);
  d.resume_time_a = static_cast<uint8_t>(5 * pick(51));
  d.resume_time_b = static_cast<uint8_t>(5 * pick(51));
  d.off_hook_scan = static_cast<uint8_t>(pick(2));
  d.priority_mode[0] = static_cast<uint8_t>(pick(4));
  // The second mode is 0 whenever the first is, and both may not be 2; only the second is drawn
  // again.
  do d.priority_mode[1] = static_cast<uint8_t>(d.priority_mode[0] ? pick(4) : 0);
  while (d.priority_mode[0] == 2 && d.priority_mode[1] == 2);
  if (model_type >= MODEL_FULL_32) d.group_scan = static_cast<uint8_t>(pick(2));
  // Steps of 5 from 0 to 255, the most a byte holds.
  d.look_back_a = static_cast<uint8_t>(5 * pick(52));
  d.look_back_b = static_cast<uint8_t>(5 * pick(52));
  // The returned length bounds the choice, and only the slot of the current revert_kind is filled.
  const int length = update_revert_kind(d);
  d.revert_choice[d.revert_kind] = static_cast<uint8_t>(pick(length));
  d.time_out_timer = static_cast<uint8_t>(pick(16));
  for (uint8_t* f : {&d.busy_channel_lockout, &d.off_hook_decode, &d.power_on_tone, &d.control_tone,
                     &d.warning_tone, &d.roll_over, &d.priority_temp_delete, &d.scramble_code_selectable,
                     &d.tx_audio_monitor})
    *f = static_cast<uint8_t>(pick(2));
  for (int k = 0; k < ost_max; ++k) {
    d.ost_decode[k] = tone();
    d.ost_encode[k] = tone();
  }
  std::string msg;
  for (int i = pick(41); i > 0; --i) msg += name_chars[pick(39)];
  set_field(d.embedded_message, msg);
  return d;
}

void SampleSetTest::SetUp() {
  dir_ = std::filesystem::path(temp_path("x")).parent_path().string() + "/" + folder_;
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  // Set before the first run, as the children inherit it; it stays set for later tests in this
  // process.
  setenv("XDG_STATE_HOME", p("state").c_str(), 1);
  put(p("set.toml"), sample_text);
  ASSERT_EQ(run_marlo({"import", p("set.toml"), "-o", p("SET")}).status, 0);
}

}  // namespace marlo::test
