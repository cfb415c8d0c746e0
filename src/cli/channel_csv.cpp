// The channel table as CSV (RFC 4180: cells with a comma, a quote, a line
// break or blanks at either end are quoted; a quote inside is doubled).
#include "cli/channel_csv.h"

#include <vector>

#include "cli/set_check.h"
#include "cli/set_values.h"

namespace marlo {

namespace {

// The keys the model of d uses, in enum order. The export takes both its header and its rows from
// this one list, so the columns line up; the import goes by header names and accepts another
// order.
std::vector<ChannelKey> csv_keys(const EditData& d) {
  std::vector<ChannelKey> keys;
  for (int k = 0; k < static_cast<int>(ChannelKey::count); ++k)
    if (channel_key_used(static_cast<ChannelKey>(k), d)) keys.push_back(static_cast<ChannelKey>(k));
  return keys;
}

// The text a "b", c becomes "a ""b"", c", and a cell with a blank at either end is quoted so that
// the blank is kept. An empty text stays unquoted.
std::string csv_cell(const std::string& s) {
  bool quote = s.find_first_of(",\"\r\n") != std::string::npos || (!s.empty() && (s.front() == ' ' || s.back() == ' '));
  if (!quote) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// One row of cells; line is the text line it starts on, counted from 1, and is what the error
// messages name.
struct CsvRow {
  int line = 0;
  std::vector<std::string> cells;
};

// Splits CSV text into rows; false with the line of an unterminated quote.
bool split_csv(std::string_view text, std::vector<CsvRow>& rows, int& bad_line) {
  CsvRow row;
  std::string cell;
  int line = 1;
  row.line = 1;
  // any turns true at the first quote, comma or character of a row, so a blank line (no row)
  // differs from a line holding just "" (a row with one empty cell).
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The doubled quote has to be tested before the single one: "a""b" gives a"b, while closing
      // at the first of the pair and reopening at the second would give ab.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') cell += '"', ++i;
      else if (c == '"') quoted = false;
      else {
        if (c == '\n') ++line;
        cell += c;
      }
      continue;
    }
    if (c == '"') quoted = true, any = true;
    else if (c == ',') row.cells.push_back(cell), cell.clear(), any = true;
    else if (c == '\r') continue;
    else if (c == '\n') {
      if (any || !cell.empty()) {
        row.cells.push_back(cell);
        rows.push_back(row);
      }
      row = CsvRow{};
      cell.clear();
      any = false;
      row.line = ++line;
    } else cell += c, any = true;
  }
  if (quoted) {
    // The line where the open row starts, which may be well above the end of the text where the
    // missing quote is noticed.
    bad_line = row.line;
    return false;
  }
  // The last row may end without a line break.
  if (any || !cell.empty()) {
    row.cells.push_back(cell);
    rows.push_back(row);
  }
  return true;
}

}  // namespace

std::string export_channel_csv(const EditData& d) {
  const std::vector<ChannelKey> keys = csv_keys(d);
  std::string out = "channel";
  for (ChannelKey k : keys) out += std::string(",") + channel_key_name(k);
  out += "\r\n";
  for (int ch = 0; ch < channel_count(d.model_type); ++ch) {
    // Empty channels get no row; the import clears the whole table first, so a channel without a
    // row ends up empty there too.
    if (!d.channel[ch].programmed()) continue;
    out += channel_ref_text(ch, d);
    for (ChannelKey k : keys) out += "," + csv_cell(channel_value(d, ch, k));
    out += "\r\n";
  }
  return out;
}

// Replaces the whole channel table of out, whose model decides which columns and channels are
// accepted. All work is done on a copy, so out is unchanged whenever false is returned.
bool import_channel_csv(std::string_view csv, EditData& out, std::string& error, std::string* dropped,
                        std::string* bytes) {
  std::vector<CsvRow> rows;
  int bad_line = 0;
  if (!split_csv(csv, rows, bad_line)) {
    error = "row " + std::to_string(bad_line) + ": a quoted cell is not closed";
    return false;
  }
  if (rows.empty()) {
    error = "row 1: the header row (channel,receive,...) is missing";
    return false;
  }
  EditData d = out;
  // Columns by their header; the channel column is needed.
  std::vector<ChannelKey> column;
  int ref_column = -1;
  for (size_t i = 0; i < rows[0].cells.size(); ++i) {
    const std::string name = trim(rows[0].cells[i]);
    const std::string where = "row 1, column " + std::to_string(i + 1);
    if (name == "channel") {
      ref_column = static_cast<int>(i);
      // A placeholder that keeps column[i] in step with cell i; count is not in the storing order
      // below, so the channel cell is never stored as a value.
      column.push_back(ChannelKey::count);
      continue;
    }
    const ChannelKey k = channel_key_of(name);
    if (k == ChannelKey::count || !channel_key_used(k, d)) {
      error = where + ": " + (k == ChannelKey::count ? "unknown column '" + name + "'"
                                                      : "this model has no " + name + " column");
      return false;
    }
    column.push_back(k);
  }
  if (ref_column < 0) {
    error = "row 1: the header has no channel column";
    return false;
  }

  // Taken before the channels are cleared, to be put back at the end for those channels that are
  // programmed again.
  const uint8_t refs[3] = {d.home_channel, d.priority_channel[0], d.priority_channel[1]};
  const auto group_del = d.group_del;
  std::vector<bool> group_had(group_max);
  const int count = channel_count(d.model_type);
  for (int ch = 0; ch < count; ++ch)
    if (d.channel[ch].programmed()) group_had[ch / group_size] = true;
  for (int ch = 0; ch < count; ++ch) clear_channel(ch, d);
  // Every group empty now, so that a group that gets a channel becomes Add,
  // as on the channel screen (a decoded file names no group empty).
  update_channel_bookkeeping(d);

  // A channel's receive frequency is stored first, whatever the column order.
  static constexpr ChannelKey order[] = {ChannelKey::receive, ChannelKey::transmit, ChannelKey::decode,
                                         ChannelKey::encode,  ChannelKey::name,     ChannelKey::wide_narrow,
                                         ChannelKey::scan,    ChannelKey::option_signalling,
                                         ChannelKey::scrambler, ChannelKey::scramble_code};
  std::vector<GivenValue> given;
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    auto where = [&](size_t col) {
      return "row " + std::to_string(row.line) + ", column " + trim(rows[0].cells[col]) + " (" +
             std::to_string(col + 1) + ")";
    };
    // A row may be shorter than the header: nothing is stored for the missing cells. It must still
    // reach the channel column.
    if (row.cells.size() > column.size()) {
      error = "row " + std::to_string(row.line) + ": more cells than the header has columns";
      return false;
    }
    if (static_cast<int>(row.cells.size()) <= ref_column) {
      error = where(static_cast<size_t>(ref_column)) + ": the channel is missing";
      return false;
    }
    Refusal why;
    const int ch = read_channel_ref(row.cells[ref_column], d, &why);
    if (ch < 0) {
      error = where(static_cast<size_t>(ref_column)) + ": \"" + row.cells[ref_column] + "\": " + why;
      return false;
    }
    // The table was cleared before the rows, so a channel programmed here was filled by an earlier
    // row.
    if (d.channel[ch].programmed()) {
      error = where(static_cast<size_t>(ref_column)) + ": " + channel_label(ch, d) + " is listed twice";
      return false;
    }
    bool has_receive = false;
    for (ChannelKey k : order)
      for (size_t c = 0; c < row.cells.size(); ++c) {
        if (column[c] != k) continue;
        has_receive = has_receive || k == ChannelKey::receive;
        if (Refusal rule = put_channel_value(d, ch, k, row.cells[c]); !rule.empty()) {
          error = where(c) + ": \"" + row.cells[c] + "\": " + rule;
          return false;
        }
        // Position, label and text as typed, kept for the check of the finished file, so that a
        // mismatch there can be traced to its cell.
        given.push_back({where(c), channel_value_label(ch, k, d), row.cells[c]});
      }
    if (!has_receive) {
      error = "row " + std::to_string(row.line) + ": the receive frequency is missing";
      return false;
    }
  }

  // An empty channel counts in the band of its radio, as a loaded file has it.
  follow_radio_bands(d);
  update_channel_bookkeeping(d);
  // On the Full models, a group that had channels before and still has one gets its old Del/Add
  // back; a group that had none keeps what the bookkeeping gave it.
  for (int g = 0; g < group_max; ++g)
    if (group_had[g] && d.group_first[g] != ref_none && full_set(d)) d.group_del[g] = group_del[g];
  uint8_t* fields[3] = {&d.home_channel, &d.priority_channel[0], &d.priority_channel[1]};
  static const char* names[3] = {"home channel", "priority 1 channel", "priority 2 channel"};
  for (int i = 0; i < 3; ++i) {
    if (refs[i] == ref_none) continue;
    if (d.channel[refs[i]].programmed()) *fields[i] = refs[i];
    else if (dropped) *dropped += std::string(dropped->empty() ? "" : ", ") + names[i] + " " + channel_ref_text(refs[i], d);
  }
  // What the data file will decode to is what the rows say, or nothing is taken.
  std::string file;
  if (!checked_file_bytes(d, given, file, error)) {
    // Nothing was imported, so no lost references are reported either.
    if (dropped) dropped->clear();
    return false;
  }
  if (bytes) *bytes = file;
  out = d;
  return true;
}

}  // namespace marlo
