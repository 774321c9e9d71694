// The picture of a drawing laid out: what is drawn where, in px (y pointing
// down), as plain data that the SVG writer (svg_picture.h) turns into text.
//
// The polygon lies on a circle, vertex 1 at the top and the numbers going
// clockwise; its triangles are filled by shape. The marks of what failed:
// - the crossing pair: thick lines, each labelled with its number (d4, d9),
//   the point where they cross ringed;
// - the incorrect diagonal: a dashed line labelled with its number and ends
//   (d2: 1-2); a diagonal between neighbours is a curve inside the side, one
//   from a vertex to itself a small loop;
// - diagonals not in the file (left over from the previous solution): dotted;
// - in a solution with too few triangles: what the triangles leave is
//   outlined, and a diagonal given twice is a double line labelled "d3, d7:
//   1-4 given twice";
// - other parts no triangle covers (beside a crossing, say) are shaded.
// A diagonal end that is no vertex is placed outside the polygon, past
// vertex n + 2, marked with a cross and its number; such diagonals, and
// other odd ones that are not what failed, are dashed in grey and labelled.
//
// No label covers another, nor a mark's ring or cross (LabelPlacer): each
// goes to the first free place of a few near what it names, in order of
// importance (Label::Kind), and among labels of one kind in the order they
// are asked for (the vertex numbers ascending). The vertex numbers that are
// not marked ends thin out where there is no room. A full view grows to hold its labels; a
// label with no free place in a close-up's window is listed below it.
//
// A close-up is the same drawing, laid out larger, under the viewBox of its
// window: what lies wholly outside the window is left out, the rest is drawn
// whole and the window cuts it. A stretched close-up (close_up.h) has lines
// far longer than the window; there every shape is cut to the window first.

#ifndef EXPLAIN_PICTURE_LAYOUT_H_
#define EXPLAIN_PICTURE_LAYOUT_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "checker/records.h"
#include "explain/colours.h"
#include "explain/drawing.h"
#include "explain/label_layout.h"
#include "explain/picture_view.h"
#include "explain/plane.h"

namespace checker::explain {

// A line of the picture, and what it shows.
struct Stroke {
  enum class Kind {
    kDiagonals,  // the plain diagonals between vertices
    kSides,
    kUncovered,  // in a solution with too few triangles: the edges round what they leave
    kOdd,        // an odd diagonal that is not what failed
    kCrossing,   // the marked diagonals, as DrawnDiagonal::Mark
    kIncorrect,
    kLeftover,
    kDoubled,
    kCrossingPoint,  // the ring round where the crossing pair crosses
    kOffEnd,         // the cross at an end that is no vertex
    kMarkedOffEnd,   // the same, at a marked diagonal
    kLeaders,        // from what a label names to the label, when it moved away
  };
  enum class Form {
    kPieces,  // straight pieces: points[0] to points[1], points[2] to points[3], ...
    kRing,    // a closed outline through the points
    kLoop,    // from points[0] round to points[1] and back, arcs of `radius`
    kCurve,   // from points[0] to points[2], bowing towards points[1]
    kCircle,  // round points[0], of `radius`
  };
  Kind kind;
  Form form = Form::kPieces;
  std::vector<Point> points = {};
  double radius = 0;
  bool off_polygon = false;  // the diagonal reaches an end that is no vertex
};

// A triangle's fill: its corners (fewer or more when a stretched close-up
// cuts it), its shape's fill, and the shape itself for a tooltip.
struct Fill {
  std::vector<Point> corners;
  ShapeFill fill;
  std::optional<triangle> title;
};

struct PictureLayout {
  std::string id;                   // names the picture's patterns, unique in the page
  Box view_box;                     // what the SVG shows
  std::optional<Box> window;        // a close-up's window, framed
  bool cut = false;                 // the shapes are cut to the window (a stretched close-up)
  double font = 11;                 // the vertex numbers'
  bool shaded = false;              // no triangles cover part of the polygon, which is shaded
  std::vector<ShapeFill> patterns;  // the patterned fills the triangles use, each once
  std::vector<Point> area;          // the polygon's outline: none below 3 vertices
  std::vector<Fill> fills;
  double plain_width = 1;  // of the plain diagonals, which thin and fade in a crowd
  double plain_opacity = 1;
  std::vector<Stroke> strokes;                 // the later drawn over the earlier
  std::vector<std::pair<Point, double>> dots;  // the vertices', centre and radius
  std::vector<Label> labels;                   // those placed, in the order they were
  std::vector<Label> listed;  // below the picture: the lines of those with no place
};

// The layout of `drawing`'s picture in `style`.
// REQUIRES: `style` is StyleFor's, or CloseUp's for the drawing.
PictureLayout LayOutPicture(const Drawing& drawing, const PictureStyle& style);

// The vertices of a polygon with `vertices` vertices, `spacing` px apart,
// that get their numbers when a number needs `room` px: vertex 1, every
// step-th vertex for the smallest step of 1, 2, 5, 10, 20, 25, 50, ... that
// gives the room, and every `forced` vertex, before which the regular ones
// too close to it give way. Ascending.
std::vector<int32_t> LabelledVertices(int32_t vertices, double spacing, double room,
                                      std::span<const int32_t> forced);

}  // namespace checker::explain

#endif  // EXPLAIN_PICTURE_LAYOUT_H_
