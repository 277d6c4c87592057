#pragma once
// The picture of a group's or a folder's projects and their references: a layered
// drawing made when the site is written, an inline SVG whose boxes link to the projects.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "site/project_pages.h"

namespace qm::site {

// Where each node of a directed graph is drawn: its layer (0 at the top) and its place
// in the layer (0 at the left).
struct GraphLayout {
  std::vector<int> layer;
  std::vector<int> place;
  std::vector<std::vector<int>> layers;  // the nodes of each layer, left to right
};

// Lays out `nodes` nodes with the edges `from -> to`: each edge goes down at least one
// layer, each node as high as its longest path from a node nothing points to allows.
// Edges that close a cycle (found by a depth-first search in node order) are turned for
// the layering alone; self-loops and repeated edges count once or not at all. The order
// within each layer is that of the nodes, then improved by passes of barycentres (the
// mean place of a node's neighbours in the layer above, then below) to cross fewer edges.
GraphLayout layOutGraph(int nodes, const std::vector<std::pair<int, int>>& edges);

// The most projects drawn; above it the page says the picture is left out.
constexpr int kMostProjectsDrawn = 60;

// Appends the picture of `projects` and the references between them (a reference names
// its project by its site's folder), each project's box a link to root + folder +
// "index.html", a missing one a box without a link; nothing when there are fewer than two
// projects.
void writeProjectGraph(std::string& out, const std::vector<const GroupEntry*>& projects, std::string_view root);

}  // namespace qm::site
