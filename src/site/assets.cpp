// The site's stylesheet and script, written into assets/ of every site.
#include <string>
#include <string_view>

#include "site/project_pages.h"

namespace qm::site {

namespace {

constexpr std::string_view kCss = R"css(:root {
  color-scheme: light dark;
  --bg: #ffffff; --fg: #1f2328; --muted: #57606a; --line: #d0d7de; --panel: #f6f8fa;
  --link: #0550ae; --k: #0b4fa8; --c: #1a6b2a; --s: #a3151b; --n: #6f3b9a;
  --target: #fff3b0; --missing: #a3151b;
}
@media (prefers-color-scheme: dark) {
  :root {
    --bg: #0d1117; --fg: #e6edf3; --muted: #9da7b3; --line: #30363d; --panel: #161b22;
    --link: #6cb6ff; --k: #79c0ff; --c: #7ee787; --s: #ffa198; --n: #d2a8ff;
    --target: #3d3510; --missing: #ff9492;
  }
}
* { box-sizing: border-box; }
body { margin: 0; background: var(--bg); color: var(--fg);
  font: 15px/1.5 system-ui, -apple-system, "Segoe UI", sans-serif; }
a { color: var(--link); }
.skip { position: absolute; left: -999px; top: 0; background: var(--bg); padding: .25em .5em; }
.skip:focus { left: .5em; }
header { display: flex; flex-wrap: wrap; gap: .5em 1.5em; align-items: center;
  padding: .5em 1em; border-bottom: 1px solid var(--line); background: var(--panel);
  position: sticky; top: 0; z-index: 2; }
html { scroll-padding-top: 6em; }
header nav a.home { font-weight: 600; }
.sep { color: var(--muted); }
.site-links a { margin-right: .5em; }
form.search { position: relative; margin-left: auto; }
#search { font: inherit; padding: .25em .5em; width: 18em; max-width: 70vw;
  color: var(--fg); background: var(--bg); border: 1px solid var(--muted); border-radius: 4px; }
#search-results { position: absolute; right: 0; margin: 0; padding: 0; list-style: none;
  width: 28em; max-width: 90vw; max-height: 70vh; overflow-y: auto; background: var(--bg);
  border: 1px solid var(--line); box-shadow: 0 4px 12px rgba(0,0,0,.2); }
#search-results:empty { display: none; }
#search-results a { display: block; padding: .2em .6em; text-decoration: none; }
#search-results li.active a, #search-results a:hover { background: var(--panel); outline: 2px solid var(--link); }
#search-results .r-kind, #search-results .r-member, #search-results .r-project { color: var(--muted); font-size: .9em; margin-left: .5em; }
main { padding: 1em; max-width: 100%; }
h1 { margin: .2em 0 .5em; font-size: 1.6em; }
h2 { margin: 1.5em 0 .5em; font-size: 1.25em; border-bottom: 1px solid var(--line); }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: .1em 1em; }
dl.facts dt { color: var(--muted); }
dl.facts dd { margin: 0; overflow-wrap: anywhere; }
/* A wide table scrolls sideways in its region rather than squeezing its columns until
   words break in the middle. */
.table-wrap { overflow-x: auto; max-width: 100%; margin: .5em 0; }
.table-wrap:focus-visible { outline: 2px solid var(--link); outline-offset: 2px; }
table { border-collapse: collapse; }
th, td { text-align: left; vertical-align: top; padding: .25em .6em;
  border-bottom: 1px solid var(--line); }
thead th { background: var(--panel); }
table.decls code { white-space: pre-wrap; }
table.refs code { white-space: nowrap; }
/* Names and code break only where they have blanks, in any script: a name written in
   Japanese stays whole as a Latin one does. Prose in the documentation wraps as usual. */
td:first-child, table code { word-break: keep-all; }
.doc, .vbdesc { white-space: pre-wrap; }
.vbdesc { color: var(--muted); }
.summary, .name, .ctl-type, .startup, .rw { color: var(--muted); }
.rw { white-space: nowrap; }
.missing .file, .problem { color: var(--missing); }
ul.controls, ul.controls ul { list-style: none; padding-left: 1.2em; }
ul.controls { padding-left: 0; }
ul.controls .handlers { color: var(--muted); }
ul.controls .handlers a { margin-left: .2em; }
ul.controls .handlers.none { font-style: italic; }
ul.controls li:has(> a:target) { background: var(--target); }
ul.orphans { padding-left: 1.2em; }
ul.fields { margin: .2em 0; padding-left: 1.2em; }
.letters a { margin-right: .4em; }
details.designer { margin: 0 0 0; }
details.designer summary { cursor: pointer; color: var(--muted); padding: .2em 0; }
pre.src { margin: 0; padding: .5em 0; overflow-x: auto; background: var(--panel);
  font: 13px/1.45 ui-monospace, "Cascadia Mono", Consolas, "DejaVu Sans Mono", monospace;
  tab-size: 4; border: 1px solid var(--line); }
pre.src > .ch { display: block; content-visibility: auto;
  contain-intrinsic-size: auto 290em; }
.ch > span { counter-increment: ln; }
.ch > span::before { content: counter(ln); display: inline-block; width: 4.5em;
  padding-right: 1em; margin-right: .5em; text-align: right; color: var(--muted);
  border-right: 1px solid var(--line); user-select: none; -webkit-user-select: none; }
.ch > span:target { background: var(--target); }
pre.src .k { color: var(--k); }
pre.src .c { color: var(--c); font-style: italic; }
pre.src .s { color: var(--s); }
pre.src .n { color: var(--n); }
pre.src .dead, pre.src .dead * { color: var(--muted); font-style: italic; }
@media (max-width: 40em) {
  header { position: static; }
  form.search { margin-left: 0; width: 100%; }
  #search { width: 100%; max-width: none; }
  #search-results { left: 0; right: auto; width: 100%; }
  main { padding: .5em; }
}
@media print {
  header, .skip { display: none; }
  body { font-size: 11pt; }
  pre.src { overflow: visible; white-space: pre-wrap; border: none; }
  .table-wrap { overflow: visible; }
  /* Paper cannot scroll: a table fits the page, breaking a long word where it must. */
  th, td { overflow-wrap: anywhere; }
  table.refs code { white-space: normal; }
  pre.src > .ch { content-visibility: visible; }
  details.designer::details-content { content-visibility: visible; display: block; }
  a { color: inherit; text-decoration: none; }
}
)css";

constexpr std::string_view kJs = R"js((function () {
  'use strict';
  // Results link from the folder of the search index: the site's root, or in a group
  // the group's, whose search covers every project of it.
  var root = document.body.getAttribute('data-search-root');
  if (root === null) root = document.body.getAttribute('data-root') || '';
  var input = document.getElementById('search');
  var list = document.getElementById('search-results');
  var data = window.QM_SEARCH || [];
  // Lowered once: a keystroke is then one pass over plain strings. The index comes
  // shortest name first, so the first matches met are the best ones.
  var names = new Array(data.length);
  for (var i = 0; i < data.length; i++) names[i] = data[i][0].toLowerCase();
  var MAX = 50, active = -1;

  function find(q) {
    var prefix = [], inner = [];
    for (var i = 0; i < names.length; i++) {
      var at = names[i].indexOf(q);
      if (at < 0) continue;
      if (at === 0) {
        prefix.push(i);
        if (prefix.length === MAX) break;
      } else if (inner.length < MAX) {
        inner.push(i);
      }
    }
    return prefix.concat(inner).slice(0, MAX);
  }

  function render(found) {
    list.textContent = '';
    active = -1;
    for (var i = 0; i < found.length; i++) {
      var e = data[found[i]];
      var li = document.createElement('li');
      var a = document.createElement('a');
      a.href = root + e[3];
      var name = document.createElement('span');
      name.className = 'r-name';
      name.textContent = e[0];
      var kind = document.createElement('span');
      kind.className = 'r-kind';
      kind.textContent = e[1];
      a.appendChild(name);
      a.appendChild(kind);
      if (e[2] && e[2] !== e[0]) {
        var member = document.createElement('span');
        member.className = 'r-member';
        member.textContent = e[2];
        a.appendChild(member);
      }
      if (e[4]) {
        var project = document.createElement('span');
        project.className = 'r-project';
        project.textContent = e[4];
        a.appendChild(project);
      }
      li.appendChild(a);
      list.appendChild(li);
    }
  }

  function setActive(n) {
    var items = list.children;
    if (!items.length) return;
    if (active >= 0 && items[active]) items[active].className = '';
    active = (n + items.length) % items.length;
    items[active].className = 'active';
    items[active].scrollIntoView({ block: 'nearest' });
  }

  function clear() {
    input.value = '';
    list.textContent = '';
    active = -1;
  }

  if (input && list) {
    input.addEventListener('input', function () {
      var q = input.value.trim().toLowerCase();
      if (!q) { list.textContent = ''; active = -1; return; }
      render(find(q));
    });
    input.addEventListener('keydown', function (ev) {
      if (ev.key === 'ArrowDown') { ev.preventDefault(); setActive(active + 1); }
      else if (ev.key === 'ArrowUp') { ev.preventDefault(); setActive(active - 1); }
      else if (ev.key === 'Escape') { clear(); }
      else if (ev.key === 'Enter') {
        ev.preventDefault();
        var item = list.children[active >= 0 ? active : 0];
        if (item) window.location.href = item.firstChild.href;
      }
    });
    input.form.addEventListener('submit', function (ev) { ev.preventDefault(); });
  }

  // A line of the folded designer header is shown when the location points at it.
  function reveal() {
    var id = decodeURIComponent(window.location.hash.slice(1));
    if (!id) return;
    var target = document.getElementById(id);
    if (!target) return;
    var folded = target.closest('details');
    if (folded && !folded.open) folded.open = true;
    target.scrollIntoView({ block: 'center' });
  }
  window.addEventListener('hashchange', reveal);
  reveal();

  window.addEventListener('beforeprint', function () {
    var all = document.querySelectorAll('details');
    for (var i = 0; i < all.length; i++) all[i].open = true;
  });
})();
)js";

}  // namespace

std::string_view siteCss() {
  static const std::string css = std::string(kCss) + std::string(symbolsCss());
  return css;
}
std::string_view siteJs() {
  static const std::string js = std::string(kJs) + std::string(symbolsJs());
  return js;
}

}  // namespace qm::site
