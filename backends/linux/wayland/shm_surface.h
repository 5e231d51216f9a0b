// Frames of a Wayland window from shared memory of the program's own, beside Qt: Qt keeps the
// window's role (the full-screen toplevel, its configures) and its input, and never paints it;
// the pictures are ours. Qt's own buffers would copy the whole picture each frame while the
// compositor still holds the last one; here each buffer is brought up to date by copying in only
// what changed since it last was shown, and only the changed rectangles are damaged.
#pragma once
#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

class QWindow;
struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;

namespace plat::linux_wayland {

// Qt's connection, with an event queue of ours for the buffers' releases: they wait there until
// the next frame reads them, and are never handed to Qt.
class ShmQueue {
 public:
  // Null where Qt is not on Wayland or the compositor has no shared memory.
  static std::shared_ptr<ShmQueue> Open();
  ~ShmQueue();
  wl_display* Display() const { return display_; }
  wl_shm* Shm() const { return shm_; }
  // Handles what came for our buffers, without waiting.
  void Dispatch();

 private:
  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_shm* shm_ = nullptr;
};

class ShmSurface {
 public:
  ShmSurface(std::shared_ptr<ShmQueue> queue, QWindow* window);
  ~ShmSurface();
  ShmSurface(const ShmSurface&) = delete;
  ShmSurface& operator=(const ShmSurface&) = delete;

  // These rectangles (device pixels of the window) change at the next Present.
  void Changed(const QRegion& r);
  void ChangedAll();
  // Shows the window's picture: the `area` of `from` (its top left at the window's), the back
  // colour (0xRRGGBB) where the area has no pixels. Nothing while the window is not exposed or
  // nothing changed; the frame waits for the next when every buffer is still held by the compositor.
  void Present(const QImage& from, const QRect& area, std::uint32_t back);

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    std::size_t bytes = 0;
    bool busy = false;  // attached, not yet released
    QRegion stale;      // what differs from the picture since it was last shown
  };
  Buffer* FreeBuffer();
  void DropBuffers();
  void Fill(Buffer& b, const QImage& from, const QRect& area, std::uint32_t back) const;

  std::shared_ptr<ShmQueue> queue_;
  QWindow* window_;
  wl_surface* surface_ = nullptr;  // Qt makes a new one each time the window is shown
  int width_ = 0, height_ = 0, scale_ = 1;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  QRegion damage_;  // changed since the last commit
};

}  // namespace plat::linux_wayland
