/*
 * Turns a list of projects into a picture of their references in two stages. The layout knows only
 * node numbers: it breaks cycles, gives each node a layer by its longest path, then reorders the
 * layers to reduce crossings. The writer makes the edges by matching each reference to a project's
 * folder, asks for that layout, wraps its layers into rows with pixel positions, and appends the
 * SVG to the caller's string, arrows first and boxes after. An index into `projects` is the node
 * number throughout, so positions and edges refer back to the same entry.
 */
#include "site/project_graph.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <unordered_map>

#include "site/html.h"

namespace qm::site {

GraphLayout layOutGraph(int nodes, const std::vector<std::pair<int, int>>& edges) {
  const auto n = static_cast<std::size_t>(std::max(nodes, 0));
  // A negative count gives an empty layout. `in` stays empty until the cycles are broken, as it
  // must mirror `down` and not the edges passed in.
  std::vector<std::vector<int>> out(n), in(n);
  {
    std::set<std::pair<int, int>> seen;
    for (const auto& [a, b] : edges) {
      // The range tests keep the indexing below within bounds, and `seen` lets a repeated edge
      // through once.
      if (a == b || a < 0 || b < 0 || a >= nodes || b >= nodes || !seen.insert({a, b}).second) continue;
      out[static_cast<std::size_t>(a)].push_back(b);
    }
  }

  // The edges that close a cycle are those to a node still on the search's path.
  enum : char { New, OnPath, Done };
  std::vector<char> state(n, New);
  std::vector<std::vector<int>> down(n);  // the edges of the layering, cycles broken
  for (std::size_t start = 0; start < n; ++start) {
    if (state[start] != New) continue;
    // An explicit stack: a long chain of references must not run out of stack.
    std::vector<std::pair<int, std::size_t>> path{{static_cast<int>(start), 0}};
    state[start] = OnPath;
    while (!path.empty()) {
      // `v` and `next` refer into `path`, so the push further down can leave them dangling. It has
      // to stay the last thing done in a round, with `next` already advanced.
      auto& [v, next] = path.back();
      const auto& targets = out[static_cast<std::size_t>(v)];
      if (next == targets.size()) {
        state[static_cast<std::size_t>(v)] = Done;
        path.pop_back();
        continue;
      }
      const int w = targets[next++];
      const auto wi = static_cast<std::size_t>(w);
      if (state[wi] == OnPath) {
        // With 0->1, 1->2 and 2->0, the last edge finds 0 on the path and is stored as 0->2, so
        // the layers become 0, 1 and 2.
        down[wi].push_back(v);  // turned: the edge that closes a cycle
      } else {
        // A target that is Done cannot lead back to the current path, so its edge keeps its
        // direction and `down` stays free of cycles.
        down[static_cast<std::size_t>(v)].push_back(w);
        if (state[wi] == New) {
          state[wi] = OnPath;
          path.push_back({w, 0});
        }
      }
    }
  }
  for (std::size_t v = 0; v < n; ++v) {
    std::sort(down[v].begin(), down[v].end());
    // A turned edge can equal one already there: 0->1 and 1->0 both end as 0->1. Left in twice, it
    // would weigh double in the means taken later.
    down[v].erase(std::unique(down[v].begin(), down[v].end()), down[v].end());
    for (int w : down[v]) in[static_cast<std::size_t>(w)].push_back(static_cast<int>(v));
  }

  // Longest path from a source, in topological order (Kahn's, lowest node first).
  GraphLayout g;
  g.layer.assign(n, 0);
  std::vector<int> waiting(n);
  for (std::size_t v = 0; v < n; ++v) waiting[v] = static_cast<int>(in[v].size());
  std::set<int> ready;
  for (std::size_t v = 0; v < n; ++v)
    if (waiting[v] == 0) ready.insert(static_cast<int>(v));
  // A node becomes ready once the last node above it has been handled, so its layer is final when
  // it is taken out. Since `down` has no cycle, every node gets its turn. With 0->1, 1->2 and
  // 0->2, node 2 is first put in layer 1 and then moved to 2.
  while (!ready.empty()) {
    const int v = *ready.begin();
    ready.erase(ready.begin());
    for (int w : down[static_cast<std::size_t>(v)]) {
      const auto wi = static_cast<std::size_t>(w);
      g.layer[wi] = std::max(g.layer[wi], g.layer[static_cast<std::size_t>(v)] + 1);
      if (--waiting[wi] == 0) ready.insert(w);
    }
  }
  // The largest element of an empty list must not be read, hence the case for no nodes.
  const int layerCount = n == 0 ? 0 : *std::max_element(g.layer.begin(), g.layer.end()) + 1;
  g.layers.assign(static_cast<std::size_t>(layerCount), {});
  for (std::size_t v = 0; v < n; ++v) g.layers[static_cast<std::size_t>(g.layer[v])].push_back(static_cast<int>(v));
  g.place.assign(n, 0);
  const auto numberPlaces = [&](const std::vector<int>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) g.place[static_cast<std::size_t>(row[i])] = static_cast<int>(i);
  };
  for (const auto& row : g.layers) numberPlaces(row);

  // Barycentre passes, down then up: a node with no neighbour on that side keeps its place.
  const auto sortBy = [&](std::vector<int>& row, const std::vector<std::vector<int>>& neighbours) {
    // The keys are all computed before the row changes, from places that are current for the other
    // layers. A node whose neighbours stand at places 0 and 3 gets 1.5.
    std::vector<std::pair<double, int>> keyed;
    for (int v : row) {
      const auto& near = neighbours[static_cast<std::size_t>(v)];
      double key = g.place[static_cast<std::size_t>(v)];
      if (!near.empty()) {
        double sum = 0;
        for (int w : near) sum += g.place[static_cast<std::size_t>(w)];
        key = sum / static_cast<double>(near.size());
      }
      keyed.push_back({key, v});
    }
    // Only the means are compared, so nodes with equal keys keep their present order and are not
    // reordered by number.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = keyed[i].second;
    // The next row sorted reads these places, so they must be renewed at once.
    numberPlaces(row);
  };
  constexpr int kPasses = 4;
  for (int pass = 0; pass < kPasses; ++pass) {
    for (std::size_t l = 1; l < g.layers.size(); ++l) sortBy(g.layers[l], in);
    // Runs from the last layer but one up to layer 0. Testing before the decrement keeps the
    // unsigned index in range, even with no layers at all.
    for (std::size_t l = g.layers.size(); l-- > 1;) sortBy(g.layers[l - 1], down);
  }
  return g;
}

namespace {

constexpr int kBoxWidth = 176;
constexpr int kBoxHeight = 34;
constexpr int kGapX = 24;
constexpr int kGapY = 56;
constexpr int kMargin = 8;
constexpr int kMostPerRow = 6;      // a wider layer goes on in another row
constexpr std::size_t kMostChars = 22;  // a longer name is cut, its whole name its title

// Up to `most` characters of UTF-8 text, "…" after it when cut.
std::string shortened(std::string_view text, std::size_t most) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte of the form 10xxxxxx continues a character, so only first bytes are counted and a cut
    // never falls inside a character.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars++ == most - 1) return std::string(text.substr(0, i)) + "…";
  }
  return std::string(text);
}

}  // namespace

void writeProjectGraph(std::string& out, const std::vector<const GroupEntry*>& projects, std::string_view root) {
  const int n = static_cast<int>(projects.size());
  if (n < 2) return;
  if (n > kMostProjectsDrawn) {
    out += "<p class=\"graph-note\">The picture of the projects' references is left out: ";
    appendNumber(out, n);
    out += " projects are more than it can show readably. The table lists each project's references.</p>\n";
    return;
  }
  std::unordered_map<std::string, int> byFolder;
  // A missing project has an empty folder and stays out of the map, so no arrow can lead to it. If
  // two entries share a folder, the first one gets the references.
  for (int i = 0; i < n; ++i)
    if (!projects[static_cast<std::size_t>(i)]->folder.empty()) byFolder.emplace(projects[static_cast<std::size_t>(i)]->folder, i);
  std::vector<std::pair<int, int>> edges;
  for (int i = 0; i < n; ++i)
    for (const auto& ref : projects[static_cast<std::size_t>(i)]->references)
      if (const auto to = byFolder.find(ref.second); to != byFolder.end() && to->second != i)
        edges.push_back({i, to->second});
  std::sort(edges.begin(), edges.end());
  // Several references to one project make a single arrow, and the count in the title is of these
  // distinct pairs.
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  const GraphLayout g = layOutGraph(n, edges);

  // Each layer in rows of at most kMostPerRow boxes, each row centred.
  std::vector<int> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
  int rows = 0;
  // At least two projects are present here, so there is a layer to measure.
  const int widest = std::min(kMostPerRow, static_cast<int>(std::max_element(g.layers.begin(), g.layers.end(),
      [](const auto& a, const auto& b) { return a.size() < b.size(); })->size()));
  const int width = 2 * kMargin + widest * kBoxWidth + (widest - 1) * kGapX;
  for (const auto& layer : g.layers) {
    // `rows` runs on across the layers, so each layer starts a new row. A layer of 8 takes two
    // rows, of 6 and 2 boxes.
    for (std::size_t first = 0; first < layer.size(); first += kMostPerRow, ++rows) {
      const int count = static_cast<int>(std::min<std::size_t>(kMostPerRow, layer.size() - first));
      const int rowWidth = count * kBoxWidth + (count - 1) * kGapX;
      for (int k = 0; k < count; ++k) {
        const auto v = static_cast<std::size_t>(layer[first + static_cast<std::size_t>(k)]);
        // With three boxes as the widest row, the width is 16 + 528 + 48 = 592. A row of two is
        // 376 wide, so its boxes start at 108 and 308.
        x[v] = (width - rowWidth) / 2 + k * (kBoxWidth + kGapX);
        y[v] = kMargin + rows * (kBoxHeight + kGapY);
      }
    }
  }
  const int height = 2 * kMargin + rows * kBoxHeight + (rows - 1) * kGapY;

  out += "<figure class=\"graph\"><div class=\"graph-wrap\" role=\"region\" tabindex=\"0\" "
         "aria-label=\"Picture of the projects and their references\">"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  appendNumber(out, width);
  out += "\" height=\"";
  appendNumber(out, height);
  out += "\" viewBox=\"0 0 ";
  appendNumber(out, width);
  out += ' ';
  appendNumber(out, height);
  out += "\" aria-labelledby=\"graph-title\"><title id=\"graph-title\">The projects and their references: ";
  appendNumber(out, n);
  out += " projects, ";
  appendNumber(out, static_cast<long long>(edges.size()));
  out += edges.size() == 1 ? " reference" : " references";
  out += "</title>\n<defs><marker id=\"graph-arrow\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
         "markerWidth=\"8\" markerHeight=\"8\" orient=\"auto-start-reverse\">"
         "<path d=\"M0 0L10 5L0 10z\"/></marker></defs>\n";
  // The arrows under the boxes; one of two that join the same projects both ways is set
  // apart from the other.
  const std::set<std::pair<int, int>> edgeSet(edges.begin(), edges.end());
  // These are the references as given, not the turned edges of the layout, so an arrow that closes
  // a cycle runs upward and still points at the project referenced.
  for (const auto& [a, b] : edges) {
    const auto ai = static_cast<std::size_t>(a), bi = static_cast<std::size_t>(b);
    const int shift = edgeSet.contains({b, a}) ? (a < b ? -8 : 8) : 0;
    const bool downward = y[bi] > y[ai];
    const bool level = y[bi] == y[ai];
    int x1 = x[ai] + kBoxWidth / 2 + shift, x2 = x[bi] + kBoxWidth / 2 + shift;
    int y1 = downward ? y[ai] + kBoxHeight : y[ai], y2 = downward ? y[bi] : y[bi] + kBoxHeight;
    if (level) {  // side by side in one row: from the bottom of one to the bottom of the other
      y1 = y2 = y[ai] + kBoxHeight;
    }
    // The bend carries the sign of the direction. From 42 down to 98 it is 28, from 98 up to 42 it
    // is -28, and both control points lie at 70 either way. They share the x of their ends, so the
    // curve leaves and arrives vertically.
    const int bend = level ? kGapY / 2 : (y2 - y1) / 2;
    out += "<path class=\"edge\" marker-end=\"url(#graph-arrow)\" d=\"M";
    appendNumber(out, x1);
    out += ' ';
    appendNumber(out, y1);
    out += 'C';
    appendNumber(out, x1);
    out += ' ';
    appendNumber(out, y1 + bend);
    out += ' ';
    appendNumber(out, x2);
    out += ' ';
    appendNumber(out, level ? y2 + bend : y2 - bend);
    out += ' ';
    appendNumber(out, x2);
    out += ' ';
    appendNumber(out, y2);
    out += "\"/>\n";
  }
  for (int i = 0; i < n; ++i) {
    const GroupEntry& e = *projects[static_cast<std::size_t>(i)];
    const auto v = static_cast<std::size_t>(i);
    // The suffix takes 10 characters, which leaves 12 of the 22 for the name of a missing project.
    const std::string shown = e.folder.empty() ? shortened(e.name, kMostChars - 10) + " (missing)"
                                               : shortened(e.name, kMostChars);
    // The title, the first child of the link (or of the box when there is none), names it.
    if (e.folder.empty()) {
      out += "<g class=\"node missing";
    } else {
      out += "<a href=\"";
      appendAttr(out, std::string(root) + e.folder + "index.html");
      out += "\" class=\"node";
    }
    // The class attribute is still open here, so that this can add to it for a link and a plain
    // box alike.
    if (e.startup) out += " startup";
    out += "\"><title>";
    appendText(out, e.name);
    if (e.startup) out += " (startup project)";
    if (e.folder.empty()) {
      out += " (missing: ";
      appendText(out, e.problem);
      out += ")";
    }
    out += "</title><rect x=\"";
    appendNumber(out, x[v]);
    out += "\" y=\"";
    appendNumber(out, y[v]);
    out += "\" width=\"";
    appendNumber(out, kBoxWidth);
    out += "\" height=\"";
    appendNumber(out, kBoxHeight);
    out += "\" rx=\"5\"/><text x=\"";
    appendNumber(out, x[v] + kBoxWidth / 2);
    out += "\" y=\"";
    // The y of SVG text is its baseline, so it lies 5 below the middle of the box to make the
    // letters look centred.
    appendNumber(out, y[v] + kBoxHeight / 2 + 5);
    out += "\">";
    appendText(out, shown);
    out += "</text>";
    // Must follow the same test as the opening tag, or the elements would not match.
    out += e.folder.empty() ? "</g>" : "</a>";
    out += '\n';
  }
  out += "</svg></div><figcaption>Each arrow points from a project to a project it references";
  const auto isStartup = [](const GroupEntry* e) { return e->startup; };
  if (std::any_of(projects.begin(), projects.end(), isStartup)) out += "; the startup project's box is drawn bold";
  out += ".</figcaption></figure>\n";
}

}  // namespace qm::site
