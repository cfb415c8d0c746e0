// The channel table as CSV (RFC 4180: cells with a comma, a quote, a line
// break or blanks at either end are quoted; a quote inside is doubled).
#include "exchange/csv/channel_csv.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "exchange/csv/csv_table.h"
#include "exchange/text/set_values.h"
#include "platform/excerpt.h"

namespace marlo {

namespace {

// Gives the used keys in enum order. The export takes both its header and its cells from this one
// list, so the two line up.
std::vector<ChannelKey> csv_keys(const EditData& d) {
  std::vector<ChannelKey> keys;
  for (int k = 0; k < static_cast<int>(ChannelKey::count); ++k)
    if (channel_key_used(static_cast<ChannelKey>(k), d)) keys.push_back(static_cast<ChannelKey>(k));
  return keys;
}

}  // namespace

// Unprogrammed channels get no row. Only the cell values go through csv_cell; the header names and
// the channel reference are written as they are.
std::string export_channel_csv(const EditData& d) {
  const std::vector<ChannelKey> keys = csv_keys(d);
  std::string out = "channel";
  for (ChannelKey k : keys) out += std::string(",") + channel_key_name(k);
  out += "\r\n";
  for (int ch = 0; ch < channel_count(d.model_type); ++ch) {
    if (!d.channel[ch].programmed()) continue;
    out += channel_ref_text(ch, d);
    for (ChannelKey k : keys) out += "," + csv_cell(channel_value(d, ch, k));
    out += "\r\n";
  }
  return out;
}

// Works in three stages: the header is turned into a key per column, each row is stored into a
// working copy with its errors gathered, and the whole result goes through finish_channel_replace
// before the caller sees it.
bool import_channel_csv(std::string_view csv, EditData& out, std::string& error, CsvImport* how) {
  std::vector<CsvRow> rows;
  if (!read_csv_table(csv, "channel,receive,...", rows, error)) return false;
  // All changes go to this copy, so each return of false leaves the caller's data as it was.
  EditData d = out;
  // Columns by their header; the channel column is needed.
  std::vector<ChannelKey> column;
  int ref_column = -1;
  std::vector<std::string> known = {"channel"};
  for (int k = 0; k < static_cast<int>(ChannelKey::count); ++k)
    if (channel_key_used(static_cast<ChannelKey>(k), d)) known.push_back(channel_key_name(static_cast<ChannelKey>(k)));
  for (size_t i = 0; i < rows[0].cells.size(); ++i) {
    const std::string spelt = trim(rows[0].cells[i]);
    std::string name = spelt;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can have.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string where = "row 1, column " + std::to_string(i + 1);
    if (name == "channel") {
      ref_column = static_cast<int>(i);
      // Keeps one entry per header cell, so column[c] belongs to row.cells[c]. The value count is
      // not in order[], so the storing loop passes over this column.
      column.push_back(ChannelKey::count);
      continue;
    }
    const ChannelKey k = channel_key_of(name);
    // The test for count comes first, so channel_key_used is only asked about a real key.
    if (k == ChannelKey::count || !channel_key_used(k, d)) {
      // The program's own layout: a column it does not know is a typing
      // error, never data to leave out.
      error = where + ": " + (k == ChannelKey::count ? "unknown column '" + excerpt(spelt) + "'" + did_you_mean(spelt, known)
                                                      : "this model has no " + spelt + " column");
      return false;
    }
    column.push_back(k);
  }
  if (ref_column < 0) {
    error = "row 1: the header has no channel column";
    return false;
  }
  // Every column is read: a last row without its line break may be cut.
  if (!rows_or_allowed(rows, how && how->allow_empty, error) || !rows_whole(rows, false, error)) return false;

  // Must be taken before the first row is stored, as finish_channel_replace needs it after the
  // last one.
  const ChannelReplace kept = start_channel_replace(d);

  // A channel's receive frequency is stored first, whatever the column order.
  static constexpr ChannelKey order[] = {ChannelKey::receive, ChannelKey::transmit, ChannelKey::decode,
                                         ChannelKey::encode,  ChannelKey::name,     ChannelKey::wide_narrow,
                                         ChannelKey::scan,    ChannelKey::option_signalling,
                                         ChannelKey::scrambler, ChannelKey::scramble_code};
  std::vector<GivenValue> given;
  CsvErrors errors;
  CsvLosses losses;
  std::vector<bool> listed(channel_max);
  for (size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    const std::string row_text = "row " + std::to_string(row.line);
    auto where = [&](size_t col) {
      return row_text + ", column " + trim(rows[0].cells[col]) + " (" + std::to_string(col + 1) + ")";
    };
    if (cells_past_header(row, column.size())) {
      errors.add(row_text + ": more cells than the header has columns");
      continue;
    }
    // A row can be shorter than the header. With five columns and three cells, c runs from 0 to 2,
    // and the columns beyond are not read.
    const size_t cells = std::min(row.cells.size(), column.size());
    // Guards the read of row.cells[ref_column] below: with the channel column at index 2, a row of
    // two cells stops here.
    if (static_cast<int>(row.cells.size()) <= ref_column) {
      errors.add(where(static_cast<size_t>(ref_column)) + ": the channel is missing");
      continue;
    }
    Refusal why;
    const int ch = read_channel_ref(row.cells[ref_column], d, &why);
    if (ch < 0) {
      errors.add(where(static_cast<size_t>(ref_column)) + ": \"" + excerpt(row.cells[ref_column]) + "\": " + why);
      continue;
    }
    if (listed[static_cast<size_t>(ch)]) {
      errors.add(where(static_cast<size_t>(ref_column)) + ": " + channel_label(ch, d) + " is listed twice");
      continue;
    }
    // Set before the other cells are read, so a second row for the channel is refused even when
    // the first one had a bad cell.
    listed[static_cast<size_t>(ch)] = true;
    // Every bad cell of the row is said; a cell after a refused receive
    // frequency has no channel to go to and is not read.
    const size_t errors_before = errors.count(), given_before = given.size();
    bool has_receive = false, receive_refused = false;
    // The keys are the outer loop, so the storing order follows order[]. For the header
    // "channel,transmit,receive" the cell at index 2 is stored first, then the one at index 1.
    for (ChannelKey k : order)
      for (size_t c = 0; c < cells; ++c) {
        if (column[c] != k || (receive_refused && !d.channel[ch].programmed())) continue;
        // Set before the value is tried, so a refused frequency is not also reported as missing.
        has_receive = has_receive || k == ChannelKey::receive;
        if (Refusal rule = put_channel_value(d, ch, k, row.cells[c]); !rule.empty()) {
          errors.add(where(c) + ": \"" + excerpt(row.cells[c]) + "\": " + rule);
          receive_refused = receive_refused || k == ChannelKey::receive;
          continue;
        }
        given.push_back({where(c), channel_value_label(ch, k, d), row.cells[c]});
        if (k == ChannelKey::name && upper(row.cells[c]) != row.cells[c])
          losses.add("name", "names", " upper-cased: the set's names are upper case",
                     row_text + ", \"" + row.cells[c] + "\"");
      }
    // Reached without a receive frequency when the header has no such column or the row ends
    // before it. It is only said when the row has no other error.
    if (!has_receive && errors.count() == errors_before) errors.add(row_text + ": the receive frequency is missing");
    // Takes back the whole row: the channel is emptied and given shrinks to its earlier size, so
    // it lists no value of a refused row. Entries in losses can stay, since one error ends the
    // import before they are passed on.
    if (errors.count() != errors_before) {
      clear_channel(ch, d);
      given.resize(given_before);
    }
  }
  // Checked only after the last row, so one run gathers the errors of the whole table.
  if (errors.count() > 0) {
    error = errors.text();
    return false;
  }

  if (!finish_channel_replace(kept, given, d, how, error)) return false;
  // The losses are passed on only once the result has been accepted.
  if (how)
    for (const std::string& line : losses.lines()) how->warnings.push_back(line);
  out = d;
  return true;
}

}  // namespace marlo
