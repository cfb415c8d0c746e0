#pragma once
// The channel table of a set as CSV, one row a programmed channel, that a
// spreadsheet opens and saves.
#include <string>
#include <string_view>

#include "exchange/csv/csv_table.h"
#include "radio/radio.h"

namespace marlo {

std::string export_channel_csv(const EditData& d);

// Replaces the channels of d with the rows of a CSV text; home and priority
// channels and the groups' Del/Add stay where their channels are still
// programmed. False with "row N, column NAME (K): what: rule" in error for
// the first bad cell; d is then unchanged. The rows are taken only when the
// data file decodes to every cell (checked_file_bytes). how (optional) may
// allow a file without rows, and receives that data file and the channel
// references unset because their channel is no longer programmed.
bool import_channel_csv(std::string_view csv, EditData& d, std::string& error, CsvImport* how = nullptr);

}  // namespace marlo
