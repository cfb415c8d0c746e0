// The field's channel exchange CSV. Frequencies are held as whole hertz
// while they are worked on, so an offset added to a receive frequency gives
// exactly the transmit frequency the file means.
#include "exchange/csv/chirp_csv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "exchange/printable.h"
#include "exchange/text/set_values.h"
#include "platform/excerpt.h"

namespace marlo {

namespace {

enum Column : int {
  col_location, col_name, col_frequency, col_duplex, col_offset, col_tone, col_rtone, col_ctone, col_dtcs,
  col_polarity, col_rx_dtcs, col_cross, col_mode, col_tstep, col_skip, col_power, col_comment, col_urcall,
  col_rpt1call, col_rpt2call, col_dvcode, column_count
};
constexpr const char* column_names[column_count] = {
    "Location", "Name",       "Frequency", "Duplex",    "Offset", "Tone",  "rToneFreq",
    "cToneFreq", "DtcsCode",  "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode", "TStep",
    "Skip",     "Power",      "Comment",   "URCALL",    "RPT1CALL", "RPT2CALL", "DVCODE"};

// What the field's files carry in the tone columns a channel does not use.
constexpr const char* unused_tone = "88.5";
constexpr const char* unused_code = "023";
constexpr const char* unused_polarity = "NN";
constexpr const char* unused_cross = "Tone->Tone";
// The cross modes of the layout, transmit side before the arrow.
constexpr const char* cross_modes[] = {"Tone->Tone", "Tone->DTCS", "DTCS->Tone", "->Tone",
                                       "->DTCS",     "DTCS->",     "DTCS->DTCS"};
// A transmit frequency further than this from the receive frequency is
// written as a split (the transmit frequency itself) rather than an offset,
// as the field's tools do.
constexpr long long split_from_hz = 70'000'000;

long long hz_of(double mhz) { return std::llround(mhz * 1e6); }

// "451.025000": MHz with six decimals, from hertz (never negative here).
std::string mhz_text(long long hz) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld.%06lld", hz / 1'000'000, hz % 1'000'000);
  return buf;
}

// The stored frequency of a channel in hertz; -1 when there is none.
long long stored_hz(const EditData& d, int ch, FreqSide side) {
  const std::string t = freq_text(ch, side, d);
  return t.empty() ? -1 : hz_of(decimal_value(t));
}

// A tone word as the layout sees it: a CTCSS tone ("88.5") or a DCS code
// ("023") with its polarity.
struct ToneSide {
  enum Kind { none, ctcss, dcs } kind = none;
  std::string value;
  char polarity = 'N';  // R: the inverted code
};

ToneSide tone_side(uint16_t word) {
  const std::string t = tone_text(word);
  ToneSide s;
  if (t.empty()) return s;
  if (t[0] == 'D') {
    s.kind = ToneSide::dcs;
    s.value = t.substr(1, 3);
    s.polarity = t[4] == 'I' ? 'R' : 'N';
  } else {
    s.kind = ToneSide::ctcss;
    s.value = trim(t);
  }
  return s;
}

// The tone columns of a row, each holding what the field's files carry
// when a channel does not use it.
struct ToneCells {
  std::string tone, rtone = unused_tone, ctone = unused_tone, dtcs = unused_code, polarity = unused_polarity,
                    rx_dtcs = unused_code, cross = unused_cross;
};

// The first form of the layout that holds the pair exactly.
ToneCells tone_cells(const Channel& c) {
  const ToneSide tx = tone_side(c.tone_encode), rx = tone_side(c.tone_decode);
  ToneCells t;
  t.polarity = std::string(1, tx.polarity) + rx.polarity;
  if (tx.kind == ToneSide::none && rx.kind == ToneSide::none) {
    t.polarity = unused_polarity;
  } else if (tx.kind == ToneSide::ctcss && rx.kind == ToneSide::none) {
    t.tone = "Tone";
    t.rtone = tx.value;
    t.polarity = unused_polarity;
  } else if (tx.kind == ToneSide::ctcss && rx.kind == ToneSide::ctcss && tx.value == rx.value) {
    t.tone = "TSQL";
    t.rtone = t.ctone = tx.value;
    t.polarity = unused_polarity;
  } else if (tx.kind == ToneSide::dcs && rx.kind == ToneSide::dcs && tx.value == rx.value) {
    t.tone = "DTCS";
    t.dtcs = t.rx_dtcs = tx.value;
  } else {
    t.tone = "Cross";
    auto part = [](const ToneSide& s) { return s.kind == ToneSide::ctcss ? "Tone" : s.kind == ToneSide::dcs ? "DTCS" : ""; };
    t.cross = std::string(part(tx)) + "->" + part(rx);
    if (tx.kind == ToneSide::ctcss) t.rtone = tx.value;
    if (tx.kind == ToneSide::dcs) t.dtcs = tx.value;
    if (rx.kind == ToneSide::ctcss) t.ctone = rx.value;
    if (rx.kind == ToneSide::dcs) t.rx_dtcs = rx.value;
    if (tx.kind != ToneSide::dcs) t.polarity[0] = 'N';
    if (rx.kind != ToneSide::dcs) t.polarity[1] = 'N';
  }
  return t;
}

// The name cell: empty for the name a new channel has at that place,
// otherwise the name without the blanks that pad it to its width.
std::string name_cell(const EditData& d, const EditData& fresh, int ch) {
  if (name_length(d.model_type) == 0) return {};
  std::string name = channel_value(d, ch, ChannelKey::name);
  if (name == channel_value(fresh, ch, ChannelKey::name)) return {};
  const size_t last = name.find_last_not_of(' ');
  if (last != std::string::npos) name.erase(last + 1);
  return name;
}

// The step in kHz that channel ch's receive frequency counts in: its
// radio's step, or the band's alternate step (6.25 kHz on VHF, 10 kHz on
// UHF) for a frequency only that one reaches, as freq_text reads it.
double channel_step_khz(const EditData& d, int ch) {
  const Channel& c = d.channel[ch];
  const int code = d.step_code[c.radio_select & 1];
  const bool uhf = code == 4 || code == 5 ? true : code == 8 || code == 10 ? false : c.channel_band == BAND_UHF;
  const double per_mhz = uhf ? (c.rx_alt_step ? 100 : 80) : (c.rx_alt_step ? 160 : 200);
  return 1000.0 / per_mhz;
}

// "12.50", "6.25": the channel's step as the layout writes it.
std::string step_cell(const EditData& d, int ch) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f", channel_step_khz(d, ch));
  return buf;
}

// ---- reading ---------------------------------------------------------------

Refusal read_ctcss_cell(std::string_view cell, uint16_t& word) {
  double v = 0;
  if (!read_number(cell, v)) return "not a CTCSS tone in Hz, as 88.5";
  const double tenths = v * 10;
  if (std::fabs(tenths - std::round(tenths)) > 1e-6) return "this set takes SX tones in tenths of a hertz, as 88.5";
  return read_tone_value("SX " + trim(cell), word);
}

Refusal read_dcs_cell(std::string_view cell, char polarity, uint16_t& word) {
  std::string code = trim(cell);
  bool octal = !code.empty() && code.size() <= 3;
  for (char c : code) octal = octal && c >= '0' && c <= '7';
  // A spreadsheet may have dropped the leading zeros of 023.
  if (!octal) return "not a DCS code: up to three octal digits (0 to 7), as 023";
  code.insert(0, 3 - code.size(), '0');
  return read_tone_value("NSX " + code + (polarity == 'R' ? "I" : "N"), word);
}

// The columns of a file: where each of the layout's columns is, -1 when absent.
// Columns of other tools (Bank, a second name) are left out and named.
struct Layout {
  int at[column_count];
  const std::vector<std::string>* header = nullptr;
  std::vector<std::string> left_out;  // the headers of the columns no value is taken from
};

bool read_header(const CsvRow& header, Layout& l, std::string& error) {
  for (int& a : l.at) a = -1;
  l.header = &header.cells;
  const std::vector<std::string> known(std::begin(column_names), std::end(column_names));
  for (size_t i = 0; i < header.cells.size(); ++i) {
    const std::string where = "row " + std::to_string(header.line) + ", column " + std::to_string(i + 1);
    int found = -1;
    for (int c = 0; c < column_count; ++c)
      if (same_header(header.cells[i], column_names[c])) found = c;
    if (found < 0) {
      const std::string spelt = trim(header.cells[i]);
      // A misspelt column of the layout is named with the one it is near.
      const std::string near = nearest_name(spelt, known);
      l.left_out.push_back("'" + printable(excerpt(spelt)) + "'" + (near.empty() ? "" : " (did you mean " + near + "?)"));
      continue;
    }
    if (l.at[found] >= 0) {
      error = where + ": the column " + column_names[found] + " is given twice";
      return false;
    }
    l.at[found] = static_cast<int>(i);
  }
  for (int need : {col_location, col_frequency})
    if (l.at[need] < 0) {
      error = "row " + std::to_string(header.line) + ": the header has no " + column_names[need] + " column";
      for (const std::string& cell : header.cells)
        if (nearest_name(trim(cell), {column_names[need]}) == column_names[need])
          error += " ('" + printable(trim(cell)) + "' is near it)";
      return false;
    }
  return true;
}

// The file's last column is one the import does not read (TStep, Power,
// Comment and the digital voice columns).
bool last_column_ignored(const Layout& l) {
  const int last = static_cast<int>(l.header->size()) - 1;
  for (int c : {col_tstep, col_power, col_comment, col_urcall, col_rpt1call, col_rpt2call, col_dvcode})
    if (l.at[c] == last) return true;
  return false;
}

// One row being read: its cells by the layout's columns, and the message
// for a cell the set cannot hold.
struct RowReader {
  const Layout& layout;
  const CsvRow& row;
  bool has(int col) const { return layout.at[col] >= 0; }
  std::string cell(int col) const {
    const int i = layout.at[col];
    return i >= 0 && static_cast<size_t>(i) < row.cells.size() ? row.cells[static_cast<size_t>(i)] : std::string();
  }
  std::string where(int col) const {
    const int i = layout.at[col];
    if (i < 0) return "row " + std::to_string(row.line) + ", column " + column_names[col] + " (not in the file)";
    return "row " + std::to_string(row.line) + ", column " + printable(trim((*layout.header)[static_cast<size_t>(i)])) +
           " (" + std::to_string(i + 1) + ")";
  }
  std::string refused(int col, const Refusal& rule) const {
    return where(col) + ": \"" + printable(excerpt(cell(col))) + "\": " + rule;
  }
};

// One side of a tone pair from its columns.
struct TonePart {
  enum Kind { none, ctcss, dcs } kind = none;
  int column = -1;      // the column holding the tone or code
  int polarity_at = 0;  // 0 transmit, 1 receive letter of DtcsPolarity
};

// The channel's frequency as given, checked against what the set stored:
// a frequency between the radio's channel steps is refused rather than
// moved to the step below.
Refusal on_steps(const EditData& d, int ch, FreqSide side, long long given_hz) {
  const long long got = stored_hz(d, ch, side);
  if (got == given_hz) return {};
  return "not on the channel steps of the channel's radio (the nearest step below is " + mhz_text(got) + ")";
}

// What the rows of one import share while they are read.
struct ImportState {
  int first_location = 1;                // the Location of channel 1
  long long lowest = 1;                  // the lowest whole Location of the file
  std::array<bool, channel_max> listed{};  // a row named the channel already
  CsvErrors errors;
  CsvLosses losses;
  std::vector<GivenValue> given;  // every value stored, for the check of the data file
};

// One row being stored into its channel; each part says false after it
// noted the bad cell it met.
struct RowWork {
  const RowReader& r;
  EditData& d;
  int ch;
  ImportState& st;

  bool refuse(int col, const Refusal& rule) {
    st.errors.add(r.refused(col, rule));
    return false;
  }
  bool put(ChannelKey k, const std::string& value, int col) {
    if (const Refusal rule = put_channel_value(d, ch, k, value); !rule.empty()) return refuse(col, rule);
    st.given.push_back({r.where(col), channel_value_label(ch, k, d), value});
    return true;
  }
  std::string row_text() const { return "row " + std::to_string(r.row.line); }
};

// The channel a row's Location names; -1 after the message.
int read_location(const RowReader& r, const EditData& d, ImportState& st) {
  const int count = channel_count(d.model_type), first = st.first_location;
  double loc = 0;
  if (!read_number(r.cell(col_location), loc) || loc != std::floor(loc) || loc < first ||
      loc > first + count - 1) {
    const int shift = first - 1;
    const std::string plus = shift > 0 ? " + " + std::to_string(shift) : shift < 0 ? " - " + std::to_string(-shift) : "";
    std::string rule = "a location of this model is a number from " + std::to_string(first) + " to " +
                       std::to_string(first + count - 1) +
                       (full_set(d) ? " ((group - 1) x 16 + channel" + plus + ")" : "");
    // Files of other radios count their memories from 0, or start further on.
    if (st.lowest != first && st.lowest >= 0)
      rule += "; the file's locations start at " + std::to_string(st.lowest) + ": --first-location " +
              std::to_string(st.lowest) + " takes location " + std::to_string(st.lowest) + " for channel 1";
    st.errors.add(r.refused(col_location, rule));
    return -1;
  }
  const int ch = static_cast<int>(loc) - first;
  if (st.listed[static_cast<size_t>(ch)]) {
    st.errors.add(r.refused(col_location, "location " + trim(r.cell(col_location)) +
                                              " (" + channel_label(ch, d) + ") is listed twice"));
    return -1;
  }
  st.listed[static_cast<size_t>(ch)] = true;
  return ch;
}

bool read_frequencies(RowWork& w) {
  const RowReader& r = w.r;
  double rx_mhz = 0;
  const std::string rx_cell = trim(r.cell(col_frequency));
  if (rx_cell.empty()) return w.refuse(col_frequency, "a channel needs a receive frequency");
  if (!read_number(rx_cell, rx_mhz)) return w.refuse(col_frequency, "not a frequency in MHz");
  if (!w.put(ChannelKey::receive, rx_cell, col_frequency)) return false;
  const long long rx_hz = hz_of(rx_mhz);  // within a radio's range now
  if (Refusal rule = on_steps(w.d, w.ch, FreqSide::receive, rx_hz); !rule.empty())
    return w.refuse(col_frequency, rule);

  const std::string duplex = upper(trim(r.cell(col_duplex)));
  if (duplex == "OFF") return true;  // receive only
  long long tx_hz = rx_hz;
  int tx_col = col_duplex;
  if (duplex == "+" || duplex == "-" || duplex == "SPLIT") {
    tx_col = r.has(col_offset) ? col_offset : col_duplex;
    double off = 0;
    const std::string off_cell = trim(r.cell(col_offset));
    if (!off_cell.empty() && (!read_number(off_cell, off) || off < 0))
      return w.refuse(col_offset, duplex == "SPLIT" ? "not a transmit frequency in MHz" : "not an offset in MHz");
    if (duplex == "SPLIT" && off_cell.empty())
      return w.refuse(tx_col, "a split channel gives its transmit frequency in the Offset column");
    // Far beyond every range, but small enough to add up in hertz.
    off = std::min(off, 100'000.0);
    tx_hz = duplex == "SPLIT" ? hz_of(off) : duplex == "+" ? rx_hz + hz_of(off) : rx_hz - hz_of(off);
  } else if (!duplex.empty()) {
    return w.refuse(col_duplex, "Duplex is empty (transmit on the receive frequency), +, -, split or off");
  }
  if (tx_hz <= 0) return w.refuse(tx_col, "the transmit frequency comes out at or below 0 MHz");
  if (!w.put(ChannelKey::transmit, mhz_text(tx_hz), tx_col)) return false;
  if (Refusal rule = on_steps(w.d, w.ch, FreqSide::transmit, tx_hz); !rule.empty())
    return w.refuse(tx_col, "the transmit frequency " + mhz_text(tx_hz) + " is " + rule);
  return true;
}

// Which columns hold the transmit and receive sides of the row's Tone form;
// false after the message for a form the layout does not have.
bool tone_parts(RowWork& w, TonePart& tx, TonePart& rx, int& form_col) {
  const RowReader& r = w.r;
  const std::string form = upper(trim(r.cell(col_tone)));
  form_col = col_tone;
  if (form.empty()) return true;
  if (form == "TONE") {
    tx = {TonePart::ctcss, col_rtone, 0};
  } else if (form == "TSQL") {
    tx = rx = {TonePart::ctcss, col_ctone, 0};
  } else if (form == "DTCS") {
    tx = {TonePart::dcs, col_dtcs, 0};
    rx = {TonePart::dcs, col_dtcs, 1};
  } else if (form == "CROSS") {
    const std::string cross = r.has(col_cross) ? trim(r.cell(col_cross)) : unused_cross;
    if (r.has(col_cross)) form_col = col_cross;
    bool known = false;
    for (const char* m : cross_modes) known = known || same_header(cross, m);
    if (!known)
      return w.refuse(col_cross, "CrossMode is one of Tone->Tone, Tone->DTCS, DTCS->Tone, ->Tone, ->DTCS, "
                                 "DTCS->, DTCS->DTCS (transmit before the arrow)");
    const std::string up = upper(cross);
    const size_t arrow = up.find("->");
    const std::string send = up.substr(0, arrow), hear = up.substr(arrow + 2);
    if (send == "TONE") tx = {TonePart::ctcss, col_rtone, 0};
    if (send == "DTCS") tx = {TonePart::dcs, col_dtcs, 0};
    if (hear == "TONE") rx = {TonePart::ctcss, col_ctone, 1};
    // Files from before RxDtcsCode decode with the transmit code.
    if (hear == "DTCS") rx = {TonePart::dcs, r.has(col_rx_dtcs) ? col_rx_dtcs : col_dtcs, 1};
  } else {
    return w.refuse(col_tone, "Tone is empty (no signalling), Tone, TSQL, DTCS or Cross");
  }
  return true;
}

bool read_tones(RowWork& w) {
  const RowReader& r = w.r;
  TonePart tx, rx;
  int form_col = col_tone;
  if (!tone_parts(w, tx, rx, form_col)) return false;
  std::string polarity = r.has(col_polarity) ? upper(trim(r.cell(col_polarity))) : unused_polarity;
  if (polarity.empty()) polarity = unused_polarity;
  uint16_t words[2] = {word_none, word_none};
  const TonePart* parts[2] = {&tx, &rx};
  for (int side = 0; side < 2; ++side) {
    const TonePart& p = *parts[side];
    if (p.kind == TonePart::none) continue;
    if (!r.has(p.column))
      return w.refuse(col_tone, std::string("Tone ") + printable(excerpt(trim(r.cell(col_tone)))) + " needs the " +
                                    column_names[p.column] + " column");
    Refusal rule;
    if (p.kind == TonePart::ctcss) {
      rule = read_ctcss_cell(r.cell(p.column), words[side]);
    } else {
      auto letter = [](char c) { return c == 'N' || c == 'R'; };
      if (polarity.size() != 2 || !letter(polarity[0]) || !letter(polarity[1]))
        return w.refuse(col_polarity, "DtcsPolarity is two letters N (normal) or R (reversed), transmit first, as NN");
      rule = read_dcs_cell(r.cell(p.column), polarity[static_cast<size_t>(p.polarity_at)], words[side]);
    }
    if (!rule.empty()) return w.refuse(p.column, rule);
  }
  return w.put(ChannelKey::decode, tone_value(words[1]), form_col) &&
         w.put(ChannelKey::encode, tone_value(words[0]), form_col);
}

bool read_mode(RowWork& w) {
  const std::string mode = upper(trim(w.r.cell(col_mode)));
  if (mode != "" && mode != "FM" && mode != "NFM") return w.refuse(col_mode, "Mode is FM (wide) or NFM (narrow)");
  if (wide_narrow_shown(w.d)) return w.put(ChannelKey::wide_narrow, mode == "NFM" ? "Narrow" : "Wide", col_mode);
  if (mode == "NFM") return w.refuse(col_mode, "this set has no W/N band range, so no narrow channels");
  return true;
}

bool read_scan(RowWork& w) {
  const std::string skip = upper(trim(w.r.cell(col_skip)));
  if (skip != "" && skip != "S") return w.refuse(col_skip, "Skip is S (left out of the scan) or empty (scanned)");
  return w.put(ChannelKey::scan, skip == "S" ? "Del" : "Add", col_skip);
}

// The padding blanks come back with the width; an empty cell keeps the
// name a new channel has.
bool read_name(RowWork& w) {
  std::string name = w.r.cell(col_name);
  const size_t last = name.find_last_not_of(' ');
  if (last != std::string::npos) name.erase(last + 1);
  if (name.empty()) return true;
  const size_t width = static_cast<size_t>(name_length(w.d.model_type));
  if (width == 0) {
    w.st.losses.add("name", "names", " left out: this model has no channel names",
                    w.row_text() + ", \"" + printable(excerpt(name)) + "\"");
    return true;
  }
  const std::string given = name;
  if (name.size() > width) {
    // Every character goes through the screen's rule, also those cut off.
    for (size_t i = width; i < name.size(); i += width)
      if (Refusal rule = put_channel_value(w.d, w.ch, ChannelKey::name, name.substr(i, width)); !rule.empty())
        return w.refuse(col_name, rule);
    name.resize(width);
  }
  if (!w.put(ChannelKey::name, name, col_name)) return false;
  if (given.size() > width)
    w.st.losses.add("name", "names", " cut to " + std::to_string(width) + " characters",
                    w.row_text() + ", \"" + printable(excerpt(given)) + "\" is \"" + printable(upper(name)) + "\"");
  if (upper(name) != name)
    w.st.losses.add("name", "names", " upper-cased: the set's names are upper case",
                    w.row_text() + ", \"" + printable(excerpt(given)) + "\"");
  return true;
}

// What the layout has no column for stays with the channel that was at this
// place, while it is on the same radio.
void keep_unlisted(const Channel& old, Channel& c, const EditData& d) {
  if (!old.programmed() || old.radio_select != c.radio_select) return;
  const uint8_t code_bits = wide_narrow_shown(d) ? 7 : 15;
  c.opt_sig = old.opt_sig;
  c.scrambler_on = old.scrambler_on;
  c.wide_scramble = static_cast<uint8_t>((c.wide_scramble & ~code_bits) | (old.wide_scramble & code_bits));
}

// The columns the set has no place for: what a row holds in them is left
// out, counted by kind. A TStep is lost only when the channel is on
// another step (the radios step by their band).
void note_unkept(RowWork& w) {
  const RowReader& r = w.r;
  auto held = [&](int col) { return !trim(r.cell(col)).empty(); };
  if (held(col_tstep)) {
    double khz = 0;
    if (!read_number(trim(r.cell(col_tstep)), khz) || std::fabs(khz - channel_step_khz(w.d, w.ch)) > 1e-6)
      w.st.losses.add("TStep value", "TStep values", " not kept: the radios step by their band",
                      w.row_text() + ", " + printable(trim(r.cell(col_tstep))) + " kHz");
  }
  if (held(col_power)) w.st.losses.add("Power value", "Power values", " not kept: the set has no power per channel");
  if (held(col_comment)) w.st.losses.add("Comment", "Comments", " not kept: the set has no comment per channel");
  for (int col : {col_urcall, col_rpt1call, col_rpt2call, col_dvcode})
    if (held(col))
      w.st.losses.add("digital voice value", "digital voice values",
                      " not kept (URCALL, RPT1CALL, RPT2CALL, DVCODE): the set has no digital voice");
}

// One row into its channel: every bad cell it holds is noted, and a row
// with one leaves its channel empty.
void read_row(const RowReader& r, const EditData& before, EditData& d, ImportState& st) {
  const int ch = read_location(r, d, st);
  if (ch < 0) return;
  const size_t errors = st.errors.count(), given = st.given.size();
  RowWork w{r, d, ch, st};
  // The tones need the transmit frequency, the other cells a programmed channel.
  if (read_frequencies(w)) read_tones(w);
  if (d.channel[ch].programmed()) {
    read_mode(w);
    read_scan(w);
    read_name(w);
    note_unkept(w);
  }
  if (st.errors.count() != errors) {
    clear_channel(ch, d);
    st.given.resize(given);
    return;
  }
  keep_unlisted(before.channel[ch], d.channel[ch], d);
}

}  // namespace

bool is_chirp_csv(std::string_view csv) {
  std::vector<CsvRow> rows;
  std::string error;
  if (!read_csv_table(csv.substr(0, csv.find('\n')), "", rows, error)) return false;
  for (const std::string& cell : rows[0].cells)
    if (same_header(cell, column_names[col_location])) return true;
  return false;
}

std::string export_chirp_csv(const EditData& d, int first_location) {
  std::string out;
  for (int c = 0; c < column_count; ++c) out += std::string(c ? "," : "") + column_names[c];
  out += "\r\n";
  EditData fresh = d;
  for (int ch = 0; ch < channel_count(d.model_type); ++ch) {
    const Channel& c = d.channel[ch];
    if (!c.programmed()) continue;
    clear_channel(ch, fresh);
    const long long rx = stored_hz(d, ch, FreqSide::receive), tx = stored_hz(d, ch, FreqSide::transmit);
    std::string duplex, offset = mhz_text(0);
    if (tx < 0) duplex = "off";
    else if (std::llabs(tx - rx) > split_from_hz) duplex = "split", offset = mhz_text(tx);
    else if (tx != rx) duplex = tx > rx ? "+" : "-", offset = mhz_text(std::llabs(tx - rx));
    const ToneCells t = tone_cells(c);
    const bool narrow = wide_narrow_shown(d) && (c.wide_scramble & 8);
    const std::string cells[column_count] = {
        std::to_string(ch + first_location), csv_cell(name_cell(d, fresh, ch)), mhz_text(rx), duplex, offset, t.tone, t.rtone,
        t.ctone, t.dtcs, t.polarity, t.rx_dtcs, t.cross, narrow ? "NFM" : "FM", step_cell(d, ch),
        c.scan_del ? "S" : "", "", "", "", "", "", ""};
    for (int i = 0; i < column_count; ++i) out += (i ? "," : "") + cells[i];
    out += "\r\n";
  }
  return out;
}

bool import_chirp_csv(std::string_view csv, EditData& out, std::string& error, CsvImport* how) {
  std::vector<CsvRow> rows;
  if (!read_csv_table(csv, "Location,Name,Frequency,...", rows, error)) return false;
  Layout layout;
  if (!read_header(rows[0], layout, error) || !rows_or_allowed(rows, how && how->allow_empty, error) ||
      !rows_whole(rows, last_column_ignored(layout), error))
    return false;
  EditData d = out;
  const ChannelReplace kept = start_channel_replace(d);
  ImportState st;
  st.first_location = how ? how->first_location : 1;
  st.lowest = -1;
  for (size_t i = 1; i < rows.size(); ++i) {
    double loc = 0;
    if (RowReader r{layout, rows[i]}; read_number(r.cell(col_location), loc) && loc == std::floor(loc) &&
                                      std::fabs(loc) < 1e9 && (st.lowest < 0 || loc < static_cast<double>(st.lowest)))
      st.lowest = static_cast<long long>(loc);
  }
  for (size_t i = 1; i < rows.size(); ++i) {
    if (cells_past_header(rows[i], rows[0].cells.size())) {
      st.errors.add("row " + std::to_string(rows[i].line) + ": more cells than the header has columns");
      continue;
    }
    read_row(RowReader{layout, rows[i]}, out, d, st);
  }
  if (st.errors.count() > 0) {
    error = st.errors.text();
    return false;
  }
  CsvImport noted;
  noted.check_decoded = !how || how->check_decoded;
  noted.onto = how ? how->onto : nullptr;
  if (!finish_channel_replace(kept, st.given, d, &noted, error)) return false;
  if (how) {
    if (!layout.left_out.empty()) {
      std::string names;
      for (const std::string& n : layout.left_out) names += (names.empty() ? "" : ", ") + n;
      how->warnings.push_back(std::string(layout.left_out.size() == 1 ? "column" : "columns") +
                              " left out, the set has no place for them: " + names);
    }
    for (const std::string& line : st.losses.lines()) how->warnings.push_back(line);
    how->dropped = noted.dropped;
    how->bytes = noted.bytes;
  }
  out = d;
  return true;
}

}  // namespace marlo
