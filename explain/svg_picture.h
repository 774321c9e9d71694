// The SVG text of a picture: its layout (picture_layout.h) written out.
//
// The picture is standalone SVG (it has its own xmlns) and uses presentation
// attributes only, so it looks the same inside a page or on its own. Its
// elements have classes that name what they show: polygon, triangles,
// diagonals, sides, uncovered, crossing, crossing-point, incorrect, doubled,
// leftover, odd, off-end, vertex-labels, labels, leaders, unplaced. What is
// wrong is drawn in the warning colour, and nothing else is.

#ifndef EXPLAIN_SVG_PICTURE_H_
#define EXPLAIN_SVG_PICTURE_H_

#include <string>

#include "explain/drawing.h"
#include "explain/picture_layout.h"
#include "explain/picture_view.h"

namespace checker::explain {

// The SVG of a layout.
std::string SvgText(const PictureLayout& layout);

// The SVG of `drawing`'s picture in `style`: SvgText(LayOutPicture(...)).
std::string SvgPicture(const Drawing& drawing, const PictureStyle& style);

}  // namespace checker::explain

#endif  // EXPLAIN_SVG_PICTURE_H_
