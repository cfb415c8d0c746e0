// marlo-radio-sim: a radio on a pseudo-terminal (or a serial device) that
// answers the program's read and write requests.
#include <sys/prctl.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

#include "radio_sim.h"

namespace {

// Turns the command line into a running simulator. CLI11 fills the options and their checks refuse
// bad numbers; then the radio's memory is built from the image, the line is opened, its path is
// printed, and control passes to RadioSim::run until the line fails. The image is checked before
// the line is opened, so a bad file ends the program without a device ever being announced.
// Start-up errors give status 2, while the status after that comes from run.
constexpr const char* about =
    "A radio for marlo to talk to, without a radio.\n"
    "\n"
    "It opens a new pseudo-terminal (or the serial device given with --device),\n"
    "prints \"device PATH\" on its first line, and then answers the radio's side\n"
    "of the programming exchange at 4800 baud, 8 data bits, no parity, 2 stop\n"
    "bits. Give PATH to marlo as its COM1 (or COM2) device, for example\n"
    "  marlo-radio-sim --image RADIO.F12 --save WRITTEN.F12\n"
    "  marlo --com1 /dev/pts/7\n"
    "(com1 = PATH in marlo.ini does the same).\n"
    "\n"
    "It holds a radio's memory of 4096 bytes: the data file given with --image\n"
    "(a saved memory image; bytes after the file's end are 0xFF), or an empty\n"
    "radio, all 0xFF. To a request (0x05 read, 0x02 write) it answers with the\n"
    "8-byte identification, bytes 176..183 of its memory (eight 0xFF bytes when\n"
    "empty), and waits for ACK (0x06) or NAK (0x15). After ACK on a read it\n"
    "sends the model's 128-byte blocks and then takes the filler bytes (0xFF)\n"
    "and the final ACK; after ACK on a write it takes 129-byte packets (header\n"
    "0x00, 0x04 for the last, then 128 bytes), stores each one and acknowledges\n"
    "it with 0x06. A complete write is saved with --save.\n"
    "\n"
    "Faults on demand: --silent, --wrong-id, --stop-after-block N,\n"
    "--no-ack-after N, --slow-ms N. When a fault makes it stop answering it\n"
    "says \"silent sent=N received=M\" (bytes sent and taken so far) and keeps\n"
    "quiet until it receives NAK or the line stays quiet for 12 seconds.\n"
    "\n"
    "Every step is logged on standard output, one line each (with --verbose,\n"
    "also every byte: \"rx ..\" received, \"tx ..\" sent, in hex).\n"
    "It runs until interrupted (Ctrl+C).";

constexpr const char* program = "marlo-radio-sim";

// A count or a time in ms, said in the program's own words when it is none.
CLI::Validator whole_number(int min) {
  constexpr int max = 1000000;
  return CLI::Validator(
      [min](std::string& text) -> std::string {
        // from_chars takes neither leading blanks nor a plus sign, and reports overflow through
        // ec. The test on the end pointer refuses trailing text: "12x" parses as 12 but stops
        // before the x. An empty result tells CLI11 the value is good; any other text becomes the
        // error message.
        int value = 0;
        const char* end = text.data() + text.size();
        const auto [at, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc() && at == end && value >= min && value <= max) return {};
        return "'" + text.substr(0, 20) + "' is not a whole number from " + std::to_string(min) + " to " +
               std::to_string(max);
      },
      "");  // the help names the value N (type_name), not the parser's INT:N
}

// A bad command line as one line on stderr, exit status 2.
int usage_error(const CLI::App& app, const CLI::ParseError& e) {
  std::string what = e.what();
  // The kind of exception decides the wording, since both cases arrive here as a plain ParseError.
  // Any other error, such as a refused number, keeps the parser's own message.
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    // The first word not taken: a misspelt option, not the value after it.
    const std::vector<std::string> left = app.remaining();
    what = left.empty() ? std::string() : left.front();
    what = (what.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + what;
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    // Keeps only the part before the first colon, the option's name, so a message beginning
    // "--image:" becomes "--image needs a value". Without a colon, find gives npos and the whole
    // message stays.
    what = what.substr(0, what.find(':')) + " needs a value";
  }
  if (what.size() > 200) what = what.substr(0, 200) + "...";
  std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", program, what.c_str(), program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{about, program};
  app.set_help_flag("-h,--help", "show this help and exit");
  std::string device, image, save;
  // Parsing writes straight into these variables through references held by app. The two fault
  // counts start at -1, which their checks refuse on the command line, so -1 can only mean that
  // the fault is off.
  marlo::SimOptions opt;
  app.add_option("--device", device, "serial device to answer on, instead of a new pseudo-terminal")
      ->type_name("DEVICE");
  app.add_option("--image", image, "data file holding the radio's memory (default: an empty radio, all 0xFF)")
      ->type_name("FILE");
  app.add_option("--save", opt.save_path, "file the radio's memory is saved to after each complete write")
      ->type_name("FILE");
  app.add_flag("--pace", opt.pace, "send and take bytes at the line rate of 4800 baud 8N2 (2.29 ms a byte)");
  app.add_flag("--silent", opt.silent, "fault: never answer a request");
  app.add_flag("--wrong-id", opt.wrong_id, "fault: answer with an identification that no model has");
  // Zero is allowed here: the identification is still exchanged, but the radio goes silent before
  // the first block.
  app.add_option("--stop-after-block", opt.stop_after_block, "fault: on a read, send N blocks and then go silent")
      ->type_name("N")
      ->check(whole_number(0));
  app.add_option("--no-ack-after", opt.no_ack_after,
                 "fault: on a write, take packet N (counted from 1) and then go silent without acknowledging it")
      ->type_name("N")
      ->check(whole_number(1));
  app.add_option("--slow-ms", opt.slow_ms, "fault: wait N ms before every byte sent")
      ->type_name("N")
      ->check(whole_number(0));
  app.add_flag("--verbose", opt.verbose, "log every byte received and sent");
  app.footer("Examples:\n  marlo-radio-sim --image RADIO.F12 --save WRITTEN.F12\n  marlo-radio-sim --image RADIO.F12 --stop-after-block 3");
  try {
    // CallForHelp is itself a ParseError, so its handler has to come first; otherwise --help would
    // be reported as a usage error with status 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    return usage_error(app, e);
  }

  // Wake-ups on time, so paced bytes keep to the line rate.
  if (opt.pace) prctl(PR_SET_TIMERSLACK, 1UL);

  std::vector<uint8_t> memory(4096, 0xFF);
  if (!image.empty()) {
    std::ifstream f(image, std::ios::binary);
    if (!f) {
      std::fprintf(stderr, "marlo-radio-sim: cannot read %s\n", image.c_str());
      return 2;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // This check keeps the copy below within the 4096 bytes. A shorter file is fine: 1024 bytes
    // leave the remaining 3072 at 0xFF, and an empty file leaves an empty radio.
    if (data.size() > memory.size()) {
      std::fprintf(stderr, "marlo-radio-sim: %s is larger than a radio's 4096 bytes\n", image.c_str());
      return 2;
    }
    std::copy(data.begin(), data.end(), memory.begin());
  }

  // With --device the path printed below is the one given; otherwise open_pty receives the address
  // of path to fill in the new terminal's name.
  std::string error, path = device;
  std::unique_ptr<marlo::SerialPort> port =
      device.empty() ? marlo::open_pty(&path, &error) : marlo::open_serial_device(device, &error);
  if (!port) {
    std::fprintf(stderr, "marlo-radio-sim: %s\n", error.c_str());
    return 2;
  }
  std::printf("device %s\n", path.c_str());
  // Standard output is usually buffered when it goes to a pipe, so without the flush a program
  // waiting to read the path could wait while the simulator waits for it.
  std::fflush(stdout);

  // The simulator keeps a reference to the port, so port must outlive it; being declared earlier,
  // it is destroyed later. The memory has to be set before run, which answers requests from it.
  marlo::RadioSim sim(*port, opt, stdout);
  sim.memory = memory;
  return sim.run();
}
