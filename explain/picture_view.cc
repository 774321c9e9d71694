#include "explain/picture_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace checker::explain {

PictureStyle StyleFor(int32_t n, bool small) {
  PictureStyle style;
  const double vertices = n + 2.0;
  if (small) {
    style.radius = std::clamp(50 + 0.25 * vertices, 60.0, 120.0);
    style.font = 9;
    style.titles = false;
  } else {
    style.radius = std::clamp(90 + 0.55 * vertices, 100.0, 225.0);
    style.font = 11;
  }
  return style;
}

PictureView::PictureView(const Drawing& drawing, const PictureStyle& style)
    : drawing_(drawing),
      vertices_(drawing.n + 2),
      close_up_(style.zoom > 1 || style.stretch > 1),
      scale_(style.radius * style.zoom),
      stretch_(style.stretch),
      across_(Unit({style.across_x, style.across_y})),
      focus_(close_up_ ? Point{style.focus_x, style.focus_y} : Point{}) {
  // Numbers that are no vertex go on a wider circle, clear of the vertex
  // numbers.
  off_scale_ = 1 + std::max(0.22, (2.4 * style.font + 8) / style.radius);
  spacing_ = 2 * std::numbers::pi * scale_ / vertices_;
  if (close_up_) {
    const double half = style.window / 2;
    frame_ = {-half, -half, half, half};
  } else {
    const double digits = static_cast<double>(std::to_string(vertices_).size());
    const double reach = style.radius + 10 + style.font * (0.62 * digits + 1);
    frame_ = {-reach, -reach, reach, reach};
  }
}

double PictureView::Angle(int32_t p) const {
  return -std::numbers::pi / 2 + 2 * std::numbers::pi * (p - 1) / vertices_;
}

Point PictureView::OnCircle(int32_t p) const {
  const double angle = Angle(p);
  return {std::cos(angle), std::sin(angle)};
}

Point PictureView::OffOnCircle(size_t index) const {
  const size_t count = drawing_.off_values.size();
  const double step = std::min(0.22, 1.9 / static_cast<double>(std::max<size_t>(count, 2) - 1));
  const double middle = -std::numbers::pi / 2 - std::numbers::pi / vertices_;
  const double angle =
      middle + (static_cast<double>(index) - static_cast<double>(count - 1) / 2) * step;
  return {off_scale_ * std::cos(angle), off_scale_ * std::sin(angle)};
}

Point PictureView::EndOnCircle(int32_t v) const {
  if (IsVertex(v)) return OnCircle(v);
  const auto& values = drawing_.off_values;
  return OffOnCircle(
      static_cast<size_t>(std::find(values.begin(), values.end(), v) - values.begin()));
}

Point PictureView::Map(Point p) const {
  const Point d = p - focus_;
  const Point stretched = d + (stretch_ - 1) * Dot(d, across_) * across_;
  return scale_ * stretched;
}

Point PictureView::Outward(double angle) const {
  const Point radial = {std::cos(angle), std::sin(angle)};
  return Unit(radial + (stretch_ - 1) * Dot(radial, across_) * across_);
}

bool PictureView::Shows(const Box& box) const {
  return !close_up_ || frame_.Grown(24).Overlaps(box);
}

// A close-up draws with a little to spare round its window.
std::optional<std::pair<Point, Point>> PictureView::InWindow(Point a, Point b) const {
  if (!close_up_) return std::pair(a, b);
  return ClipSegment(a, b, frame_.Grown(3));
}

std::optional<std::pair<Point, Point>> PictureView::Drawn(Point a, Point b) const {
  if (!Shows(BoxAt(a).Joined(BoxAt(b)))) return std::nullopt;
  if (stretch_ > 1) return ClipSegment(a, b, frame_.Grown(3));
  return std::pair(a, b);
}

std::vector<Point> PictureView::Drawn(std::vector<Point> points) const {
  Box box = BoxAt(points[0]);
  for (Point p : points) box = box.Joined(BoxAt(p));
  if (!Shows(box)) return {};
  return stretch_ > 1 ? ClipPolygon(points, frame_.Grown(3)) : points;
}

}  // namespace checker::explain
