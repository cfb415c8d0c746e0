// LPT1 in the browser edition: a print run becomes a page of its own that
// the browser's print dialog prints or saves; the report's form feeds are
// its page breaks. The page is always ready.
#include <emscripten.h>

#include "platform/cp437.h"
#include "platform/printer/printer.h"

namespace marlo {

namespace {

// clang-format off
EM_JS(void, js_print, (const char* text), { Module.page.print(UTF8ToString(text)); });
// clang-format on

void print_page(const uint8_t* bytes, size_t n) {
  const std::string text = utf8_of_cp437(std::string_view(reinterpret_cast<const char*>(bytes), n));
  js_print(text.c_str());
}

}  // namespace

int platform_printer_ready() { return 1; }
int printer_ready(const std::string&) { return 1; }

PrintJob::~PrintJob() = default;

void PrintJob::start(const std::string&, const uint8_t* bytes, size_t n) {
  print_page(bytes, n);
  state_ = State::done;
  result_ = PrintResult::ok;
}

int PrintJob::wait_fd() const { return -1; }
short PrintJob::wait_events() const { return 0; }
void PrintJob::step() {}
void PrintJob::stop() {}

PrintResult printer_run(const std::string&, const uint8_t* bytes, size_t n, std::string* detail) {
  if (detail) detail->clear();
  print_page(bytes, n);
  return PrintResult::ok;
}

void platform_print_start(PrintJob& job, const uint8_t* bytes, size_t n) { job.start({}, bytes, n); }

std::string printer_command_program(const std::string&) { return {}; }

}  // namespace marlo
