#pragma once
// Data files for the subcommands: a file is loaded only when it is one the
// program itself would have written (the right size for the model its
// identification names, and that model's extension).
#include <string>
#include <string_view>
#include <vector>

#include "radio/radio.h"

namespace marlo {

struct RadioSet {
  EditData data;
  MemImage image{};  // the file's bytes, zero after them
  int size = 0;      // bytes in the file
};

// The defaults a set starts from before it is decoded or built.
EditData fresh_edit_data();

// Loads and decodes a data file, or standard input for "-", taken as a file
// whose name ends in stdin_ext (".F14"); without stdin_ext, as the file its
// bytes are when their identification and size leave no doubt. False with
// the reason in error (the file name not included).
bool load_set(const std::string& path, RadioSet& set, std::string& error, const std::string& stdin_ext = "");

// The extension of the data files of a model named as info names it
// ("Full 160ch UHF", any case); "" when no model has that name.
std::string extension_for_model(std::string_view words);
// The model type and radio 1's band of such a name; false when no model has it.
bool model_for_name(std::string_view words, int& type, int& band);
// Every such name, in the order of the model types.
std::vector<std::string> model_names();

// Decodes the first size bytes of an image into set (radio reads use it).
void decode_set(const MemImage& image, int size, RadioSet& set);

// The bytes of the data file of a set: the encoded image's used part.
std::string set_file_bytes(const EditData& d);

// The data file of d, a set edited after it was loaded from onto (same
// model): a byte, or the bits of a value, that onto's file holds otherwise
// than its own fields give (changed in the memory map, say) is written as
// the file has it (keep_file_values). False, with the byte named in error,
// when the edit would change such a value: nothing is to be written then.
bool set_file_bytes_onto(const EditData& d, const RadioSet& onto, std::string& bytes, std::string& error);

// path with the extension of the set's model added when it has none.
std::string with_extension(const std::string& path, const EditData& d);

// A byte that differs between two images.
struct ByteDifference {
  int offset = 0;
  int a = 0, b = 0;
};
// The bytes that differ in the first n bytes of two images.
std::vector<ByteDifference> byte_differences(const MemImage& a, const MemImage& b, int n);
// "byte 12: 0A -> 0B".
std::string byte_difference_line(const ByteDifference& d);
// A byte as two hex digits, "0A".
std::string hex_byte(int b);

// The extension of path (".F14"), "" when it has none.
std::string extension_of(const std::string& path);

}  // namespace marlo
