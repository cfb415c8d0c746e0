// Any bytes as the text form of a set or as a channel table in CSV: an
// import either takes the text or names the first bad value and leaves the
// set as it was; a set it took exports to a text that imports to the same
// set.
#include <string>

#include "cli/channel_csv.h"
#include "cli/set_file.h"
#include "cli/set_text.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_target.h"

using namespace marlo;

FUZZ_TARGET(import) {
  fuzz::Input in(data, size);
  const bool csv = in.byte() & 1;
  const std::string text = in.rest();
  const EditData start = fresh_edit_data();
  EditData d = start;
  std::string error;
  const bool ok = csv ? import_channel_csv(text, d, error) : import_set_text(text, d, error);
  if (!ok) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(d == start);
    return 0;
  }
  const std::string out = csv ? export_channel_csv(d) : export_set_text(d);
  EditData again = start;
  std::string error2;
  FUZZ_CHECK(csv ? import_channel_csv(out, again, error2) : import_set_text(out, again, error2));
  FUZZ_CHECK(error2.empty());
  FUZZ_CHECK((csv ? export_channel_csv(again) : export_set_text(again)) == out);
  return 0;
}
