#include "explain/label_layout.h"

#include <algorithm>

namespace checker::explain {

namespace {

// DejaVu Sans advance widths in em, regular and bold, for what labels hold:
// numbers, "d12: 3-4", "(no vertex)", "given twice".
double Advance(char c, bool bold) {
  if (c >= '0' && c <= '9') return bold ? 0.696 : 0.636;
  switch (c) {
    case ' ':
      return bold ? 0.348 : 0.318;
    case '-':
      return bold ? 0.415 : 0.361;
    case ':':
      return bold ? 0.400 : 0.337;
    case ',':
      return bold ? 0.380 : 0.318;
    case '(':
    case ')':
      return bold ? 0.457 : 0.390;
    case 'i':
    case 'l':
      return bold ? 0.343 : 0.278;
    case 'r':
      return bold ? 0.493 : 0.411;
    case 't':
      return bold ? 0.478 : 0.392;
    case 'w':
      return bold ? 0.924 : 0.818;
    case 'm':
      return bold ? 1.042 : 0.974;
    default:
      return bold ? 0.72 : 0.65;  // the widest of the other letters
  }
}

}  // namespace

double TextWidth(std::string_view text, double font, bool bold) {
  double em = 0;
  for (char c : text) em += Advance(c, bold);
  return em * font;
}

Box LabelBox(Point at, std::string_view text, double font, bool bold) {
  const double half = TextWidth(text, font, bold) / 2;
  return {at.x - half, at.y - 0.578 * font, at.x + half, at.y + 0.586 * font};
}

bool LabelPlacer::Free(const Box& box) const {
  if (bounds_ && !bounds_->Contains(box)) return false;
  for (const Box& taken : taken_) {
    if (taken.Overlaps(box)) return false;
  }
  return true;
}

LabelPlacer::Placed LabelPlacer::PlaceAll() {
  std::stable_sort(asked_.begin(), asked_.end(),
                   [](const LabelRequest& a, const LabelRequest& b) { return a.kind < b.kind; });
  Placed placed;
  for (const LabelRequest& request : asked_) {
    size_t at = 0;
    Box box;
    while (at < request.places.size()) {
      box = LabelBox(request.places[at], request.text, request.font, request.bold);
      if (Free(box.Grown(1))) break;
      ++at;
    }
    if (at == request.places.size()) {
      if (request.kind != Label::Kind::kVertex) placed.unplaced.push_back(request.text);
      continue;
    }
    taken_.push_back(box);
    if (at > 0 && request.leader_from) {
      const Point from = *request.leader_from;
      const Point to = {std::clamp(from.x, box.x0, box.x1), std::clamp(from.y, box.y0, box.y1)};
      if (Length(to - from) > 4) placed.leaders.push_back({from + 3 * Unit(to - from), to});
    }
    placed.labels.push_back(
        {request.kind, request.text, request.places[at], box, request.font, request.bold});
  }
  asked_.clear();
  return placed;
}

}  // namespace checker::explain
