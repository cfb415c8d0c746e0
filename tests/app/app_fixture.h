#pragma once
// Runs the real program on the headless back end in a fresh current
// directory (where port.bk is read and written), with one serial port unless
// a test gives it two.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/headless.h"

namespace marlo::test {

// The key-help line of the channel screen as a new user first meets it
// (cursor on the Receive cell of a Basic set).
inline constexpr std::string_view channel_help = "  Arrows:Move  Enter:Input  F4:Freq Cpy  Alt:Goto Menu";

// The box-drawing characters of expected screens, as code page 437 bytes.
std::string cp437(std::string_view utf8);

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program with these arguments; it waits on the title screen.
  void start(std::vector<std::string> args = {});
  // Starts the program, passes the title screen and opens the menu bar.
  void start_to_menu(std::vector<std::string> args = {});
  // File, Exit, Enter from the open menu bar: the program ends.
  void exit_from_menu();

  // COM2's device: present (a character device) or absent.
  void set_com2(bool present);

  void write_setup(const std::vector<uint8_t>& bytes);
  // port.bk as it is now; empty when it does not exist.
  std::vector<uint8_t> read_setup();

  // The record of the default settings.
  static std::vector<uint8_t> default_record();

  // Expects text at (row, col), given with box-drawing characters.
  void expect_text(int row, int col, std::string_view utf8);
  // Expects attr on count cells from (col, row).
  void expect_attr(int row, int col, int count, uint8_t attr);

  Headless h;
  std::filesystem::path dir;

 private:
  std::filesystem::path old_cwd_;
};

}  // namespace marlo::test
