#include "explain/svg_picture.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "explain/colours.h"

namespace checker::explain {

namespace {

using Form = Stroke::Form;
using Kind = Stroke::Kind;

// A coordinate with one decimal: a tenth of a pixel is finer than a screen
// shows. Written from the whole number of tenths, which is what to_chars
// writes for it (and "0.0" for a value that rounds to zero from below), at a
// fraction of the cost: the pictures are mostly numbers.
void Append(std::string& out, double value) {
  const double tenths = std::round(value * 10);
  char text[32];
  char* const end = text + sizeof text;
  if (!(std::fabs(tenths) < 1e15)) {
    const auto [last, error] = std::to_chars(text, end, tenths / 10, std::chars_format::fixed, 1);
    out.append(text, error == std::errc() ? last : text);
    return;
  }
  auto rest = static_cast<int64_t>(std::fabs(tenths));
  char* first = end;
  *--first = static_cast<char>('0' + rest % 10);
  *--first = '.';
  rest /= 10;
  do {
    *--first = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest > 0);
  if (tenths < 0) *--first = '-';
  out.append(first, end);
}

void Append(std::string& out, Point p) {
  Append(out, p.x);
  out += ',';
  Append(out, p.y);
}

// Points separated by blanks, as a polygon's points.
void Append(std::string& out, const std::vector<Point>& points) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ' ';
    Append(out, points[i]);
  }
}

void Attribute(std::string& out, const char* name, std::string_view value) {
  out.append(" ").append(name).append("=\"").append(value).append("\"");
}

void Attribute(std::string& out, const char* name, double value) {
  out.append(" ").append(name).append("=\"");
  Append(out, value);
  out += '"';
}

// How each kind of stroke looks, in the order of Stroke::Kind. The plain
// diagonals' width comes from the layout.
struct Look {
  const char* name;  // its class
  std::string_view colour;
  const char* width;
  std::string_view dashes;
  bool round;  // its caps, or for a ring its joins
  bool open;   // no fill
};
constexpr std::string_view kRed = kWarningColour;
constexpr Look kLooks[] = {
    {"diagonals", kDiagonalColour, "", "", false, true},
    {"sides", kSideColour, "1.6", "", true, true},
    {"uncovered", kRed, "2.4", "", true, true},
    {"odd", kOddDiagonalColour, "1.6", "5 4", true, true},
    {"crossing", kRed, "3.0", "", true, true},
    {"incorrect", kRed, "2.6", "7 4", true, true},
    {"leftover", kRed, "2.2", "1.5 3.5", true, true},
    {"doubled", kRed, "4.6", "", true, true},
    {"crossing-point", kRed, "2.2", "", true, true},
    {"off-end", kOddDiagonalColour, "2", "", false, false},
    {"off-end", kRed, "2", "", false, false},
    {"leaders", "#999999", "0.8", "", false, true},
};
static_assert(std::size(kLooks) == static_cast<size_t>(Kind::kLeaders) + 1);

std::string PathData(const Stroke& stroke) {
  const std::vector<Point>& p = stroke.points;
  std::string d;
  const auto to = [&](char command, Point q) {
    d += command;
    Append(d, q);
  };
  switch (stroke.form) {
    case Form::kPieces:
      for (size_t i = 0; i + 1 < p.size(); i += 2) to('M', p[i]), to('L', p[i + 1]);
      break;
    case Form::kLoop:
      to('M', p[0]);
      for (Point q : {p[1], p[0]}) {
        d += 'A';
        Append(d, stroke.radius);
        d += ',';
        Append(d, stroke.radius);
        d += " 0 1 1 ";
        Append(d, q);
      }
      break;
    case Form::kCurve:
      to('M', p[0]), to('Q', p[1]), to(' ', p[2]);
      break;
    case Form::kRing:
    case Form::kCircle:
      break;
  }
  return d;
}

void WriteStroke(std::string& out, const Stroke& stroke, const PictureLayout& layout) {
  const Look& look = kLooks[static_cast<size_t>(stroke.kind)];
  std::string width = look.width;
  if (stroke.kind == Kind::kDiagonals) Append(width, layout.plain_width);
  // A diagonal to a number that is no vertex is dashed whatever it is.
  const std::string_view dashes =
      stroke.kind == Kind::kCrossing && stroke.off_polygon ? "7 4" : look.dashes;
  if (stroke.form == Form::kCircle) {
    std::string r;  // to a tenth, and a whole number without its ".0"
    Append(r, stroke.radius);
    if (r.ends_with(".0")) r.resize(r.size() - 2);
    out += "<circle";
    Attribute(out, "class", look.name);
    Attribute(out, "cx", stroke.points[0].x);
    Attribute(out, "cy", stroke.points[0].y);
    Attribute(out, "r", r);
    Attribute(out, "fill", "none");
    Attribute(out, "stroke", look.colour);
    Attribute(out, "stroke-width", width);
    out += "/>";
    return;
  }
  const bool ring = stroke.form == Form::kRing;
  std::string points;
  if (ring) Append(points, stroke.points);
  out += ring ? "<polygon" : "<path";
  Attribute(out, "class", look.name);
  Attribute(out, ring ? "points" : "d", ring ? points : PathData(stroke));
  Attribute(out, "stroke", look.colour);
  Attribute(out, "stroke-width", width);
  if (stroke.kind == Kind::kDiagonals && layout.plain_opacity < 1.0) {
    Attribute(out, "stroke-opacity", layout.plain_opacity);
  }
  if (!dashes.empty()) Attribute(out, "stroke-dasharray", dashes);
  if (look.round) Attribute(out, ring ? "stroke-linejoin" : "stroke-linecap", "round");
  if (look.open) Attribute(out, "fill", "none");
  out += "/>";
  if (stroke.kind == Kind::kDoubled) {
    // Two lines in one: a white core down the middle.
    out += "<path class=\"doubled-core\"";
    Attribute(out, "d", PathData(stroke));
    out += " stroke=\"#ffffff\" stroke-width=\"1.6\" fill=\"none\"/>";
  }
}

void WriteText(std::string& out, const Label& label, bool styled) {
  out += "<text";
  Attribute(out, "x", label.at.x);
  Attribute(out, "y", label.at.y);
  out += " dy=\"0.35em\"";
  if (styled) {
    const bool odd = label.kind == Label::Kind::kOdd || label.kind == Label::Kind::kOff;
    Attribute(out, "font-size", label.font);
    Attribute(out, "fill", odd ? kOddDiagonalColour : kWarningColour);
  }
  out += '>';
  out += label.text;
  out += "</text>";
}

// The start of a rectangle's element, at `box`.
void WriteRect(std::string& out, const Box& box) {
  out += "<rect";
  Attribute(out, "x", box.x0);
  Attribute(out, "y", box.y0);
  Attribute(out, "width", box.x1 - box.x0);
  Attribute(out, "height", box.y1 - box.y0);
}

std::string Header(const PictureLayout& layout) {
  const Box& box = layout.view_box;
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
  Attribute(out, "width", box.x1 - box.x0);
  Attribute(out, "height", box.y1 - box.y0);
  out += " viewBox=\"";
  Append(out, box.x0);
  out += ' ';
  Append(out, box.y0);
  out += ' ';
  Append(out, box.x1 - box.x0);
  out += ' ';
  Append(out, box.y1 - box.y0);
  out += "\" font-family=\"DejaVu Sans, Arial, sans-serif\"";
  if (!layout.window) return out + '>';
  out += " class=\"close-up\">";
  WriteRect(out, *layout.window);
  out += " fill=\"#ffffff\" stroke=\"#999999\"/>";
  return out;
}

// The shading of what no triangle covers, and the patterns of the fills.
std::string Definitions(const PictureLayout& layout) {
  std::string defs;
  if (layout.shaded) {
    defs += "<pattern id=\"shade-" + layout.id +
            "\" width=\"7\" height=\"7\" patternUnits=\"userSpaceOnUse\" "
            "patternTransform=\"rotate(45)\"><rect width=\"7\" height=\"7\"";
    Attribute(defs, "fill", kShadeColour);
    defs += "/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"7\"";
    Attribute(defs, "stroke", kWarningColour);
    defs += " stroke-width=\"2\"/></pattern>";
  }
  for (ShapeFill fill : layout.patterns) defs += FillPattern(fill, layout.id);
  return defs.empty() ? defs : "<defs>" + defs + "</defs>";
}

// The polygon's area, and the triangles in their fills.
void WriteFills(std::string& out, const PictureLayout& layout) {
  if (!layout.area.empty()) {
    out += "<polygon class=\"polygon\" points=\"";
    Append(out, layout.area);
    out += '"';
    Attribute(out, "fill", layout.shaded ? "url(#shade-" + layout.id + ")" : "#ffffff");
    out += "/>";
  }
  out += "<g class=\"triangles\" stroke=\"none\">";
  for (const Fill& fill : layout.fills) {
    out += "<polygon points=\"";
    Append(out, fill.corners);
    out += "\" fill=\"" + FillPaint(fill.fill, layout.id);
    if (fill.title) {
      out += "\"><title>(" + std::to_string(fill.title->a) + ", " + std::to_string(fill.title->b) +
             ")</title></polygon>";
    } else {
      out += "\"/>";
    }
  }
  out += "</g>";
}

// The vertex numbers with the dots in one group, the other labels in one
// with a white halo, and the list of those with no place.
void WriteLabels(std::string& out, const PictureLayout& layout) {
  out += "<g class=\"vertex-labels\"";
  Attribute(out, "fill", kLabelColour);
  Attribute(out, "font-size", layout.font);
  out += " text-anchor=\"middle\">";
  for (const auto& [p, r] : layout.dots) {
    out += "<circle";
    Attribute(out, "cx", p.x);
    Attribute(out, "cy", p.y);
    Attribute(out, "r", r);
    out += "/>";
  }
  std::string labels;
  for (const Label& label : layout.labels) {
    const bool vertex = label.kind == Label::Kind::kVertex || label.kind == Label::Kind::kMarkedEnd;
    WriteText(vertex ? out : labels, label, !vertex);
  }
  out += "</g>";
  if (!labels.empty()) {
    out +=
        "<g class=\"labels\" text-anchor=\"middle\" font-weight=\"bold\" stroke=\"#fff\" "
        "stroke-width=\"3\" paint-order=\"stroke\" stroke-linejoin=\"round\">" +
        labels + "</g>";
  }
  if (layout.listed.empty()) return;
  if (layout.window && !layout.cut) {
    // The list stands below the window on white, over the shapes that reach
    // past it and past the picture's edges, so that nothing shows through
    // where they cut a pixel.
    WriteRect(out, {layout.view_box.x0 - 2, layout.window->y1, layout.view_box.x1 + 2,
                    layout.view_box.y1 + 2});
    out += " fill=\"#ffffff\"/>";
  }
  out += "<g class=\"unplaced\"";
  Attribute(out, "font-size", layout.font);
  Attribute(out, "fill", kLabelColour);
  out += '>';
  for (const Label& line : layout.listed) WriteText(out, line, false);
  out += "</g>";
}

}  // namespace

std::string SvgText(const PictureLayout& layout) {
  std::string out = Header(layout) + Definitions(layout);
  WriteFills(out, layout);
  for (const Stroke& stroke : layout.strokes) WriteStroke(out, stroke, layout);
  WriteLabels(out, layout);
  return out + "</svg>";
}

std::string SvgPicture(const Drawing& drawing, const PictureStyle& style) {
  return SvgText(LayOutPicture(drawing, style));
}

}  // namespace checker::explain
