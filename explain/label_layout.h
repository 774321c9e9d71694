// Where the labels of a picture go, so that none covers another.
//
// A label is text centred on a point, as the pictures write it: text-anchor
// middle, and 0.35em below the point for its baseline. Its box is what the
// browser gives such text: the advance widths of its characters in DejaVu
// Sans (the pictures' first font), regular or bold, and the font's line
// height, 1.164em, from 0.578em above the point to 0.586em below. Other
// fonts the page may fall back to are narrower.

#ifndef EXPLAIN_LABEL_LAYOUT_H_
#define EXPLAIN_LABEL_LAYOUT_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "explain/plane.h"

namespace checker::explain {

// The width of `text` at `font` px.
double TextWidth(std::string_view text, double font, bool bold);

// The box of the label `text` centred at `at`.
Box LabelBox(Point at, std::string_view text, double font, bool bold);

struct Label {
  // What it names, in order of importance: the earlier kinds are placed
  // first.
  enum class Kind {
    kMarkedEnd,  // the number of a marked diagonal's end
    kCrossing,   // the crossing pair's numbers
    kMark,       // the incorrect or doubled diagonal's label
    kMarkedOff,  // a number that is no vertex, at a marked diagonal
    kOdd,        // an odd diagonal that is not what failed
    kOff,        // another number that is no vertex
    kVertex,     // another vertex number: left out when there is no room
  };
  Kind kind;
  std::string text;
  Point at;  // the centre; for a line of the list below a close-up, the left end
  Box box;
  double font;
  bool bold;
};

// A label waiting for its place: the places it may take, the best first,
// and what it names, which a line joins to it when it is not at its first.
struct LabelRequest {
  Label::Kind kind;
  std::string text;
  double font;
  bool bold;
  std::vector<Point> places = {};
  std::optional<Point> leader_from = std::nullopt;

  double width() const { return TextWidth(text, font, bold); }
  double height() const { return 1.164 * font; }
};

// Labels placed so that none covers an earlier one or an obstacle: in order
// of importance (Label::Kind), so that what matters most gets the best
// place, and among labels of one kind in the order they were asked for.
class LabelPlacer {
 public:
  // Labels must lie inside `bounds` when given (a close-up's window);
  // otherwise anywhere (the picture grows to hold them).
  explicit LabelPlacer(std::optional<Box> bounds) : bounds_(bounds) {}

  // Something labels must not cover: a ring, a mark's end.
  void AddObstacle(const Box& box) { taken_.push_back(box); }
  void Ask(LabelRequest request) { asked_.push_back(std::move(request)); }

  struct Placed {
    std::vector<Label> labels;  // in the order they were placed
    std::vector<std::pair<Point, Point>> leaders;
    std::vector<std::string>
        unplaced;  // the texts of those that found no place, but vertex numbers
  };
  // Places each label asked for at the first of its places where its box,
  // grown by 1 px, is free and inside the bounds.
  Placed PlaceAll();

 private:
  bool Free(const Box& box) const;

  std::optional<Box> bounds_;
  std::vector<Box> taken_;
  std::vector<LabelRequest> asked_;
};

}  // namespace checker::explain

#endif  // EXPLAIN_LABEL_LAYOUT_H_
