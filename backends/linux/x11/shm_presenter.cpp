/*
 * Copies frames to a window out of a System V segment that the X server attaches as well, so that
 * no pixels travel over the connection. Open makes the connection and graphics context, Allocate
 * the segment, and Show queues a copy from it. Each Show raises pending_, and TakeCompletions, run
 * through WaitUntilRead, lowers it as the server's events arrive. Pixels may be changed again only
 * once that count is back to zero.
 */
#include "backends/linux/x11/shm_presenter.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace plat::linux_qt {

namespace {

// The window takes 24-bit colour stored in 32-bit little-endian pixels: the buffer's own layout.
bool PixelsMatch(xcb_connection_t* c, xcb_window_t window) {
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (!g) return false;
  const int depth = g->depth;
  free(g);
  if (depth != 24) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  // Depth 24 may also be packed into three bytes a pixel, which would misread a buffer of
  // four-byte pixels, so the format entry for that depth decides.
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == 24) return it.data->bits_per_pixel == 32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  return false;
}

}  // namespace

bool ShmPresenter::Open(const char* display_name, xcb_window_t window) {
  xcb_connection_t* c = xcb_connect(display_name, nullptr);
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return false;
  }
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
  if (!ext || !ext->present || !PixelsMatch(c, window)) {
    xcb_disconnect(c);
    return false;
  }
  connection_ = c;
  window_ = window;
  // The server assigns extension event numbers at run time, so the completion's number is the
  // extension's base plus its offset.
  completion_type_ = static_cast<std::uint8_t>(ext->first_event + XCB_SHM_COMPLETION);
  gc_ = xcb_generate_id(c);
  const std::uint32_t no_exposures = 0;
  xcb_create_gc(c, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
  return true;
}

void ShmPresenter::Release() {
  if (!memory_) return;
  // The server must be done with the old segment before it is detached; this also brings pending_
  // to zero for the next one.
  WaitUntilRead();
  xcb_shm_detach(connection_, segment_);
  xcb_flush(connection_);
  shmdt(memory_);
  memory_ = nullptr;
  width_ = height_ = 0;
}

std::uint32_t* ShmPresenter::Allocate(int width, int height) {
  if (!connection_) return nullptr;
  Release();
  if (width <= 0 || height <= 0) return nullptr;
  // Widened before multiplying, so the product is not computed in int; 3840 x 2160 gives
  // 33,177,600 bytes.
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* memory = shmat(id, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return nullptr;
  }
  segment_ = xcb_generate_id(connection_);
  // The check is a round trip: on return the server has attached the segment or refused it, so the
  // removal below cannot overtake its attach.
  xcb_generic_error_t* error = xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment_, id, 0));
  // Marked for removal at once: the segment goes when both sides let go, whatever ends them.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    free(error);
    shmdt(memory);
    return nullptr;
  }
  memory_ = static_cast<std::uint32_t*>(memory);
  width_ = width;
  height_ = height;
  return memory_;
}

void ShmPresenter::Show(int x, int y, int w, int h, int to_x, int to_y) {
  if (!memory_ || w <= 0 || h <= 0) return;
  // The full width_ and height_ tell the server how rows lie in the segment; x, y, w and h pick
  // the part to copy.
  xcb_shm_put_image(connection_, window_, gc_, static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(height_),
                    static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(w),
                    static_cast<std::uint16_t>(h), static_cast<std::int16_t>(to_x), static_cast<std::int16_t>(to_y), 24,
                    XCB_IMAGE_FORMAT_Z_PIXMAP, 1 /* send the completion event */, segment_, 0);
  xcb_flush(connection_);
  ++pending_;
}

void ShmPresenter::TakeCompletions(bool wait) {
  while (pending_ > 0) {
    xcb_generic_event_t* event = wait ? xcb_wait_for_event(connection_) : xcb_poll_for_event(connection_);
    if (!event) {
      // Nothing yet (when not waiting), or the connection is gone: a server that is gone reads
      // nothing any more.
      if (wait || xcb_connection_has_error(connection_)) pending_ = 0;
      return;
    }
    // Only frames go over this connection: an error (the window gone) ends a frame as well.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == completion_type_ || type == 0) --pending_;
    free(event);
  }
}

void ShmPresenter::WaitUntilRead() {
  if (pending_ == 0 || !connection_) return;
  // Takes what has already arrived without blocking, then blocks for the rest: with two frames
  // sent and one completion queued, the second call waits for one event.
  TakeCompletions(false);
  if (pending_ > 0) TakeCompletions(true);
}

}  // namespace plat::linux_qt
