// The values the commands report as members of their JSON documents (json_values.h).
#include "exchange/json/json_values.h"

namespace marlo {

Json differences_json(const std::vector<SetDifference>& list) {
  Json out = Json::array();
  for (const SetDifference& d : list) out.add(Json::object().set("field", d.label).set("a", d.a).set("b", d.b));
  return out;
}

Json bytes_json(const std::vector<ByteDifference>& list) {
  Json out = Json::array();
  for (const ByteDifference& d : list)
    out.add(Json::object().set("byte", d.offset).set("a", hex_byte(d.a)).set("b", hex_byte(d.b)));
  return out;
}

}  // namespace marlo
