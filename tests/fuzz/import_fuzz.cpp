// Any bytes as the text form of a set or as a channel table in CSV (the
// program's own layout or the field's exchange layout): an import either
// takes the text or names the first bad value and leaves the set as it was;
// a set it took exports to a text that imports to the same set.
#include <string>

#include "exchange/csv/channel_csv.h"
#include "exchange/csv/chirp_csv.h"
#include "exchange/set_file.h"
#include "exchange/text/set_text.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

using namespace marlo;

FUZZ_TARGET(import) {
  fuzz::Input in(data, size);
  // 0 the text form, 1 the channel CSV, 3 the exchange CSV.
  const int kind = in.byte() & 3;
  const std::string text = in.rest();
  auto take = [kind](const std::string& t, EditData& d, std::string& error) {
    if (kind == 3) return import_chirp_csv(t, d, error);
    return kind & 1 ? import_channel_csv(t, d, error) : import_set_text(t, d, error);
  };
  auto give = [kind](const EditData& d) {
    if (kind == 3) return export_chirp_csv(d);
    return kind & 1 ? export_channel_csv(d) : export_set_text(d);
  };
  const EditData start = fresh_edit_data();
  EditData d = start;
  std::string error;
  if (!take(text, d, error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(d == start);
    return 0;
  }
  const std::string out = give(d);
  EditData again = start;
  std::string error2;
  FUZZ_CHECK(take(out, again, error2));
  FUZZ_CHECK(error2.empty());
  FUZZ_CHECK(give(again) == out);
  return 0;
}
