#include "explain/close_up.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace checker::explain {

namespace {

using Mark = DrawnDiagonal::Mark;

// Two lines at less than this angle to each other are stretched apart.
constexpr double kLeastAngle = 30 * std::numbers::pi / 180;

// What the window is to show, in the circle's coordinates, and how to
// stretch it.
struct Target {
  std::vector<Point> marks;  // what the window is sized to
  std::vector<Point> keep;   // of those, what must stay in view when the window moves
  Point along = {1, 0};      // the stretch is across this
  double stretch = 1;
  bool fade = false;
};

Target CrossingOrIncorrect(const Drawing& drawing, const PictureView& view) {
  Target target;
  std::vector<Point> ends;
  for (const DrawnDiagonal& e : drawing.diagonals) {
    if (e.mark == Mark::kCrossing || e.mark == Mark::kIncorrect) {
      ends.push_back(view.EndOnCircle(e.ends.u));
      ends.push_back(view.EndOnCircle(e.ends.v));
    }
  }
  target.marks = target.keep = ends;
  if (ends.size() != 4) return target;
  const std::optional<Point> x = Intersection(ends[0], ends[1], ends[2], ends[3]);
  if (!x) return target;
  // Long diagonals may cross close to the boundary: the crossing point and
  // the two ends nearest to it are what to see, in a square round the point.
  Point first = Unit(ends[1] - ends[0]);
  Point second = Unit(ends[3] - ends[2]);
  if (Dot(first, second) < 0) second = -1 * second;
  std::sort(ends.begin(), ends.end(),
            [&](Point a, Point b) { return Length(a - *x) < Length(b - *x); });
  const double near = Length(ends[1] - *x);
  target.keep = {*x, ends[0], ends[1]};
  target.marks = {*x, *x - Point{near, near}, *x + Point{near, near}};
  const double half_angle = std::acos(std::clamp(Dot(first, second), -1.0, 1.0)) / 2;
  if (half_angle < kLeastAngle / 2) {
    target.marks = target.keep;
    target.along = Unit(first + second);
    target.stretch =
        std::min(std::tan(kLeastAngle / 2) / std::max(std::tan(half_angle), 1e-12), kMaxStretch);
  }
  return target;
}

Target Uncovered(const Drawing& drawing, const PictureView& view) {
  Target target;
  target.fade = true;
  for (int32_t v : drawing.uncovered_corners) target.marks.push_back(view.OnCircle(v));
  target.keep = target.marks;
  if (target.marks.size() < 2) return target;
  // A part much longer than wide is stretched across its length.
  Point a = target.marks[0], b = target.marks[1];
  for (Point p : target.marks) {
    for (Point q : target.marks) {
      if (Length(q - p) > Length(b - a)) a = p, b = q;
    }
  }
  target.along = Unit(b - a);
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (Point p : target.marks) {
    lo = std::min(lo, Dot(p, Normal(target.along)));
    hi = std::max(hi, Dot(p, Normal(target.along)));
  }
  const double wide = hi - lo;
  const double long_ = Length(b - a);
  if (wide < long_ / 5) {
    target.stretch = std::min(0.25 * long_ / std::max(wide, 1e-12), kMaxStretch);
    if (target.stretch < 1.5) target.stretch = 1;
  }
  return target;
}

// A stretched window moves in from the page round the polygon until the
// marks it must keep are near its outer edge, with room beyond them for the
// vertex numbers: the polygon about them fills the rest.
void MoveInwards(PictureStyle& close, const Drawing& drawing, const std::vector<Point>& keep) {
  const Point focus = {close.focus_x, close.focus_y};
  const Point inwards = -1 * Unit(focus);
  const PictureView view(drawing, close);
  // Moving the focus by t * inwards moves every point by -t * shift in px.
  const Point shift = view.Map(focus + inwards) - view.Map(focus);
  const double limit = close.window / 2 - 3.5 * close.font - 8;
  double most = HUGE_VAL;
  for (Point p : keep) {
    const Point at = view.Map(p);
    for (auto [position, step] : {std::pair(at.x, shift.x), std::pair(at.y, shift.y)}) {
      // |position - t * step| <= limit.
      if (step > 0) most = std::min(most, (position + limit) / step);
      if (step < 0) most = std::min(most, (position - limit) / step);
    }
  }
  if (most <= 0 || most == HUGE_VAL) return;
  close.focus_x += most * inwards.x;
  close.focus_y += most * inwards.y;
}

// The window moves in from the page round the polygon as far as it can
// without losing a mark it must keep: a crossing near the boundary then
// shows the polygon about it rather than empty page. The box it stays in is
// the circle with room for the vertex numbers, grown to take the marks (an
// end that is no vertex lies outside).
void MoveInside(PictureStyle& close, const PictureStyle& full, const std::vector<Point>& keep) {
  const double half = close.window / 2 / (full.radius * close.zoom);
  const double margin = 2.5 * full.font / (full.radius * close.zoom);
  auto clamp = [&](double mid, auto coordinate) {
    double lo = -1 - margin, hi = 1 + margin;
    for (Point p : keep) {
      lo = std::min(lo, coordinate(p));
      hi = std::max(hi, coordinate(p));
    }
    if (hi - lo <= 2 * half) return (lo + hi) / 2;
    return std::clamp(mid, lo + half, hi - half);
  };
  close.focus_x = clamp(close.focus_x, [](Point p) { return p.x; });
  close.focus_y = clamp(close.focus_y, [](Point p) { return p.y; });
}

}  // namespace

std::optional<PictureStyle> CloseUp(const Drawing& drawing, const PictureStyle& full) {
  if (!drawing.failure || full.zoom != 1 || full.stretch != 1) return std::nullopt;
  const PictureView view(drawing, full);
  Target target;
  switch (drawing.failure->check) {
    case Failure::Check::kCrossing:
    case Failure::Check::kIncorrectDiagonal:
      target = CrossingOrIncorrect(drawing, view);
      break;
    case Failure::Check::kTriangleCount:
      target = Uncovered(drawing, view);
      break;
    case Failure::Check::kEquivalent:
    case Failure::Check::kUnread:
      break;
  }
  if (target.marks.empty()) return std::nullopt;

  // The marks, and at least a few vertices round them, fill most of the
  // window: their extent along, and across as stretched.
  const Point across = Normal(target.along);
  double a0 = HUGE_VAL, a1 = -HUGE_VAL, c0 = HUGE_VAL, c1 = -HUGE_VAL;
  for (Point p : target.marks) {
    a0 = std::min(a0, Dot(p, target.along)), a1 = std::max(a1, Dot(p, target.along));
    c0 = std::min(c0, Dot(p, across)), c1 = std::max(c1, Dot(p, across));
  }
  const double spacing = 2 * std::numbers::pi / view.vertices();
  const double extent = std::max({a1 - a0, (c1 - c0) * target.stretch, 3 * spacing});
  const double window = std::min(view.frame().x1 - view.frame().x0, 440.0);
  const double zoom = std::min(0.7 * window / (full.radius * extent), kMaxZoom);
  if (zoom < 2.5 && target.stretch == 1) return std::nullopt;

  PictureStyle close = full;
  close.zoom = std::max(zoom, 1.0);
  close.window = window;
  close.stretch = target.stretch;
  close.across_x = across.x;
  close.across_y = across.y;
  close.fade_plain = target.fade;
  close.label_marks = true;
  close.id = full.id + "z";
  const Point focus = ((a0 + a1) / 2) * target.along + ((c0 + c1) / 2) * across;
  close.focus_x = focus.x;
  close.focus_y = focus.y;
  if (target.stretch == 1) {
    MoveInside(close, full, target.keep);
  } else {
    MoveInwards(close, drawing, target.keep);
  }
  return close;
}

}  // namespace checker::explain
