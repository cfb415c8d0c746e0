#pragma once
// Key events written compactly for the tables of the key tests: "S3B:00" a
// keystroke (scan code, character), "F08" the shift flags now in force.
#include <cstdio>
#include <string>

#include "platform/keys/keydecoder.h"

namespace marlo {

// Takes every event the decoder has made.
inline std::string show(KeyDecoder& d) {
  std::string s;
  KeyEvent ev;
  while (d.next(ev)) {
    char buf[16];
    if (ev.kind == KeyEvent::Kind::stroke) std::snprintf(buf, sizeof buf, "S%02X:%02X", ev.scan, ev.ch);
    else std::snprintf(buf, sizeof buf, "F%02X", ev.flags);
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

}  // namespace marlo
