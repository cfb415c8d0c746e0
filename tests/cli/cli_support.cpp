#include "cli_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include "radio/settings_text.h"

extern char** environ;

namespace marlo::test {

namespace {

std::string drain(int fd) {
  std::string s;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}

}  // namespace

MarloRun::MarloRun(const std::vector<std::string>& args) {
  std::vector<std::string> all{MARLO_BIN};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  int rc = posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  close(err[1]);
  if (rc != 0) pid_ = -1;
  out_ = out[0];
  err_ = err[0];
  drain_ = std::thread([this] { ran_.err = drain(err_); });
}

MarloRun::~MarloRun() {
  if (pid_ > 0) kill_now();
  finish();
}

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
    ran_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
  }
  return ran_;
}

void MarloRun::kill_now() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
  finish();
}

Ran run_marlo(const std::vector<std::string>& args) { return MarloRun(args).finish(); }

void put(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return {};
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

EditData random_set(int model_type, unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  EditData d;
  load_radio_defaults(d);
  ModelChoice c;
  c.model_type = static_cast<uint8_t>(model_type);
  c.head_config = static_cast<uint8_t>(pick(2));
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
    load_radio_defaults(d);
    decode_image(img, d);
  }

  const int count = channel_count(model_type);
  const int names = name_length(model_type);
  const char* name_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -/.";
  auto tone = [&]() -> uint16_t {
    switch (pick(3)) {
      case 0: return word_none;
      case 1: return sx_word(670 + pick(2503 - 670 + 1));
      default: return nsx_word(pick(8), pick(8), pick(8), pick(2));
    }
  };
  auto in_band = [&](int r) {
    static const double lo[] = {400, 136, 29}, hi[] = {520, 174, 54};
    const int b = d.radio_band[r];
    for (;;) {
      double mhz = lo[b] + (hi[b] - lo[b]) * (rng() % 1000000) / 1e6;
      mhz = std::round(mhz * 1e5) / 1e5;
      if (check_frequency(mhz, r, d).result != 0) return mhz;
    }
  };
  for (int ch = 0; ch < count; ++ch) {
    if (pick(3) == 0) continue;
    const int r = pick(d.band_config + 1);
    const double rx = in_band(r);
    const RxRadio who = check_rx_radio(rx, d);
    Channel& ch_ = d.channel[ch];
    ch_.radio_select = static_cast<uint8_t>(who.radio);
    ch_.channel_band = static_cast<uint8_t>(who.result - 1);
    ch_.scan_del = static_cast<uint8_t>(pick(2));
    freq_to_word(ch, FreqSide::receive, rx, d);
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
    if (names) {
      std::string n;
      for (int i = 0; i < names; ++i) n += name_chars[pick(39)];
      if (names == 2) set_field(ch_.channel_label, n);
      else set_field(ch_.channel_name, n);
    }
  }
  update_channel_bookkeeping(d);
  if (model_type >= MODEL_FULL_32)
    for (int g = 0; g < count / group_size; ++g)
      if (d.group_first[g] != ref_none) d.group_del[g] = static_cast<uint8_t>(pick(2));
  std::vector<int> programmed;
  for (int ch = 0; ch < count; ++ch)
    if (d.channel[ch].programmed()) programmed.push_back(ch);
  auto some_channel = [&]() -> uint8_t {
    if (programmed.empty() || pick(3) == 0) return ref_none;
    return static_cast<uint8_t>(programmed[static_cast<size_t>(pick(static_cast<int>(programmed.size())))]);
  };
  d.home_channel = some_channel();
  d.priority_channel[0] = some_channel();
  d.priority_channel[1] = some_channel();

  for (int k = 0; k < key_count(model_type); ++k) {
    int f;
    do f = pick(key_func_count);
    while (!key_func_offered(f, d));
    d.key_func[k] = static_cast<uint8_t>(f);
  }
  d.opt_kind = static_cast<uint8_t>(pick(3));
  d.aux_kind = static_cast<uint8_t>((d.opt_kind + 1 + pick(2)) % 3);
  d.resume_time_a = static_cast<uint8_t>(5 * pick(51));
  d.resume_time_b = static_cast<uint8_t>(5 * pick(51));
  d.off_hook_scan = static_cast<uint8_t>(pick(2));
  d.priority_mode[0] = static_cast<uint8_t>(pick(4));
  do d.priority_mode[1] = static_cast<uint8_t>(d.priority_mode[0] ? pick(4) : 0);
  while (d.priority_mode[0] == 2 && d.priority_mode[1] == 2);
  if (model_type >= MODEL_FULL_32) d.group_scan = static_cast<uint8_t>(pick(2));
  d.look_back_a = static_cast<uint8_t>(5 * pick(52));
  d.look_back_b = static_cast<uint8_t>(5 * pick(52));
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

}  // namespace marlo::test
