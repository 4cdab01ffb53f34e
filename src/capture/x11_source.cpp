// SPDX-License-Identifier: GPL-3.0-or-later
// Screen pictures from an X server: the root window's pixels through a shared-memory segment
// (one copy, no socket traffic for the pixels), or through plain GetImage where the server is
// remote and cannot share memory. The pointer is not part of the root's pixels; XFixes hands
// its image, which is blended in.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "capture/screen_source.h"

namespace {
// Turns a rectangle of an X server's root window into Rgba pixels on request. OpenScreenSource
// settles everything in order: display name, connection, screen, pixel layout, rectangle, pointer
// and shared memory. Grab then works from those values: the server delivers pixels, Convert
// rearranges their channels, and DrawPointer blends the pointer on top. FindWindowAt uses a
// short-lived connection of its own, and the two parsers need no display. Replies from xcb are
// malloc'ed blocks, so Reply releases them with free rather than delete.
template <class T>
struct FreeReply {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

// An explicit request wins over $DISPLAY. An unset and an empty variable both give an empty
// string, which callers treat as having no display.
std::string DisplayName(const std::string& requested) {
  if (!requested.empty()) return requested;
  const char* env = std::getenv("DISPLAY");
  return env ? env : "";
}

const char* ConnectionErrorText(int code) {
  switch (code) {
    case XCB_CONN_ERROR:
      return "the connection failed (no server listens there)";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
      return "an extension is not supported";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
      return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
      return "a request was too long";
    case XCB_CONN_CLOSED_PARSE_ERR:
      return "the display name cannot be parsed";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
      return "there is no such screen";
    default:
      return "the server refused the connection (not authorised?)";
  }
}

// One channel of a pixel mask: where it starts and whether it is a plain 8-bit channel.
struct Channel {
  int shift = 0;
  bool plain = false;
};
// The shift is the number of zero bits below the mask, and plain means that exactly eight adjacent
// bits remain. 0xFF0000 gives shift 16 and plain; a 10-bit mask such as 0x3FF00000 leaves 0x3FF
// and is not plain. A zero mask returns early as not plain, since countr_zero would give 32 and
// shifting a 32-bit value by that is undefined.
Channel ChannelOf(std::uint32_t mask) {
  Channel c;
  if (!mask) return c;
  c.shift = std::countr_zero(mask);
  c.plain = (mask >> c.shift) == 0xFFu;
  return c;
}

// Owns the connection and the shared mapping. The fields are public because OpenScreenSource and
// AttachSharedMemory fill them in step by step; the defaults let a partly opened source be
// destroyed at any point.
class CX11Source : public CScreenSource {
 public:
  ~CX11Source() override {
    // The detach request needs the connection, so the disconnect comes last. The mapping is tested
    // separately from the attachment, because it also exists when the server refused the segment.
    if (m_segAttached) xcb_shm_detach(m_conn, m_seg);
    if (m_shmAddr) shmdt(m_shmAddr);
    if (m_conn) xcb_disconnect(m_conn);
  }
  CaptureRect Rect() const override { return m_rect; }
  bool Grab(Rgba* out) override;

  xcb_connection_t* m_conn = nullptr;
  xcb_window_t m_root = 0;
  CaptureRect m_rect;
  bool m_pointer = false;
  bool m_byteSwap = false;
  Channel m_red, m_green, m_blue;
  // Size of one picture as the server sends it, 4 bytes a pixel. Rows have no padding: X pads
  // scanlines to at most 32 bits, and a 32-bit pixel already fills that.
  std::size_t m_bytes = 0;
  std::uint8_t* m_shmAddr = nullptr;
  xcb_shm_seg_t m_seg = 0;
  // Chooses Grab's route. m_shmAddr and m_seg cannot serve for this, as both are set before the
  // server has accepted the segment.
  bool m_segAttached = false;

 private:
  void Convert(const std::uint8_t* data, Rgba* out) const;
  void DrawPointer(Rgba* out);
};

// Reads width x height words of 32 bits from data, which must hold at least m_bytes, and writes as
// many pixels to out. The shifts were checked when the source was opened, so they need no test
// here.
void CX11Source::Convert(const std::uint8_t* data, Rgba* out) const {
  const std::size_t n = static_cast<std::size_t>(m_rect.width) * m_rect.height;
  const int rs = m_red.shift, gs = m_green.shift, bs = m_blue.shift;
  // Two loops, so that the usual one has no branch and vectorises.
  if (m_byteSwap) {
    for (std::size_t i = 0; i < n; ++i) {
      std::uint32_t v;
      // memcpy reads the word without assuming that the byte pointer is aligned for it.
      std::memcpy(&v, data + 4 * i, 4);
      v = __builtin_bswap32(v);
      out[i] = MakeRgba(v >> rs, v >> gs, v >> bs);
    }
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t v;
    std::memcpy(&v, data + 4 * i, 4);
    out[i] = MakeRgba(v >> rs, v >> gs, v >> bs);
  }
}

// The XFixes image is premultiplied ARGB; it is laid over the picture at the pointer's place.
void CX11Source::DrawPointer(Rgba* out) {
  Reply<xcb_xfixes_get_cursor_image_reply_t> cursor(
      xcb_xfixes_get_cursor_image_reply(m_conn, xcb_xfixes_get_cursor_image(m_conn), nullptr));
  // Without a reply the picture stays as grabbed; a missing pointer does not make Grab fail.
  if (!cursor) return;
  const std::uint32_t* image = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
  const int cw = cursor->width, ch = cursor->height;
  // The loops below index up to cw * ch - 1, so a shorter image is refused before it is read.
  if (xcb_xfixes_get_cursor_image_cursor_image_length(cursor.get()) < cw * ch) return;
  // The reply gives the hotspot's place on the root, while out starts at the rectangle's corner.
  // With the pointer at x 500, a hotspot at 4 and a rectangle starting at 400, the image's left
  // edge falls at 500 - 4 - 400 = 96. The result may be negative or beyond the rectangle, hence
  // the tests per row and per pixel.
  const int left = cursor->x - cursor->xhot - m_rect.x, top = cursor->y - cursor->yhot - m_rect.y;
  for (int y = 0; y < ch; ++y) {
    const int ty = top + y;
    if (ty < 0 || ty >= m_rect.height) continue;
    for (int x = 0; x < cw; ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= m_rect.width) continue;
      const std::uint32_t p = image[y * cw + x];
      const unsigned a = p >> 24;
      if (!a) continue;
      Rgba& d = out[static_cast<std::size_t>(ty) * m_rect.width + tx];
      const unsigned inv = 255 - a;
      const auto mix = [inv](unsigned src, unsigned dst) {
        // The source is already multiplied by its alpha, so only the picture's share is scaled,
        // with 127 added to round. For alpha 128, source 100 and picture 200: 100 + (200 * 127 +
        // 127) / 255 = 200. The cap keeps a source larger than its alpha allows from passing 255.
        const unsigned v = src + (dst * inv + 127) / 255;
        return v > 255 ? 255u : v;
      };
      d = MakeRgba(mix((p >> 16) & 0xFF, RgbaRed(d)), mix((p >> 8) & 0xFF, RgbaGreen(d)),
                   mix(p & 0xFF, RgbaBlue(d)));
    }
  }
}

// Waits for the server's reply on either route, so out is filled when this returns true. The
// errors themselves are not collected (nullptr): a refused request and a lost connection both show
// up as a null reply and end in false.
bool CX11Source::Grab(Rgba* out) {
  const auto x = static_cast<std::int16_t>(m_rect.x), y = static_cast<std::int16_t>(m_rect.y);
  const auto w = static_cast<std::uint16_t>(m_rect.width);
  const auto h = static_cast<std::uint16_t>(m_rect.height);
  if (m_segAttached) {
    Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
        m_conn,
        xcb_shm_get_image(m_conn, m_root, x, y, w, h, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, m_seg, 0),
        nullptr));
    if (!reply) return false;
    // The reply carries no pixels here. It tells that the server has finished writing the segment,
    // so the segment may be read only after it arrives.
    Convert(m_shmAddr, out);
  } else {
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        m_conn, xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, x, y, w, h, ~0u),
        nullptr));
    // Convert reads m_bytes without checking, so a shorter answer counts as a failed grab.
    if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < m_bytes)
      return false;
    Convert(xcb_get_image_data(reply.get()), out);
  }
  // After the conversion, because the blend reads the pixels already in out.
  if (m_pointer) DrawPointer(out);
  return true;
}

// number is the screen that xcb_connect took from the display name, for example 1 in ":0.1". Null
// when the server has no such screen.
xcb_screen_t* ScreenOf(xcb_connection_t* conn, int number) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
  for (int i = 0; it.rem; ++i, xcb_screen_next(&it))
    if (i == number) return it.data;
  return nullptr;
}

// The root's visual appears in the list of the depth it belongs to, so finding it gives the depth
// too. depth is left untouched when nothing matches.
xcb_visualtype_t* VisualOf(xcb_screen_t* screen, int* depth) {
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem;
       xcb_depth_next(&d))
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
         xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual) {
        *depth = d.data->depth;
        return v.data;
      }
  return nullptr;
}

// Depth and storage size differ: a depth of 24 is commonly stored in 32 bits. 0 means that the
// server lists no format for the depth.
int BitsPerPixel(xcb_connection_t* conn, int depth) {
  const xcb_setup_t* setup = xcb_get_setup(conn);
  for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem;
       xcb_format_next(&f))
    if (f.data->depth == depth) return f.data->bits_per_pixel;
  return 0;
}

// The window's outer rectangle on the root, border included.
bool WindowRect(xcb_connection_t* conn, xcb_window_t root, xcb_window_t window, CaptureRect* r) {
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr));
  if (!geometry) return false;
  Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
      conn, xcb_translate_coordinates(conn, window, root, 0, 0), nullptr));
  if (!origin) return false;
  // The translated origin is the corner inside the border, while the geometry's size excludes the
  // border. An origin of 102, a border of 2 and a width of 300 give x 100 and width 304.
  const int border = geometry->border_width;
  *r = {origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
        geometry->height + 2 * border};
  return true;
}

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", v);
  return text;
}

// Needs m_conn and m_bytes to be set. It reports nothing: m_segAttached becomes true only when the
// whole sequence has worked.
void AttachSharedMemory(CX11Source* s) {
  Reply<xcb_shm_query_version_reply_t> version(
      xcb_shm_query_version_reply(s->m_conn, xcb_shm_query_version(s->m_conn), nullptr));
  if (!version) return;
  const int id = shmget(IPC_PRIVATE, s->m_bytes, IPC_CREAT | 0600);
  if (id < 0) return;
  void* addr = shmat(id, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    // A System V segment outlives its process unless it is removed, so a failed mapping has to
    // remove it here.
    shmctl(id, IPC_RMID, nullptr);
    return;
  }
  s->m_shmAddr = static_cast<std::uint8_t*>(addr);
  s->m_seg = xcb_generate_id(s->m_conn);
  // The check waits for the server's answer. By the time the segment is marked for removal, the
  // server has therefore already attached it or refused it.
  xcb_generic_error_t* error =
      xcb_request_check(s->m_conn, xcb_shm_attach_checked(s->m_conn, s->m_seg, id, 0));
  // Marked for removal at once: the segment goes when both sides detach, even after a crash.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    std::free(error);  // a remote server: plain GetImage then
    return;
  }
  s->m_segAttached = true;
}
}  // namespace

// Works on the edges rather than the sizes, in long so that x + width has more room where long is
// wider than int. A region 100 wide at x -10 has its right edge at 90 and becomes 90 wide at 0.
// Without any overlap the result is the empty rectangle.
CaptureRect ClipToScreen(const CaptureRect& r, int screenWidth, int screenHeight) {
  const long x0 = std::max<long>(r.x, 0), y0 = std::max<long>(r.y, 0);
  const long x1 = std::min<long>(long{r.x} + r.width, screenWidth);
  const long y1 = std::min<long>(long{r.y} + r.height, screenHeight);
  if (x1 <= x0 || y1 <= y0) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
          static_cast<int>(y1 - y0)};
}

CaptureOpenResult OpenScreenSource(const CaptureRequest& request) {
  CaptureOpenResult result;
  const std::string name = DisplayName(request.display);
  if (name.empty()) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
      result.error = std::string("no X display (DISPLAY is not set); the Wayland display \"") +
                     wayland +
                     "\" cannot be recorded by this build: recording through the desktop "
                     "portal is not available, run the program under XWayland or an X session";
    else
      result.error = "no display to record: DISPLAY is not set";
    return result;
  }
  auto source = std::make_unique<CX11Source>();
  int screenNumber = 0;
  source->m_conn = xcb_connect(name.c_str(), &screenNumber);
  // xcb_connect returns a connection object even on failure, so the error is asked for separately.
  // The object must still be disconnected, which the source's destructor does on this and the
  // later early returns.
  if (const int code = xcb_connection_has_error(source->m_conn)) {
    result.error = "cannot open the X display \"" + name + "\": " + ConnectionErrorText(code);
    return result;
  }
  xcb_screen_t* screen = ScreenOf(source->m_conn, screenNumber);
  if (!screen) {
    result.error = "the X display \"" + name + "\" has no screen " + std::to_string(screenNumber);
    return result;
  }
  source->m_root = screen->root;
  int depth = 0;
  const xcb_visualtype_t* visual = VisualOf(screen, &depth);
  const int bpp = visual ? BitsPerPixel(source->m_conn, depth) : 0;
  if (visual) {
    source->m_red = ChannelOf(visual->red_mask);
    source->m_green = ChannelOf(visual->green_mask);
    source->m_blue = ChannelOf(visual->blue_mask);
  }
  // Convert handles just one layout: 4 bytes a pixel with three plain 8-bit channels in any order.
  // Everything else is turned away here, including 10-bit channels, which are also stored in 32
  // bits.
  if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || bpp != 32 ||
      !source->m_red.plain || !source->m_green.plain || !source->m_blue.plain) {
    result.error = "the X display \"" + name + "\" has a screen of depth " + std::to_string(depth) +
                   " that cannot be recorded (only 24- and 32-bit true colour)";
    return result;
  }
  // Swap when the server's byte order differs from this machine's. A most-significant-first server
  // and a little-endian host give true != false, so the words are swapped.
  source->m_byteSwap = (xcb_get_setup(source->m_conn)->image_byte_order ==
                        XCB_IMAGE_ORDER_MSB_FIRST) != (std::endian::native == std::endian::big);

  const int sw = screen->width_in_pixels, sh = screen->height_in_pixels;
  CaptureRect wanted{0, 0, sw, sh};
  if (request.kind == CaptureRequest::Kind::kRegion) {
    wanted = request.region;
    if (wanted.Empty()) {
      result.error = "the region is empty";
      result.badRequest = true;
      return result;
    }
  } else if (request.kind == CaptureRequest::Kind::kWindow) {
    // The window's place is read once, and the recording keeps that part of the screen even if the
    // window moves later. The pixels come from the root, so whatever covers the window is recorded
    // too.
    if (!WindowRect(source->m_conn, source->m_root, request.window, &wanted)) {
      result.error =
          "there is no window " + Hex(request.window) + " on the X display \"" + name + "\"";
      result.badRequest = true;
      return result;
    }
  }
  // GetImage on the root fails for a rectangle that reaches beyond the screen, so the rectangle
  // must be clipped before Grab uses it.
  const CaptureRect clipped = ClipToScreen(wanted, sw, sh);
  if (clipped.Empty()) {
    result.error = "the region " + std::to_string(wanted.width) + "x" +
                   std::to_string(wanted.height) + "+" + std::to_string(wanted.x) + "+" +
                   std::to_string(wanted.y) + " lies outside the screen (" + std::to_string(sw) +
                   "x" + std::to_string(sh) + ")";
    result.badRequest = true;
    return result;
  }
  if (clipped.x != wanted.x || clipped.y != wanted.y || clipped.width != wanted.width ||
      clipped.height != wanted.height)
    result.note = "the region is clipped to the screen: " + std::to_string(clipped.width) + "x" +
                  std::to_string(clipped.height) + "+" + std::to_string(clipped.x) + "+" +
                  std::to_string(clipped.y);
  source->m_rect = clipped;
  source->m_bytes = static_cast<std::size_t>(clipped.width) * clipped.height * 4;

  if (request.pointer) {
    // XFixes expects a client to announce its version before its other requests, so this must come
    // before the first DrawPointer.
    Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        source->m_conn, xcb_xfixes_query_version(source->m_conn, 4, 0), nullptr));
    if (version) {
      source->m_pointer = true;
    } else {
      result.note += std::string(result.note.empty() ? "" : "; ") +
                     "the pointer is left out: the X display has no XFixes";
    }
  }
  // Comes after m_bytes is known, as that sets the segment's size. A server that refuses the
  // segment is no error: the source then grabs through GetImage.
  AttachSharedMemory(source.get());
  result.source = std::move(source);
  return result;
}

// Reads left to right with at as the shared position, and each step runs only if those before it
// succeeded. "640x480-10+20" gives x -10, y 20, width 640, height 480. A zero size passes here and
// is caught by OpenScreenSource as an empty region. rect is written only on success.
bool ParseCaptureGeometry(const std::string& text, CaptureRect* rect) {
  std::size_t at = 0;
  // Digits only: no spaces, no sign of their own (the geometry's signs come before X and Y).
  const auto number = [&](long* v) {
    const std::size_t from = at;
    *v = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - from < 6)
      *v = *v * 10 + (text[at++] - '0');
    // Needs at least one digit and no further digit after the sixth, so a seven-digit number is
    // refused rather than cut. The largest value, 999999, fits an int.
    return at > from && (at == text.size() || text[at] < '0' || text[at] > '9');
  };
  const auto sign = [&](int* s) {
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return false;
    *s = text[at++] == '-' ? -1 : 1;
    return true;
  };
  long w, h, x, y;
  int sx, sy;
  if (!number(&w) || at >= text.size() || text[at++] != 'x' || !number(&h) || !sign(&sx) ||
      !number(&x) || !sign(&sy) || !number(&y) || at != text.size())
    return false;
  *rect = {static_cast<int>(sx * x), static_cast<int>(sy * y), static_cast<int>(w),
           static_cast<int>(h)};
  return true;
}

bool ParseWindowId(const std::string& text, std::uint32_t* id) {
  // strtoul accepts a sign and would wrap a negative number into a large positive one, so signs
  // are refused first.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  // Refuses overflow, trailing characters, 0 (no window in X) and values beyond 32 bits, which
  // unsigned long may be able to hold.
  if (errno || *end || v == 0 || v > 0xFFFFFFFFul) return false;
  *id = static_cast<std::uint32_t>(v);
  return true;
}

bool FindWindowAt(const std::string& display, int x, int y, const std::uint32_t* exclude,
                  int excludeCount, CaptureRect* rect) {
  const std::string name = DisplayName(display);
  if (name.empty()) return false;
  int screenNumber = 0;
  xcb_connection_t* conn = xcb_connect(name.c_str(), &screenNumber);
  // Disconnects on every return below, including the one for a failed connection.
  struct Closer {
    xcb_connection_t* c;
    ~Closer() { xcb_disconnect(c); }
  } closer{conn};
  if (xcb_connection_has_error(conn)) return false;
  xcb_screen_t* screen = ScreenOf(conn, screenNumber);
  if (!screen) return false;
  const auto excluded = [&](xcb_window_t w) {
    for (int i = 0; i < excludeCount; ++i)
      if (exclude[i] == w) return true;
    return false;
  };
  // A window manager puts each client inside a frame of its own, so the client may be a
  // child or a grandchild of the top-level window the pointer is over.
  const auto holdsExcluded = [&](xcb_window_t top) {
    std::vector<xcb_window_t> level{top};
    // Three levels: the window itself, its children and its grandchildren. A window that vanishes
    // in the meantime has no reply and is skipped.
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
      std::vector<xcb_window_t> next;
      for (xcb_window_t w : level) {
        if (excluded(w)) return true;
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(conn, xcb_query_tree(conn, w), nullptr));
        if (!tree) continue;
        const xcb_window_t* c = xcb_query_tree_children(tree.get());
        next.insert(next.end(), c, c + xcb_query_tree_children_length(tree.get()));
      }
      level.swap(next);
    }
    return false;
  };
  Reply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(conn, xcb_query_tree(conn, screen->root), nullptr));
  if (!tree) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  // Children come bottom first: the topmost window is the last.
  for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        conn, xcb_get_window_attributes(conn, children[i]), nullptr));
    // Only windows shown on the screen count. Input-only windows have no pixels and may lie
    // invisibly over others. A null reply means that the window is already gone.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
      continue;
    CaptureRect r;
    if (!WindowRect(conn, screen->root, children[i], &r)) continue;
    // The right and bottom edges are exclusive: a window at x 50 and 100 wide covers 50 to 149.
    if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) continue;
    // Tested last because it asks the server about the windows inside, one round trip for each.
    // Skipping goes on to the next window below the excluded one.
    if (holdsExcluded(children[i])) continue;
    *rect = ClipToScreen(r, screen->width_in_pixels, screen->height_in_pixels);
    // The first window that passes decides the answer; lower ones are not tried, even if nothing
    // of it remains on the screen.
    return !rect->Empty();
  }
  return false;
}
