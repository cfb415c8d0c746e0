// The CSV text of the channel layouts and the replacement of a set's channels.
#include "exchange/csv/csv_table.h"

#include <cctype>

#include "exchange/set_file.h"
#include "exchange/text/set_values.h"

namespace marlo {

namespace {

// Splits CSV text into rows; false with the line of an unterminated quote.
bool split_csv(std::string_view text, std::vector<CsvRow>& rows, int& bad_line) {
  // The text is read one byte at a time: cell gathers the current cell, row the cells before it,
  // and line counts the breaks met so far, so errors can name a line of the text.
  CsvRow row;
  std::string cell;
  int line = 1;
  row.line = 1;
  // any tells a row from a blank line: a lone comma or an empty pair of quotes sets it, although
  // cell stays empty, while an empty line, with or without a carriage return, leaves it false and
  // gives no row.
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one, and ++i steps over the second: "a""b" reads
      // as a"b. A single quote ends the quoted part.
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
    // This is the line the unfinished row starts on, not the end of the text where the missing
    // quote is noticed.
    bad_line = row.line;
    return false;
  }
  // What follows the last line break is a row too, and the only one whose ended can become false.
  if (any || !cell.empty()) {
    row.cells.push_back(cell);
    row.ended = text.ends_with('\r');  // a cut between the two bytes of a CRLF
    rows.push_back(row);
  }
  return true;
}

}  // namespace

std::string CsvErrors::text(size_t shown) const {
  std::string out;
  for (size_t i = 0; i < all_.size() && i < shown; ++i) out += (i ? "\n" : "") + all_[i];
  // With 23 messages and a limit of 20, twenty lines are followed by "3 more bad cells not shown
  // (23 in all)".
  if (all_.size() > shown) {
    const size_t more = all_.size() - shown;
    out += "\n" + std::to_string(more) + " more bad cell" + (more == 1 ? "" : "s") + " not shown (" +
           std::to_string(all_.size()) + " in all)";
  }
  return out;
}

void CsvLosses::add(const std::string& one, const std::string& many, const std::string& rest,
                    const std::string& example) {
  // A kind is recognised by its singular wording and its rest. Repeats only raise the count, so
  // the plural and the example stay those of the first call, and the kinds keep the order they
  // were met in.
  for (Kind& k : kinds_)
    if (k.one == one && k.rest == rest) {
      ++k.n;
      return;
    }
  kinds_.push_back({one, many, rest, example, 1});
}

std::vector<std::string> CsvLosses::lines() const {
  std::vector<std::string> out;
  for (const Kind& k : kinds_)
    out.push_back(std::to_string(k.n) + " " + (k.n == 1 ? k.one : k.many) + k.rest +
                  (k.example.empty() ? "" : " (" + std::string(k.n == 1 ? "" : "the first: ") + k.example + ")"));
  return out;
}

std::string csv_cell(const std::string& s) {
  // The test for an empty string must come before front() and back(), which need at least one
  // character. An empty cell is written without quotes.
  bool quote = s.find_first_of(",\"\r\n") != std::string::npos || (!s.empty() && (s.front() == ' ' || s.back() == ' '));
  if (!quote) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

bool read_csv_table(std::string_view text, const char* header_example, std::vector<CsvRow>& rows, std::string& error) {
  // Spreadsheets on some systems begin a UTF-8 file with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // A false result can leave rows partly filled with what came before the unclosed quote, so they
  // are meaningful only after true.
  rows.clear();
  int bad_line = 0;
  if (!split_csv(text, rows, bad_line)) {
    error = "row " + std::to_string(bad_line) + ": a quoted cell is not closed";
    return false;
  }
  if (rows.empty()) {
    error = std::string("row 1: the header row (") + header_example + ") is missing";
    return false;
  }
  return true;
}

bool rows_whole(const std::vector<CsvRow>& rows, bool last_cell_ignored, std::string& error) {
  const std::string cut = ": a row cut short is not taken";
  // The header sets the width and is not checked itself. Rows wider than it pass here;
  // cells_past_header tells whether the surplus holds anything.
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    if (row.cells.size() < rows[0].cells.size()) {
      error = "row " + std::to_string(row.line) + ": " + std::to_string(row.cells.size()) + " cells where the header has " +
              std::to_string(rows[0].cells.size()) + " columns" + cut;
      return false;
    }
    if (!row.ended && !last_cell_ignored) {
      error = "row " + std::to_string(row.line) +
              ": the last row has no line break after it, so its last cell may be cut" + cut +
              " (end the file with a line break if the row is whole)";
      return false;
    }
  }
  return true;
}

bool cells_past_header(const CsvRow& row, size_t header_cells) {
  for (size_t i = header_cells; i < row.cells.size(); ++i)
    if (!trim(row.cells[i]).empty()) return true;
  return false;
}

bool rows_or_allowed(const std::vector<CsvRow>& rows, bool allow_empty, std::string& error) {
  // The header counts as one row, so more than one means there are channels to import. The message
  // below reads rows[0], so read_csv_table must have succeeded first.
  if (rows.size() > 1 || allow_empty) return true;
  error = "row " + std::to_string(rows[0].line + 1) +
          ": no channel rows after the header; importing it would clear every channel (--allow-empty does that)";
  return false;
}

bool same_header(std::string_view given, std::string_view name) {
  const std::string t = trim(given);
  if (t.size() != name.size()) return false;
  // The sizes are equal here, so one index serves both. The casts matter because tolower is
  // undefined for a negative char, such as a byte of an accented letter.
  for (size_t i = 0; i < t.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(t[i])) != std::tolower(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

ChannelReplace start_channel_replace(EditData& d) {
  ChannelReplace kept;
  // The references and group flags are copied before any channel is cleared, because clearing and
  // the bookkeeping after it work on the same d.
  kept.refs = {d.home_channel, d.priority_channel[0], d.priority_channel[1]};
  kept.group_del = d.group_del;
  const int count = channel_count(d.model_type);
  for (int ch = 0; ch < count; ++ch)
    if (d.channel[ch].programmed()) kept.group_had[ch / group_size] = true;
  for (int ch = 0; ch < count; ++ch) clear_channel(ch, d);
  // Every group empty now, so that a group that gets a channel becomes Add,
  // as on the channel screen (a decoded file names no group empty).
  update_channel_bookkeeping(d);
  return kept;
}

bool finish_channel_replace(const ChannelReplace& kept, const std::vector<GivenValue>& given, EditData& d,
                            CsvImport* how, std::string& error) {
  // An empty channel counts in the band of its radio, as a loaded file has it.
  follow_radio_bands(d);
  update_channel_bookkeeping(d);
  // The old Del/Add setting returns only to a group that had channels before and has some again,
  // in a full set; others keep what the bookkeeping gave them. It must run after that bookkeeping,
  // or the setting could be overwritten.
  for (int g = 0; g < group_max; ++g)
    if (kept.group_had[g] && d.group_first[g] != ref_none && full_set(d)) d.group_del[g] = kept.group_del[g];
  uint8_t* fields[3] = {&d.home_channel, &d.priority_channel[0], &d.priority_channel[1]};
  static const char* names[3] = {"home channel", "priority 1 channel", "priority 2 channel"};
  std::string dropped;
  for (int i = 0; i < 3; ++i) {
    // ref_none is no channel index, so it must be skipped before the lookup below.
    if (kept.refs[i] == ref_none) continue;
    if (d.channel[kept.refs[i]].programmed()) *fields[i] = kept.refs[i];
    else dropped += std::string(dropped.empty() ? "" : ", ") + names[i] + " " + channel_ref_text(kept.refs[i], d);
  }
  // What the data file will decode to is what the rows say, or nothing is taken.
  std::string file;
  const RadioSet* onto = how ? how->onto : nullptr;
  // Without how, the bytes are always checked against given. With check_decoded off they are only
  // built, yet building onto a loaded file can still refuse.
  if (how && !how->check_decoded) {
    if (!onto) file = set_file_bytes(d);
    else if (!set_file_bytes_onto(d, *onto, file, error)) return false;
  } else if (!checked_file_bytes(d, given, file, error, onto)) {
    return false;
  }
  // Results are handed over only after success, so a refused import leaves dropped and bytes as
  // they were.
  if (how) {
    how->dropped = dropped;
    how->bytes = file;
  }
  return true;
}

}  // namespace marlo
