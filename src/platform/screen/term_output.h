#pragma once
// The bytes that bring a terminal from what it shows to the next picture:
// only the cells that changed, each reached by the cheapest cursor movement
// the terminal's description offers, attributes changed as the difference
// from the ones in force, the cursor's visibility and shape sent only when
// they change. Knows nothing of curses: the terminal's strings are given to
// it already expanded for every position and count it can use.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace marlo {

// How a cell looks: colours (-1: the terminal's default) and attributes.
struct Pen {
  // alt_charset: the glyph is a byte of the terminal's line drawing set.
  enum : uint8_t { bold = 1, blink = 2, underline = 4, reverse = 8, alt_charset = 16 };
  int8_t fg = -1, bg = -1;
  uint8_t flags = 0;
  uint8_t unused = 0;  // no padding: cells compare as bytes
  bool operator==(const Pen&) const = default;
};

struct Cell {
  char32_t glyph = U' ';  // a character; a byte as it is sent where the terminal is not UTF-8
  Pen pen;
  bool operator==(const Cell&) const = default;
};

// The terminal's strings. An empty string is a capability the terminal
// lacks; cup is required.
struct TermStrings {
  std::vector<std::string> cup;  // [row * screen_cols + col]
  std::array<std::string, screen_cols> hpa;
  std::array<std::string, screen_rows> vpa;
  std::array<std::string, screen_cols> cuf, cub;  // by count
  std::array<std::string, screen_rows> cuu, cud;
  std::string cuf1, cub1, cuu1, cr;
  std::string sgr0, bold, blink, smul, rmul, rev;
  std::array<std::string, 16> sgr;  // sgr with the attributes of Pen's flags
  std::array<std::string, 16> setaf, setab;
  std::string civis, cnorm, cvvis, block_on, block_off;
  std::array<std::string, screen_cols + 1> ech;  // erase so many cells, by count
  std::string clear, smam, rmam;
  std::string smacs, rmacs;  // the line drawing set in and out
  // Scrolling a region of rows: the region from top to bottom row
  // [top * screen_rows + bottom] (the cursor goes home), the cursor down
  // and up one row, scrolling at the region's edge.
  std::vector<std::string> csr;
  std::string ind, ri;
  bool eight_bit = false;    // glyphs are bytes of the locale's character set, not UTF-8
  bool auto_margin = false, eat_newline_glitch = false;
  bool back_color_erase = false;  // erased cells take the background in force
};

// Appends the bytes that change the terminal's attributes and colours from
// *was (nullptr: unknown) to pen: only what differs where the terminal has
// a way to change that alone, else a reset (sgr0) and what pen needs.
void pen_change(const TermStrings& t, const Pen* was, const Pen& pen, std::string& out);

// Cursor forms, as curs_set numbers them.
enum : int { cursor_unknown = -1, cursor_hidden = 0, cursor_normal = 1, cursor_block = 2 };

class ScreenWriter {
 public:
  void set_strings(TermStrings s) { t_ = std::move(s); }
  // The terminal's size, for the last column's wrap, and what sets the
  // scrolling region back to the whole terminal (empty: no scrolling).
  void set_size(int rows, int cols, std::string whole_region = {}) {
    rows_ = rows, cols_ = cols, whole_region_ = std::move(whole_region);
  }

  // Nothing on the terminal can be relied on: the next update clears the
  // screen and writes every cell.
  void forget_screen();
  // The cursor's form is unknown too (the terminal was given back between).
  void forget_cursor() { form_ = cursor_unknown; }
  int cursor_form() const { return form_; }
  const TermStrings& strings() const { return t_; }

  // Appends to out the bytes that make the terminal show cells (the whole
  // picture, screen_rows x screen_cols) with the cursor at (col, row) in
  // form (cursor_hidden, cursor_normal, cursor_block).
  void update(const Cell* cells, int col, int row, int form, std::string& out);
  // Appends what changes the cursor to form, if anything.
  void set_form(int form, std::string& out);

 private:
  void move_to(int row, int col, std::string& out);
  size_t rewrite_cost(int row, int from, int to, size_t limit) const;
  void set_pen(const Pen& pen, std::string& out);
  void put_cell(int row, int col, const Cell& cell, std::string& out);
  int erase_run(const Cell* cells, int row, int col, std::string& out);
  void draw_cells(const Cell* cells, std::string& out);
  bool find_scroll(const Cell* cells, int slack, int& top, int& bottom, int& shift) const;
  bool scroll(int top, int bottom, int shift, std::string& out);
  bool same_row(const Cell* cells, int row, int front_row) const;
  bool near_row(const Cell* cells, int row, int front_row, int slack) const;

  // What the writer knows of the terminal, kept aside while another way
  // to the same picture is tried.
  struct Known {
    std::array<Cell, screen_rows * screen_cols> front;
    bool front_valid, pos_known, pen_known;
    int row, col, form;
    Pen pen;
  };
  void save(Known& k) const;
  void restore(const Known& k);

  TermStrings t_;
  int rows_ = screen_rows, cols_ = screen_cols;
  std::string whole_region_;
  std::array<Cell, screen_rows * screen_cols> front_{};  // what the terminal shows
  bool front_valid_ = false;
  bool pos_known_ = false;
  int row_ = 0, col_ = 0;
  bool pen_known_ = false;
  Pen pen_{};
  int form_ = cursor_unknown;
  std::array<Known, 2> tried_;  // before the ways tried, and after the plain one
};

}  // namespace marlo
