// The colours of the pictures: a fill per triangle shape, and the marks.
//
// Shape fills are pale colours (every channel 90 or more, no red or pink
// among them), and the warning colour is a strong red (green and blue near
// 0), so that a problem stands out in any picture, and so that a test can
// tell warning pixels from everything else on a page. Nothing but a
// problem's marks uses the warning colour.
//
// The palette was picked to keep its colours apart: after four soft colours
// to start with (blue, green, orange, lilac), each one is the pale colour
// farthest (CIEDE2000) from those before it, so that any first few are as
// far apart as they can be; any two of it are at least 10.9 apart
// (CIEDE2000), 15 (CIE76). A page gives its commonest shapes the
// plain colours, the next ones the same colours under a pattern of dark
// lines or dots (ShapeFills), and only past that do fills repeat.

#ifndef EXPLAIN_COLOURS_H_
#define EXPLAIN_COLOURS_H_

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace checker::explain {

inline constexpr std::string_view kWarningColour = "#d40000";
inline constexpr std::string_view kSideColour = "#1a1a1a";
inline constexpr std::string_view kDiagonalColour = "#4d4d4d";
inline constexpr std::string_view kOddDiagonalColour = "#808080";  // odd, but not what failed
inline constexpr std::string_view kLabelColour = "#333333";
inline constexpr std::string_view kShadeColour = "#f6dede";  // behind the shading's red lines

inline constexpr std::array<std::string_view, 20> kPalette = {
    "#a6cee3", "#b2df8a", "#fdbf6f", "#cab2d6", "#5afce4", "#90baa8", "#b4ae84",
    "#d8a28a", "#9ca8ea", "#f6e4c0", "#f090c6", "#5aeafc", "#c6f0d2", "#5ab4fc",
    "#d2d8fc", "#6cd8a2", "#ded278", "#5abac0", "#a2b45a", "#c6a2f6",
};

// Plain, then three patterns over the colour.
inline constexpr size_t kFillPatterns = 4;

struct ShapeFill {
  size_t colour = 0;   // into kPalette
  size_t pattern = 0;  // 0 for a plain colour
  auto operator<=>(const ShapeFill&) const = default;
};

// Which fill each shape of a page gets.
class ShapeFills {
 public:
  // Fills by shape code: code i gets fill i (mod the fills there are).
  ShapeFills() = default;
  // The shape codes of a page, the commonest first: the i-th gets fill i.
  explicit ShapeFills(std::span<const uint16_t> by_rank);

  ShapeFill Of(uint16_t code) const;

  static constexpr size_t kDistinct = kPalette.size() * kFillPatterns;

 private:
  std::vector<uint16_t> rank_;  // by code; empty for fills by code
};

// The paint of a fill for a picture whose patterns are named with `suffix`:
// the colour itself, or a reference to the pattern FillPattern defines.
std::string FillPaint(ShapeFill fill, std::string_view suffix);
// The pattern element of a fill that has one ("" for a plain colour).
std::string FillPattern(ShapeFill fill, std::string_view suffix);

}  // namespace checker::explain

#endif  // EXPLAIN_COLOURS_H_
