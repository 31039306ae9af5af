#include "platform/desktop/UiPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::desktop::kMinSolidTriangles;
using engine::desktop::SplitSolidRuns;
using engine::desktop::UiRun;

namespace {

const ImVec2 kWhite(0.25f, 0.5f);

// Triangles from letters: 'S' all corners on the white texel, 'T' a glyph, 'P' a triangle with
// only two corners on white (still textured). Each triangle gets its own three vertices, listed
// backwards so that an index mix-up shows.
struct Triangles {
  std::vector<ImDrawVert> vertices;
  std::vector<ImDrawIdx> indices;
  explicit Triangles(const std::string& kinds) {
    const size_t corners = kinds.size() * 3;
    vertices.resize(corners);
    for (size_t t = 0; t < kinds.size(); ++t) {
      for (size_t c = 0; c < 3; ++c) {
        const size_t v = corners - 1 - (t * 3 + c);
        const bool white = kinds[t] == 'S' || (kinds[t] == 'P' && c < 2);
        vertices[v].uv = white ? kWhite : ImVec2(0.7f, 0.1f);
        indices.push_back(static_cast<ImDrawIdx>(v));
      }
    }
  }
};

std::string Repeat(char kind, unsigned n) { return std::string(n, kind); }

}  // namespace

// Runs cover every index once and in order; fills long enough get their own untextured run,
// and everything that reads the atlas (or is too short to be worth a draw) stays textured.
TEST(UiPainterTest, SolidFillsSplitFromTexturedTrianglesInDrawingOrder) {
  const std::string fill = Repeat('S', kMinSolidTriangles);
  const std::string shortFill = Repeat('S', kMinSolidTriangles - 1);
  const struct {
    std::string kinds;
    std::vector<UiRun> runs;  // first and count in indices
  } cases[] = {
      {"", {}},
      {fill, {{0, 3 * kMinSolidTriangles, true}}},
      {"TT", {{0, 6, false}}},
      {fill + "TT" + fill,
       {{0, 3 * kMinSolidTriangles, true},
        {3 * kMinSolidTriangles, 6, false},
        {3 * kMinSolidTriangles + 6, 3 * kMinSolidTriangles, true}}},
      {"T" + shortFill + "T", {{0, 3 * (kMinSolidTriangles + 1), false}}},
      {shortFill + "TT" + fill,
       {{0, 3 * (kMinSolidTriangles + 1), false},
        {3 * (kMinSolidTriangles + 1), 3 * kMinSolidTriangles, true}}},
      {Repeat('S', 4) + "P" + Repeat('S', 4), {{0, 27, false}}},
  };
  std::vector<UiRun> runs{{5, 5, true}};  // left over from an earlier command
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kinds);
    const Triangles t(c.kinds);
    SplitSolidRuns(t.vertices.data(), t.indices.data(), static_cast<unsigned>(t.indices.size()),
                   kWhite, runs);
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].first, c.runs[i].first) << "run " << i;
      EXPECT_EQ(runs[i].count, c.runs[i].count) << "run " << i;
      EXPECT_EQ(runs[i].solid, c.runs[i].solid) << "run " << i;
    }
  }
}
