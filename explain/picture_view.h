// Where a picture puts the polygon: its style, and the map from the circle
// the vertices lie on to the picture's px.
//
// In the circle's own coordinates the centre is (0, 0) and the radius 1;
// vertex 1 is at the top and the numbers go clockwise (y points down, as on
// the screen). A full view is the circle `radius` px wide round the picture's
// origin. A close-up enlarges it `zoom` times round a focus, shows a square
// window round that, and may stretch it further across one direction, which
// parts lines that meet at a small angle.

#ifndef EXPLAIN_PICTURE_VIEW_H_
#define EXPLAIN_PICTURE_VIEW_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "explain/colours.h"
#include "explain/drawing.h"
#include "explain/plane.h"

namespace checker::explain {

struct PictureStyle {
  double radius = 120;  // of the circle the vertices lie on, in px
  double font = 11;     // size of the vertex numbers, in px
  bool titles = true;   // a tooltip with its shape on every triangle
  // The marked diagonals' labels, and the numbers of their ends however
  // crowded. Off for a full view that has a close-up beside it.
  bool label_marks = true;
  std::string id;  // unique in the page: names the picture's patterns
  // The fills of the triangles' shapes; by shape code when null.
  const ShapeFills* fills = nullptr;

  // A close-up: the picture drawn `zoom` times as large, of which a square
  // window `window` px wide round `focus` is shown. The focus is given in the
  // circle's coordinates. Lines and text keep their sizes.
  double zoom = 1;
  double focus_x = 0;
  double focus_y = 0;
  double window = 0;
  // A close-up may stretch everything `stretch` times more across the unit
  // direction `across` (in the circle's coordinates) than along it: two
  // lines at a small angle to each other then show apart. 1 for none.
  double stretch = 1;
  double across_x = 0;
  double across_y = 1;
  // The plain diagonals fade, but for those that bound a part no triangle
  // covers: a close-up of that part among many lines.
  bool fade_plain = false;
};

// The size of polygon pictures for task size n: larger polygons get more
// room, up to a limit. `small` is for a gallery.
PictureStyle StyleFor(int32_t n, bool small);

class PictureView {
 public:
  // REQUIRES: `drawing` outlives the view.
  PictureView(const Drawing& drawing, const PictureStyle& style);

  int32_t vertices() const { return vertices_; }
  bool close_up() const { return close_up_; }
  bool stretched() const { return stretch_ > 1; }
  bool IsVertex(int32_t v) const { return v >= 1 && v <= vertices_; }

  // In the circle's coordinates: vertex p's angle and place, the place of
  // the index-th number that is no vertex (spread over the gap between the
  // last vertex and vertex 1, on a wider circle), and that of a diagonal's
  // end, whichever it is.
  double Angle(int32_t p) const;
  Point OnCircle(int32_t p) const;
  Point OffOnCircle(size_t index) const;
  Point EndOnCircle(int32_t v) const;

  // From the circle's coordinates to px.
  Point Map(Point p) const;
  Point Vertex(int32_t p) const { return Map(OnCircle(p)); }
  Point Off(size_t index) const { return Map(OffOnCircle(index)); }
  Point End(int32_t v) const { return Map(EndOnCircle(v)); }
  // The direction in px that points away from the circle at `angle`.
  Point Outward(double angle) const;

  // The px between neighbouring vertices along the circle, as drawn before
  // any stretch.
  double spacing() const { return spacing_; }
  // The least the picture shows: the circle with room round it for the
  // vertex numbers (a full view), or the window (a close-up).
  const Box& frame() const { return frame_; }
  // True when `box` reaches into what the picture shows, give or take a few
  // px (always, in a full view).
  bool Shows(const Box& box) const;

  // The straight line a-b, or in a close-up its part in the window (what a
  // label beside it can go next to); nothing when none of it is there.
  std::optional<std::pair<Point, Point>> InWindow(Point a, Point b) const;
  // What is drawn of the line a-b, and of the outline `points`: all of it,
  // unless the picture cannot show it; a stretched close-up, whose lines
  // run far past the window, cuts them to it.
  std::optional<std::pair<Point, Point>> Drawn(Point a, Point b) const;
  std::vector<Point> Drawn(std::vector<Point> points) const;

 private:
  const Drawing& drawing_;
  int32_t vertices_;
  bool close_up_;
  double scale_;  // px per unit of the circle's coordinates, along
  double stretch_;
  Point across_;
  Point focus_;
  double off_scale_;  // the radius of the circle of numbers that are no vertex
  double spacing_;
  Box frame_;
};

}  // namespace checker::explain

#endif  // EXPLAIN_PICTURE_VIEW_H_
