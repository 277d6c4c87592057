// The picture of a group's projects: the layered layout of the references and its SVG.
#include "site/project_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/page_text.h"

namespace qm::test {
namespace {

using site::GroupEntry;
using site::layOutGraph;

// A project's layer is the length of the longest path to it from the top. In the cycle of three,
// the edge from 2 back to 0 is dropped, which leaves 0 on top, 1 below it, and 2 and 3 together in
// the third layer.
TEST(ProjectGraph, LayersFollowTheLongestPathWithCyclesBroken) {
  struct Case {
    const char* what;
    int nodes;
    // Each pair runs from the project that references to the one it references.
    std::vector<std::pair<int, int>> edges;
    std::vector<std::vector<int>> layers;
  } cases[] = {
      {"no references", 3, {}, {{0, 1, 2}}},
      {"a chain", 3, {{0, 1}, {1, 2}}, {{0}, {1}, {2}}},
      {"the longest path wins over the short cut", 3, {{0, 2}, {0, 1}, {1, 2}}, {{0}, {1}, {2}}},
      {"two projects that reference each other", 2, {{0, 1}, {1, 0}}, {{0}, {1}}},
      {"a cycle of three and a library", 4, {{0, 1}, {1, 2}, {2, 0}, {1, 3}}, {{0}, {1}, {2, 3}}},
      {"self-loops, repeats and edges to nowhere count not", 2, {{0, 0}, {0, 1}, {0, 1}, {1, 7}, {-1, 0}},
       {{0}, {1}}},
      {"the order within a layer follows the layer above", 4, {{0, 3}, {1, 2}}, {{0, 1}, {3, 2}}},
      {"a node nothing reaches keeps its place", 5, {{1, 4}, {0, 3}}, {{0, 1, 2}, {3, 4}}},
  };
  for (const Case& c : cases) {
    // Order within a layer is part of the result: with edges 0 to 3 and 1 to 2, node 3 comes
    // before 2 because 0 stands before 1 above them.
    const site::GraphLayout g = layOutGraph(c.nodes, c.edges);
    EXPECT_EQ(g.layers, c.layers) << c.what;
    // layer and place must be the inverse of layers: looking up a node gives back the row and the
    // position it was listed at.
    for (std::size_t l = 0; l < g.layers.size(); ++l)
      for (std::size_t i = 0; i < g.layers[l].size(); ++i) {
        EXPECT_EQ(g.layer[static_cast<std::size_t>(g.layers[l][i])], static_cast<int>(l)) << c.what;
        EXPECT_EQ(g.place[static_cast<std::size_t>(g.layers[l][i])], static_cast<int>(i)) << c.what;
      }
  }
}

// A walk that called itself once per node would go 100000 calls deep here and could run out of
// stack.
TEST(ProjectGraph, ALongChainIsLaidOutWithoutRecursion) {
  constexpr int kNodes = 100000;
  std::vector<std::pair<int, int>> edges;
  for (int i = 0; i + 1 < kNodes; ++i) edges.push_back({i, i + 1});
  const site::GraphLayout g = layOutGraph(kNodes, edges);
  EXPECT_EQ(g.layers.size(), static_cast<std::size_t>(kNodes));
}

GroupEntry entry(const char* name, const char* folder, std::vector<std::pair<std::string, std::string>> refs = {}) {
  GroupEntry e;
  e.name = name;
  e.folder = folder;
  e.references = std::move(refs);
  return e;
}

TEST(ProjectGraph, EachProjectIsALinkAndEachReferenceAnArrow) {
  std::vector<GroupEntry> entries = {
      entry("LedgerApp", "LedgerApp/", {{"LedgerCore", "LedgerCore/"}}),
      entry("LedgerCore", "LedgerCore/", {{"LedgerApp", "LedgerApp/"}}),
      entry("A name far too long to fit in its box", "Long/"),
      entry("Gone", ""),
  };
  entries[0].startup = true;
  entries[3].problem = "file not found";
  // These are pointers into entries, so entries must not grow after this loop.
  std::vector<const GroupEntry*> projects;
  for (const GroupEntry& e : entries) projects.push_back(&e);
  std::string out;
  site::writeProjectGraph(out, projects, "../");

  EXPECT_TRUE(contains(out, "<title id=\"graph-title\">The projects and their references: 4 projects, 2 references</title>"));
  EXPECT_TRUE(contains(out, "<a href=\"../LedgerApp/index.html\" class=\"node startup\"><title>LedgerApp (startup project)</title>"));
  EXPECT_TRUE(contains(out, "<a href=\"../LedgerCore/index.html\" class=\"node\"><title>LedgerCore</title>"));
  EXPECT_TRUE(contains(out, "<title>A name far too long to fit in its box</title>"));
  // The label is cut to 21 characters and an ellipsis; the title above keeps the whole name.
  EXPECT_TRUE(contains(out, ">A name far too long t…</text>"));
  EXPECT_TRUE(contains(out, "<g class=\"node missing\"><title>Gone (missing: file not found)</title>"));
  // With an empty folder the prefix alone would give "../index.html", a page that is not this
  // project's.
  EXPECT_FALSE(contains(out, "href=\"../index.html\"")) << "a missing project links nowhere";
  // The two projects reference each other. Layering drops one edge of such a cycle, but both
  // arrows must still be drawn.
  std::size_t arrows = 0;
  for (std::size_t at = out.find("class=\"edge\""); at != std::string::npos; at = out.find("class=\"edge\"", at + 1)) ++arrows;
  EXPECT_EQ(arrows, 2u);
}

TEST(ProjectGraph, NoPictureForOneProjectAndANoteForTooMany) {
  std::vector<GroupEntry> entries;
  // The "<=" makes one entry more than the limit, 61 in all, so the second call gets the smallest
  // group that is too large.
  for (int i = 0; i <= site::kMostProjectsDrawn; ++i) entries.push_back(entry("P", "P/"));
  std::vector<const GroupEntry*> projects{&entries[0]};
  std::string out;
  site::writeProjectGraph(out, projects, "");
  EXPECT_EQ(out, "");
  projects.clear();
  for (const GroupEntry& e : entries) projects.push_back(&e);
  site::writeProjectGraph(out, projects, "");
  EXPECT_FALSE(contains(out, "<svg"));
  EXPECT_TRUE(contains(out, "61 projects are more than it can show readably")) << out;
}

}  // namespace
}  // namespace qm::test
