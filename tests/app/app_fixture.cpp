// The application test fixture: the real program on the headless back end (app_fixture.h).
#include "app_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "console/console.h"
#include "platform/process/config.h"
#include "screen/screen.h"

namespace marlo::test {

// Runs the application on the headless back end for each test and compares its screen with
// expected text and colours. SetUp clears the shared console, screen and config state and moves
// into a new temporary directory; TearDown stops the program before undoing this. Expected text
// passes through cp437, which turns each listed box character into one byte and copies other bytes
// unchanged, so its length counts screen cells.
std::string cp437(std::string_view utf8) {
  static const struct {
    const char* utf8;
    char cp;
  } table[] = {{"─", '\xC4'}, {"│", '\xB3'}, {"┌", '\xDA'}, {"┐", '\xBF'}, {"└", '\xC0'}, {"┘", '\xD9'},
               {"├", '\xC3'}, {"┤", '\xB4'}, {"┴", '\xC1'}, {"═", '\xCD'}, {"║", '\xBA'}, {"╔", '\xC9'},
               {"╗", '\xBB'}, {"╚", '\xC8'}, {"╝", '\xBC'}, {"╟", '\xC7'},
               {"╢", '\xB6'}, {"╦", '\xCB'}, {"╩", '\xCA'}, {"╠", '\xCC'}, {"╣", '\xB9'}};
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    bool found = false;
    for (const auto& t : table) {
      std::string_view u(t.utf8);
      if (utf8.substr(i, u.size()) == u) {
        out.push_back(t.cp);
        i += u.size();
        found = true;
        break;
      }
    }
    if (!found) out.push_back(utf8[i++]);
  }
  return out;
}

void AppTest::SetUp() {
  console_reset();
  screen_reset();
  config() = Config{};
  old_cwd_ = std::filesystem::current_path();
  char tmpl[] = "/tmp/marlo-app-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = tmpl;
  std::filesystem::current_path(dir);
  // Needs dir and the fresh config set above: the absent port is a path inside dir.
  set_com2(false);
  setenv("SHELL", "/bin/true", 1);
}

void AppTest::TearDown() {
  h.stop();
  console_reset();
  screen_reset();
  // Leaves the directory before it is deleted; the error code keeps a failed removal from
  // throwing.
  std::filesystem::current_path(old_cwd_);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void AppTest::set_com2(bool present) { config().com2 = present ? "/dev/null" : (dir / "no-com2").string(); }

void AppTest::start(std::vector<std::string> args) {
  // A run that a test ended half way leaves slots open and keys half read.
  h.stop();
  console_reset();
  screen_reset();
  // args is captured by copy because the program is still waiting for keys after start returns.
  // config is not reset here, so an earlier set_com2 still holds.
  h.run([args] { app_main(args); });
}

void AppTest::start_to_menu(std::vector<std::string> args) {
  start(std::move(args));
  h.enter();
  h.alt_tap();
}

// File must be the open pull-down, since x is a hot letter there and in no other menu.
void AppTest::exit_from_menu() {
  h.type("x");
  h.enter();
}

void AppTest::write_setup(const std::vector<uint8_t>& bytes) {
  std::ofstream f(dir / "port.bk", std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> AppTest::read_setup() {
  std::ifstream f(dir / "port.bk", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The data path fills bytes 9 to 21 and byte 22 stays zero before the help path at 23.
std::vector<uint8_t> AppTest::default_record() {
  std::vector<uint8_t> r(80, 0);
  const uint8_t head[] = {1, 6, 5, 2, 3, 4, 7, 0, 1};
  std::copy(std::begin(head), std::end(head), r.begin());
  std::string_view data = "A:\\MARLO\\DATA", help = "A:\\MARLO";
  std::copy(data.begin(), data.end(), r.begin() + 9);
  std::copy(help.begin(), help.end(), r.begin() + 23);
  return r;
}

void AppTest::expect_text(int row, int col, std::string_view utf8) {
  std::string want = cp437(utf8);
  EXPECT_EQ(h.text(row, col, static_cast<int>(want.size())), want) << "row " << row << " col " << col;
}

void AppTest::expect_attr(int row, int col, int count, uint8_t attr) {
  // attr_at takes the column first, whereas text takes the row first.
  for (int c = col; c < col + count; ++c)
    EXPECT_EQ(h.attr_at(c, row), attr) << "row " << row << " col " << c;
}

}  // namespace marlo::test
