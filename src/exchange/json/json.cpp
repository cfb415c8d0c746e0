// The JSON value tree of --json and its plain ASCII text (json.h).
#include "exchange/json/json.h"

namespace marlo {

namespace {

// text as a JSON string literal, added to out.
void append_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (b >= 0x20 && b <= 0x7E) {
          out += c;
        } else {
          out += "\\u00";
          out += hex[b >> 4];
          out += hex[b & 0x0F];
        }
    }
  }
  out += '"';
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out;
  append_string(out, text);
  return out;
}

Json& Json::set(std::string key, Json value) & {
  // No search is made for the key: setting it twice writes two members, in the order they were
  // added.
  items_.emplace_back(std::move(key), std::move(value));
  return *this;
}

Json& Json::add(Json value) & {
  items_.emplace_back(std::string(), std::move(value));
  return *this;
}

std::string Json::text() const {
  std::string out;
  write(out, 0);
  // The final newline is added here and not in write(), which calls itself for nested values.
  return out + "\n";
}

void Json::write(std::string& out, int depth) const {
  switch (kind_) {
    case Kind::null: out += "null"; return;
    // A boolean has no field of its own; it is kept in number_ as 0 or 1.
    case Kind::boolean: out += number_ ? "true" : "false"; return;
    case Kind::number: out += std::to_string(number_); return;
    case Kind::string: append_string(out, text_); return;
    case Kind::array:
    case Kind::object: break;
  }
  const bool obj = kind_ == Kind::object;
  if (items_.empty()) {
    out += obj ? "{}" : "[]";
    return;
  }
  // Items sit one level deeper than their brackets: at depth 1 they are indented by four blanks
  // and the closing bracket by two.
  const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
  out += obj ? "{\n" : "[\n";
  for (size_t i = 0; i < items_.size(); ++i) {
    out += indent;
    if (obj) {
      append_string(out, items_[i].first);
      out += ": ";
    }
    items_[i].second.write(out, depth + 1);
    out += i + 1 < items_.size() ? ",\n" : "\n";
  }
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + (obj ? "}" : "]");
}

}  // namespace marlo
