// The rules of a picture's layout, tested on its plain data (PictureLayout)
// rather than on SVG text: what a close-up fills and draws, where its window
// goes, and which labels get the places they compete for; and the numbers
// the SVG writer makes of the layout's coordinates.

#include "explain/picture_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "checker/equivalence.h"
#include "checker/triangulation.h"
#include "explain/close_up.h"
#include "explain/drawing.h"
#include "explain/label_layout.h"
#include "explain/picture_view.h"
#include "explain/plane.h"
#include "explain/svg_picture.h"
#include "tools/triangulations.h"

namespace checker::explain {
namespace {

using tools::Triangulation;

// A solution of task size n, named.
struct Solution {
  std::string name;
  int32_t n;
  Triangulation d;
};

Drawing DrawnWithItsFailure(int32_t n, const Triangulation& d) {
  TriangulationCheck check(n);
  const std::optional<Failure> failure = check.Check(1, d);
  return DrawSolution(n, d, failure ? &*failure : nullptr, ShapeCodes(n, 0));
}

// The styles to look at a drawing in: its full view, and its close-up when
// it gets one.
std::vector<PictureStyle> Styles(const Drawing& drawing) {
  PictureStyle full = StyleFor(drawing.n, false);
  full.id = "t";
  std::vector<PictureStyle> styles = {full};
  if (const std::optional<PictureStyle> close = CloseUp(drawing, full)) styles.push_back(*close);
  return styles;
}

Triangulation Fan(int32_t n) {
  Triangulation t;
  for (int32_t v = 3; v <= n + 1; ++v) t.push_back({1, v});
  return t;
}

// Solutions whose pictures have close-ups of every kind: stretched and not,
// of a crossing, an incorrect diagonal, a point, a part no triangle covers.
std::vector<Solution> CloseUpCases() {
  std::mt19937_64 rng(5);
  Triangulation side = tools::RandomTriangulation(278, rng);
  side[7] = {100, 101};
  Triangulation by_the_boundary = Fan(278);
  by_the_boundary[138] = {139, 141};
  Triangulation short_crossing = Fan(869);
  short_crossing[398] = {400, 402};
  short_crossing[399] = {401, 403};
  Triangulation loop = Fan(99);
  loop[49] = {50, 50};
  Triangulation off_end = Fan(278);
  off_end[0] = {283, 4};
  Triangulation doubled;
  for (diag e : Fan(278)) {
    if (e.v != 8) doubled.push_back(e);
  }
  doubled.insert(doubled.begin() + 20, {1, 9});
  return {{"a side at n = 278", 278, side},
          {"a crossing by the boundary", 278, by_the_boundary},
          {"a short crossing at n = 869", 869, short_crossing},
          {"a vertex joined to itself", 99, loop},
          {"an end that is no vertex", 278, off_end},
          {"a diagonal given twice in a fan", 278, doubled}};
}

// How far p lies inside the convex polygon `corners`; negative outside.
double Inside(const std::vector<Point>& corners, Point p) {
  double area = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point a = corners[i], b = corners[(i + 1) % corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  double least = HUGE_VAL;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point a = corners[i], b = corners[(i + 1) % corners.size()];
    const Point edge = Unit(b - a);
    least = std::min(least, (area > 0 ? 1 : -1) * (edge.x * (p.y - a.y) - edge.y * (p.x - a.x)));
  }
  return least;
}

double Area(const std::vector<Point>& corners) {
  double area = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Point a = corners[i], b = corners[(i + 1) % corners.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return std::fabs(area) / 2;
}

TEST(PictureLayoutTest, ACloseUpFillsWhatTheTrianglesCoverInItsWindow) {
  // Points all over the window: each one well inside a triangle of the
  // drawing (as the view maps it) lies in a fill of the layout, and each one
  // clear of every triangle lies in none.
  for (const Solution& c : CloseUpCases()) {
    const Drawing drawing = DrawnWithItsFailure(c.n, c.d);
    const std::vector<PictureStyle> styles = Styles(drawing);
    ASSERT_EQ(styles.size(), 2u) << c.name;
    const PictureLayout layout = LayOutPicture(drawing, styles[1]);
    const PictureView view(drawing, styles[1]);
    ASSERT_TRUE(layout.window) << c.name;
    const Box& w = *layout.window;
    int filled = 0, faults = 0;
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j <= 40; ++j) {
        const Point p = {w.x0 + (w.x1 - w.x0) * i / 40, w.y0 + (w.y1 - w.y0) * j / 40};
        double in_drawing = -HUGE_VAL, in_layout = -HUGE_VAL;
        for (const DrawnTriangle& t : drawing.triangles) {
          in_drawing = std::max(in_drawing,
                                Inside({view.Vertex(t.p), view.Vertex(t.q), view.Vertex(t.r)}, p));
        }
        for (const Fill& f : layout.fills) in_layout = std::max(in_layout, Inside(f.corners, p));
        if (in_drawing > 0.5) filled += in_layout > 0 ? 1 : 0, faults += in_layout > 0 ? 0 : 1;
        if (in_drawing < -0.5 && in_layout > 0) ++faults;
      }
    }
    EXPECT_EQ(faults, 0) << c.name;
    EXPECT_GE(filled, 100) << c.name;  // a good part of the window is filled
  }
}

TEST(PictureLayoutTest, LinesAreTheDrawingsOwnEdgesWholeOrCutToTheWindow) {
  // Every straight piece of a line lies on a side or diagonal of the
  // drawing, within its ends. Where the shapes are not cut (a full view, a
  // close-up that is not stretched), each piece is the whole edge: a
  // close-up is the same drawing under another viewBox.
  for (const Solution& c : CloseUpCases()) {
    const Drawing drawing = DrawnWithItsFailure(c.n, c.d);
    for (const PictureStyle& style : Styles(drawing)) {
      const PictureLayout layout = LayOutPicture(drawing, style);
      const PictureView view(drawing, style);
      std::vector<std::pair<Point, Point>> edges;
      for (int32_t p = 1; p <= view.vertices(); ++p) {
        edges.push_back({view.Vertex(p), view.Vertex(p % view.vertices() + 1)});
      }
      for (const DrawnDiagonal& e : drawing.diagonals) {
        edges.push_back({view.End(e.ends.u), view.End(e.ends.v)});
      }
      const std::string where = c.name + (layout.window ? ", close-up" : ", full view");
      int pieces = 0;
      for (const Stroke& stroke : layout.strokes) {
        if (stroke.form != Stroke::Form::kPieces || stroke.kind == Stroke::Kind::kOffEnd ||
            stroke.kind == Stroke::Kind::kMarkedOffEnd || stroke.kind == Stroke::Kind::kLeaders) {
          continue;
        }
        for (size_t i = 0; i + 1 < stroke.points.size(); i += 2, ++pieces) {
          const Point p = stroke.points[i], q = stroke.points[i + 1];
          bool on_an_edge = false;
          for (const auto& edge : edges) {
            const Point a = edge.first, b = edge.second;
            const double tolerance = 1e-6 * std::max({1.0, Length(a), Length(b)});
            auto along = [&](Point x) { return Dot(x - a, b - a) / Dot(b - a, b - a); };
            auto off = [&](Point x) { return Length(a + along(x) * (b - a) - x); };
            auto within = [&](Point x) {
              return off(x) <= tolerance && along(x) >= -1e-9 && along(x) <= 1 + 1e-9;
            };
            const bool whole = (Length(p - a) <= tolerance && Length(q - b) <= tolerance) ||
                               (Length(p - b) <= tolerance && Length(q - a) <= tolerance);
            if (within(p) && within(q) && (layout.cut || whole)) on_an_edge = true;
          }
          EXPECT_TRUE(on_an_edge) << where << ": " << p.x << "," << p.y << " to " << q.x << ","
                                  << q.y;
          if (layout.cut) {
            EXPECT_TRUE(layout.window->Grown(3.001).Contains(p)) << where;
            EXPECT_TRUE(layout.window->Grown(3.001).Contains(q)) << where;
          }
        }
      }
      EXPECT_GT(pieces, 0) << where;
    }
  }
}

TEST(PictureLayoutTest, AStretchedCloseUpShowsThePolygonRoundItsCrossing) {
  // Short diagonals a to a + 2 and a + 1 to a + 3 crossing by the boundary,
  // all round the polygon, either way round: the stretched window moves in
  // from the page, so that the polygon fills most of it, and keeps the four
  // ends in view.
  struct Short {
    int32_t n, a;
    bool reversed;
  };
  for (const Short& s : {Short{869, 400, false}, Short{869, 217, false}, Short{869, 650, true},
                         Short{278, 140, false}, Short{278, 70, true}, Short{278, 210, false},
                         Short{99, 50, false}, Short{99, 25, true}}) {
    const std::string name = "n = " + std::to_string(s.n) + ", a = " + std::to_string(s.a);
    Triangulation t = Fan(s.n);
    const int32_t a = s.a;
    t[static_cast<size_t>(a - 2)] = s.reversed ? diag{a + 2, a} : diag{a, a + 2};
    t[static_cast<size_t>(a - 1)] = s.reversed ? diag{a + 3, a + 1} : diag{a + 1, a + 3};
    const Drawing drawing = DrawnWithItsFailure(s.n, t);
    ASSERT_EQ(drawing.failure->check, Failure::Check::kCrossing) << name;
    const std::vector<PictureStyle> styles = Styles(drawing);
    ASSERT_EQ(styles.size(), 2u) << name;
    EXPECT_GT(styles[1].stretch, 5) << name;
    const PictureLayout layout = LayOutPicture(drawing, styles[1]);
    const PictureView view(drawing, styles[1]);
    const Box& w = *layout.window;
    for (int32_t v = a; v <= a + 3; ++v)
      EXPECT_TRUE(w.Contains(view.Vertex(v))) << name << " " << v;
    EXPECT_GE(Area(layout.area) / ((w.x1 - w.x0) * (w.y1 - w.y0)), 0.7) << name;
  }
}

TEST(PictureLayoutTest, MarkedNumbersFindAPlaceAmongManyOthers) {
  // Forty ends that are no vertex crowd the top of the picture: the marked
  // diagonal's label, its end's number and its vertex's number come first
  // and get their places; numbers less important find none.
  std::vector<diag> d;
  for (int32_t i = 0; i < 40; ++i) d.push_back({i % 2 ? 1 : 2, 200 + i});
  const Drawing drawing = DrawnWithItsFailure(41, d);
  ASSERT_EQ(drawing.failure->check, Failure::Check::kIncorrectDiagonal);
  const PictureLayout layout = LayOutPicture(drawing, Styles(drawing)[0]);
  std::map<std::string, Label::Kind> placed;
  for (const Label& label : layout.labels) placed[label.text] = label.kind;
  EXPECT_EQ(placed["d1: 2-200"], Label::Kind::kMark);
  EXPECT_EQ(placed["200"], Label::Kind::kMarkedOff);
  ASSERT_TRUE(placed.count("2"));
  EXPECT_EQ(placed["2"], Label::Kind::kMarkedEnd);
  EXPECT_FALSE(layout.listed.empty());  // not all the others found a place
}

TEST(LabelPlacerTest, LabelsArePlacedByImportanceThenInTheOrderAsked) {
  // Six labels of each kind, asked for the least important first, all
  // after one place; each has a place of its own besides. The most
  // important label asked first gets the contested place, and the labels
  // are placed kind by kind, in the order asked within a kind.
  LabelPlacer placer(std::nullopt);
  const Point contested = {0, 0};
  std::vector<std::string> expected;
  for (int kind = static_cast<int>(Label::Kind::kVertex); kind >= 0; --kind) {
    for (int j = 0; j < 6; ++j) {
      const std::string text = std::to_string(kind) + "." + std::to_string(j);
      placer.Ask({static_cast<Label::Kind>(kind),
                  text,
                  11,
                  false,
                  {contested, {100.0 * kind, 40.0 * (j + 1)}}});
    }
  }
  for (int kind = 0; kind <= static_cast<int>(Label::Kind::kVertex); ++kind) {
    for (int j = 0; j < 6; ++j) expected.push_back(std::to_string(kind) + "." + std::to_string(j));
  }
  const LabelPlacer::Placed placed = placer.PlaceAll();
  std::vector<std::string> order;
  for (const Label& label : placed.labels) order.push_back(label.text);
  EXPECT_EQ(order, expected);
  ASSERT_FALSE(placed.labels.empty());
  EXPECT_EQ(placed.labels[0].at.x, contested.x);
  EXPECT_EQ(placed.labels[0].at.y, contested.y);
  EXPECT_TRUE(placed.unplaced.empty());
}

TEST(PlaneTest, ClipSegmentKeepsThePartInTheBoxAndNoMore) {
  struct Case {
    Point a, b;
    std::optional<std::pair<Point, Point>> part;
  };
  const Box box = {0, 0, 10, 10};
  const Case cases[] = {
      {{2, 2}, {8, 5}, std::pair<Point, Point>{{2, 2}, {8, 5}}},     // inside
      {{-5, 5}, {5, 5}, std::pair<Point, Point>{{0, 5}, {5, 5}}},    // one end out
      {{-5, 5}, {15, 5}, std::pair<Point, Point>{{0, 5}, {10, 5}}},  // both ends out
      {{5, -10}, {5, 20}, std::pair<Point, Point>{{5, 0}, {5, 10}}},
      {{-2, -2}, {12, 12}, std::pair<Point, Point>{{0, 0}, {10, 10}}},
      {{3, 3}, {3, 3}, std::pair<Point, Point>{{3, 3}, {3, 3}}},        // a point
      {{0, 10}, {10, 10}, std::pair<Point, Point>{{0, 10}, {10, 10}}},  // along an edge
      {{-5, 11}, {15, 11}, std::nullopt},                               // beside the box
      {{-5, 8}, {8, 20}, std::nullopt},                                 // past a corner
      {{12, 12}, {20, 20}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::pair<Point, Point>> part = ClipSegment(c.a, c.b, box);
    ASSERT_EQ(part.has_value(), c.part.has_value()) << c.a.x << "," << c.a.y;
    if (!part) continue;
    EXPECT_NEAR(part->first.x, c.part->first.x, 1e-9) << c.a.x << "," << c.a.y;
    EXPECT_NEAR(part->first.y, c.part->first.y, 1e-9) << c.a.x << "," << c.a.y;
    EXPECT_NEAR(part->second.x, c.part->second.x, 1e-9) << c.a.x << "," << c.a.y;
    EXPECT_NEAR(part->second.y, c.part->second.y, 1e-9) << c.a.x << "," << c.a.y;
  }
}

TEST(SvgTextTest, CoordinatesAreWrittenToTheTenth) {
  // Against to_chars of the value rounded to a tenth, "0.0" for what rounds
  // to zero from below: halves, binary fractions that are no tenths, the
  // largest values written exactly and beyond, and random ones of every
  // size.
  std::vector<double> values = {0,     -0.0, 0.04,  -0.04,       0.05, -0.05, 0.15, 0.25,    0.35,
                                -0.35, 9.95, 99.95, 1e14 + 0.05, 1e15, -1e15, 1e16, 123.456, -7.0};
  std::mt19937_64 rng(11);
  for (int i = 0; i < 2000; ++i) {
    values.push_back(std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng), i % 60 - 10));
  }
  PictureLayout layout;
  for (double v : values) layout.dots.push_back({{v, 0}, 1});
  const std::string svg = SvgText(layout);
  size_t at = 0;
  for (double v : values) {
    at = svg.find("<circle cx=\"", at);
    ASSERT_NE(at, std::string::npos);
    at += 12;
    const std::string written = svg.substr(at, svg.find('"', at) - at);
    const double rounded = std::round(v * 10) / 10;
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                   std::chars_format::fixed, 1)
                         .ptr;
    EXPECT_EQ(written, std::string(text, end)) << v;
  }
}

}  // namespace
}  // namespace checker::explain
