#include "explain/html_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "checker/equivalence.h"
#include "checker/verdict.h"
#include "explain/close_up.h"
#include "explain/colours.h"
#include "explain/drawing.h"
#include "explain/html_legend.h"
#include "explain/html_text.h"
#include "explain/problem_runs.h"
#include "explain/svg_picture.h"

namespace checker::explain {

namespace {

using std::to_string;

// The verdict, the summary and the index of the problems come first, small
// enough to stand above the fold of a 1366 x 768 screen; the index scrolls
// on its own when it is long. On a phone (the page is laid out at the
// device's width) nothing is wider than the screen: pictures shrink to the
// width (their viewBox keeps their proportions), the pictures of a problem
// stack, the verdict's and the index's lines wrap, and the accepted
// solutions' smallest pictures stand two in a row.
constexpr std::string_view kStyle = R"(
body{font-family:"DejaVu Sans",Arial,sans-serif;color:#222;background:#fff;margin:14px 28px}
h1{font-size:20px;margin:0 0 2px;overflow-wrap:anywhere}
h2{font-size:17px;margin:24px 0 8px;border-bottom:1px solid #ccc;padding-bottom:3px}
.top h2{margin:10px 0 6px}
.sub{color:#555;margin:0 0 4px}
.top{display:flex;flex-wrap:wrap;gap:4px 36px;align-items:flex-start}
.top>div{min-width:0;max-width:100%}
pre{background:#f2f2f2;padding:6px 10px;margin:4px 0;font-size:14px;white-space:pre-wrap;overflow-wrap:anywhere}
table.summary{font-size:14px;border-collapse:collapse}
table.summary td{padding:0 16px 1px 0}
ul.notes{margin:4px 0;padding-left:20px;color:#444;max-width:760px;font-size:13px}
nav.index ol{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(32em,100%),1fr));column-gap:24px;max-height:16.5em;overflow-y:auto;list-style:none;margin:0;padding:4px 8px;font-size:12px;line-height:1.5;border:1px solid #ddd;background:#fafafa}
nav.index li{white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
nav.index span{display:inline-block;min-width:2.6em;text-align:right;margin-right:6px;color:#555}
nav.index a{color:#1a4f8a;text-decoration:none;font-family:monospace;white-space:pre}
nav.index a:hover{text-decoration:underline}
nav.index{display:block;margin-bottom:18px}
nav.index p{margin:4px 0;font-size:13px}
table.marks td{padding:2px 12px 2px 0;vertical-align:middle;font-size:14px}
.shapes{max-width:1100px}
.shapes span{display:inline-block;margin:0 12px 4px 0;font-size:13px;white-space:nowrap}
.shapes svg{vertical-align:-3px;margin-right:4px}
figure{margin:0}
figure svg{max-width:100%;height:auto}
figure.problem{display:inline-block;vertical-align:top;max-width:100%;margin:0 36px 26px 0}
figure.problem .pictures{display:flex;flex-wrap:wrap;gap:12px 20px;align-items:flex-start;margin-top:6px}
figure.problem .pictures>*{min-width:0;max-width:100%}
figure.problem .pictures div{text-align:center;font-size:13px;color:#555}
figure.problem figcaption{max-width:480px;font-size:14px;line-height:1.45;overflow-wrap:anywhere}
figcaption code{font-size:14px;font-weight:bold;white-space:pre-wrap}
figcaption a.up{font-size:12px;color:#1a4f8a;margin-left:6px}
figure.problem .pictures a{color:#1a4f8a}
.gallery{display:flex;flex-wrap:wrap;gap:10px 16px}
.gallery figure{min-width:0;max-width:100%}
.gallery figcaption{text-align:center;color:#555;font-size:12px}
ol.more{font-family:monospace;font-size:13px;overflow-wrap:anywhere}
p.note{color:#555}
@media (max-width:600px){
body{margin:10px 12px}
figure.problem{display:block;margin:0 0 26px}
figure.problem .pictures{flex-direction:column}
nav.index li{white-space:normal;overflow:visible;padding-left:3.2em;text-indent:-3.2em}
nav.index a{white-space:pre-wrap;overflow-wrap:anywhere}
ol.more{padding-left:2.4em}
.gallery.pairs{display:grid;grid-template-columns:repeat(auto-fill,minmax(min(100%,150px),1fr));gap:10px 12px}
.gallery.pairs svg{display:block;margin:0 auto}
}
)";

std::string Escaped(std::string_view text) {
  return HtmlEscape(text);
}

std::string Ends(diag e) {
  return to_string(e.u) + "-" + to_string(e.v);
}

// What a problem's line means, in a sentence or two.
std::string Explanation(const Drawing& drawing, const Failure& f, std::span<const diag> d) {
  const int32_t n = drawing.n;
  const int64_t vertices = int64_t{n} + 2;
  auto diagonal = [&](int64_t i) -> diag {
    return i >= 1 && static_cast<size_t>(i) <= d.size() ? d[static_cast<size_t>(i - 1)] : diag{};
  };
  auto is_vertex = [&](int32_t v) { return v >= 1 && v <= vertices; };
  switch (f.check) {
    case Failure::Check::kIncorrectDiagonal: {
      const diag e = f.diagonal;
      std::string why;
      if (!is_vertex(e.u) || !is_vertex(e.v)) {
        why = "An end is no vertex of the polygon (they are 1 to " + to_string(vertices) +
              "), and the ends are less than 2 apart round it.";
      } else if (e.u == e.v) {
        why = "Its two ends are the same vertex.";
      } else {
        why = "Its ends are neighbours: that is a side of the polygon, not a diagonal.";
      }
      return "Diagonal " + to_string(f.first) + " (" + Ends(e) + ", dashed) is no diagonal. " + why;
    }
    case Failure::Check::kCrossing: {
      const diag e = diagonal(f.first);
      const diag g = diagonal(f.second);
      std::string text = "Diagonals " + to_string(f.first) + " (" + Ends(e) + ") and " +
                         to_string(f.second) + " (" + Ends(g) + ") cross";
      if (is_vertex(e.u) && is_vertex(e.v) && is_vertex(g.u) && is_vertex(g.v)) {
        return text +
               " inside the polygon (ringed): the ends of one lie on both sides of the other.";
      }
      return text +
             " by their numbers: an end is no vertex, and the check compares the numbers "
             "as they are.";
    }
    case Failure::Check::kTriangleCount: {
      std::string text = "The sides and diagonals form " + to_string(f.triangles) +
                         " triangles, where a triangulation has " + to_string(n) +
                         ". What is not cut into triangles is hatched and outlined.";
      const bool doubled = std::any_of(
          drawing.diagonals.begin(), drawing.diagonals.end(),
          [](const DrawnDiagonal& e) { return e.mark == DrawnDiagonal::Mark::kDoubled; });
      if (doubled) text += " A diagonal given twice (double line) counts once.";
      return text;
    }
    case Failure::Check::kEquivalent:
      return "Both are made of the same triangle shapes, each the same number of times: the "
             "fills match.";
    case Failure::Check::kUnread:
      return "The numbers in the file end inside this solution. From diagonal " +
             to_string(f.first) +
             " on (dotted), its values are left over from the solution before, not read from "
             "the file.";
  }
  return {};
}

class Page {
 public:
  Page(const HtmlReportInput& input, OutputSink& out)
      : input_(input), out_(out), n_(input.summary.n), codes_(input.summary.n, RandomHashKey()) {}

  void Write() {
    MakeDrawings();
    Head();
    Top();
    Index();
    Problems();
    Legend();
    Gallery();
    Put("</body>\n</html>\n");
    out_.Flush();
  }

 private:
  struct ProblemDrawing {
    const ReportCollector::PicturedProblem* problem;
    Drawing drawing;
    std::optional<Drawing> earlier;  // the first solution of the class, for an equivalence
  };

  void Put(std::string_view text) { out_.Write(text); }

  // The drawings, and the page's fills: the shapes drawn most often get the
  // plain colours.
  void MakeDrawings() {
    const ReportCollector& c = input_.collected;
    for (const ReportCollector::PicturedProblem& p : c.pictured()) {
      ProblemDrawing pd{&p, DrawSolution(n_, p.d, &p.entry.failure, codes_), std::nullopt};
      if (p.earlier) pd.earlier = DrawSolution(n_, *p.earlier, nullptr, codes_);
      problems_.push_back(std::move(pd));
    }
    for (const ShownSolution& s : c.gallery()) {
      gallery_.push_back(DrawSolution(n_, s.d, nullptr, codes_));
    }

    std::map<uint16_t, int64_t> drawn;  // shape code: triangles drawn
    auto use = [&](const Drawing& d) {
      for (const DrawnTriangle& t : d.triangles) ++drawn[t.code];
    };
    for (const ProblemDrawing& pd : problems_) {
      use(pd.drawing);
      if (pd.earlier) use(*pd.earlier);
    }
    for (const Drawing& d : gallery_) use(d);
    std::vector<std::pair<int64_t, uint16_t>> by_count;
    for (const auto& [code, count] : drawn) {
      used_.push_back(code);
      by_count.push_back({-count, code});
    }
    std::sort(by_count.begin(), by_count.end());
    std::vector<uint16_t> by_rank;
    for (const auto& [count, code] : by_count) by_rank.push_back(code);
    fills_ = ShapeFills(by_rank);
  }

  PictureStyle Style(bool small) {
    PictureStyle style = StyleFor(n_, small);
    style.id = to_string(++pictures_);
    style.fills = &fills_;
    return style;
  }

  void Head() {
    Put("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<meta "
        "name=\"viewport\" "
        "content=\"width=device-width, initial-scale=1\">\n<title>explain: ");
    Put(Escaped(input_.name));
    Put("</title>\n<style>");
    Put(kStyle);
    Put("</style>\n</head>\n<body>\n<h1>");
    Put(Escaped(input_.name));
    Put("</h1>\n<p class=\"sub\">");
    Put(Escaped(input_.text.title));
    Put("</p>\n");
  }

  // The verdict and the summary, side by side.
  void Top() {
    Put("<div class=\"top\">\n<div>\n<h2>Verdict of checker</h2>\n<pre id=\"verdict\">");
    Put(Escaped(input_.verdict.lines.first));
    Put("\n");
    Put(Escaped(input_.verdict.lines.second));
    Put("</pre>\n</div>\n<div id=\"summary\">\n<h2>Summary</h2>\n<table class=\"summary\">\n");
    for (const SummaryText::Item& item : input_.text.items) {
      Put("<tr><td>");
      Put(Escaped(item.label));
      Put("</td><td>");
      Put(Escaped(item.value));
      Put("</td></tr>\n");
    }
    Put("</table>\n");
    if (!input_.text.notes.empty()) {
      Put("<ul class=\"notes\">\n");
      for (const std::string& note : input_.text.notes) {
        Put("<li>");
        Put(Escaped(note));
        Put("</li>\n");
      }
      Put("</ul>\n");
    }
    Put("</div>\n</div>\n");
  }

  int64_t TotalProblems() const {
    return input_.summary.problems + (input_.summary.read_error_at ? 1 : 0);
  }

  // The problems' lines, each a link to its picture.
  void Index() {
    Put("<h2 id=\"problems\">Problems: ");
    Put(to_string(TotalProblems()));
    Put("</h2>\n");
    if (TotalProblems() == 0) {
      Put("<p>No problems.</p>\n");
      return;
    }
    if (problems_.empty()) return;
    Put("<nav class=\"index\" id=\"index\">\n<ol>\n");
    int64_t number = 0;
    for (const ProblemDrawing& pd : problems_) {
      const ReportCollector::Entry& e = pd.problem->entry;
      Put("<li><span>");
      Put(to_string(++number));
      Put(".</span><a href=\"#problem-");
      Put(to_string(number));
      Put("\">");
      Put(Escaped(ProblemLine(e.failure, e.last)));
      Put("</a></li>\n");
    }
    Put("</ol>\n");
    if (!input_.collected.listed().empty() || input_.summary.read_error_at) {
      Put("<p><a href=\"#more\">");
      Put(input_.collected.listed().empty()
              ? std::string("The read error")
              : "The next " + to_string(input_.collected.listed().size()) + " lines");
      Put("</a> follow the pictures.</p>\n");
    }
    Put("</nav>\n");
  }

  void Problems() {
    int64_t number = 0;
    for (const ProblemDrawing& pd : problems_) Figure(pd, ++number);
    Listed(number + 1);
  }

  // Problem entry `number`: its line and what it means, and its pictures.
  void Figure(const ProblemDrawing& pd, int64_t number) {
    const ReportCollector::Entry& entry = pd.problem->entry;
    const Failure& f = entry.failure;
    Put("<figure class=\"problem\" id=\"problem-");
    Put(to_string(number));
    Put("\"><figcaption>");
    Put(to_string(number));
    Put(". <code>");
    Put(Escaped(ProblemLine(f, entry.last)));
    Put("</code><a class=\"up\" href=\"#index\">index</a><br>");
    Put(Escaped(Explanation(pd.drawing, f, pd.problem->d)));
    if (entry.last != f.solution) {
      Put(" The picture shows solution " + to_string(f.solution) + "; solutions " +
          to_string(f.solution + 1) + " to " + to_string(entry.last) + " fail in the same way.");
    }
    Put("</figcaption><div class=\"pictures\">");
    if (f.check == Failure::Check::kEquivalent) {
      // The two solutions side by side; the earlier one links to its place
      // among the accepted solutions when it is shown there.
      Put("<div>");
      if (InGallery(f.first)) {
        Put("<a href=\"#solution-" + to_string(f.first) + "\">solution " + to_string(f.first) +
            "</a>");
      } else {
        Put("solution " + to_string(f.first));
      }
      if (pd.earlier) {
        Put("<br>");
        Put(SvgPicture(*pd.earlier, Style(false)));
      } else {
        Put(" is not kept");
      }
      Put("</div><div>solution " + to_string(f.solution) + "<br>");
      Put(SvgPicture(pd.drawing, Style(false)));
      Put("</div>");
    } else {
      // The whole, and a close-up beside it when the marks are small.
      PictureStyle style = Style(false);
      const std::optional<PictureStyle> close = CloseUp(pd.drawing, style);
      if (close) style.label_marks = false;
      Put(SvgPicture(pd.drawing, style));
      if (close) {
        Put("<div>" + CloseUpCaption(*close, f) + "<br>");
        Put(SvgPicture(pd.drawing, *close));
        Put("</div>");
      }
    }
    Put("</div></figure>\n");
  }

  // The lines of the entries past the pictures, numbered from `first`, and
  // how many problems are left out.
  void Listed(int64_t first) {
    const ReportCollector& c = input_.collected;
    if (!c.listed().empty() || input_.summary.read_error_at) {
      Put("<p class=\"note\">");
      if (!c.listed().empty()) {
        Put("Pictures are drawn for the first " + to_string(kPicturedProblems) +
            " problem lines; the next ones are listed.");
      }
      Put("</p>\n<ol class=\"more\" id=\"more\" start=\"" + to_string(first) + "\">\n");
      for (const ReportCollector::Entry& e : c.listed()) {
        Put("<li>" + Escaped(ProblemLine(e.failure, e.last)) + "</li>\n");
      }
      if (input_.summary.read_error_at && c.unlisted() == 0) {
        Put("<li>" + Escaped(CannotReadReason(input_.name)) + "</li>\n");
      }
      Put("</ol>\n");
    }
    if (c.unlisted() > 0) {
      const int64_t rest = c.unlisted() + (input_.summary.read_error_at ? 1 : 0);
      Put("<p class=\"note\">" + to_string(rest) +
          (rest == 1 ? " more problem is" : " more problems are") +
          " not listed here; polygon-explain --all lists every one.</p>\n");
    }
  }

  // True when accepted solution k is among those the gallery shows.
  bool InGallery(int64_t k) const {
    const std::vector<ShownSolution>& shown = input_.collected.gallery();  // ascending k
    const auto at = std::lower_bound(shown.begin(), shown.end(), k,
                                     [](const ShownSolution& s, int64_t key) { return s.k < key; });
    return at != shown.end() && at->k == k;
  }

  static std::string CloseUpCaption(const PictureStyle& close, const Failure& f) {
    std::string text =
        "enlarged " + to_string(static_cast<int64_t>(std::lround(close.zoom))) + " times";
    if (close.stretch > 1) {
      text += ", and " + to_string(static_cast<int64_t>(std::lround(close.stretch))) +
              " times more across " +
              (f.check == Failure::Check::kCrossing ? "the two diagonals,<br>to part them"
                                                    : "the part,<br>to open it up") +
              " (not to scale)";
    }
    return text;
  }

  void Legend() {
    std::vector<const Drawing*> drawings;
    for (const ProblemDrawing& pd : problems_) drawings.push_back(&pd.drawing);
    Put(LegendHtml(MarksInUse(drawings), used_, codes_, fills_));
  }

  void Gallery() {
    const ReportCollector& c = input_.collected;
    if (c.accepted() == 0) return;
    Put("<h2 id=\"gallery\">Accepted solutions: ");
    Put(to_string(c.accepted()));
    Put("</h2>\n<p class=\"note\">Valid, and each the first of its class");
    if (c.accepted() > static_cast<int64_t>(gallery_.size())) {
      Put("; the first ");
      Put(to_string(gallery_.size()));
      Put(" are shown, ");
      Put(to_string(c.accepted() - static_cast<int64_t>(gallery_.size())));
      Put(" are left out");
    }
    // Pictures of the smallest size (up to n = 38) stand two in a row on a
    // phone, a little shrunk, rather than one a row in half the width;
    // larger ones keep their size, one a row.
    const bool pairs = StyleFor(n_, true).radius <= StyleFor(0, true).radius;
    Put(pairs ? ".</p>\n<div class=\"gallery pairs\">\n" : ".</p>\n<div class=\"gallery\">\n");
    for (size_t i = 0; i < gallery_.size(); ++i) {
      Put("<figure id=\"solution-" + to_string(c.gallery()[i].k) + "\">");
      Put(SvgPicture(gallery_[i], Style(true)));
      Put("<figcaption>solution ");
      Put(to_string(c.gallery()[i].k));
      Put("</figcaption></figure>\n");
    }
    Put("</div>\n");
  }

  const HtmlReportInput& input_;
  OutputSink& out_;
  int32_t n_;
  ShapeCodes codes_;
  std::vector<ProblemDrawing> problems_;
  std::vector<Drawing> gallery_;
  std::vector<uint16_t> used_;  // the shape codes drawn, ascending
  ShapeFills fills_;
  int64_t pictures_ = 0;
};

}  // namespace

void WriteHtmlReport(const HtmlReportInput& input, OutputSink& out) {
  Page(input, out).Write();
}

}  // namespace checker::explain
