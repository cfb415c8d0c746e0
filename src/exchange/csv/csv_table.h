#pragma once
// What both channel CSV layouts share: cells as a spreadsheet writes them,
// the rows of a CSV text, and replacing a set's channels with the rows of a
// file while the home, priority and group settings stay where they can.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/set_check.h"
#include "radio/radio.h"

namespace marlo {

struct CsvRow {
  int line = 0;  // the line of the text the row starts on
  std::vector<std::string> cells;
  bool ended = true;  // a line break follows it (false only for a last row without one)
};

// A cell as RFC 4180 writes it: quoted when it holds a comma, a quote, a
// line break or blanks at either end; a quote inside is doubled.
std::string csv_cell(const std::string& s);

// The refusals of one import: every bad cell, the first `shown` of them
// said, then how many more.
class CsvErrors {
 public:
  void add(std::string message) { all_.push_back(std::move(message)); }
  size_t count() const { return all_.size(); }
  // One line a bad cell, then "N more bad cells not shown" past the limit.
  std::string text(size_t shown = 20) const;

 private:
  std::vector<std::string> all_;
};

// What an import takes changed or leaves out, each kind said once with a
// count: "12 names upper-cased: ...".
class CsvLosses {
 public:
  // One more value of a kind; the kind's line is "N " + one or many + rest,
  // with example (the first one met) after it when given.
  void add(const std::string& one, const std::string& many, const std::string& rest,
           const std::string& example = {});
  std::vector<std::string> lines() const;

 private:
  struct Kind {
    std::string one, many, rest, example;
    int n = 0;
  };
  std::vector<Kind> kinds_;
};

// What an import of channels is told and tells.
struct CsvImport {
  bool allow_empty = false;           // a header without rows clears every channel
  int first_location = 1;             // the field's layout: the Location of channel 1
  std::string dropped;                // home and priority channels unset, their channels gone
  std::vector<std::string> warnings;  // each kind of value taken changed or left out, once, counted
  std::string bytes;                  // the data file, decoded and compared with every cell taken
  // False for a caller that compares the bytes with a file itself (an
  // export's check that its text gives the file back): no decoding then.
  bool check_decoded = true;
  // The data file the channels are imported onto, as it was loaded: every
  // byte no field holds is kept as it has it (checked_file_bytes).
  const RadioSet* onto = nullptr;
};

// The rows of a CSV text, the header first. A UTF-8 byte-order mark is
// skipped, blank lines are not rows. False with "row N: ..." in error for an
// unclosed quote or a missing header (header_example names what one looks like).
bool read_csv_table(std::string_view text, const char* header_example, std::vector<CsvRow>& rows, std::string& error);

// A row cut short (a file cut inside it) is never taken for a shorter row:
// every row has as many cells as the header, and a last row without a line
// break after it is taken only when last_cell_ignored (a cut inside a cell
// the import does not read changes nothing). False with "row N: ..." in
// error otherwise. A cut at a row's end is a shorter list and is taken.
bool rows_whole(const std::vector<CsvRow>& rows, bool last_cell_ignored, std::string& error);

// A row holds something past the header's last column. Empty cells there
// (a trailing comma many tools write) hold nothing and are no fault.
bool cells_past_header(const CsvRow& row, size_t header_cells);

// A header with no rows after it would clear every channel: false with the
// reason in error unless allow_empty.
bool rows_or_allowed(const std::vector<CsvRow>& rows, bool allow_empty, std::string& error);

// A header name compared with the layout's own: any case, blanks around it ignored.
bool same_header(std::string_view given, std::string_view name);

// What replacing every channel of a set must keep: the channel references and
// the groups' Del/Add of the set before it.
struct ChannelReplace {
  std::array<uint8_t, 3> refs{};  // home, priority 1, priority 2
  std::array<uint8_t, group_max> group_del{};
  std::array<bool, group_max> group_had{};
};
// Empties every channel of d and keeps what finish_channel_replace needs.
ChannelReplace start_channel_replace(EditData& d);
// The bookkeeping of the new channels; a home or priority channel whose
// channel is still programmed stays, the others are named in how->dropped.
// Then the data file is built and decoded: true with it in how->bytes when
// it holds every given value (checked_file_bytes), else false with the first
// difference in error.
bool finish_channel_replace(const ChannelReplace& kept, const std::vector<GivenValue>& given, EditData& d,
                            CsvImport* how, std::string& error);

}  // namespace marlo
