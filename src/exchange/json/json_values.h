#pragma once
// The values the commands report, as members of their JSON documents; the
// same records make their text lines, so the two never say different things.
#include <vector>

#include "exchange/json/json.h"
#include "exchange/set_file.h"
#include "exchange/text/set_text.h"

namespace marlo {

// [{"field": label, "a": value or null, "b": value or null}, ...]
Json differences_json(const std::vector<SetDifference>& list);
// [{"byte": offset, "a": "0A", "b": "0B"}, ...]
Json bytes_json(const std::vector<ByteDifference>& list);

}  // namespace marlo
