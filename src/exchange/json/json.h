#pragma once
// JSON documents for scripts (--json): a small value tree and its text.
// Strings are taken as bytes: control characters are escaped by JSON's
// rules, and every byte outside printable ASCII as \u00NN, so the document
// is plain ASCII whatever a file or a radio held.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlo {

class Json {
 public:
  Json() = default;  // null
  Json(bool b) : kind_(Kind::boolean), number_(b) {}
  Json(int n) : kind_(Kind::number), number_(n) {}
  Json(long long n) : kind_(Kind::number), number_(n) {}
  Json(size_t n) : kind_(Kind::number), number_(static_cast<long long>(n)) {}
  Json(const char* s) : kind_(Kind::string), text_(s) {}
  Json(std::string s) : kind_(Kind::string), text_(std::move(s)) {}
  Json(std::string_view s) : kind_(Kind::string), text_(s) {}
  // A string, or null when there is none.
  Json(const std::optional<std::string>& s) : kind_(s ? Kind::string : Kind::null), text_(s.value_or("")) {}

  static Json object() { return Json(Kind::object); }
  static Json array() { return Json(Kind::array); }

  // Adds a member (objects) or an element (arrays); returns *this (moved
  // on from a temporary, so a chain builds without copies).
  Json& set(std::string key, Json value) &;
  Json& add(Json value) &;
  Json&& set(std::string key, Json value) && { return std::move(set(std::move(key), std::move(value))); }
  Json&& add(Json value) && { return std::move(add(std::move(value))); }

  // The document as text, indented by two spaces, with a final newline.
  std::string text() const;

 private:
  enum class Kind { null, boolean, number, string, array, object };
  explicit Json(Kind k) : kind_(k) {}
  void write(std::string& out, int depth) const;

  Kind kind_ = Kind::null;
  long long number_ = 0;
  std::string text_;
  std::vector<std::pair<std::string, Json>> items_;  // object members; arrays leave the names empty
};

// A JSON string literal of text, quotes included.
std::string json_string(std::string_view text);

}  // namespace marlo
