// The dialog form on Qt Widgets: a fixed-size top-level window with child controls placed in
// twips, and the skin button surfaces with their retained back buffers.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QGuiApplication>
#include <map>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <memory>

#include "assets/embedded.h"
#include "platform/dialog.h"
#include "backends/linux/dialog_qt.h"
#include "backends/linux/qt_app.h"
#include "platform/skin_button.h"
#include "platform/system.h"

namespace plat::linux_dialog {

int Px(double twips) { return static_cast<int>(twips / plat::TwipsPerPixelX() + 0.5); }
int PxY(double twips) { return static_cast<int>(twips / plat::TwipsPerPixelY() + 0.5); }
QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())); }

QImage Picture(const std::string& name) {
  const assets::Blob* b = assets::Find(name);
  if (!b) return QImage();
  QImage img;
  img.loadFromData(b->data, static_cast<int>(b->size));
  return img;
}

QCursor Cursor(const std::string& name) {
  // A cursor file of ours: one 32 x 32 monochrome image, hot spot in the directory entry.
  const assets::Blob* b = assets::Find(name);
  if (!b || b->size < 6 + 16 + 40 + 8) return QCursor();
  const unsigned char* d = b->data;
  auto u16 = [d](std::size_t at) { return d[at] | (d[at + 1] << 8); };
  auto u32 = [d](std::size_t at) { return std::uint32_t(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16)) | (std::uint32_t(d[at + 3]) << 24); };
  const int hot_x = u16(6 + 4), hot_y = u16(6 + 6);
  const std::uint32_t offset = u32(6 + 12);
  const int w = static_cast<int>(u32(offset + 4)), h = static_cast<int>(u32(offset + 8)) / 2;
  const int stride = ((w + 31) / 32) * 4;
  const std::size_t palette = offset + 40, xor_bits = palette + 8, and_bits = xor_bits + std::size_t(stride) * h;
  if (and_bits + std::size_t(stride) * h > b->size) return QCursor();
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int row = h - 1 - y;  // bottom row first
      const bool bit = d[xor_bits + row * stride + x / 8] & (0x80 >> (x % 8));
      const bool transparent = d[and_bits + row * stride + x / 8] & (0x80 >> (x % 8));
      const unsigned char* entry = d + palette + (bit ? 4 : 0);
      img.setPixel(x, y, transparent ? 0u : qRgb(entry[2], entry[1], entry[0]));
    }
  return QCursor(QPixmap::fromImage(img), hot_x, hot_y);
}

namespace {

QColor ToQColor(plat::Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

int Button(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return plat::kLeftButton;
    case Qt::RightButton: return plat::kRightButton;
    case Qt::MiddleButton: return plat::kMiddleButton;
    default: return 0;
  }
}
int Buttons(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? plat::kLeftButton : 0) | (b & Qt::RightButton ? plat::kRightButton : 0) |
         (b & Qt::MiddleButton ? plat::kMiddleButton : 0);
}
int Shift(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

FormHandlers g_handlers;

// The skin button's surface: the back buffer shows while the back style is opaque; the caption,
// which has no window of its own, is drawn over it.
class SkinWidget final : public QWidget {
 public:
  SkinWidget(ControlId id, QWidget* parent) : QWidget(parent), id_(id) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }
  ControlId id_;
  QImage buffer;
  int back_style = 1;
  QString caption;
  QFont font;
  QColor colour = Qt::black;
  bool caption_enabled = true;
  QRectF caption_rect;  // twips

  void Execute(const FacePaint& p) {
    if (buffer.size() != size()) buffer = QImage(size(), QImage::Format_RGB32);
    buffer.fill(QColor(224, 224, 224));  // the back colour
    Gradient(p);
    const QImage picture = Picture(p.picture);
    QPainter painter(&buffer);
    for (const PictureCopy& c : p.copies) {
      // Sub-pixel offsets (1 twip) round away, as on a 15-twip display.
      const QRect dst(Px(c.dst_x), PxY(c.dst_y), Px(c.dst_w), PxY(c.dst_h));
      const QRect src(Px(c.src_x), PxY(c.src_y), Px(c.src_w), PxY(c.src_h));
      if (!picture.isNull() && dst.width() > 0 && dst.height() > 0) painter.drawImage(dst, picture, src);
    }
    painter.end();
    repaint();
  }

 protected:
  void Gradient(const FacePaint& p) {
    const TriVertex& a = p.vertex[p.upper_left < 2 ? p.upper_left : 0];
    const TriVertex& b = p.vertex[p.lower_right < 2 ? p.lower_right : 1];
    // The colours follow the vertices' positions, whatever the order of the indices.
    const TriVertex& top = a.y <= b.y ? a : b;
    const TriVertex& bottom = a.y <= b.y ? b : a;
    const int x0 = std::max(0, std::min(a.x, b.x)), x1 = std::min(buffer.width() - 1, std::max(a.x, b.x));
    const int y0 = std::max(0, top.y), y1 = std::min(buffer.height() - 1, bottom.y);
    const int span = std::max(1, bottom.y - top.y);
    for (int y = y0; y <= y1; ++y) {
      const double t = static_cast<double>(y - top.y) / span;
      auto mix = [t](int u, int v) { return static_cast<int>((u + (v - u) * t) / 256.0 + 0.5); };
      const QRgb rgb = qRgb(mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue));
      auto* line = reinterpret_cast<QRgb*>(buffer.scanLine(y));
      for (int x = x0; x <= x1; ++x) line[x] = rgb;
    }
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (back_style == 1 && !buffer.isNull()) painter.drawImage(0, 0, buffer);
    const QRect r(Px(caption_rect.left()), PxY(caption_rect.top()), Px(caption_rect.width()),
                  PxY(caption_rect.height()));
    painter.setFont(font);
    if (caption_enabled) {
      painter.setPen(colour);
      painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
    } else {
      // Greyed as a disabled label: an etched light copy under the grey text.
      painter.setPen(Qt::white);
      painter.drawText(r.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
      painter.setPen(QColor(128, 128, 128));
      painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
    }
  }
  void resizeEvent(QResizeEvent*) override {
    // Qt reports the first size again when the form is shown; the control had that one.
    if (size() == reported_) return;
    reported_ = size();
    if (g_handlers.resize) g_handlers.resize(id_);
  }

 public:
  QSize reported_;

 protected:
  void focusInEvent(QFocusEvent*) override {
    if (g_handlers.focus_in) g_handlers.focus_in(id_);
  }
  void focusOutEvent(QFocusEvent*) override {
    if (g_handlers.focus_out) g_handlers.focus_out(id_);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (g_handlers.button_down) g_handlers.button_down(id_, Button(e->button()), Shift(e->modifiers()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (g_handlers.mouse_move) g_handlers.mouse_move(id_, Buttons(e->buttons()), Shift(e->modifiers()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (g_handlers.button_up) g_handlers.button_up(id_, Button(e->button()), Shift(e->modifiers()));
  }
};

// Labels and images report the button pressed and the completed click.
class ClickLabel final : public QLabel {
 public:
  ClickLabel(ControlId id, QWidget* parent) : QLabel(parent), id_(id) {}
  ControlId id_;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    pressed_ = true;
    if (g_handlers.mouse_down) g_handlers.mouse_down(id_, Button(e->button()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool inside = rect().contains(e->position().toPoint());
    if (pressed_ && inside && g_handlers.click) {
      pressed_ = false;
      g_handlers.click(id_);
      return;
    }
    pressed_ = false;
  }

 private:
  bool pressed_ = false;
};

class FormWidget final : public QWidget {
 public:
  FormWidget() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The window stays until the handler unloads the form.
    e->ignore();
    if (g_handlers.close_box) g_handlers.close_box();
  }
};

struct FormState {
  QPointer<FormWidget> form;
  std::map<ControlId, QPointer<QWidget>> controls;
  std::map<ControlId, ControlKind> kinds;
  QEventLoop* loop = nullptr;
  bool unloaded = false;
};
FormState g;

SkinWidget* Skin(ControlId id) {
  const auto it = g.controls.find(id);
  if (it == g.controls.end() || g.kinds[id] != ControlKind::SkinButton) return nullptr;
  return static_cast<SkinWidget*>(it->second.data());
}

QWidget* Widget(ControlId id) {
  const auto it = g.controls.find(id);
  return it == g.controls.end() ? nullptr : it->second.data();
}

void ApplyColours(QWidget* w, plat::Colour back, plat::Colour fore, bool fill) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, ToQColor(back));
  pal.setColor(QPalette::Base, ToQColor(back));
  pal.setColor(QPalette::WindowText, ToQColor(fore));
  pal.setColor(QPalette::Text, ToQColor(fore));
  w->setPalette(pal);
  w->setAutoFillBackground(fill);
}

}  // namespace

QWidget* Form() { return g.form.data(); }

// The form is a real X11 window. Controls that own a window on Windows (picture box, text box,
// combo box, skin button) are drawn by Qt inside the form without X11 windows of their own; they
// are named by handles of this range, which no X11 window id reaches.
constexpr WindowHandle kControlHandleBase = WindowHandle(1) << 40;

bool OwnsWindow(ControlKind k) { return k != ControlKind::Label && k != ControlKind::Image; }

QWidget* WidgetOf(WindowHandle handle) {
  if (!handle) return nullptr;
  if (g.form && static_cast<WindowHandle>(g.form->winId()) == handle) return g.form;
  const auto it = g.controls.find(static_cast<ControlId>(handle - kControlHandleBase));
  if (handle > kControlHandleBase && it != g.controls.end()) return it->second;
  return nullptr;
}

WindowHandle HandleOf(QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (w == g.form) return static_cast<WindowHandle>(g.form->winId());
    for (auto& [id, c] : g.controls)
      if (c == w && OwnsWindow(g.kinds[id])) return kControlHandleBase + id;
  }
  return 0;
}

}  // namespace plat::linux_dialog

namespace plat {

using namespace linux_dialog;

void LoadForm(const FormLook& look, const std::vector<ControlLook>& controls, FormHandlers handlers) {
  linux_qt::App();
  InstallFontAliases();
  g = FormState();
  g_handlers = std::move(handlers);
  auto* form = new FormWidget();
  g.form = form;
  form->setWindowTitle(Q(look.caption));
  form->setFixedSize(Px(look.width), PxY(look.height));
  ApplyColours(form, look.back, look.back, true);
  if (!look.icon.empty()) {
    const assets::Blob* b = assets::Find(look.icon);
    QPixmap icon;
    if (b && icon.loadFromData(b->data, static_cast<int>(b->size), "ICO")) form->setWindowIcon(QIcon(icon));
  }
  std::vector<ControlId> skins;
  for (const ControlLook& c : controls) {
    QWidget* parent = c.container ? Widget(c.container) : form;
    if (!parent) parent = form;
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlKind::PictureBox: {
        w = new QWidget(parent);
        ApplyColours(w, c.back, c.fore, true);
        break;
      }
      case ControlKind::Image: {
        auto* l = new ClickLabel(c.id, parent);
        l->setScaledContents(true);
        if (!c.picture.empty()) l->setPixmap(QPixmap::fromImage(Picture(c.picture)));
        w = l;
        break;
      }
      case ControlKind::Label: {
        auto* l = new ClickLabel(c.id, parent);
        l->setText(Q(c.text));
        l->setFont(MakeFont(c.font));
        l->setAlignment((c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        l->setWordWrap(false);  // a label clips its text, as the runtime's labels do
        ApplyColours(l, c.back, c.fore, c.opaque);
        w = l;
        break;
      }
      case ControlKind::TextBox: {
        auto* e = new QLineEdit(parent);
        e->setReadOnly(c.locked);
        e->setText(Q(c.text));
        e->setFont(MakeFont(c.font));
        ApplyColours(e, c.back, c.fore, true);
        e->setFrame(true);
        w = e;
        break;
      }
      case ControlKind::ComboBox: {
        auto* b = new QComboBox(parent);
        b->setEditable(true);
        b->setInsertPolicy(QComboBox::NoInsert);
        if (!c.default_font) b->setFont(MakeFont(c.font));
        w = b;
        break;
      }
      case ControlKind::SkinButton: {
        auto* s = new SkinWidget(c.id, parent);
        s->font = MakeFont(c.font);
        skins.push_back(c.id);
        w = s;
        break;
      }
    }
    g.controls[c.id] = w;
    g.kinds[c.id] = c.kind;
    w->setGeometry(Px(c.left), PxY(c.top), Px(c.width), PxY(c.height));
    if (c.kind == ControlKind::Label && c.auto_size) w->adjustSize();
    // The stand-in font runs wider than the design font; a left-aligned label grows to the right
    // rather than cut its text off.
    if (c.kind == ControlKind::Label && !c.centred && w->sizeHint().width() > w->width())
      w->resize(w->sizeHint().width(), w->height());
    w->show();
  }
  for (ControlId id : skins) {
    Skin(id)->reported_ = Skin(id)->size();
    if (g_handlers.resize) g_handlers.resize(id);
  }
  linux_qt::RegisterWindow(form);
}

void MoveForm(int left_twips, int top_twips) {
  if (g.form) g.form->move(Px(left_twips), PxY(top_twips));
}

namespace {
// Kept off the task bar: the window manager is asked as the window-manager hints say
// (_NET_WM_STATE_SKIP_TASKBAR). Without a window manager nobody listens, and nothing changes.
void SkipTaskbar(QWidget* w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* d = x11 ? x11->display() : nullptr;
  if (!d) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = static_cast<Window>(w->winId());
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;  // add
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False));
  e.xclient.data.l[3] = 1;  // a normal application
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}
}  // namespace

void ShowFormModal(WindowHandle owner) {
  if (!g.form || g.unloaded) return;
  SetTransientOwner(g.form, owner);
  g.form->show();
  SkipTaskbar(g.form);
  g.form->raise();
  g.form->activateWindow();
  QEventLoop loop;
  g.loop = &loop;
  loop.exec();
  g.loop = nullptr;
}

void UnloadForm() {
  if (!g.form) return;
  g.unloaded = true;
  g.form->hide();
  g.form->deleteLater();  // the current handler may still be running inside it
  if (g.loop) g.loop->quit();
}

WindowHandle FormWindow() { return g.form ? static_cast<WindowHandle>(g.form->winId()) : 0; }

WindowHandle ControlWindow(ControlId id) {
  const auto it = g.kinds.find(id);
  return it != g.kinds.end() && OwnsWindow(it->second) ? kControlHandleBase + id : 0;
}

void SetControlEnabled(ControlId id, bool enabled) {
  if (QWidget* w = Widget(id)) w->setEnabled(enabled);
}

void CopyPicture(ControlId to, ControlId from) {
  auto* dst = dynamic_cast<QLabel*>(Widget(to));
  auto* src = dynamic_cast<QLabel*>(Widget(from));
  if (dst && src) dst->setPixmap(src->pixmap());
}

std::string ControlText(ControlId id) {
  QWidget* w = Widget(id);
  QString t;
  if (auto* l = dynamic_cast<QLabel*>(w)) t = l->text();
  if (auto* e = dynamic_cast<QLineEdit*>(w)) t = e->text();
  if (auto* b = dynamic_cast<QComboBox*>(w)) t = b->currentText();
  const QByteArray u = t.toUtf8();
  return std::string(u.constData(), static_cast<std::size_t>(u.size()));
}

void SetControlText(ControlId id, const std::string& text) {
  QWidget* w = Widget(id);
  if (auto* l = dynamic_cast<QLabel*>(w)) l->setText(Q(text));
  if (auto* e = dynamic_cast<QLineEdit*>(w)) {
    e->setText(Q(text));
    e->setCursorPosition(0);
  }
  if (auto* b = dynamic_cast<QComboBox*>(w)) b->setEditText(Q(text));
}

void ComboAddItem(ControlId id, const std::string& text) {
  if (auto* b = dynamic_cast<QComboBox*>(Widget(id))) {
    const QString keep = b->currentText();  // adding to the list leaves the edit field alone
    b->addItem(Q(text));
    b->setEditText(keep);
  }
}

void SetControlPointer(ControlId id, const std::string& cursor) {
  if (QWidget* w = Widget(id)) w->setCursor(Cursor(cursor));
}

void SetScreenPointer(int pointer) {
  if (!linux_qt::AppExists()) return;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (pointer == kPointerHourglass) QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::processEvents();
}

void SkinPaint(ControlId id, const FacePaint& paint) {
  if (SkinWidget* s = Skin(id)) s->Execute(paint);
}

float SkinWidthTwips(ControlId id) {
  SkinWidget* s = Skin(id);
  return s ? static_cast<float>(s->width() * plat::TwipsPerPixelX()) : 0.0f;
}
float SkinHeightTwips(ControlId id) {
  SkinWidget* s = Skin(id);
  return s ? static_cast<float>(s->height() * plat::TwipsPerPixelY()) : 0.0f;
}
int SkinInnerWidthPixels(ControlId id) {
  SkinWidget* s = Skin(id);
  return s ? s->width() : 0;
}
int SkinInnerHeightPixels(ControlId id) {
  SkinWidget* s = Skin(id);
  return s ? s->height() : 0;
}

void SkinSetBackStyle(ControlId id, int style) {
  if (SkinWidget* s = Skin(id)) {
    s->back_style = style;
    s->update();
  }
}
void SkinSetCaption(ControlId id, const std::string& text) {
  if (SkinWidget* s = Skin(id)) {
    s->caption = Q(text);
    s->update();
  }
}
void SkinSetCaptionFont(ControlId id, const Font& font) {
  if (SkinWidget* s = Skin(id)) {
    s->font = MakeFont(font);
    s->update();
  }
}
void SkinSetCaptionColour(ControlId id, Colour colour) {
  if (SkinWidget* s = Skin(id)) {
    s->colour = ToQColor(colour);
    s->update();
  }
}
void SkinSetCaptionEnabled(ControlId id, bool enabled) {
  if (SkinWidget* s = Skin(id)) {
    s->caption_enabled = enabled;
    s->update();
  }
}
void SkinPlaceCaption(ControlId id, float left, float top, float width, float height) {
  if (SkinWidget* s = Skin(id)) {
    s->caption_rect = QRectF(left, top, width, height);
    s->update();
  }
}
// The running program keeps no design data.
void SkinPropertyChanged(ControlId, const std::string&) {}

}  // namespace plat
