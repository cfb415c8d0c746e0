#pragma once
// What several fuzz targets share: a private directory that lives as long
// as the process, and a reader of the fuzz input in small pieces.
#include <cstddef>
#include <cstdint>
#include <string>

namespace marlo::fuzz {

// A fresh directory in memory (/dev/shm, else /tmp), made on first use,
// removed at exit.
const std::string& scratch_dir();

// Takes the fuzz input a piece at a time; past its end every read gives 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  bool empty() const { return i_ >= n_; }
  size_t left() const { return n_ - i_; }
  uint8_t byte() { return i_ < n_ ? p_[i_++] : 0; }
  uint16_t word() { return static_cast<uint16_t>(byte() | byte() << 8); }
  // Up to count bytes (fewer at the end).
  std::string bytes(size_t count) {
    size_t k = count < left() ? count : left();
    std::string s(reinterpret_cast<const char*>(p_ + i_), k);
    i_ += k;
    return s;
  }
  std::string rest() { return bytes(left()); }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t i_ = 0;
};

}  // namespace marlo::fuzz
