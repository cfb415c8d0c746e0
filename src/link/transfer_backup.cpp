// A backup copy of every image that went over the line (transfer_backup.h).
#include "link/transfer_backup.h"

#include <cstring>

#include "platform/host/backup.h"
#include "platform/serial/trace.h"
#include "radio/radio.h"

namespace marlo {

std::string device_file_name(const std::string& device) {
  std::string name = device.starts_with("/dev/") ? device.substr(5) : device;
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

std::string keep_transfer_backup(SerialLine& line, const std::string& dir, const char* what, const uint8_t* image,
                                 int bytes, std::string* kept) {
  if (kept) kept->clear();
  if (dir.empty()) return {};
  // The name carries the model type and band the image holds, as a data
  // file saved from it would.
  MemImage img{};
  std::memcpy(img.data(), image, img.size());
  EditData named;
  load_radio_defaults(named);
  decode_image(img, named);
  std::string ext = model_extension(named.model_type, named.radio_band[0]);
  if (ext.empty()) ext = ".BIN";
  std::string why;
  const std::string port = device_file_name(line.device);
  std::string path = save_backup(dir, port.empty() ? std::string(what) : std::string(what) + "-" + port, ext, image,
                                 static_cast<size_t>(bytes), &why);
  if (line.trace) line.trace->note(path.empty() ? "backup not written: " + why : "backup " + path);
  if (kept) *kept = path;
  return path.empty() ? why : std::string();
}

}  // namespace marlo
