#include "backends/linux/wayland/shm_surface.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <utility>

namespace plat::linux_wayland {

namespace {

// Buffers a compositor may hold at once: the one shown and the one just sent.
constexpr std::size_t kMaxBuffers = 3;
// More rectangles than this are damaged as their bounding box: one request instead of many.
constexpr int kMaxDamageRects = 32;

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  auto* shm = static_cast<wl_shm**>(data);
  if (!*shm && std::strcmp(interface, wl_shm_interface.name) == 0)
    *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

const wl_buffer_listener kBufferListener = {
    [](void* data, wl_buffer*) { *static_cast<bool*>(data) = false; },
};

QPlatformNativeInterface* Native() {
  return QGuiApplication::platformName() == QLatin1String("wayland") ? QGuiApplication::platformNativeInterface()
                                                                       : nullptr;
}

}  // namespace

std::shared_ptr<ShmQueue> ShmQueue::Open() {
  QPlatformNativeInterface* native = Native();
  auto* display = native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
  if (!display) return nullptr;
  std::shared_ptr<ShmQueue> q(new ShmQueue);
  q->display_ = display;
  q->queue_ = wl_display_create_queue(display);
  // The registry, and so wl_shm, its pools and their buffers, on our queue.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), q->queue_);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry, &kRegistryListener, &q->shm_);
  wl_display_roundtrip_queue(display, q->queue_);
  wl_registry_destroy(registry);
  if (!q->shm_) return nullptr;
  return q;
}

ShmQueue::~ShmQueue() {
  if (shm_) wl_shm_destroy(shm_);
  if (queue_) wl_event_queue_destroy(queue_);
}

void ShmQueue::Dispatch() { wl_display_dispatch_queue_pending(display_, queue_); }

ShmSurface::ShmSurface(std::shared_ptr<ShmQueue> queue, QWindow* window) : queue_(std::move(queue)), window_(window) {}

ShmSurface::~ShmSurface() { DropBuffers(); }

void ShmSurface::Changed(const QRegion& r) {
  damage_ += r;
  for (auto& b : buffers_) b->stale += r;
}

void ShmSurface::ChangedAll() { Changed(QRect(0, 0, width_, height_)); }

void ShmSurface::Present(const QImage& from, const QRect& area, std::uint32_t back) {
  // Exposed: Qt has acknowledged the compositor's configure, and the window may take a buffer.
  if (!queue_ || !window_->isExposed()) return;
  QPlatformNativeInterface* native = Native();
  auto* surface = native ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window_)) : nullptr;
  if (!surface) return;
  // The output's scale, as the memory's area was sized by: Qt's own idea of the window's lags
  // behind a change of the output's scale, until the window enters another output.
  QScreen* screen = window_->screen();
  const int scale = std::max(1, static_cast<int>(std::lround(screen ? screen->devicePixelRatio() : 1.0)));
  const int width = window_->width() * scale, height = window_->height() * scale;
  const bool fresh = surface != surface_ || width != width_ || height != height_ || scale != scale_;
  if (fresh) {
    // A new surface, size or scale: new buffers, drawn whole.
    DropBuffers();
    surface_ = surface;
    width_ = width;
    height_ = height;
    scale_ = scale;
    damage_ = QRect(0, 0, width_, height_);
  }
  queue_->Dispatch();  // the releases that came since the last frame
  damage_ &= QRect(0, 0, width_, height_);
  if (damage_.isEmpty()) return;
  Buffer* b = FreeBuffer();
  if (!b) return;
  Fill(*b, from, area, back);
  wl_surface_attach(surface_, b->buffer, 0, 0);
  wl_surface_set_buffer_scale(surface_, scale_);  // each time: Qt sets its own, which lags
  const QRegion damage = damage_.rectCount() > kMaxDamageRects ? QRegion(damage_.boundingRect()) : damage_;
  const bool in_buffer = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const QRect& r : damage) {
    if (in_buffer) {
      wl_surface_damage_buffer(surface_, r.x(), r.y(), r.width(), r.height());
    } else {
      const int left = r.x() / scale_, top = r.y() / scale_;
      wl_surface_damage(surface_, left, top, (r.x() + r.width() + scale_ - 1) / scale_ - left,
                        (r.y() + r.height() + scale_ - 1) / scale_ - top);
    }
  }
  wl_surface_commit(surface_);
  wl_display_flush(queue_->Display());
  b->busy = true;
  damage_ = QRegion();
}

ShmSurface::Buffer* ShmSurface::FreeBuffer() {
  for (auto& b : buffers_)
    if (!b->busy) return b.get();
  if (buffers_.size() >= kMaxBuffers || width_ <= 0 || height_ <= 0) return nullptr;
  auto b = std::make_unique<Buffer>();
  const int stride = width_ * 4;
  b->bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height_);
  const int fd = memfd_create("brisalo-frame", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* pixels = ftruncate(fd, static_cast<off_t>(b->bytes)) == 0
                     ? mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  b->pixels = static_cast<std::uint32_t*>(pixels);
  wl_shm_pool* pool = wl_shm_create_pool(queue_->Shm(), fd, static_cast<std::int32_t>(b->bytes));
  b->buffer = wl_shm_pool_create_buffer(pool, 0, width_, height_, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(b->buffer, &kBufferListener, &b->busy);
  b->stale = QRect(0, 0, width_, height_);
  buffers_.push_back(std::move(b));
  return buffers_.back().get();
}

// A buffer the compositor still holds may go too: it keeps the memory it has mapped.
void ShmSurface::DropBuffers() {
  for (auto& b : buffers_) {
    wl_buffer_destroy(b->buffer);
    munmap(b->pixels, b->bytes);
  }
  buffers_.clear();
}

// Brings the buffer up to date where it is stale: the area's pixels, the back colour beyond them.
void ShmSurface::Fill(Buffer& b, const QImage& from, const QRect& area, std::uint32_t back) const {
  const QRect have = (area & from.rect()).translated(-area.topLeft());  // in the buffer
  const auto* source = reinterpret_cast<const std::uint32_t*>(from.constBits());
  const std::size_t source_stride = from.isNull() ? 0 : static_cast<std::size_t>(from.bytesPerLine()) / 4;
  for (const QRect& r : b.stale & QRect(0, 0, width_, height_)) {
    for (const QRect& f : QRegion(r) - have)
      for (int y = f.top(); y <= f.bottom(); ++y)
        std::fill_n(b.pixels + static_cast<std::size_t>(y) * width_ + f.left(), f.width(), back);
    const QRect c = r & have;
    for (int y = c.top(); y <= c.bottom(); ++y)
      std::memcpy(b.pixels + static_cast<std::size_t>(y) * width_ + c.left(),
                  source + static_cast<std::size_t>(y + area.top()) * source_stride + c.left() + area.left(),
                  static_cast<std::size_t>(c.width()) * 4);
  }
  b.stale = QRegion();
}

}  // namespace plat::linux_wayland
