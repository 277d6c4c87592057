// The symbols pages' filter by kind and scope: its style, and its script, which shows the
// filter (hidden without a script, so that every row is shown then) and hides the rows
// it leaves out.
#include <string_view>

#include "site/project_pages.h"

namespace qm::site {

namespace {

// The [hidden] rule is needed because display: flex would otherwise override the browser's own
// style for the hidden attribute, and the form would show even where no script can work it. Having
// the more specific selector, it wins wherever it stands.
constexpr std::string_view kCss = R"css(
.symbol-filter { display: flex; flex-wrap: wrap; gap: .5em 1.5em; align-items: center; margin: .5em 0 1em; }
.symbol-filter[hidden] { display: none; }
.symbol-filter select { font: inherit; }
.symbol-filter output { color: var(--muted); }
.letter-index { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: .5em 1.25em; }
.letter-index .count, .letter-index .parts { color: var(--muted); }
table.unused tr.member th { text-align: left; padding-top: .75em; }
.letters a[aria-current], .parts a[aria-current] { font-weight: bold; text-decoration: none; }
)css";

// Cells 1 and 2, counted from 0, are compared as the kind and the scope, so moving a column breaks
// the filter. An option's value must equal the cell's text exactly, case included; an empty value
// lets every row pass. With 12 of 40 rows kept the count reads "12 of 40 shown", and with no
// filter "40 declarations". The first apply() fills that count before any choice is made.
constexpr std::string_view kJs = R"js(
(function () {
  "use strict";
  function start() {
    var form = document.querySelector("form.symbol-filter");
    var table = document.querySelector("table.symbols");
    if (!form || !table) return;
    var kind = document.getElementById("filter-kind");
    var scope = document.getElementById("filter-scope");
    var count = document.getElementById("filter-count");
    var rows = table.tBodies[0].rows;
    function cell(row, i) {
      var c = row.cells[i];
      return c ? c.textContent : "";
    }
    function apply() {
      var k = kind.value, s = scope.value, shown = 0;
      for (var i = 0; i < rows.length; i++) {
        var keep = (!k || cell(rows[i], 1) === k) && (!s || cell(rows[i], 2) === s);
        rows[i].hidden = !keep;
        if (keep) shown++;
      }
      count.textContent = (k || s) ? shown + " of " + rows.length + " shown"
          : rows.length + (rows.length === 1 ? " declaration" : " declarations");
    }
    form.hidden = false;
    form.addEventListener("submit", function (e) { e.preventDefault(); });
    kind.addEventListener("change", apply);
    scope.addEventListener("change", apply);
    apply();
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();
)js";

}  // namespace

std::string_view symbolsCss() { return kCss; }
// Can be loaded early or late: start() waits for DOMContentLoaded while the document is still
// loading, and otherwise runs at once.
std::string_view symbolsJs() { return kJs; }

}  // namespace qm::site
