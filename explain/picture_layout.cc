#include "explain/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "explain/label_layout.h"

namespace checker::explain {

namespace {

using Mark = DrawnDiagonal::Mark;
using Form = Stroke::Form;

// How far a box of width w and height h reaches from its centre in the unit
// direction d.
double Reach(double w, double h, Point d) {
  return w / 2 * std::fabs(d.x) + h / 2 * std::fabs(d.y);
}

// A diagonal that is not what failed but is odd all the same: an end that is
// no vertex, no length, or the copy of another.
bool Odd(const DrawnDiagonal& e) {
  return e.mark == Mark::kPlain && (e.off_polygon || e.degenerate || e.same_as != 0);
}

// The stroke of a diagonal drawn on its own, by its mark.
Stroke::Kind KindOf(Mark mark) {
  using K = Stroke::Kind;
  constexpr K kinds[] = {K::kOdd, K::kCrossing, K::kIncorrect, K::kLeftover, K::kDoubled};
  return kinds[static_cast<size_t>(mark)];
}

// True when an earlier copy of e's diagonal already carries the label of
// all its copies.
bool Labelled(const Drawing& drawing, const DrawnDiagonal& e) {
  if (e.same_as == 0) return false;
  for (const DrawnDiagonal& f : drawing.diagonals) {
    if (f.number >= e.number) break;
    if (f.same_as == e.same_as) return true;
  }
  return false;
}

// The label of a marked or odd diagonal: its number, and its ends unless it
// is one of a crossing pair. A diagonal given more than once names every
// copy.
std::string MarkText(const Drawing& drawing, const DrawnDiagonal& e) {
  // Built by appending: g++ 12 warns wrongly (-Wrestrict) about a literal
  // added to a temporary string.
  std::string text = "d";
  if (e.mark == Mark::kCrossing) return text.append(std::to_string(e.number));
  std::string ends = std::to_string(e.ends.u);
  ends.append("-").append(std::to_string(e.ends.v));
  if (e.same_as == 0) return text.append(std::to_string(e.number)).append(": ").append(ends);
  text.append(std::to_string(e.same_as));
  int copies = 1;
  for (const DrawnDiagonal& f : drawing.diagonals) {
    if (f.same_as == e.same_as) {
      text.append(", d").append(std::to_string(f.number));
      ++copies;
    }
  }
  text.append(": ").append(ends).append(" given ");
  if (copies == 2) return text.append("twice");
  return text.append(std::to_string(copies)).append(" times");
}

// Places for a label of w x h beside the straight piece a-b, from its middle
// outwards, on either side; or, for a label of the crossing pair, beside the
// crossing point along the piece.
std::vector<Point> BesideLine(Point a, Point b, double w, double h, std::optional<Point> crossing) {
  const Point along = Unit(b - a);
  const Point normal = Normal(along);
  const double off = Reach(w, h, normal) + 3;
  std::vector<Point> places;
  if (crossing) {
    const double clear = Reach(w, h, along) + 9;  // past the ring
    for (double distance : {0.0, 12.0, 26.0, 42.0, 62.0, 90.0, 130.0}) {
      for (double way : {1.0, -1.0}) {
        for (double side : {1.0, -1.0}) {
          places.push_back(*crossing + way * (clear + distance) * along + side * off * normal);
        }
      }
    }
    return places;
  }
  for (double t : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8, 0.12, 0.88}) {
    for (double side : {1.0, -1.0}) places.push_back(a + t * (b - a) + side * off * normal);
  }
  // Then all round its middle, farther and farther: a piece too short to
  // have room beside it (both ends at one point, say).
  for (double distance = 1; distance <= 4; ++distance) {
    for (int turn = 0; turn < 8; ++turn) {
      const double angle = turn * std::numbers::pi / 4;
      const Point d = {std::cos(angle), std::sin(angle)};
      places.push_back(0.5 * (a + b) + (Reach(w, h, d) + 6 * distance) * d);
    }
  }
  return places;
}

// A diagonal drawn on its own, and what its label needs: the straight piece
// in the window to put the label beside, or the point inside a loop or a
// curve.
struct Shape {
  Stroke stroke;  // no points when nothing of it is drawn
  std::optional<std::pair<Point, Point>> straight = std::nullopt;
  std::optional<Point> bow = std::nullopt;
  Point inward = {};  // from the bow, into the polygon
};

Shape ShapeOf(const DrawnDiagonal& e, const PictureView& view, double radius) {
  Shape shape{{KindOf(e.mark)}};
  shape.stroke.off_polygon = e.off_polygon;
  const Point a = view.End(e.ends.u);
  const Point b = view.End(e.ends.v);
  if (!e.degenerate) {
    shape.straight = view.InWindow(a, b);
    if (const auto line = view.Drawn(a, b); line && shape.straight) {
      shape.stroke.points = {line->first, line->second};
    }
    return shape;
  }
  if (!view.Shows(BoxAt(a).Joined(BoxAt(b)))) return shape;
  if (e.ends.u == e.ends.v) {
    // A small loop inside the polygon through the vertex.
    const double r = std::clamp(0.08 * radius, 6.0, 12.0);
    shape.inward = -1 * view.Outward(view.Angle(e.ends.u));
    shape.bow = a + 2 * r * shape.inward;
    shape.stroke.form = Form::kLoop;
    shape.stroke.points = {a, *shape.bow};
    shape.stroke.radius = r;
    return shape;
  }
  // Neighbours: a curve bowing inwards, so that it does not hide the side.
  const Point mid = 0.5 * (a + b);
  shape.inward = -1 * Unit(view.Outward(view.Angle(e.ends.u)) + view.Outward(view.Angle(e.ends.v)));
  const double bow = std::max(14.0, 0.2 * radius);
  shape.stroke.form = Form::kCurve;
  shape.stroke.points = {a, mid + 2 * bow * shape.inward, b};
  shape.bow = mid + bow * shape.inward;
  return shape;
}

// Places for the label of a diagonal drawn on its own, w x h: beside its
// straight piece, or inside its loop or curve, clear of the vertex numbers.
// `crossing` is the crossing point, for one of the crossing pair.
std::vector<Point> MarkLabelPlaces(const Shape& shape, double w, double h,
                                   std::optional<Point> crossing) {
  if (shape.straight) {
    return BesideLine(shape.straight->first, shape.straight->second, w, h, crossing);
  }
  std::vector<Point> places;
  for (double k = 0; k < 5 && shape.bow; ++k) {
    places.push_back(*shape.bow + (Reach(w, h, shape.inward) + 4 + k * (h + 2)) * shape.inward);
  }
  return places;
}

// The lines of the list of `texts`, which found no place, below `area`.
std::vector<Label> ListBelow(const std::vector<std::string>& texts, const Box& area, double font) {
  std::vector<std::string> lines = {"no room for:"};
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string word = texts[i] + (i + 1 < texts.size() ? ";" : "");
    if (TextWidth(lines.back() + " " + word, font, false) > area.x1 - area.x0 - 8) {
      lines.push_back(word);
    } else {
      lines.back() += " " + word;
    }
  }
  std::vector<Label> listed;
  double y = area.y1 + 0.9 * font;
  for (std::string& line : lines) {
    const Box box = {area.x0 + 4, y - 0.578 * font, area.x0 + 4 + TextWidth(line, font, false),
                     y + 0.586 * font};
    listed.push_back({Label::Kind::kVertex, std::move(line), {box.x0, y}, box, font, false});
    y += 1.3 * font;
  }
  return listed;
}

// Where the crossing pair crosses in the picture. (With an end that is no
// vertex, the lines drawn need not meet.) Worked out in the circle's
// coordinates, where a stretched close-up's numbers are still small.
std::optional<Point> CrossingPoint(const Drawing& drawing, const PictureView& view) {
  std::vector<Point> ends;
  for (const DrawnDiagonal& e : drawing.diagonals) {
    if (e.mark != Mark::kCrossing) continue;
    ends.push_back(view.EndOnCircle(e.ends.u));
    ends.push_back(view.EndOnCircle(e.ends.v));
  }
  if (ends.size() != 4) return std::nullopt;
  const std::optional<Point> x = Intersection(ends[0], ends[1], ends[2], ends[3]);
  if (!x) return std::nullopt;
  return view.Map(*x);
}

// The layout of one picture: the shapes in drawing order (the fills, the
// lines, the marks), each asking for its labels and saying what they must
// not cover; then the labels' places and the box the picture shows. What a
// step needs of an earlier one it is handed (the marked ends, say).
class Layout {
 public:
  Layout(const Drawing& drawing, const PictureStyle& style)
      : drawing_(drawing),
        style_(style),
        view_(drawing, style),
        placer_(view_.close_up() ? std::optional<Box>(view_.frame().Grown(-2)) : std::nullopt),
        extent_(view_.frame()) {}

  PictureLayout Take() && {
    out_.id = style_.id;
    out_.font = style_.font;
    Fills();
    PlainLines();
    const Marked marked = MarkedDiagonals();
    OffEnds(marked.off_values);
    VertexNumbers(marked.ends);
    PlaceLabels();
    return std::move(out_);
  }

 private:
  // What the marked diagonals ask of the numbers: the vertices whose numbers
  // must show, and the numbers at their ends that are no vertex, ascending.
  struct Marked {
    std::vector<int32_t> ends;
    std::vector<int32_t> off_values;
  };

  void AddLine(Stroke& stroke, Point a, Point b) const {
    if (const auto line = view_.Drawn(a, b)) {
      stroke.points.push_back(line->first);
      stroke.points.push_back(line->second);
    }
  }
  void Add(Stroke stroke) {
    if (!stroke.points.empty()) out_.strokes.push_back(std::move(stroke));
  }
  // Something labels must not cover, which the picture must hold.
  void Occupy(const Box& box) {
    placer_.AddObstacle(box);
    extent_ = extent_.Joined(box);
  }

  // The polygon's area, white or shaded, and the triangles in their fills.
  void Fills() {
    static const ShapeFills by_code;
    const ShapeFills& fills = style_.fills ? *style_.fills : by_code;
    if (view_.vertices() >= 3) {
      out_.shaded = !drawing_.covered();
      for (int32_t p = 1; p <= view_.vertices(); ++p) out_.area.push_back(view_.Vertex(p));
      out_.area = view_.Drawn(std::move(out_.area));
    }
    for (const DrawnTriangle& t : drawing_.triangles) {
      const ShapeFill fill = fills.Of(t.code);
      if (fill.pattern != 0) out_.patterns.push_back(fill);
      std::vector<Point> corners =
          view_.Drawn({view_.Vertex(t.p), view_.Vertex(t.q), view_.Vertex(t.r)});
      if (corners.size() < 3) continue;
      out_.fills.push_back(
          {std::move(corners), fill, style_.titles ? std::optional(t.shape) : std::nullopt});
    }
    std::sort(out_.patterns.begin(), out_.patterns.end());
    out_.patterns.erase(std::unique(out_.patterns.begin(), out_.patterns.end()),
                        out_.patterns.end());
  }

  // The plain diagonals, the sides, and in a solution with too few triangles
  // the edges round what they leave, in the warning colour, so that a part
  // that is no triangle shows however thin it is.
  void PlainLines() {
    // The plain diagonals thin and fade as the drawn vertices crowd
    // together, so that where many meet (a fan at n = 278) the triangles'
    // colours still show between them; in the close-up of a part no
    // triangle covers, all but that part's edges fade.
    const double crowd = view_.vertices() / style_.zoom;
    out_.plain_width = std::clamp(60.0 / crowd, 0.2, style_.fade_plain ? 0.8 : 1.5);
    out_.plain_opacity = style_.fade_plain ? 0.2 : std::clamp(80.0 / crowd, 0.25, 1.0);
    Stroke plain{Stroke::Kind::kDiagonals};
    for (const DrawnDiagonal& e : drawing_.diagonals) {
      if (e.mark == Mark::kPlain && !Odd(e)) {
        AddLine(plain, view_.Vertex(e.ends.u), view_.Vertex(e.ends.v));
      }
    }
    Add(std::move(plain));

    const int32_t vertices = view_.vertices();
    Stroke sides{Stroke::Kind::kSides};
    // A close-up writes only the sides near its window.
    if (vertices >= 3 && !view_.close_up()) {
      sides.form = Form::kRing;
      for (int32_t p = 1; p <= vertices; ++p) sides.points.push_back(view_.Vertex(p));
    } else if (vertices >= 2) {
      for (int32_t p = 1; p <= (vertices == 2 ? 1 : vertices); ++p) {
        AddLine(sides, view_.Vertex(p), view_.Vertex(p % vertices + 1));
      }
    }
    Add(std::move(sides));

    if (!drawing_.failure || drawing_.failure->check != Failure::Check::kTriangleCount) return;
    Stroke uncovered{Stroke::Kind::kUncovered};
    for (const auto& [lo, hi] : drawing_.uncovered_edges) {
      AddLine(uncovered, view_.Vertex(lo), view_.Vertex(hi));
    }
    Add(std::move(uncovered));
  }

  // Odd diagonals that are not what failed, then the marked ones on top, and
  // the ring where the crossing pair crosses.
  Marked MarkedDiagonals() {
    const std::optional<Point> crossing = CrossingPoint(drawing_, view_);
    Marked marked;
    size_t odd_labels = 0;
    for (int pass = 0; pass < 2; ++pass) {
      for (const DrawnDiagonal& e : drawing_.diagonals) {
        const bool odd = Odd(e);
        if (pass == 0 ? !odd : e.mark == Mark::kPlain) continue;
        Shape shape = ShapeOf(e, view_, style_.radius);
        if (!odd && shape.straight) KeepClear(shape.straight->first, shape.straight->second);
        const bool named =
            style_.label_marks && (e.mark == Mark::kCrossing || e.mark == Mark::kIncorrect ||
                                   (e.mark == Mark::kDoubled && !Labelled(drawing_, e)));
        for (int32_t v : {e.ends.u, e.ends.v}) {
          if (named && view_.IsVertex(v)) marked.ends.push_back(v);
          if (e.mark != Mark::kPlain && !view_.IsVertex(v)) marked.off_values.push_back(v);
        }
        const bool labelled = named || (odd && !Labelled(drawing_, e) && odd_labels++ < 12);
        if (labelled && !shape.stroke.points.empty()) {
          AskMarkLabel(e, shape, odd, e.mark == Mark::kCrossing ? crossing : std::nullopt);
        }
        Add(std::move(shape.stroke));
      }
    }
    std::sort(marked.off_values.begin(), marked.off_values.end());
    if (crossing) {
      Add({Stroke::Kind::kCrossingPoint, Form::kCircle, {*crossing}, 7});
      Occupy(BoxAt(*crossing).Grown(8.5));
    }
    return marked;
  }

  void AskMarkLabel(const DrawnDiagonal& e, const Shape& shape, bool odd,
                    std::optional<Point> crossing) {
    LabelRequest request{odd                         ? Label::Kind::kOdd
                         : e.mark == Mark::kCrossing ? Label::Kind::kCrossing
                                                     : Label::Kind::kMark,
                         MarkText(drawing_, e), style_.font + 1, true};
    request.places = MarkLabelPlaces(shape, request.width(), request.height(), crossing);
    placer_.Ask(std::move(request));
  }

  // Points along a marked line, every few px, that labels must not cover:
  // a label beside one mark must leave the other marks in view.
  void KeepClear(Point a, Point b) {
    const double length = Length(b - a);
    const int steps = static_cast<int>(std::min(length / 5, 400.0));
    for (int i = 0; i <= steps; ++i) {
      const Point p = steps == 0 ? a : a + (static_cast<double>(i) / steps) * (b - a);
      placer_.AddObstacle(BoxAt(p).Grown(1.2));
    }
  }

  // Ends that are no vertex: a cross and the number, in the warning colour
  // when they belong to a marked diagonal (`marked`, ascending).
  void OffEnds(const std::vector<int32_t>& marked) {
    const size_t count = drawing_.off_values.size();
    for (size_t i = 0; i < count; ++i) {
      const int32_t value = drawing_.off_values[i];
      const Point p = view_.Off(i);
      if (view_.close_up() && !view_.frame().Contains(p)) continue;
      const double r = 4;
      const bool is_marked = std::binary_search(marked.begin(), marked.end(), value);
      Add({is_marked ? Stroke::Kind::kMarkedOffEnd : Stroke::Kind::kOffEnd,
           Form::kPieces,
           {p - Point{r, r}, p + Point{r, r}, p + Point{-r, r}, p + Point{r, -r}}});
      Occupy(BoxAt(p).Grown(r + 1));

      LabelRequest request{is_marked ? Label::Kind::kMarkedOff : Label::Kind::kOff,
                           std::to_string(value), style_.font, true};
      if (count <= 4) request.text += " (no vertex)";
      request.leader_from = p;
      const Point out = Unit(view_.OffOnCircle(i));
      const double w = request.width();
      const double reach = Reach(w, request.height(), out);
      for (double k = 0; k < 5; ++k) {
        for (double side : {0.0, 1.0, -1.0}) {
          request.places.push_back(p + (reach + 6 + k * (reach * 2 + 2)) * out +
                                   side * (w / 2 + 4) * Normal(out));
        }
      }
      placer_.Ask(std::move(request));
    }
  }

  // Vertex numbers, thinned out where they would crowd, and the vertices'
  // dots. The numbers of the marked ends are always asked for, and so are
  // the corners of a small part that too few triangles leave.
  void VertexNumbers(std::vector<int32_t> forced) {
    const int32_t vertices = view_.vertices();
    if (style_.label_marks && drawing_.failure &&
        drawing_.failure->check == Failure::Check::kTriangleCount &&
        drawing_.uncovered_corners.size() <= 8) {
      forced.insert(forced.end(), drawing_.uncovered_corners.begin(),
                    drawing_.uncovered_corners.end());
    }
    std::sort(forced.begin(), forced.end());
    forced.erase(std::unique(forced.begin(), forced.end()), forced.end());
    const double spacing = view_.spacing();
    const double room =
        style_.font * (0.62 * static_cast<double>(std::to_string(vertices).size()) + 0.9);
    const std::vector<int32_t> shown = LabelledVertices(vertices, spacing, room, forced);
    const bool every_dot = spacing >= 7;
    for (int32_t p = 1; p <= vertices; ++p) {
      const bool is_forced = std::binary_search(forced.begin(), forced.end(), p);
      const bool labelled = std::binary_search(shown.begin(), shown.end(), p);
      const Point v = view_.Vertex(p);
      if (view_.close_up() && !view_.frame().Contains(v)) continue;
      if (every_dot || labelled) out_.dots.push_back({v, every_dot ? 2.0 : 1.5});
      if (is_forced) Occupy(BoxAt(v).Grown(2.5));
      if (!labelled) continue;
      LabelRequest request{is_forced ? Label::Kind::kMarkedEnd : Label::Kind::kVertex,
                           std::to_string(p), style_.font, false};
      const double w = request.width();
      const double h = request.height();
      // Straight out from the circle; for a marked end also turned to either
      // side, and farther out.
      for (double k = 0; k < (is_forced ? 6 : 1); ++k) {
        for (double turn : {0.0, 0.6, -0.6, 1.2, -1.2}) {
          const Point out = view_.Outward(view_.Angle(p) + turn);
          request.places.push_back(v +
                                   (4 + Reach(w, h, out) + k * (2 * Reach(w, h, out) + 1)) * out);
          if (!is_forced) break;
        }
      }
      request.leader_from = v;
      placer_.Ask(std::move(request));
    }
  }

  // The labels in their places, the lines to those that moved away from
  // what they name, the list of those with no place, and the box the
  // picture shows: all it holds, or a close-up's window and the list below.
  void PlaceLabels() {
    LabelPlacer::Placed placed = placer_.PlaceAll();
    Stroke leaders{Stroke::Kind::kLeaders};
    for (const auto& [from, to] : placed.leaders)
      leaders.points.insert(leaders.points.end(), {from, to});
    Add(std::move(leaders));
    for (const Label& label : placed.labels) extent_ = extent_.Joined(label.box.Grown(2));
    out_.labels = std::move(placed.labels);
    const Box area = view_.close_up() ? view_.frame() : extent_;
    if (!placed.unplaced.empty()) out_.listed = ListBelow(placed.unplaced, area, style_.font);
    for (const Label& line : out_.listed) {
      extent_ = extent_.Joined(
          {area.x0, line.at.y - 0.6 * style_.font, area.x1 - 4, line.at.y + 0.6 * style_.font});
    }
    if (!view_.close_up()) {
      out_.view_box = extent_.Grown(2);
      return;
    }
    out_.window = view_.frame();
    out_.cut = view_.stretched();
    out_.view_box = view_.frame();
    if (!out_.listed.empty()) out_.view_box.y1 = out_.listed.back().at.y + 0.6 * style_.font;
  }

  const Drawing& drawing_;
  const PictureStyle& style_;
  const PictureView view_;
  LabelPlacer placer_;
  Box extent_;  // what the picture must hold
  PictureLayout out_;
};

}  // namespace

PictureLayout LayOutPicture(const Drawing& drawing, const PictureStyle& style) {
  return Layout(drawing, style).Take();
}

std::vector<int32_t> LabelledVertices(int32_t vertices, double spacing, double room,
                                      std::span<const int32_t> forced) {
  int32_t step = 1;
  for (int32_t candidate : {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500, 1000}) {
    step = candidate;
    if (candidate * spacing >= room) break;
  }
  const auto apart = [vertices](int32_t p, int32_t q) {
    const int32_t d = p > q ? p - q : q - p;
    return std::min(d, vertices - d);
  };
  const double needed = room / std::max(spacing, 1e-9);  // in vertices
  auto near_forced = [&](int32_t p) {
    return std::any_of(forced.begin(), forced.end(),
                       [&](int32_t f) { return f != p && apart(f, p) < needed; });
  };

  std::vector<int32_t> labelled;
  if (!near_forced(1)) labelled.push_back(1);
  for (int32_t p = step; p <= vertices; p += step) {
    // The last regular number before the top would crowd vertex 1's.
    if (p != 1 && apart(p, 1) >= needed && !near_forced(p)) labelled.push_back(p);
  }
  for (int32_t f : forced) {
    if (f >= 1 && f <= vertices) labelled.push_back(f);
  }
  std::sort(labelled.begin(), labelled.end());
  labelled.erase(std::unique(labelled.begin(), labelled.end()), labelled.end());
  return labelled;
}

}  // namespace checker::explain
