// Shows a window's back buffer from memory shared with the X server (MIT-SHM). The presenter has
// an X connection of its own, so that it can wait for the server's word that it has finished
// reading a frame (the completion event) without touching the events of Qt's connection.
#pragma once
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

namespace plat::linux_qt {

class ShmPresenter {
 public:
  // Connects to the display for this window; false when shared memory cannot be used there (a
  // remote server, no MIT-SHM, pixels that are not 32 bits), and the caller shows frames otherwise.
  // The window must exist on the server already (a round trip on the creating connection).
  bool Open(const char* display_name, xcb_window_t window);
  bool IsOpen() const { return connection_ != nullptr; }

  // Memory for width x height 32-bit pixels, shared with the server; nullptr when none can be had.
  // Any earlier memory is released first (after the server has finished reading it).
  std::uint32_t* Allocate(int width, int height);

  // Asks the server to copy the rectangle (x, y, w, h) of the memory to (to_x, to_y) of the
  // window, and returns at once; the memory must not change there until WaitUntilRead.
  void Show(int x, int y, int w, int h, int to_x, int to_y);

  // Blocks until the server has finished reading every frame shown so far (usually at once: it
  // has long done so). Returns at once when nothing is being read.
  void WaitUntilRead();
  bool Reading() const { return pending_ > 0; }

 private:
  void Release();
  void TakeCompletions(bool wait);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  std::uint8_t completion_type_ = 0;
  xcb_shm_seg_t segment_ = 0;
  std::uint32_t* memory_ = nullptr;
  int width_ = 0, height_ = 0;
  int pending_ = 0;  // frames sent whose completion has not come yet
};

}  // namespace plat::linux_qt
