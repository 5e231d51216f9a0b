/*
 * Logs the preview window calls as text and keeps the little state they need: which host windows
 * exist, the form's handle and its unload handler. LoadPreviewWindow stores the handler, and a
 * test later plays the host's disappearance with UnloadPreviewForm.
 */
#include "tests/fake/fake_preview.h"

#include <cstdio>
#include <string>

#include "platform/preview_window.h"
#include "tests/fake/fake_platform.h"

namespace fake {

PreviewState& P() {
  static PreviewState state;
  return state;
}

void ResetPreview() { P() = PreviewState(); }

// Needs an earlier LoadPreviewWindow, because calling an empty handler throws. The handler still
// sees loaded as true.
void UnloadPreviewForm() {
  auto handler = P().on_unload;
  handler();
  P().loaded = false;
}

}  // namespace fake

namespace {
void Log(const std::string& s) { fake::S().log.push_back(s); }
std::string N(std::int64_t v) { return std::to_string(v); }
std::string F(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
}  // namespace

using fake::P;

namespace plat {

// A host missing from windows counts as gone: the result is false and rect keeps its old value.
bool HostWindowRect(WindowHandle host, Rect& rect) {
  Log("HostWindowRect " + N(host));
  const auto it = P().windows.find(host);
  if (it == P().windows.end()) return false;
  rect = it->second;
  return true;
}

void EmbedPreview(WindowHandle host) { Log("EmbedPreview " + N(host)); }

// Just logged; the unload handler does not run until the test calls UnloadPreviewForm.
void QueueCloseRequest(WindowHandle window) { Log("QueueCloseRequest " + N(window)); }

void LoadPreviewWindow(const PreviewWindowLook& look, std::function<void()> on_unload) {
  P().loaded = true;
  P().on_unload = std::move(on_unload);
  char back[16];
  // Six hex digits with leading zeros, so 0xC0 logs as "0000C0".
  std::snprintf(back, sizeof back, "%06X", static_cast<unsigned>(look.back));
  Log("LoadPreviewWindow \"" + look.caption + "\" back " + back + " picture " + look.picture);
}

WindowHandle PreviewWindowHandle() { return P().form; }

void PreviewWindowMove(std::int32_t left, std::int32_t top) { Log("PreviewWindowMove " + N(left) + "," + N(top)); }

void PreviewWindowResize(std::int32_t width, std::int32_t height) {
  Log("PreviewWindowResize " + N(width) + "x" + N(height));
}

void PreviewImagePlace(float left, float top, float width, float height) {
  Log("PreviewImagePlace " + F(left) + "," + F(top) + " " + F(width) + "x" + F(height));
}

void PreviewWindowShow() { Log("PreviewWindowShow"); }

}  // namespace plat
