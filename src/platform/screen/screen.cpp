// Which of the screen back ends the program runs on: the terminal it was
// started in, or a window of its own (the headless one is for tests). The
// window is a module of its own, loaded here and only here, so that nothing
// else of the program needs SDL2 or a display's libraries.
#include <dlfcn.h>

#include "platform/process/options.h"
#include "platform/terminal.h"

namespace marlo {

std::string window_module_path() {
  // Installed as lib/marlo/marlo-window.so beside bin/marlo; a build puts it
  // at the same place relative to the built program.
  const std::string dir = exe_dir();
  return (dir.empty() ? std::string("/usr/bin") : dir) + "/../lib/marlo/marlo-window.so";
}

std::unique_ptr<Terminal> open_window(const Config& cfg, std::string& error, int& status) {
  using Entry = Terminal* (*)(const Config*, std::string*, int*);
  status = 2;
  const std::string path = window_module_path();
  // Never unloaded: the window's code runs until the program ends.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    error = "marlo: --window needs the libraries SDL2 and SDL2_ttf (Debian: apt install libsdl2-2.0-0 "
            "libsdl2-ttf-2.0-0): " + std::string(why ? why : path);
    return nullptr;
  }
  auto entry = reinterpret_cast<Entry>(::dlsym(module, "marlo_window_open"));
  if (!entry) {
    error = "marlo: " + path + " is not the window of this marlo";
    return nullptr;
  }
  status = 1;
  return std::unique_ptr<Terminal>(entry(&cfg, &error, &status));
}

std::unique_ptr<Terminal> open_screen(const Config& cfg, std::string& error, int& status) {
  if (cfg.window) return open_window(cfg, error, status);
  status = 1;
  return open_terminal(cfg, error);
}

}  // namespace marlo
