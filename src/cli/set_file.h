#pragma once
// Data files for the subcommands: a file is loaded only when it is one the
// program itself would have written (the right size for the model its
// identification names, and that model's extension).
#include <string>

#include "radio/radio.h"

namespace marlo {

struct RadioSet {
  EditData data;
  MemImage image{};  // the file's bytes, zero after them
  int size = 0;      // bytes in the file
};

// The defaults a set starts from before it is decoded or built.
EditData fresh_edit_data();

// Loads and decodes a data file. False with the reason in error (the file
// name not included).
bool load_set(const std::string& path, RadioSet& set, std::string& error);

// Decodes the first size bytes of an image into set (radio reads use it).
void decode_set(const MemImage& image, int size, RadioSet& set);

// The bytes of the data file of a set: the encoded image's used part.
std::string set_file_bytes(const EditData& d);

// path with the extension of the set's model added when it has none.
std::string with_extension(const std::string& path, const EditData& d);

// The extension of path (".F14"), "" when it has none.
std::string extension_of(const std::string& path);

}  // namespace marlo
