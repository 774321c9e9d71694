// The pictures and the HTML page: every SVG is well-formed XML, the marks
// are the elements expected, labels never cover each other, and the page is
// self-contained and bounded.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "checker/equivalence.h"
#include "checker/output_sink.h"
#include "checker/task_name.h"
#include "checker/triangulation.h"
#include "explain/close_up.h"
#include "explain/colours.h"
#include "explain/drawing.h"
#include "explain/explain.h"
#include "explain/html_legend.h"
#include "explain/html_text.h"
#include "explain/label_layout.h"
#include "explain/report_collector.h"
#include "explain/svg_picture.h"
#include "testing/test_support.h"
#include "tests/explain_test_support.h"
#include "tests/xml_tree.h"
#include "tools/answer_files.h"
#include "tools/triangulations.h"

namespace checker::explain {
namespace {

using ::checker::testing::ParseXml;
using ::checker::testing::TempDir;
using ::checker::testing::XmlElement;
using testing::Count;
using testing::FileText;
using testing::SampleFile;
using testing::SampleFiles;

const std::string kWarning(kWarningColour);

struct Picture {
  Drawing drawing;
  std::string svg;
  std::unique_ptr<XmlElement> root;
};

// The drawing of solution d with the failure the library finds for it, and
// its SVG, parsed.
Picture Draw(int32_t n, const std::vector<diag>& d, std::optional<Failure> failure = std::nullopt,
             bool ask_the_check = true) {
  if (ask_the_check && !failure) {
    TriangulationCheck check(n);
    failure = check.Check(1, d);
  }
  const ShapeCodes codes(n, 0);
  Picture p{DrawSolution(n, d, failure ? &*failure : nullptr, codes), "", nullptr};
  PictureStyle style = StyleFor(n, false);
  style.id = "t";
  p.svg = SvgPicture(p.drawing, style);
  std::string error;
  p.root = ParseXml(p.svg, &error);
  EXPECT_NE(p.root, nullptr) << error << "\n" << p.svg;
  return p;
}

std::unique_ptr<XmlElement> Parsed(const std::string& svg) {
  std::string error;
  auto root = ParseXml(svg, &error);
  EXPECT_NE(root, nullptr) << error << "\n" << svg;
  return root;
}

std::vector<const XmlElement*> WithClass(const XmlElement& root, const std::string& name) {
  std::vector<const XmlElement*> found;
  root.ForEach([&](const XmlElement& e) {
    if (e.Attribute("class") == name) found.push_back(&e);
  });
  return found;
}

std::multiset<std::string> Texts(const XmlElement& root) {
  std::multiset<std::string> texts;
  root.ForEach([&](const XmlElement& e) {
    if (e.name == "text") texts.insert(e.text);
  });
  return texts;
}

// The classes of the drawn elements (outside the definitions) whose stroke
// or fill is the warning colour, shapes only.
std::multiset<std::string> WarningShapes(const XmlElement& root) {
  std::multiset<std::string> found;
  std::function<void(const XmlElement&)> visit = [&](const XmlElement& e) {
    if (e.name == "defs") return;
    if (e.name != "text" && e.name != "g" &&
        (e.Attribute("stroke") == kWarning || e.Attribute("fill") == kWarning)) {
      found.insert(e.Attribute("class"));
    }
    for (const auto& child : e.children) visit(*child);
  };
  visit(root);
  return found;
}

// The straight pieces of a path of M x,y L x,y moves.
std::vector<std::pair<Point, Point>> Segments(const std::string& d) {
  std::vector<std::pair<Point, Point>> segments;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const char* p = d.c_str();
  int used = 0;
  while (std::sscanf(p, "M%lf,%lfL%lf,%lf%n", &x0, &y0, &x1, &y1, &used) == 4) {
    segments.push_back({{x0, y0}, {x1, y1}});
    p += used;
  }
  return segments;
}

// Every label of a picture: its box as the browser lays it out, with the
// font size, weight and anchor it inherits.
struct Label {
  std::string text;
  Box box;
};
std::vector<Label> Labels(const XmlElement& root) {
  std::vector<Label> labels;
  std::function<void(const XmlElement&, double, bool, std::string)> visit =
      [&](const XmlElement& e, double font, bool bold, std::string anchor) {
        if (!e.Attribute("font-size").empty()) font = std::stod(e.Attribute("font-size"));
        if (!e.Attribute("font-weight").empty()) bold = e.Attribute("font-weight") == "bold";
        if (!e.Attribute("text-anchor").empty()) anchor = e.Attribute("text-anchor");
        if (e.name == "text") {
          EXPECT_EQ(e.Attribute("dy"), "0.35em") << e.text;
          const Point at = {std::stod(e.Attribute("x")), std::stod(e.Attribute("y"))};
          Box box = LabelBox(at, e.text, font, bold);
          if (anchor == "start") {
            const double half = (box.x1 - box.x0) / 2;
            box.x0 += half, box.x1 += half;
          }
          labels.push_back({e.text, box});
        }
        for (const auto& child : e.children) visit(*child, font, bold, anchor);
      };
  visit(root, 16, false, "start");
  return labels;
}

Box ViewBox(const XmlElement& root) {
  double x = 0, y = 0, w = 0, h = 0;
  EXPECT_EQ(std::sscanf(root.Attribute("viewBox").c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h), 4);
  return {x, y, x + w, y + h};
}

// What is wrong with the labels of a picture: two that overlap, or one cut
// at the picture's edge. Empty when nothing is.
std::string LabelFaults(const XmlElement& root) {
  const std::vector<Label> labels = Labels(root);
  const Box view = ViewBox(root).Grown(0.15);  // coordinates are rounded to 0.1 px
  std::string faults;
  for (size_t i = 0; i < labels.size(); ++i) {
    if (!view.Contains(labels[i].box)) faults += "'" + labels[i].text + "' is cut at the edge; ";
    for (size_t j = i + 1; j < labels.size(); ++j) {
      if (labels[i].box.Grown(-0.1).Overlaps(labels[j].box.Grown(-0.1))) {
        faults += "'" + labels[i].text + "' covers '" + labels[j].text + "'; ";
      }
    }
  }
  return faults;
}

// Explains `contents` as the file `name` and returns the HTML page.
std::string Page(const std::string& name, const std::string& contents, int* status = nullptr,
                 const std::vector<std::string>& options = {}) {
  TempDir dir;
  const std::string file = dir.Write(name, contents);
  testing::MemorySink out;
  StringSink err;
  std::vector<std::string> args = {file, "--html", dir.path() + "/report.html"};
  args.insert(args.end(), options.begin(), options.end());
  const int result = RunExplain(args, out, err);
  EXPECT_EQ(err.text(), "");
  if (status) *status = result;
  return FileText(dir.path() + "/report.html");
}

// The pictures of a page, parsed, in page order.
std::vector<std::unique_ptr<XmlElement>> Svgs(const std::string& page) {
  std::vector<std::unique_ptr<XmlElement>> svgs;
  for (size_t at = page.find("<svg"); at != std::string::npos; at = page.find("<svg", at + 1)) {
    const size_t end = page.find("</svg>", at);
    if (end == std::string::npos) break;
    svgs.push_back(Parsed(page.substr(at, end + 6 - at)));
  }
  return svgs;
}

TEST(PictureTest, ACrossingPairInTheWarningColourWithTheCrossingRinged) {
  const Picture p = Draw(5, {{1, 3}, {1, 4}, {2, 5}, {1, 6}});
  ASSERT_TRUE(p.root);
  EXPECT_EQ(WarningShapes(*p.root),
            (std::multiset<std::string>{"crossing", "crossing", "crossing-point"}));
  for (const XmlElement* e : WithClass(*p.root, "crossing")) {
    EXPECT_EQ(e->Attribute("stroke-dasharray"), "");
  }
  // The pair reported is 1-3 and 2-5, labelled with their numbers.
  EXPECT_EQ(Texts(*p.root).count("d1"), 1u);
  EXPECT_EQ(Texts(*p.root).count("d3"), 1u);
  // 2-5 crosses 1-3 and 1-4: neither bounds a triangle, and what they leave
  // is hatched.
  EXPECT_EQ(p.drawing.triangles.size(), 1u);  // 1-6-7
  EXPECT_FALSE(p.drawing.covered());
  EXPECT_EQ(WithClass(*p.root, "polygon")[0]->Attribute("fill"), "url(#shade-t)");
}

TEST(PictureTest, AnIncorrectDiagonalIsDashedAndLabelled) {
  struct Case {
    std::vector<diag> d;
    std::string label;
    std::string off_label;  // of an end that is no vertex, when there is one
  };
  const Case cases[] = {
      {{{1, 2}, {1, 4}, {1, 5}}, "d1: 1-2", ""},
      {{{1, 3}, {6, 1}, {1, 4}}, "d2: 6-1", ""},
      {{{2, 2}, {1, 3}, {1, 4}}, "d1: 2-2", ""},
      {{{1, 19}, {1, 3}, {1, 4}}, "d1: 1-19", "19 (no vertex)"},
      {{{-3, 5}, {1, 3}, {1, 4}}, "d1: -3-5", "-3 (no vertex)"},
      {{{0, 0}, {0, 0}, {0, 0}}, "d1: 0-0", "0 (no vertex)"},
  };
  for (const Case& c : cases) {
    const Picture p = Draw(4, c.d);
    ASSERT_TRUE(p.root) << c.label;
    const auto incorrect = WithClass(*p.root, "incorrect");
    ASSERT_EQ(incorrect.size(), 1u) << c.label;
    EXPECT_EQ(incorrect[0]->Attribute("stroke"), kWarning) << c.label;
    EXPECT_NE(incorrect[0]->Attribute("stroke-dasharray"), "") << c.label;
    EXPECT_EQ(Texts(*p.root).count(c.label), 1u) << c.label;
    EXPECT_TRUE(WithClass(*p.root, "crossing").empty()) << c.label;
    if (!c.off_label.empty()) {
      EXPECT_EQ(Texts(*p.root).count(c.off_label), 1u) << c.label;
      const auto off = WithClass(*p.root, "off-end");
      ASSERT_FALSE(off.empty()) << c.label;
      EXPECT_EQ(off[0]->Attribute("stroke"), kWarning) << c.label;
    }
    EXPECT_EQ(LabelFaults(*p.root), "") << c.label;
  }
}

TEST(PictureTest, OddDiagonalsThatAreNotWhatFailedAreGrey) {
  // 5-7 passes the diagonal check (7 is no vertex) and the count fails.
  const Picture p = Draw(4, {{1, 3}, {1, 4}, {5, 7}});
  ASSERT_TRUE(p.root);
  ASSERT_EQ(p.drawing.failure->check, Failure::Check::kTriangleCount);
  const auto odd = WithClass(*p.root, "odd");
  ASSERT_EQ(odd.size(), 1u);
  EXPECT_EQ(odd[0]->Attribute("stroke"), std::string(kOddDiagonalColour));
  EXPECT_NE(odd[0]->Attribute("stroke-dasharray"), "");
  EXPECT_EQ(Texts(*p.root).count("d3: 5-7"), 1u);
  EXPECT_EQ(Texts(*p.root).count("7 (no vertex)"), 1u);
  // What is red is the outline of the part that is no triangle.
  EXPECT_EQ(WarningShapes(*p.root), std::multiset<std::string>{"uncovered"});
}

TEST(PictureTest, ACountFailureOutlinesWhatIsNoTriangleAndMarksADiagonalGivenTwice) {
  const Picture p = Draw(4, {{1, 3}, {1, 3}, {1, 4}});
  ASSERT_TRUE(p.root);
  EXPECT_EQ(p.drawing.failure->triangles, 2);
  EXPECT_EQ(p.drawing.triangles.size(), 2u);
  EXPECT_EQ(p.drawing.uncovered_corners, (std::vector<int32_t>{1, 4, 5, 6}));
  EXPECT_EQ(p.drawing.uncovered_edges,
            (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {1, 6}, {4, 5}, {5, 6}}));
  EXPECT_EQ(WithClass(*p.root, "polygon")[0]->Attribute("fill"), "url(#shade-t)");
  EXPECT_EQ(WarningShapes(*p.root), (std::multiset<std::string>{"uncovered", "doubled"}));
  EXPECT_EQ(Segments(WithClass(*p.root, "uncovered")[0]->Attribute("d")).size(), 4u);
  EXPECT_EQ(Texts(*p.root).count("d1, d2: 1-3 given twice"), 1u);
  // A diagonal given three times, in either order.
  const Picture thrice = Draw(5, {{1, 3}, {3, 1}, {1, 4}, {1, 3}});
  ASSERT_TRUE(thrice.root);
  EXPECT_EQ(WithClass(*thrice.root, "doubled").size(), 2u);
  EXPECT_EQ(Texts(*thrice.root).count("d1, d2, d4: 3-1 given 3 times"), 1u);
}

TEST(PictureTest, LeftoversAreDotted) {
  const Picture p = Draw(4, {{1, 3}, {1, 4}, {1, 5}}, Unread(1, 2));
  ASSERT_TRUE(p.root);
  const auto leftover = WithClass(*p.root, "leftover");
  ASSERT_EQ(leftover.size(), 2u);
  for (const XmlElement* e : leftover) {
    EXPECT_EQ(e->Attribute("stroke"), kWarning);
    EXPECT_NE(e->Attribute("stroke-dasharray"), "");
  }
  EXPECT_EQ(WithClass(*p.root, "diagonals").size(), 1u);  // 1-3, from the file
}

TEST(PictureTest, AValidSolutionIsItsTrianglesInTheirShapesFills) {
  const ShapeFills by_code;
  for (int32_t n : {0, 1, 2, 6}) {
    const ShapeCodes codes(n, 0);
    TriangulationCheck check(n);
    tools::ForEachTriangulation(n, [&](const tools::Triangulation& t) {
      ASSERT_FALSE(check.Check(1, t));
      std::multiset<std::string> expected;
      for (triangle shape : check.triangles()) {
        expected.insert(FillPaint(by_code.Of(codes.Code(shape)), "t"));
      }
      const Picture p = Draw(n, t, std::nullopt, false);
      ASSERT_TRUE(p.root);
      std::multiset<std::string> fills;
      for (const XmlElement* g : WithClass(*p.root, "triangles")) {
        for (const auto& polygon : g->children) fills.insert(polygon->Attribute("fill"));
      }
      EXPECT_EQ(fills, expected) << tools::SolutionLine(t);
      EXPECT_TRUE(p.drawing.covered());
      EXPECT_EQ(p.svg.find(kWarning), std::string::npos) << tools::SolutionLine(t);
    });
  }
}

// CIE L*a*b* of an sRGB colour "#rrggbb".
std::array<double, 3> Lab(const std::string& colour) {
  double rgb[3];
  for (int i = 0; i < 3; ++i) {
    const double c =
        std::stoi(colour.substr(1 + 2 * static_cast<size_t>(i), 2), nullptr, 16) / 255.0;
    rgb[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST(PictureTest, FillsArePaleAndFarApart) {
  // Pale, clear of the warning colour, and any two plain ones far enough
  // apart to tell side by side (CIE76 distance 12 or more).
  for (size_t i = 0; i < kPalette.size(); ++i) {
    const std::string colour(kPalette[i]);
    const int r = std::stoi(colour.substr(1, 2), nullptr, 16);
    const int g = std::stoi(colour.substr(3, 2), nullptr, 16);
    const int b = std::stoi(colour.substr(5, 2), nullptr, 16);
    EXPECT_GE(std::min({r, g, b}), 90) << colour;
    for (size_t j = 0; j < i; ++j) {
      const auto x = Lab(colour), y = Lab(std::string(kPalette[j]));
      EXPECT_GE(std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]), 12)
          << colour << " " << kPalette[j];
    }
  }
  // A page gives as many shapes as it has fills a fill of their own, the
  // commonest the plain colours.
  std::vector<uint16_t> by_rank;
  for (uint16_t code = 0; code < ShapeFills::kDistinct + 5; ++code) {
    by_rank.push_back(static_cast<uint16_t>(ShapeFills::kDistinct + 4 - code));
  }
  const ShapeFills fills(by_rank);
  std::set<std::pair<size_t, size_t>> seen;
  for (size_t rank = 0; rank < ShapeFills::kDistinct; ++rank) {
    const ShapeFill fill = fills.Of(by_rank[rank]);
    EXPECT_TRUE(seen.insert({fill.colour, fill.pattern}).second) << rank;
    EXPECT_EQ(fill.pattern == 0, rank < kPalette.size()) << rank;
  }
}

TEST(PictureTest, LargePolygonsGetACloseUpOfSmallMarks) {
  std::mt19937_64 rng(5);
  tools::Triangulation t = tools::RandomTriangulation(278, rng);
  t[7] = {100, 101};  // a side
  const Picture full = Draw(278, t);
  ASSERT_EQ(full.drawing.failure->check, Failure::Check::kIncorrectDiagonal);
  const std::optional<PictureStyle> close = CloseUp(full.drawing, StyleFor(278, false));
  ASSERT_TRUE(close);
  EXPECT_GE(close->zoom, 2.5);
  EXPECT_EQ(close->stretch, 1);
  const auto root = Parsed(SvgPicture(full.drawing, *close));
  ASSERT_TRUE(root);
  EXPECT_EQ(WithClass(*root, "incorrect").size(), 1u);
  EXPECT_EQ(Texts(*root).count("d8: 100-101"), 1u);
  EXPECT_EQ(Texts(*root).count("100"), 1u);
  EXPECT_EQ(Texts(*root).count("101"), 1u);
  // Nothing far from the mark is drawn in the close-up.
  EXPECT_EQ(Texts(*root).count("200"), 0u);
  EXPECT_EQ(LabelFaults(*root), "");

  // A hexagon is large enough as it is.
  const Picture small = Draw(4, {{1, 2}, {1, 4}, {1, 5}});
  EXPECT_FALSE(CloseUp(small.drawing, StyleFor(4, false)));
}

TEST(PictureTest, ACloseUpShowsAFewVerticesRoundAPointMark) {
  // A vertex joined to itself is a point: the window holds it with a few
  // vertices on either side, however large the polygon.
  for (int32_t n : {99, 278, 869}) {
    tools::Triangulation t;
    for (int32_t v = 3; v <= n + 1; ++v) t.push_back({1, v});
    t[static_cast<size_t>(n / 2)] = {n / 2, n / 2};
    const Picture full = Draw(n, t);
    const std::optional<PictureStyle> close = CloseUp(full.drawing, StyleFor(n, false));
    ASSERT_TRUE(close) << n;
    const auto root = Parsed(SvgPicture(full.drawing, *close));
    ASSERT_TRUE(root);
    size_t dots = 0;
    for (const XmlElement* g : WithClass(*root, "vertex-labels")) {
      for (const auto& child : g->children) dots += child->name == "circle";
    }
    EXPECT_GE(dots, 3u) << n;
    EXPECT_LE(dots, 7u) << n;
  }
}

TEST(PictureTest, ACloseUpNearTheBoundaryShowsThePolygonNotThePage) {
  // A fan from vertex 1 in which 139-141 crosses 1-140 right by vertex 140,
  // at the bottom of the picture.
  tools::Triangulation t;
  for (int32_t v = 3; v <= 279; ++v) t.push_back({1, v});
  t[138] = {139, 141};
  const Picture full = Draw(278, t);
  ASSERT_EQ(full.drawing.failure->check, Failure::Check::kCrossing);
  const PictureStyle style = StyleFor(278, false);
  const std::optional<PictureStyle> close = CloseUp(full.drawing, style);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->stretch, 1);  // the two cross at a wide angle
  // In units of the circle's radius, y pointing down: the window's half
  // width, and the room the vertex numbers take below the circle.
  const double half = close->window / 2 / (style.radius * close->zoom);
  const double numbers = 3 * style.font / (style.radius * close->zoom);
  EXPECT_LE(close->focus_y + half, 1 + numbers);
  // The crossing, within a vertex's spacing of vertex 140, stays in view.
  EXPECT_LE(std::abs(close->focus_x), half);
  EXPECT_GE(close->focus_y + half, 1.0);
  EXPECT_LE(close->focus_y - half, 0.99);
  const auto root = Parsed(SvgPicture(full.drawing, *close));
  ASSERT_TRUE(root);
  EXPECT_EQ(Texts(*root).count("140"), 1u);
}

// The angle in degrees between two straight pieces.
double AngleBetween(std::pair<Point, Point> a, std::pair<Point, Point> b) {
  const Point u = Unit(a.second - a.first), v = Unit(b.second - b.first);
  return std::acos(std::min(1.0, std::fabs(Dot(u, v)))) * 180 / std::numbers::pi;
}

TEST(PictureTest, ShortDiagonalsCrossingNearTheBoundaryShowApart) {
  // At n = 869, 400-402 and 401-403 cross at 0.4 degrees: enlarged alone,
  // they would stay one line. The close-up stretches them apart.
  tools::Triangulation t;
  for (int32_t v = 3; v <= 870; ++v) t.push_back({1, v});
  t[398] = {400, 402};
  t[399] = {401, 403};
  const Picture full = Draw(869, t);
  ASSERT_EQ(full.drawing.failure->check, Failure::Check::kCrossing);
  const std::optional<PictureStyle> close = CloseUp(full.drawing, StyleFor(869, false));
  ASSERT_TRUE(close);
  EXPECT_GT(close->stretch, 10);
  const auto root = Parsed(SvgPicture(full.drawing, *close));
  ASSERT_TRUE(root);
  const auto crossing = WithClass(*root, "crossing");
  ASSERT_EQ(crossing.size(), 2u);
  const auto first = Segments(crossing[0]->Attribute("d"));
  const auto second = Segments(crossing[1]->Attribute("d"));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_GE(AngleBetween(first[0], second[0]), 20);
  // The ends far enough apart to see, and all four numbered.
  EXPECT_GE(Length(first[0].first - second[0].first), 40);
  for (const char* v : {"400", "401", "402", "403"}) EXPECT_EQ(Texts(*root).count(v), 1u) << v;
  EXPECT_EQ(WithClass(*root, "crossing-point").size(), 1u);
  EXPECT_EQ(LabelFaults(*root), "");
}

TEST(PictureTest, ACountFailureInACrowdedFanShowsItsFaultyPart) {
  // n = 278: a fan from vertex 1 with 1-9 given twice and 1-8 missing.
  tools::Triangulation t;
  for (int32_t v = 3; v <= 279; ++v) {
    if (v != 8) t.push_back({1, v});
  }
  t.insert(t.begin() + 20, {1, 9});
  const Picture full = Draw(278, t);
  ASSERT_EQ(full.drawing.failure->check, Failure::Check::kTriangleCount);
  EXPECT_EQ(full.drawing.failure->triangles, 276);
  EXPECT_EQ(full.drawing.uncovered_corners, (std::vector<int32_t>{1, 7, 8, 9}));
  // The full view outlines the part (the hatching alone is too thin to
  // see there) and marks the diagonal given twice.
  EXPECT_EQ(WithClass(*full.root, "uncovered").size(), 1u);
  EXPECT_EQ(WithClass(*full.root, "doubled").size(), 1u);

  const PictureStyle style = StyleFor(278, false);
  const std::optional<PictureStyle> close = CloseUp(full.drawing, style);
  ASSERT_TRUE(close);
  EXPECT_TRUE(close->fade_plain);
  EXPECT_GT(close->stretch, 2);  // the part is long and thin
  const auto root = Parsed(SvgPicture(full.drawing, *close));
  ASSERT_TRUE(root);
  EXPECT_EQ(Texts(*root).count("d6, d21: 1-9 given twice"), 1u);
  for (const char* v : {"1", "7", "8", "9"}) EXPECT_EQ(Texts(*root).count(v), 1u) << v;
  const auto plain = WithClass(*root, "diagonals");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_LE(std::stod(plain[0]->Attribute("stroke-opacity")), 0.2);
  // The part's outline is its four edges, and none is a mere dot.
  const auto outline = Segments(WithClass(*root, "uncovered")[0]->Attribute("d"));
  ASSERT_EQ(outline.size(), 4u);
  for (const auto& [a, b] : outline) EXPECT_GE(Length(b - a), 20);
  // The part opens up: its corners 7 and 8 lie well off the edge 1-9.
  EXPECT_EQ(LabelFaults(*root), "");
}

TEST(PictureTest, NoLabelCoversAnotherOrIsCutAtTheEdge) {
  // Every picture of pages with many labels: ends off the polygon, crowded
  // marks, close-ups.
  for (const SampleFile& file : SampleFiles()) {
    const std::string page = Page(file.name, file.contents);
    size_t pictures = 0;
    for (const auto& svg : Svgs(page)) {
      ASSERT_TRUE(svg);
      if (svg->Attribute("viewBox").starts_with("0 0 ")) continue;  // the legend's samples
      EXPECT_EQ(LabelFaults(*svg), "") << "n = " << file.n << ", picture " << pictures;
      ++pictures;
    }
    EXPECT_GE(pictures, 4u) << file.n;
  }
}

TEST(PictureTest, NumbersOffThePolygonAreListedWhenTheyDoNotFit) {
  // Forty ends off the polygon, each its own number, round the gap at the
  // top: those that find no place are listed below the picture.
  std::vector<diag> d;
  for (int32_t i = 0; i < 40; ++i) d.push_back({i % 2 ? 1 : 2, 200 + i});
  const Picture p = Draw(41, d);
  ASSERT_TRUE(p.root);
  EXPECT_EQ(LabelFaults(*p.root), "");
  std::set<std::string> numbers;
  for (const Label& label : Labels(*p.root)) numbers.insert(label.text);
  const auto unplaced = WithClass(*p.root, "unplaced");
  std::string listed;
  for (const XmlElement* g : unplaced) {
    for (const auto& line : g->children) listed += line->text + " ";
  }
  for (int32_t v = 200; v < 240; ++v) {
    const std::string value = std::to_string(v);
    EXPECT_TRUE(numbers.count(value) || listed.find(" " + value) != std::string::npos) << v;
  }
}

TEST(LabelledVerticesTest, ThinOutWithTheRoomButKeepTheMarkedEnds) {
  // 280 vertices 5.4 px apart, numbers that need 26 px: every fifth.
  const std::vector<int32_t> forced = {62, 63};
  const std::vector<int32_t> shown = LabelledVertices(280, 5.4, 26, forced);
  EXPECT_EQ(shown.front(), 1);
  EXPECT_TRUE(std::binary_search(shown.begin(), shown.end(), 62));
  EXPECT_TRUE(std::binary_search(shown.begin(), shown.end(), 63));
  EXPECT_FALSE(std::binary_search(shown.begin(), shown.end(), 5));  // too close to 1
  EXPECT_TRUE(std::binary_search(shown.begin(), shown.end(), 10));
  EXPECT_TRUE(std::binary_search(shown.begin(), shown.end(), 275));
  EXPECT_FALSE(std::binary_search(shown.begin(), shown.end(), 280));  // too close to 1
  EXPECT_FALSE(std::binary_search(shown.begin(), shown.end(), 60));   // gives way to 62
  EXPECT_FALSE(std::binary_search(shown.begin(), shown.end(), 65));
  for (size_t i = 1; i < shown.size(); ++i) {
    const bool marked = shown[i] == 63 || shown[i - 1] == 62;
    if (!marked) {
      EXPECT_GE((shown[i] - shown[i - 1]) * 5.4, 26) << shown[i];
    }
  }
  // Room enough: every vertex.
  EXPECT_EQ(LabelledVertices(6, 60, 20, {}), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(HtmlTextTest, EscapesMarkupAndBytesThatAreNoText) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string bad = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"Q04.txt", "Q04.txt"},
      {"a<b>&'\"c", "a&lt;b&gt;&amp;&#39;&quot;c"},
      // Each kind of lead byte at its bounds, with the second byte at its
      // bounds.
      {"\xC2\x80 \xDF\xBF", "\xC2\x80 \xDF\xBF"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xE0\xA0\x80 \xE0\x9F\x80", "\xE0\xA0\x80 " + bad + bad + bad},
      {"\xEF\xBC\xA1Q04.txt", "\xEF\xBC\xA1Q04.txt"},  // U+FF21, a fullwidth A
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},                // the last before the surrogates
      {"\xF0\x90\x80\x80 \xF0\x9F\x98\x80", "\xF0\x90\x80\x80 \xF0\x9F\x98\x80"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
      {"\xF4\x90\x80\x80", bad + bad + bad + bad},
      {"\xF5\x80", bad + bad},
      {"x\xFFy", "x" + bad + "y"},
      {"\xC1\xBF", bad + bad},            // overlong
      {"\xC0\xAF", bad + bad},            // overlong
      {"\xED\xA0\x80", bad + bad + bad},  // a surrogate
      {"\xE2\x82", bad + bad},            // cut short
      {"\xE2\x82x", bad + bad + "x"},     // cut short
      {"tab\there\x7F", "tab" + bad + "here" + bad},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlEscape(c.in), c.out) << c.in;
}

TEST(HtmlReportTest, SelfContainedWithWellFormedPictures) {
  const std::string page = Page("Q04.txt",
                                "9\n1 3 1 4 1 5\n2 2 1 3 1 4\n1 19 1 3 1 4\n-3 5 1 3 1 4\n"
                                "1 3 1 4 5 7\n0 2 1 3 1 4\n1 3 1 3 1 4\n2 4 2 5 2 6\n1 3 3 5\n");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find(" src="), std::string::npos);
  EXPECT_EQ(page.find("<link"), std::string::npos);
  EXPECT_EQ(Count(page, "http"), Count(page, "http://www.w3.org/2000/svg"));

  std::set<std::string> ids;
  size_t pictures = 0;
  for (const auto& root : Svgs(page)) {
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Attribute("xmlns"), "http://www.w3.org/2000/svg");
    root->ForEach([&](const XmlElement& e) {
      if (!e.Attribute("id").empty()) {
        EXPECT_TRUE(ids.insert(e.Attribute("id")).second) << e.Attribute("id");
      }
    });
    ++pictures;
  }
  // Nine problems, one of them an equivalence (two pictures), the legend's
  // samples and the gallery's one accepted solution.
  EXPECT_EQ(Count(page, "<figure class=\"problem\""), 9u);
  EXPECT_GE(pictures, 9u + 1 + 1);
  EXPECT_NE(page.find("<code>In solution 9 diagonal 3 cannot be read</code>"), std::string::npos);
  EXPECT_NE(page.find("<code>Solutions 1 and 8 are equivalent</code>"), std::string::npos);
  EXPECT_NE(page.find(kWarning), std::string::npos);
}

TEST(HtmlReportTest, TheVerdictAndAnIndexOfTheProblemsComeFirst) {
  const std::string page =
      Page("Q04.txt", "4\n1 3 2 4 1 5\n1 2 1 4 1 5\n1 3 1 4 1 5\n3 5 3 6 3 1\n");
  const size_t verdict = page.find(
      "<pre id=\"verdict\">0\nIn solution 1 diagonals 1 and 2 are "
      "crossing</pre>");
  const size_t index = page.find("<nav class=\"index\" id=\"index\">");
  const size_t first_picture = page.find("<figure class=\"problem\"");
  const size_t legend = page.find("<h2 id=\"legend\">");
  const size_t gallery = page.find("<h2 id=\"gallery\">");
  ASSERT_NE(verdict, std::string::npos);
  ASSERT_NE(index, std::string::npos);
  ASSERT_NE(legend, std::string::npos);
  ASSERT_NE(gallery, std::string::npos);
  EXPECT_LT(verdict, index);
  EXPECT_LT(index, first_picture);
  EXPECT_LT(first_picture, legend);
  EXPECT_LT(legend, gallery);
  // Each line of the index links to its picture.
  for (const auto& [number, line] :
       std::vector<std::pair<int, std::string>>{{1, "In solution 1 diagonals 1 and 2 are crossing"},
                                                {2, "In solution 2 diagonal 1 is incorrect: 1-2"},
                                                {3, "Solutions 3 and 4 are equivalent"}}) {
    const std::string id = "problem-" + std::to_string(number);
    EXPECT_NE(page.find("<li><span>" + std::to_string(number) + ".</span><a href=\"#" + id + "\">" +
                        line + "</a></li>"),
              std::string::npos)
        << line;
    EXPECT_NE(page.find("<figure class=\"problem\" id=\"" + id + "\">"), std::string::npos);
  }
}

TEST(HtmlReportTest, APassingFileHasNoWarningColour) {
  EXPECT_EQ(Page("Q04.txt", "2\n1 3 1 4 1 5\n1 3 3 5 5 1\n").find(kWarning), std::string::npos);
  for (int32_t n : {9, 40, 278}) {
    int status = -1;
    const std::string page = Page(
        TaskName(n), tools::AnswerFileText(tools::DistinctRandomTriangulations(n, 12, 3)), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(page.find(kWarning), std::string::npos) << n;
    EXPECT_EQ(Count(page, "<figcaption>solution "), 12u) << n;
  }
}

TEST(HtmlReportTest, ACrossingIsExplainedByWhereItsEndsAre) {
  // Four vertices cross inside the polygon; any end that is no vertex, of
  // either diagonal, makes it a crossing by the numbers.
  const std::string inside =
      " cross inside the polygon (ringed): the ends of one lie on both sides of the other.";
  const std::string numbers =
      " cross by their numbers: an end is no vertex, and the check compares the numbers as "
      "they are.";
  const std::pair<std::string, std::string> cases[] = {
      {"1 3 2 4 1 5", "Diagonals 1 (1-3) and 2 (2-4)" + inside},
      {"0 3 2 4 1 5", "Diagonals 1 (0-3) and 2 (2-4)" + numbers},
      {"4 7 1 5 1 3", "Diagonals 1 (4-7) and 2 (1-5)" + numbers},
      {"2 4 0 3 1 5", "Diagonals 1 (2-4) and 2 (0-3)" + numbers},
      {"1 5 4 7 1 3", "Diagonals 1 (1-5) and 2 (4-7)" + numbers},
  };
  for (const auto& [solution, caption] : cases) {
    const std::string page = Page("Q04.txt", "1\n" + solution + "\n");
    EXPECT_NE(page.find("<code>In solution 1 diagonals 1 and 2 are crossing</code>"),
              std::string::npos)
        << solution;
    EXPECT_NE(page.find("index</a><br>" + caption + "</figcaption>"), std::string::npos)
        << solution;
  }
}

TEST(HtmlReportTest, NamesAreEscaped) {
  const std::string page = Page("a<b>&'\"\xFFQ04.txt", "1\n1 3 1 4 1 5\n");
  EXPECT_NE(page.find("/a&lt;b&gt;&amp;&#39;&quot;\xEF\xBF\xBDQ04.txt</h1>"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST(HtmlReportTest, PicturesListsAndTheGalleryAreCapped) {
  // Problems that differ from each neighbour, so that each is an entry of
  // its own: a side, then a crossing, in turns.
  const int64_t solutions = 1 + kPicturedProblems + kListedProblems + 2;
  std::string contents = std::to_string(solutions) + "\n";
  for (int64_t k = 1; k <= solutions; ++k) contents += k % 2 ? "1 2 1 4 1 5\n" : "1 3 2 4 1 5\n";
  std::string page = Page("Q04.txt", contents);
  EXPECT_EQ(Count(page, "<figure class=\"problem\""), kPicturedProblems);
  EXPECT_EQ(Count(page, "<li>In solution "), kListedProblems);
  EXPECT_NE(page.find("<ol class=\"more\" id=\"more\" start=\"101\">"), std::string::npos);
  EXPECT_NE(page.find("<li>In solution 10100 diagonals 1 and 2 are crossing</li>"),
            std::string::npos);
  EXPECT_NE(page.find("<p class=\"note\">3 more problems are not listed here; polygon-explain "
                      "--all lists every one.</p>"),
            std::string::npos);

  const size_t accepted = kGallerySize + 5;
  const std::vector<tools::Triangulation> distinct =
      tools::DistinctRandomTriangulations(16, accepted, 4);
  ASSERT_EQ(distinct.size(), accepted);
  page = Page("Q16.txt", tools::AnswerFileText(distinct));
  EXPECT_EQ(Count(page, "<figcaption>solution "), kGallerySize);
  EXPECT_NE(page.find("the first 200 are shown, 5 are left out"), std::string::npos);
}

TEST(HtmlReportTest, ARunOfLikeProblemsIsOnePicture) {
  std::string contents = "2147483647\n";
  const std::string page = Page("Q01.txt", contents);
  EXPECT_EQ(Count(page, "<figure class=\"problem\""), 2u);
  EXPECT_NE(page.find("<code>Solutions 3 to 2147483647 are equivalent to solution 1</code>"),
            std::string::npos);
  EXPECT_NE(page.find("The picture shows solution 3; solutions 4 to 2147483647 fail in the same "
                      "way."),
            std::string::npos);
  EXPECT_NE(page.find("Problems: 2147483646</h2>"), std::string::npos);
}

// The fills of each triangle shape in a problem's pictures, as the titles
// name the shapes: one list per picture.
std::vector<std::multiset<std::string>> FillsOfProblem(const std::string& page, int number) {
  const std::string id = "<figure class=\"problem\" id=\"problem-" + std::to_string(number) + "\"";
  const size_t figure = page.find(id);
  EXPECT_NE(figure, std::string::npos) << number;
  const std::string problem = page.substr(figure, page.find("</figure>", figure) - figure);
  std::vector<std::multiset<std::string>> fills;
  for (const auto& root : Svgs(problem)) {
    std::multiset<std::string> colours;
    for (const XmlElement* g : WithClass(*root, "triangles")) {
      for (const auto& polygon : g->children) {
        // A pattern's name ends with the picture's.
        std::string fill = polygon->Attribute("fill");
        if (fill.starts_with("url(")) fill = fill.substr(0, fill.rfind('-'));
        colours.insert(polygon->children.empty() ? "" : polygon->children[0]->text + " " + fill);
      }
    }
    fills.push_back(colours);
  }
  return fills;
}

TEST(HtmlReportTest, AnEquivalenceShowsBothSolutionsInTheSameFills) {
  // Solution 250 is past the gallery's 200, and solution 1 in it; from a
  // file and from a pipe, read once.
  std::vector<tools::Triangulation> file = tools::DistinctRandomTriangulations(16, 260, 6);
  ASSERT_EQ(file.size(), 260u);
  for (size_t earlier : {249u, 0u}) {
    tools::Triangulation copy = file[earlier];
    std::reverse(copy.begin(), copy.end());
    file.push_back(copy);
  }
  const std::string contents = tools::AnswerFileText(file);
  TempDir dir;
  const std::string path = dir.Write("Q16.txt", contents);
  const ::checker::testing::ProcessResult piped = ::checker::testing::RunProgram(
      "/bin/sh",
      {"-c", "cat \"$0\" | \"$1\" /dev/stdin --n 16 --html r.html", path, EXPLAIN_BINARY},
      dir.path());
  EXPECT_EQ(piped.exit_status, 1) << piped.err;
  for (const std::string& page : {Page("Q16.txt", contents), FileText(dir.path() + "/r.html")}) {
    EXPECT_NE(page.find("<code>Solutions 250 and 261 are equivalent</code>"), std::string::npos);
    EXPECT_NE(page.find("<code>Solutions 1 and 262 are equivalent</code>"), std::string::npos);
    for (int problem : {1, 2}) {
      const auto fills = FillsOfProblem(page, problem);
      ASSERT_EQ(fills.size(), 2u) << problem;
      EXPECT_EQ(fills[0], fills[1]) << problem;
      EXPECT_EQ(fills[0].size(), 16u) << problem;
    }
  }
}

TEST(HtmlReportTest, TheLegendHasTheMarksThePicturesUse) {
  using M = LegendMark;
  struct Case {
    std::string contents;  // of Q04.txt
    std::vector<LegendMark> marks;
  };
  const Case cases[] = {
      {"1\n1 3 2 4 1 5\n", {M::kCrossing, M::kUncovered}},
      {"1\n1 2 1 4 1 5\n", {M::kIncorrect, M::kUncovered}},
      {"1\n1 3 1 4 1 9\n", {M::kIncorrect, M::kOffEnd, M::kUncovered}},
      {"1\n1 3 1 4 5 7\n", {M::kOffEnd, M::kUncovered, M::kOutline, M::kOdd}},
      {"1\n1 3 1 3 1 4\n", {M::kUncovered, M::kOutline, M::kDoubled}},
      {"1\n1 2 1 3 1 3\n", {M::kIncorrect, M::kUncovered, M::kOdd}},
      {"2\n1 3 1 4 1 5\n1 3 1", {M::kLeftover}},
      {"2\n1 3 1 4 1 5\n2 4 2 5 2 6\n", {}},
  };
  const std::map<LegendMark, std::string> meaning = {
      {M::kCrossing, "a pair of crossing diagonals"},
      {M::kIncorrect, "the incorrect diagonal"},
      {M::kOffEnd, "an end that is no vertex"},
      {M::kLeftover, "diagonals whose values are not in the file"},
      {M::kUncovered, "a part of the polygon that is not cut into triangles"},
      {M::kOutline, "in a solution with too few triangles, the edges round"},
      {M::kDoubled, "a diagonal given twice"},
      {M::kOdd, "another odd diagonal"},
  };
  for (const Case& c : cases) {
    const std::string page = Page("Q04.txt", c.contents);
    for (const auto& [mark, words] : meaning) {
      const bool used = std::find(c.marks.begin(), c.marks.end(), mark) != c.marks.end();
      EXPECT_EQ(page.find("</td><td>" + words) != std::string::npos, used)
          << c.contents << " / " << words;
    }
  }
}

}  // namespace
}  // namespace checker::explain
