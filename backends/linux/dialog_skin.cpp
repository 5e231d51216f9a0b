// The skin button's surface on Qt Widgets: a widget with a retained back buffer that the shared
// painter fills, shown with the caption drawn over it.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "backends/linux/dialog_qt.h"
#include "backends/shared/form_layout.h"
#include "backends/shared/pictures.h"
#include "backends/shared/skin_face.h"
#include "platform/skin_button.h"
#include "platform/system.h"

namespace plat::linux_dialog {

namespace {

Colour FromQColor(const QColor& c) { return Rgb(c.red(), c.green(), c.blue()); }

// The system's colours of a button face and of disabled text, from the application's palette.
skin::SystemColours SystemColours() {
  const QPalette pal = QApplication::palette();
  // The three values are positional: face, light edge, then disabled text. They are read again on
  // each call, so a changed palette shows at the next paint.
  return {FromQColor(pal.color(QPalette::Button)), FromQColor(pal.color(QPalette::Light)),
          FromQColor(pal.color(QPalette::Disabled, QPalette::WindowText))};
}

// The back buffer shows while the back style is opaque; the caption, which has no window of its
// own, is drawn over it.
class SkinWidget final : public QWidget {
 public:
  SkinWidget(ControlId id, QWidget* parent) : QWidget(parent), id_(id) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setProperty(kRoleProperty, "button");
    setProperty(kAvailableProperty, true);
  }

  void Paint(const FacePaint& plan) {
    // The buffer is replaced only when the size changed, and its old pixels go with it. A widget
    // of no size gives a null image, and nothing is painted.
    if (buffer.size() != size()) buffer = QImage(size(), QImage::Format_RGB32);
    if (buffer.isNull()) return;
    // The stride is counted in pixels, not bytes: a row of 75 pixels takes 300 bytes and gives 75.
    const skin::Target target{reinterpret_cast<std::uint32_t*>(buffer.bits()), buffer.width(), buffer.height(),
                              static_cast<int>(buffer.bytesPerLine() / 4), plat::TwipsPerPixelX(),
                              plat::TwipsPerPixelY()};
    skin::PaintFace(plan, pictures::EmbeddedBitmap(plan.picture), SystemColours().face, target);
    // Draws at once, before the caller goes on, where Changed() only queues a paint. It must
    // therefore not be reached from paintEvent, which would recurse.
    repaint();
  }

  void Changed() { update(); }

  void Resized() {
    // Noted before the handler runs, so that a resize event with this same size is not reported a
    // second time.
    reported_ = size();
    if (State().handlers.resize) State().handlers.resize(id_);
  }

  QImage buffer;
  int back_style = 1;
  QString caption;
  QFont font;
  // Red is in the low byte, as ToQColor reads it: 0x0080FF is red 255, green 128, blue 0.
  Colour colour = 0;
  bool caption_enabled = true;
  float cap_left = 0, cap_top = 0, cap_width = 0, cap_height = 0;  // twips

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (back_style == 1 && !buffer.isNull()) painter.drawImage(0, 0, buffer);
    painter.setFont(font);
    const skin::CaptionText text =
        skin::PlaceCaptionText(cap_left, cap_top, cap_width, cap_height, caption_enabled, colour, SystemColours(),
                               plat::TwipsPerPixelX(), plat::TwipsPerPixelY());
    for (int i = 0; i < text.passes; ++i) {
      const Rect& r = text.pass[i].rect;
      painter.setPen(ToQColor(text.pass[i].colour));
      painter.drawText(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
    }
    // The keyboard's focus, which the state pictures alone do not always show (a repaint while
    // focused shows Normal); drawn over the face, so that an unfocused face is the picture's.
    if (hasFocus()) {
      const Rect f = form::SkinFocusRect(width(), height());
      QPen pen(Qt::black);
      pen.setDashPattern({1, 1});
      painter.setPen(pen);
      painter.drawRect(f.left, f.top, f.right - f.left - 1, f.bottom - f.top - 1);
    }
  }
  // Space clicks as on a system push button: down, then up on the control. Enter comes from the
  // form's key filter (dialog_form.cpp), before a widget could take it.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() != Qt::Key_Space) return QWidget::keyPressEvent(e);
    if (!e->isAutoRepeat() && State().handlers.key_down) State().handlers.key_down(id_, Key::Space);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (e->key() != Qt::Key_Space) return QWidget::keyReleaseEvent(e);
    if (!e->isAutoRepeat() && State().handlers.key_up) State().handlers.key_up(id_, Key::Space);
  }
  void resizeEvent(QResizeEvent*) override {
    // Qt reports the first size again when the form is shown; the control had that one.
    if (size() != reported_) Resized();
  }
  void focusInEvent(QFocusEvent*) override {
    update();
    if (State().handlers.focus_in) State().handlers.focus_in(id_);
  }
  void focusOutEvent(QFocusEvent*) override {
    update();
    if (State().handlers.focus_out) State().handlers.focus_out(id_);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (State().handlers.button_down) State().handlers.button_down(id_, Button(e->button()), Shift(e->modifiers()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (State().handlers.mouse_move) State().handlers.mouse_move(id_, Buttons(e->buttons()), Shift(e->modifiers()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (State().handlers.button_up) State().handlers.button_up(id_, Button(e->button()), Shift(e->modifiers()));
  }

 private:
  ControlId id_;
  // Starts as an invalid size, which no real size equals.
  QSize reported_;
};

SkinWidget* Skin(ControlId id) {
  const auto it = State().kinds.find(id);
  // The kind is checked first because the cast below is unchecked. An id not yet registered by
  // LoadForm gives null.
  if (it == State().kinds.end() || it->second != ControlKind::SkinButton) return nullptr;
  return static_cast<SkinWidget*>(Widget(id));
}

// Runs `change` on the control's surface and shows the result at the next paint.
template <typename F>
void Change(ControlId id, F change) {
  if (SkinWidget* s = Skin(id)) {
    change(*s);
    // Only queued, so several changes made in one handler share one paint.
    s->Changed();
  }
}

}  // namespace

QWidget* MakeSkin(const ControlLook& look, QWidget* parent) {
  auto* s = new SkinWidget(look.id, parent);
  s->font = MakeFont(look.font);
  // The control is not in State() yet, so its resize handler could not reach it by id; LoadForm
  // calls FirstResize later for that.
  s->setGeometry(PlaceRect(look));
  return s;
}

void FirstResize(ControlId id) {
  if (SkinWidget* s = Skin(id)) s->Resized();
}

}  // namespace plat::linux_dialog

namespace plat {

using namespace linux_dialog;

void SkinPaint(ControlId id, const FacePaint& paint) {
  if (SkinWidget* s = Skin(id)) s->Paint(paint);
}

float SkinWidthTwips(ControlId id) {
  SkinWidget* s = Skin(id);
  // At 15 twips a pixel, a width of 75 pixels gives 1125; an unknown id gives 0.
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
  Change(id, [&](SkinWidget& s) { s.back_style = style; });
}
void SkinSetCaption(ControlId id, const std::string& text) {
  Change(id, [&](SkinWidget& s) {
    s.caption = Q(text);
    s.setAccessibleName(s.caption);
  });
}
void SkinSetCaptionFont(ControlId id, const Font& font) {
  Change(id, [&](SkinWidget& s) { s.font = MakeFont(font); });
}
void SkinSetCaptionColour(ControlId id, Colour colour) {
  Change(id, [&](SkinWidget& s) { s.colour = colour; });
}
void SkinSetCaptionEnabled(ControlId id, bool enabled) {
  Change(id, [&](SkinWidget& s) { s.caption_enabled = enabled; });
}
void SkinPlaceCaption(ControlId id, float left, float top, float width, float height) {
  Change(id, [&](SkinWidget& s) {
    s.cap_left = left;
    s.cap_top = top;
    s.cap_width = width;
    s.cap_height = height;
  });
}
void SkinSetAvailable(ControlId id, bool available) {
  Change(id, [&](SkinWidget& s) {
    if (s.property(kAvailableProperty).toBool() == available) return;
    s.setProperty(kAvailableProperty, available);
    // Out of the keyboard's order, but a click still gives it the focus.
    s.setFocusPolicy(available ? Qt::StrongFocus : Qt::ClickFocus);
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(&s, changed);
    QAccessible::updateAccessibility(&event);
  });
}
// The running program keeps no design data.
void SkinPropertyChanged(ControlId, const std::string&) {}

}  // namespace plat
