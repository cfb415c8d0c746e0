#pragma once
// The channel table in the CSV layout that channel lists are exchanged in
// across the amateur and commercial field (Location, Name, Frequency,
// Duplex, Offset, Tone, rToneFreq, cToneFreq, DtcsCode, DtcsPolarity,
// RxDtcsCode, CrossMode, Mode, TStep, Skip, Power, Comment and four digital
// voice columns). The layout carries receive and transmit frequencies,
// signalling, wide/narrow, scan and the name; option signalling and the
// scrambler stay with the set.
#include <string>
#include <string_view>

#include "exchange/csv/csv_table.h"
#include "radio/radio.h"

namespace marlo {

// The first row of the text is this layout's header: it names a Location
// column (any case; a byte-order mark before it is skipped).
bool is_chirp_csv(std::string_view csv);

// One row a programmed channel, by location: Basic models the channel
// number, Full models (group - 1) x 16 + channel; first_location is the
// Location of channel 1 (0 for the radios that count from 0).
std::string export_chirp_csv(const EditData& d, int first_location = 1);

// Replaces the channels of d with the rows of such a CSV text, every value
// checked with the screens' rules. Option signalling, scrambler and scramble
// code, which the layout has no column for, are kept from the channel that
// was at the same location on the same radio. False with "row N, column
// NAME (K): "cell": rule" in error for the first cell the set cannot hold; d
// is then unchanged. Names cut to the set's width are reported in how.
bool import_chirp_csv(std::string_view csv, EditData& d, std::string& error, CsvImport* how = nullptr);

}  // namespace marlo
