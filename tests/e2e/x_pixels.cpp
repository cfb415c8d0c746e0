// Xlib kept to this file: its macros (None, Status, Bool) clash with the
// test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

namespace marlo::e2e {

// Copies a viewable window's pixels row by row over a connection of its own, so pixel (x, y) lands
// at px[y * w + x]. On false, w, h and px keep their old values.
bool grab_window(const std::string& display, unsigned long window, int& w, int& h, std::vector<uint32_t>& px) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  bool ok = false;
  XWindowAttributes a{};
  // XGetImage on an unmapped window raises BadMatch, and Xlib's default error handler ends the
  // process, hence the map state check first.
  if (XGetWindowAttributes(dpy, window, &a) && a.map_state == IsViewable) {
    if (XImage* im = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                               AllPlanes, ZPixmap)) {
      w = a.width;
      h = a.height;
      px.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
      // Only the low 24 bits are kept: 0xFF102030 is stored as 0x102030.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = XGetPixel(im, x, y) & 0xFFFFFF;
      XDestroyImage(im);
      ok = true;
    }
  }
  XCloseDisplay(dpy);
  return ok;
}

}  // namespace marlo::e2e

namespace marlo::e2e {

// True means only that the request was sent; the program may still keep its window open.
bool ask_window_to_close(const std::string& display, unsigned long window) {
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return false;
  // What a window manager sends for the close button.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers to the client that created the window, whatever
  // events it selected.
  const bool sent = XSendEvent(dpy, window, False, NoEventMask, &e) != 0;
  XFlush(dpy);
  XCloseDisplay(dpy);
  return sent;
}

}  // namespace marlo::e2e

namespace marlo::e2e {

// An empty result can mean no connection, no such property or items not 32 bits wide.
std::vector<unsigned long> window_cardinals(const std::string& display, unsigned long window, const std::string& name) {
  std::vector<unsigned long> values;
  Display* dpy = XOpenDisplay(display.c_str());
  if (!dpy) return values;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 4 MiB is read.
  if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name.c_str(), False), 0, 1L << 20, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);  // Xlib gives 32-bit items as longs
    values.assign(v, v + count);
  }
  // Data of another format is allocated too, so it is freed outside the branch.
  if (data) XFree(data);
  XCloseDisplay(dpy);
  return values;
}

}  // namespace marlo::e2e
