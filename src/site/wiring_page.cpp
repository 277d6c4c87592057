#include "site/wiring_page.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/text.h"
#include "site/html.h"
#include "vb/wiring.h"

namespace qm::site {

namespace {

// The controls' ids. A name VB took never repeats in one tree (an array's elements differ
// by Index), but a damaged header can repeat one: the repeat gets ".2", ".3", ..., which
// no name or index holds.
class ControlIds {
 public:
  std::string claim(std::string_view name, const std::optional<int>& index) {
    std::string base = "ctl-" + idText(name);
    if (index) {
      base += '-';
      base += std::to_string(*index);
    }
    std::string id = base;
    if (taken_.contains(id)) {
      // The numbers below the last one given for this base are all taken: the look goes
      // on from there, so that a name repeated many times costs no more each time.
      int& n = next_.try_emplace(base, 2).first->second;
      do id = base + "." + std::to_string(n++);
      while (taken_.contains(id));
    }
    taken_.insert(id);
    return id;
  }
  // True the first time an array of this name (without regard to case) is met.
  bool firstOfArray(std::string_view name) { return arrays_.insert(lowerAscii(name)).second; }

 private:
  std::unordered_set<std::string> taken_;
  std::unordered_map<std::string, int> next_;  // the next number to try after a base
  std::unordered_set<std::string> arrays_;
};


void handlerList(std::string& out, const std::vector<vb::Handler>& handlers, bool array) {
  if (handlers.empty()) {
    out += " <span class=\"handlers none\">no handlers</span>";
    return;
  }
  out += " <span class=\"handlers\">handled by ";
  for (std::size_t i = 0; i < handlers.size(); ++i) {
    if (i) out += ", ";
    lineLink(out, handlers[i].sub->line, handlers[i].sub->name);
    // An element of an array is told apart by Index, so a handler without that parameter is
    // pointed out.
    if (array && !handlers[i].hasIndex) out += " (no Index parameter)";
  }
  out += "</span>";
}

struct TreeWriter {
  std::string& out;
  const vb::Wiring& wiring;
  std::size_t next = 0;  // the next control of wiring.controls, which are in tree order
  ControlIds ids;

  void write(const vb::Control& c) {
    const vb::ControlWiring& wired = wiring.controls[next++];
    // The control's own line (its type, name, index and caption) carries its id, so that
    // a jump to it marks the control and not what it holds; the first element of an
    // array also carries the array's, on a span around it.
    out += c.isMenu() ? "<li class=\"menu\">" : "<li>";
    const bool array = c.index && ids.firstOfArray(c.name);
    if (array) {
      out += "<span class=\"ctl-array\" id=\"";
      appendAttr(out, ids.claim(c.name, std::nullopt));
      out += "\">";
    }
    out += "<span class=\"ctl\" id=\"";
    appendAttr(out, ids.claim(c.name, c.index));
    out += c.isMenu() ? "\"><span class=\"ctl-type\">Menu</span> " : "\"><span class=\"ctl-type\">";
    if (!c.isMenu()) {
      appendText(out, c.type);
      out += "</span> ";
    }
    lineLink(out, c.line, c.name);
    if (c.index) {
      out += " (";
      appendNumber(out, *c.index);
      out += ")";
    }
    if (!c.caption.empty()) {
      out += " <q>";
      appendText(out, c.caption);
      out += "</q>";
    } else if (!c.captionFile.empty()) {
      // The caption is kept in the binary file beside the form, which is not read.
      out += " <span class=\"frx\">(stored in ";
      appendText(out, c.captionFile);
      out += ")</span>";
    }
    out += array ? "</span></span>" : "</span>";
    if (wiring.wired) handlerList(out, wired.handlers, c.index.has_value());
    if (!c.children.empty()) {
      out += "\n<ul>\n";
      for (const vb::Control& child : c.children) write(child);
      out += "</ul>\n";
    }
    out += "</li>\n";
  }
};

}  // namespace

ControlTreeCounts writeControlTree(std::string& out, const vb::Module& module, const vb::OrphanRule& orphans) {
  if (!module.root) return {};
  const vb::Wiring wiring = vb::wire(module, orphans);
  const ControlTreeCounts counts{static_cast<int>(wiring.controls.size()),
                                 static_cast<int>(wiring.variables.size()),
                                 static_cast<int>(wiring.orphans.size())};
  out += "<h2 id=\"sec-controls\">Controls</h2>\n<ul class=\"controls\">\n";
  TreeWriter tree{out, wiring, 0, {}};
  tree.write(*module.root);
  out += "</ul>\n";

  if (!wiring.variables.empty()) {
    out += "<h3 id=\"sec-withevents\">WithEvents variables</h3>\n<ul class=\"controls\">\n";
    for (const vb::VariableWiring& v : wiring.variables) {
      out += "<li><span class=\"ctl-type\">";
      appendText(out, v.variable->asType);
      out += "</span> ";
      lineLink(out, v.variable->line, v.variable->name);
      handlerList(out, v.handlers, false);
      out += "</li>\n";
    }
    out += "</ul>\n";
  }

  if (!wiring.orphans.empty()) {
    out += "<h3 id=\"sec-orphans\">Handlers with no control</h3>\n<ul class=\"orphans\">\n";
    for (const vb::Handler& h : wiring.orphans) {
      out += "<li>";
      lineLink(out, h.sub->line, h.sub->name);
      out += "</li>\n";
    }
    out += "</ul>\n";
  }

  if (!wiring.problems.empty()) appendNotes(out, wiring.problems);
  return counts;
}

}  // namespace qm::site
