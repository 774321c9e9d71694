// The HTML report in a real browser, headless Chromium:
// - the screenshot has warning-coloured pixels for a file with a crossing
//   and none for a file that passes;
// - in a window of 1366 x 768 the verdict, the summary and the index of the
//   problems show before any scrolling;
// - in every picture of the sample pages, the text as the browser lays it
//   out (its own font metrics) covers no other text and stays inside.
//
// Chromium is the one named by the environment variable CHROMIUM, or
// chromium (Debian's package) or chromium-browser on the PATH; the
// screenshot is read with ImageMagick's convert. Without them the tests say
// they are skipped, except under CI (CI set), where they fail. What the
// browser measures comes back through --dump-dom: the tests render a copy of
// the page with a script added at its end, which writes the measures into
// the document (the report itself has no script).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "checker/output_sink.h"
#include "explain/colours.h"
#include "explain/explain.h"
#include "testing/test_support.h"
#include "tests/explain_test_support.h"
#include "tools/answer_files.h"

namespace checker::explain {
namespace {

using ::checker::testing::ProcessResult;
using ::checker::testing::RunProgram;
using ::checker::testing::TempDir;
using testing::FileText;
using testing::SampleFile;
using testing::SampleFiles;

// The full path of the first of `names` found on the PATH.
std::optional<std::string> OnPath(std::initializer_list<const char*> names) {
  const char* path = std::getenv("PATH");
  for (const char* name : names) {
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
      if (dir.empty()) continue;
      const std::string candidate = dir + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return std::nullopt;
}

std::optional<std::string> Chromium() {
  if (const char* chosen = std::getenv("CHROMIUM"); chosen && *chosen) {
    if (std::string(chosen).find('/') != std::string::npos) return std::string(chosen);
    return OnPath({chosen});
  }
  return OnPath({"chromium", "chromium-browser"});
}

// Chromium, or why the test cannot run: skipped, or failed under CI, which
// installs everything.
#define REQUIRE_CHROMIUM(chromium)                                                        \
  const std::optional<std::string> chromium = Chromium();                                 \
  if (!chromium) {                                                                        \
    const bool in_ci = std::getenv("CI") != nullptr && *std::getenv("CI") != '\0';        \
    if (in_ci) FAIL() << "Chromium is not installed (apt-get install chromium)";          \
    GTEST_SKIP() << "Chromium is not installed (apt-get install chromium); not rendered"; \
  }

// Writes the HTML report of the answer file `name` holding `contents` into
// `dir`, and returns its path.
std::string Report(const TempDir& dir, const std::string& name, const std::string& contents) {
  const std::string file = dir.Write(name, contents);
  const std::string page = dir.path() + "/report.html";
  testing::MemorySink out;
  StringSink err;
  const std::vector<std::string> args = {file, "--html", page};
  RunExplain(args, out, err);
  EXPECT_EQ(err.text(), "");
  return page;
}

// Runs headless Chromium on `page` in a window of the given size with the
// further arguments `extra`; returns its standard output.
std::string RunChromium(const std::string& chromium, const TempDir& dir, const std::string& page,
                        int width, int height, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {
      "120",  // seconds, for timeout
      chromium,
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--hide-scrollbars",
      "--user-data-dir=" + dir.path() + "/profile",
      "--window-size=" + std::to_string(width) + "," + std::to_string(height),
  };
  args.insert(args.end(), extra.begin(), extra.end());
  // Chromium's sandbox refuses to run as root.
  if (::geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back("file://" + page);
  const ProcessResult run = RunProgram("/usr/bin/timeout", args, dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return run.out;
}

// Writes a copy of `page` with `script` run at its end, which puts what it
// measures into the element <pre id="measured">.
std::string MeasuredCopy(const TempDir& dir, const std::string& page, const std::string& script) {
  std::string copy = FileText(page);
  copy.insert(copy.rfind("</body>"),
              "<pre id=\"measured\"></pre><script>\n" + script + "\n</script>\n");
  return dir.Write("measured.html", copy);
}

// What the script of MeasuredCopy wrote, from the DOM that Chromium dumped.
std::string Measured(const std::string& dom) {
  const std::string open = "<pre id=\"measured\">";
  const size_t start = dom.find(open);
  if (start == std::string::npos) return "(nothing measured)";
  const size_t end = dom.find("</pre>", start);
  return dom.substr(start + open.size(), end - start - open.size());
}

// Renders a copy of `page` with `script` run at its end, and returns what
// the script put into the element <pre id="measured">, lines of text.
std::string Measure(const std::string& chromium, const TempDir& dir, const std::string& page,
                    int width, int height, const std::string& script) {
  const std::string measured_page = MeasuredCopy(dir, page, script);
  return Measured(RunChromium(chromium, dir, measured_page, width, height, {"--dump-dom"}));
}

// The same in a frame `width` px wide, for widths below the least that
// Chromium's window takes (500 px): the frame is the page's window, as a
// phone's screen would be. The frame's page, from file:// as the outer
// one, is readable from it with --allow-file-access-from-files.
std::string MeasureInFrame(const std::string& chromium, const TempDir& dir, const std::string& page,
                           int width, int height, const std::string& script) {
  const std::string measured_page = MeasuredCopy(dir, page, script);
  const std::string outer = dir.Write(
      "outer.html", "<!DOCTYPE html>\n<body style=\"margin:0\"><iframe id=\"inner\" src=\"file://" +
                        measured_page + "\" style=\"border:0;width:" + std::to_string(width) +
                        "px;height:" + std::to_string(height) +
                        "px\"></iframe><pre id=\"measured\"></pre><script>\n"
                        "document.getElementById('inner').onload = () => {\n"
                        "  const inner = document.getElementById('inner').contentDocument;\n"
                        "  document.getElementById('measured').textContent =\n"
                        "      inner.getElementById('measured').textContent;\n"
                        "};\n</script></body>\n");
  return Measured(RunChromium(chromium, dir, outer, 1000, height + 100,
                              {"--dump-dom", "--allow-file-access-from-files"}));
}

struct Image {
  int width = 0;
  int height = 0;
  std::string rgb;  // 3 bytes a pixel, row by row
};

// Parses a binary PPM (P6) with 8-bit channels.
std::optional<Image> ParsePpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int max = 0;
  Image image;
  in >> magic >> image.width >> image.height >> max;
  if (magic != "P6" || max != 255 || image.width <= 0 || image.height <= 0) return std::nullopt;
  in.get();  // the one whitespace byte before the pixels
  const size_t size = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3;
  image.rgb.resize(size);
  in.read(image.rgb.data(), static_cast<std::streamsize>(size));
  if (static_cast<size_t>(in.gcount()) != size) return std::nullopt;
  return image;
}

struct PixelCounts {
  size_t warning = 0;    // strong red, as only the marks of problems are drawn
  size_t pale_blue = 0;  // the fill of the commonest shape: something was drawn
};

PixelCounts Count(const Image& image) {
  PixelCounts counts;
  const std::string pale(kPalette[0]);
  const int pr = std::stoi(pale.substr(1, 2), nullptr, 16);
  const int pg = std::stoi(pale.substr(3, 2), nullptr, 16);
  const int pb = std::stoi(pale.substr(5, 2), nullptr, 16);
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
    const int r = static_cast<unsigned char>(image.rgb[i]);
    const int g = static_cast<unsigned char>(image.rgb[i + 1]);
    const int b = static_cast<unsigned char>(image.rgb[i + 2]);
    if (r >= 170 && g <= 50 && b <= 50) ++counts.warning;
    if (std::abs(r - pr) <= 3 && std::abs(g - pg) <= 3 && std::abs(b - pb) <= 3) ++counts.pale_blue;
  }
  return counts;
}

// The report of `contents` (an answer file of task size 4), rendered, as
// pixels.
std::optional<Image> Screenshot(const std::string& chromium, const std::string& convert,
                                const std::string& contents) {
  TempDir dir;
  const std::string page = Report(dir, "Q04.txt", contents);
  RunChromium(chromium, dir, page, 1200, 1400, {"--screenshot=" + dir.path() + "/shot.png"});
  const ProcessResult pixels =
      RunProgram(convert, {dir.path() + "/shot.png", "-depth", "8", "ppm:-"}, dir.path());
  EXPECT_EQ(pixels.exit_status, 0) << pixels.err;
  return ParsePpm(pixels.out);
}

TEST(ExplainBrowserTest, WarningPixelsForACrossingAndNoneForAPass) {
  REQUIRE_CHROMIUM(chromium);
  const std::optional<std::string> convert = OnPath({"convert"});
  if (!convert) {
    const bool in_ci = std::getenv("CI") != nullptr && *std::getenv("CI") != '\0';
    if (in_ci) FAIL() << "ImageMagick is not installed (apt-get install imagemagick)";
    GTEST_SKIP() << "ImageMagick is not installed (apt-get install imagemagick)";
  }

  const std::optional<Image> crossing =
      Screenshot(*chromium, *convert, "2\n1 3 1 4 1 5\n1 3 2 4 1 5\n");
  ASSERT_TRUE(crossing);
  EXPECT_EQ(crossing->width, 1200);
  const PixelCounts with_crossing = Count(*crossing);
  EXPECT_GE(with_crossing.warning, 200u);
  EXPECT_GE(with_crossing.pale_blue, 1000u);

  const std::optional<Image> pass =
      Screenshot(*chromium, *convert, "2\n1 3 1 4 1 5\n1 3 3 5 5 1\n");
  ASSERT_TRUE(pass);
  const PixelCounts passing = Count(*pass);
  EXPECT_EQ(passing.warning, 0u);
  EXPECT_GE(passing.pale_blue, 1000u);  // the gallery was drawn
}

TEST(ExplainBrowserTest, TheVerdictAndTheIndexShowBeforeAnyScrolling) {
  REQUIRE_CHROMIUM(chromium);
  // A page with notes in its summary and more problems than the index
  // shows at once.
  for (const SampleFile& file : SampleFiles()) {
    if (file.n != 99 && file.n != 7) continue;
    TempDir dir;
    const std::string page = Report(dir, file.name, file.contents);
    const std::string measured = Measure(*chromium, dir, page, 1366, 768, R"(
      const out = [];
      const bottom = e => Math.ceil(e.getBoundingClientRect().bottom);
      out.push('viewport ' + window.innerHeight);
      out.push('verdict ' + bottom(document.getElementById('verdict')));
      out.push('summary ' + bottom(document.getElementById('summary')));
      const links = document.querySelectorAll('nav.index li');
      out.push('links ' + links.length);
      out.push('third link ' + bottom(links[Math.min(2, links.length - 1)]));
      document.getElementById('measured').textContent = out.join('\n');
    )");
    std::map<std::string, int> at;
    std::istringstream lines(measured);
    for (std::string line; std::getline(lines, line);) {
      const size_t space = line.rfind(' ');
      at[line.substr(0, space)] = std::stoi(line.substr(space + 1));
    }
    ASSERT_EQ(at.size(), 5u) << measured;
    // The window's own bars take their share of the screen, as a browser's
    // do.
    const int fold = at["viewport"];
    EXPECT_GE(fold, 600) << measured;
    EXPECT_LE(at["verdict"], fold) << file.n << "\n" << measured;
    EXPECT_LE(at["summary"], fold) << file.n << "\n" << measured;
    EXPECT_GE(at["links"], 3) << file.n;
    EXPECT_LE(at["third link"], fold) << file.n << "\n" << measured;
  }
}

TEST(ExplainBrowserTest, NothingIsWiderThanAPhonesScreen) {
  REQUIRE_CHROMIUM(chromium);
  // At 390 px, a phone's width: the page asks to be laid out at the
  // device's width (a phone lays out a page without that at 980 px and
  // shrinks it), and no element of it (a picture, a pair of pictures,
  // the verdict, an index line) reaches past the window's right edge, nor
  // makes the page scroll sideways. What an element clips or scrolls in its
  // own box is measured by that box. The accepted solutions' pictures stand
  // two in a row up to n = 38 (one a row would leave half the screen empty
  // for up to 200 pictures), and one a row from there on, at their size.
  std::vector<SampleFile> files = SampleFiles();
  // At n = 17 two pictures at their own size are wider than the screen.
  files.push_back(
      {17, TaskName(17), tools::AnswerFileText(tools::DistinctRandomTriangulations(17, 3, 5))});
  for (const SampleFile& file : files) {
    TempDir dir;
    const std::string page = Report(dir, file.name, file.contents);
    const std::string measured = MeasureInFrame(*chromium, dir, page, 390, 844, R"(
      const out = [];
      const width = document.documentElement.clientWidth;
      const meta = document.querySelector('meta[name="viewport"]');
      out.push('viewport ' + (meta ? meta.content : 'none'));
      out.push('width ' + width + ' scroll ' + document.documentElement.scrollWidth);
      const clips = (e) => getComputedStyle(e).overflowX !== 'visible';
      for (const e of document.body.querySelectorAll('*')) {
        if (e.id === 'measured' || (e.closest('svg') && e.localName !== 'svg')) continue;
        let clipped = false;
        for (let up = e.parentElement; up && up !== document.body; up = up.parentElement) {
          if (clips(up)) clipped = true;
        }
        const box = e.getBoundingClientRect();
        if (clipped || (box.width === 0 && box.height === 0)) continue;
        if (box.left < -0.5 || box.right > width + 0.5) {
          out.push('too wide: ' + e.localName + (e.id ? '#' + e.id : '') + ' from ' +
                   Math.round(box.left) + ' to ' + Math.round(box.right));
        }
      }
      const shown = document.querySelectorAll('.gallery figure');
      if (shown.length >= 2) {
        const svg = shown[0].querySelector('svg');
        const [first, second] = [svg, shown[1].querySelector('svg')].map(
            (e) => e.getBoundingClientRect());
        out.push('gallery ' + (Math.abs(first.top - second.top) < 1 ? 'in pairs' : 'one a row') +
                 (first.width > 0.95 * Number(svg.getAttribute('width'))
                      ? '' : ', shrunk more than 5%'));
      }
      document.getElementById('measured').textContent = out.join('\n');
    )");
    std::string expected = "viewport width=device-width, initial-scale=1\nwidth 390 scroll 390";
    const std::string report = FileText(page);
    if (report.find("<figure id=\"solution-") != report.rfind("<figure id=\"solution-")) {
      expected += file.n <= 38 ? "\ngallery in pairs" : "\ngallery one a row";
    }
    EXPECT_EQ(measured, expected) << "n = " << file.n;
  }
}

TEST(ExplainBrowserTest, NoTextCoversOtherTextAsTheBrowserLaysItOut) {
  REQUIRE_CHROMIUM(chromium);
  for (const SampleFile& file : SampleFiles()) {
    TempDir dir;
    const std::string page = Report(dir, file.name, file.contents);
    // Every text of every picture but the legend's samples, by its box in
    // the picture's own coordinates; half a pixel of overlap is let pass,
    // for rounding.
    const std::string measured = Measure(*chromium, dir, page, 1366, 768, R"(
      const faults = [];
      let pictures = 0;
      for (const svg of document.querySelectorAll('svg')) {
        if (svg.closest('.marks') || svg.closest('.shapes')) continue;
        ++pictures;
        const view = svg.viewBox.baseVal;
        const boxes = [...svg.querySelectorAll('text')].map(t => [t.textContent, t.getBBox()]);
        for (let i = 0; i < boxes.length; ++i) {
          const [text, b] = boxes[i];
          if (b.x < view.x - 0.5 || b.y < view.y - 0.5 || b.x + b.width > view.x + view.width + 0.5 ||
              b.y + b.height > view.y + view.height + 0.5) {
            faults.push('picture ' + pictures + ': "' + text + '" is cut at the edge');
          }
          for (let j = i + 1; j < boxes.length; ++j) {
            const [other, c] = boxes[j];
            if (b.x + 0.5 < c.x + c.width && c.x + 0.5 < b.x + b.width &&
                b.y + 0.5 < c.y + c.height && c.y + 0.5 < b.y + b.height) {
              faults.push('picture ' + pictures + ': "' + text + '" covers "' + other + '"');
            }
          }
        }
      }
      document.getElementById('measured').textContent =
          'pictures ' + pictures + '\n' + faults.join('\n');
    )");
    EXPECT_TRUE(measured.starts_with("pictures ")) << measured;
    EXPECT_GE(std::stoi(measured.substr(9)), 4) << file.n;
    EXPECT_EQ(measured.find('\n'), measured.size() - 1) << "n = " << file.n << "\n" << measured;
  }
}

}  // namespace
}  // namespace checker::explain
