// The site's stylesheet and script, written into assets/ of every site.
#include <string>
#include <string_view>

#include "site/assets_pages.h"
#include "site/project_pages.h"

namespace qm::site {

namespace {

// Holds the site's shared stylesheet and browser script as two compile-time literals, and joins
// each one, on first use, with the pieces that the pages and symbols functions return. Callers of
// siteCss and siteJs receive views into strings that stay alive for the rest of the run. The two
// literals depend on each other: the script creates elements and sets classes such as hl, active,
// ln and permalink, and the stylesheet gives them their look and place. Both also rely on names in
// the page's HTML, such as pre.src, .ch and the id search-results, so a renamed class or id has to
// change everywhere at once.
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
/* A jump leaves its target below the sticky header: the script sets the padding to the
   header's height as drawn (it wraps on a narrow screen) when it jumps. */
html { scroll-padding-top: 4.5em; }
header nav a.home { font-weight: 600; }
.sep { color: var(--muted); }
.site-links a { margin-right: .5em; }
form.search { position: relative; margin-left: auto; }
#search { font: inherit; padding: .25em .5em; width: 18em; max-width: 70vw;
  color: var(--fg); background: var(--bg); border: 1px solid var(--muted); border-radius: 4px; }
/* The results hang below the box, as wide as the window allows: the script keeps them
   inside it (--left), whatever the place of the box in the header. */
#search-results { position: absolute; top: 100%; right: 0; margin: 0; padding: 0; list-style: none;
  width: 32em; max-width: calc(100vw - 1em); max-height: 70vh; overflow-y: auto; background: var(--bg);
  border: 1px solid var(--line); box-shadow: 0 4px 12px rgba(0,0,0,.2); z-index: 3; }
#search-results:empty { display: none; }
#search-results a { display: block; padding: .2em .6em; text-decoration: none; overflow-wrap: anywhere; }
#search-results li.active a, #search-results a:hover { background: var(--panel); outline: 2px solid var(--link); }
#search-results .r-kind, #search-results .r-member, #search-results .r-project { color: var(--muted); font-size: .9em; margin-left: .5em; }
#search-results .r-count { padding: .2em .6em; color: var(--muted); font-size: .9em;
  border-bottom: 1px solid var(--line); }
/* The keys' dialog and the hover card. */
dialog.keys { border: 1px solid var(--line); border-radius: 6px; color: var(--fg); background: var(--bg);
  max-width: calc(100vw - 2em); }
dialog.keys::backdrop { background: rgba(0,0,0,.3); }
dialog.keys h2 { margin-top: 0; }
dialog.keys dl { display: grid; grid-template-columns: max-content 1fr; gap: .3em 1em; }
dialog.keys dd { margin: 0; }
kbd { font: 13px ui-monospace, "DejaVu Sans Mono", monospace; padding: 0 .3em;
  border: 1px solid var(--line); border-radius: 3px; background: var(--panel); }
#qm-card { position: absolute; z-index: 4; max-width: min(36em, calc(100vw - 1em)); padding: .4em .6em;
  background: var(--bg); border: 1px solid var(--line); border-radius: 4px;
  box-shadow: 0 4px 12px rgba(0,0,0,.2); font-size: 14px; pointer-events: none; }
#qm-card[hidden] { display: none; }
#qm-card .c-kind { color: var(--muted); }
#qm-card code { display: block; white-space: pre-wrap; overflow-wrap: anywhere; margin: .2em 0;
  font: 13px/1.4 ui-monospace, "Cascadia Mono", Consolas, "DejaVu Sans Mono", monospace; }
#qm-card .c-doc { margin: 0; }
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
ul.controls .ctl:target, ul.controls .ctl-array:target > .ctl, ul.controls .hl { background: var(--target); }
a.permalink { color: var(--muted); text-decoration: none; font-size: .85em; margin-left: .3em; }
a.permalink:hover, a.permalink:focus-visible { color: var(--link); }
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
/* The numbers are drawn here, so that copying the code copies none; the script lays
   the link of a line's number (a.ln) over the number under the pointer. */
.ch > span { counter-increment: ln; }
.ch > span::before { content: counter(ln); display: inline-block; width: 4.5em;
  padding-right: 1em; margin-right: .5em; text-align: right; color: var(--muted);
  border-right: 1px solid var(--line); user-select: none; -webkit-user-select: none; cursor: pointer; }
.ch > span:target, .ch > span:has(:target), .ch > span.hl { background: var(--target); }
.ch .decl:target, .ch .decl.hl { outline: 1px solid var(--muted); }
.ch > span.hl::before { color: var(--fg); }
a.ln { position: absolute; z-index: 1; box-sizing: border-box; padding-right: 1em; text-align: right;
  font: 13px/1.45 ui-monospace, "Cascadia Mono", Consolas, "DejaVu Sans Mono", monospace;
  color: var(--link); background: var(--panel); user-select: none; -webkit-user-select: none; }
a.ln[hidden] { display: none; }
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
  header, .skip, a.ln, #qm-card, a.permalink { display: none; }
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

// The script is one strict-mode function called at once, so its names stay out of the page's
// global scope. It reads document.body, the header and the search box as it starts, so it must run
// after they have been parsed. A page without the search box or its list still gets jumps, line
// links and hover cards, because the search handlers are attached only when both exist. Code that
// reads data, names or members has to go through withIndex, which fills them first. A failed load
// of the index also runs the waiting callbacks, with an empty index, so a search then shows "No
// match" instead of hanging.
constexpr std::string_view kJs = R"js((function () {
  'use strict';
  // Results link from the folder of the search index: the site's root, or in a group
  // the group's, whose search covers every project of it.
  var root = document.body.getAttribute('data-search-root');
  if (root === null) root = document.body.getAttribute('data-root') || '';
  var header = document.querySelector('body > header');
  var input = document.getElementById('search');
  var list = document.getElementById('search-results');
  var MAX = 50, active = -1;

  // ---- The search index, loaded the first time it is needed -------------------------
  // It is a script that sets window.QM_SEARCH (a file:// page may not fetch a file), added
  // when the search box is first used or a hover card needs it.
  var data = null, names, members, byUrl, waiting = [], loading = false;
  function prepare() {
    data = window.QM_SEARCH || [];
    // Lowered once: a keystroke is then one pass over plain strings. The index comes
    // shortest name first, so the first matches met are the best ones.
    names = new Array(data.length);
    members = new Array(data.length);
    for (var i = 0; i < data.length; i++) {
      names[i] = data[i][0].toLowerCase();
      members[i] = (data[i][2] || '').toLowerCase();
    }
  }
  function withIndex(then) {
    if (data) { then(); return; }
    if (window.QM_SEARCH) { prepare(); then(); return; }
    waiting.push(then);
    if (loading) return;
    loading = true;
    var script = document.createElement('script');
    script.src = root + 'assets/search-index.js';
    script.onload = script.onerror = function () {
      prepare();
      var all = waiting;
      waiting = [];
      for (var i = 0; i < all.length; i++) all[i]();
    };
    document.head.appendChild(script);
  }

  // ---- Search -------------------------------------------------------------------------
  // Best first: an exact name, a name it starts, a name it holds. "Owner.Name" (a module's
  // procedure, a form's control, a class's member) finds Name in the members whose name
  // is Owner, then starts with it; a name holding the dot as written (a file's) after.
  // Every match is counted, the first MAX shown.
  function find(q) {
    var tiers = [[], [], [], [], [], [], []], total = 0;
    var dot = q.lastIndexOf('.');
    var owner = dot > 0 ? q.slice(0, dot) : null, name = dot > 0 ? q.slice(dot + 1) : q;
    for (var i = 0; i < names.length; i++) {
      var tier = -1;
      if (owner !== null) {
        var m = members[i];
        if (m === owner || m.indexOf(owner) === 0) {
          var at = name ? names[i].indexOf(name) : 0;
          if (at >= 0) tier = (m === owner ? 0 : 3) + (at === 0 ? (names[i] === name ? 0 : 1) : 2);
        }
      }
      if (tier < 0 || tier > 3) {
        var plain = names[i].indexOf(q);
        if (plain >= 0) {
          var t = plain === 0 ? (owner !== null ? 3 : (names[i] === q ? 0 : 1)) : (owner !== null ? 5 : 2);
          if (tier < 0 || t < tier) tier = t;
        }
      }
      if (tier < 0) continue;
      total++;
      if (tiers[tier].length < MAX) tiers[tier].push(i);
    }
    var found = [];
    for (var k = 0; k < tiers.length && found.length < MAX; k++)
      found = found.concat(tiers[k].slice(0, MAX - found.length));
    return { found: found, total: total };
  }

  function span(cls, text) {
    var s = document.createElement('span');
    s.className = cls;
    s.textContent = text;
    return s;
  }

  function render(result) {
    var found = result.found;
    list.textContent = '';
    active = -1;
    var count = document.createElement('li');
    count.className = 'r-count';
    count.textContent = result.total === 0 ? 'No match'
      : found.length < result.total ? found.length + ' of ' + result.total
      : result.total + (result.total === 1 ? ' match' : ' matches');
    list.appendChild(count);
    for (var i = 0; i < found.length; i++) {
      var e = data[found[i]];
      var li = document.createElement('li');
      var a = document.createElement('a');
      a.href = root + e[3];
      a.appendChild(span('r-name', e[0]));
      a.appendChild(span('r-kind', e[1]));
      if (e[2] && e[2] !== e[0]) a.appendChild(span('r-member', e[2]));
      if (e[4]) a.appendChild(span('r-project', e[4]));
      li.appendChild(a);
      list.appendChild(li);
    }
    place();
  }

  // The list stays inside the window: moved left by what would pass its right edge.
  function place() {
    list.style.right = '';
    var r = list.getBoundingClientRect();
    var over = r.right - (document.documentElement.clientWidth - 4);
    if (over > 0) list.style.right = over + 'px';
    else if (r.left < 4) list.style.right = (r.left - 4) + 'px';
  }

  function results() { return list.querySelectorAll('li > a'); }

  function setActive(n) {
    var items = results();
    if (!items.length) return;
    if (active >= 0 && items[active]) items[active].parentNode.className = '';
    active = (n + items.length) % items.length;
    items[active].parentNode.className = 'active';
    items[active].scrollIntoView({ block: 'nearest' });
  }

  function clear() {
    input.value = '';
    list.textContent = '';
    active = -1;
  }

  function search() {
    var q = input.value.trim().toLowerCase();
    if (!q) { list.textContent = ''; active = -1; return; }
    withIndex(function () {
      // The box may have changed while the index was loading.
      if (input.value.trim().toLowerCase() === q) render(find(q));
    });
  }

  if (input && list) {
    input.addEventListener('focus', function () { withIndex(function () {}); });
    input.addEventListener('input', search);
    input.addEventListener('keydown', function (ev) {
      if (ev.key === 'ArrowDown') { ev.preventDefault(); setActive(active + 1); }
      else if (ev.key === 'ArrowUp') { ev.preventDefault(); setActive(active - 1); }
      else if (ev.key === 'Escape') { ev.preventDefault(); clear(); input.blur(); }
      else if (ev.key === 'Enter') {
        ev.preventDefault();
        var item = results()[active >= 0 ? active : 0];
        if (item) { clear(); input.blur(); window.location.href = item.href; }
      }
    });
    input.form.addEventListener('submit', function (ev) { ev.preventDefault(); });
    // A result followed (to a line of this page too) closes the list.
    list.addEventListener('click', function (ev) {
      if (ev.target.closest && ev.target.closest('a')) { clear(); input.blur(); }
    });
    // A click elsewhere closes the list; a click on a result follows it first.
    document.addEventListener('mousedown', function (ev) {
      if (!input.form.contains(ev.target)) { list.textContent = ''; active = -1; }
    });
  }

  // ---- Keys ---------------------------------------------------------------------------
  var keysDialog = null;
  function showKeys() {
    if (!keysDialog) {
      keysDialog = document.createElement('dialog');
      keysDialog.className = 'keys';
      keysDialog.setAttribute('aria-labelledby', 'keys-title');
      var rows = [['/', 'Search names'], ['\u2191 \u2193', 'Choose a result'], ['Enter', 'Go to the result'],
        ['Esc', 'Leave the search, close a card or this list'], ['Shift+click', 'On a line number: link a range of lines'],
        ['?', 'Show these keys']];
      var html = '<h2 id="keys-title">Keys</h2><dl>';
      for (var i = 0; i < rows.length; i++)
        html += '<dt><kbd>' + rows[i][0] + '</kbd></dt><dd>' + rows[i][1] + '</dd>';
      keysDialog.innerHTML = html + '</dl><form method="dialog"><button>Close</button></form>';
      document.body.appendChild(keysDialog);
    }
    if (!keysDialog.open) keysDialog.showModal();
  }

  function typing(el) {
    if (!el) return false;
    var tag = el.tagName;
    return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || el.isContentEditable;
  }

  document.addEventListener('keydown', function (ev) {
    if (ev.ctrlKey || ev.metaKey || ev.altKey || ev.defaultPrevented) return;
    if (ev.key === 'Escape') { hideCard(); return; }
    if (typing(ev.target) || (keysDialog && keysDialog.open)) return;
    if (ev.key === '/' && input) { ev.preventDefault(); input.focus(); input.select(); }
    else if (ev.key === '?') { ev.preventDefault(); showKeys(); }
  });

  // ---- Jumps, marks and ranges --------------------------------------------------------
  // What the script lays over the page goes into <main>, with the content it is about.
  function host() { return document.getElementById('main') || document.body; }

  // The header's height as drawn, under which a jump must not leave its target: the
  // scroll padding follows it. A header that does not stick (a narrow screen) hides
  // nothing. Measured when a jump needs it, not while the page loads, which it would slow.
  var measured = false;
  function measureHeader() {
    var h = header && getComputedStyle(header).position === 'sticky' ? header.offsetHeight : 0;
    document.documentElement.style.scrollPaddingTop = (h + 8) + 'px';
    measured = true;
  }
  window.addEventListener('resize', function () { if (measured) measureHeader(); });

  var marked = [], anchorLine = 0;
  function unmark() {
    for (var i = 0; i < marked.length; i++) marked[i].classList.remove('hl');
    marked = [];
  }
  function mark(el) { el.classList.add('hl'); marked.push(el); }

  // What the location's fragment points at: lines (a line "L12", a range "L12-L20") or
  // an element; marked, its folded designer header opened, and scrolled into view.
  function show(scroll) {
    unmark();
    var id;
    try { id = decodeURIComponent(window.location.hash.slice(1)); } catch (e) { return; }
    if (!id) return;
    var first = null;
    var range = /^L(\d+)-L(\d+)$/.exec(id);
    if (range) {
      var from = +range[1], to = +range[2];
      if (from > to) { var t = from; from = to; to = t; }
      for (var n = from; n <= to && n - from < 100000; n++) {
        var line = document.getElementById('L' + n);
        if (!line) continue;
        mark(line);
        if (!first) first = line;
      }
      if (anchorLine !== from && anchorLine !== to) anchorLine = from;
    } else {
      var target = document.getElementById(id);
      if (!target) return;
      // A declaration's anchor is on its name in the source: its line is marked too.
      var holder = (target.closest && target.closest('pre.src > .ch > span')) || target;
      mark(holder);
      if (holder !== target) mark(target);
      first = holder;
      var own = /^L(\d+)$/.exec(holder.id);
      anchorLine = own ? +own[1] : 0;
    }
    if (!first) return;
    var folded = first.closest('details');
    if (folded && !folded.open) folded.open = true;
    if (!scroll) return;
    measureHeader();
    var go = function () { first.scrollIntoView({ block: 'start' }); };
    go();
    // Blocks of the source above the target are laid out when they come near: the jump
    // is made again once they are, so that the target stays where it was put.
    requestAnimationFrame(function () { requestAnimationFrame(go); });
  }

  // A line's number is a link to the line while the pointer is on it: one link, laid over
  // the number under the pointer, rather than one per line in the page. A click marks the
  // line without scrolling; a shift-click makes the range from the line marked before.
  var lineLink = null, lineOf = 0, quiet = false;
  function numberAt(ev) {
    var line = ev.target && ev.target.closest ? ev.target.closest('pre.src > .ch > span') : null;
    if (!line) return null;
    var r = line.getClientRects()[0];
    var gutter = parseFloat(getComputedStyle(line, '::before').width) || 0;
    return r && ev.clientX >= r.left && ev.clientX < r.left + gutter ? { line: line, rect: r, width: gutter } : null;
  }
  document.addEventListener('mousemove', function (ev) {
    if (lineLink && ev.target === lineLink) return;
    var at = numberAt(ev);
    if (!at) { if (lineLink) lineLink.hidden = true; return; }
    if (!lineLink) {
      lineLink = document.createElement('a');
      lineLink.className = 'ln';
      lineLink.addEventListener('click', function (e) {
        if (e.ctrlKey || e.metaKey || e.button !== 0) return;
        e.preventDefault();
        var hash = '#L' + lineOf;
        if (e.shiftKey && anchorLine && anchorLine !== lineOf)
          hash = '#L' + Math.min(anchorLine, lineOf) + '-L' + Math.max(anchorLine, lineOf);
        else anchorLine = lineOf;
        var x = window.scrollX, y = window.scrollY;
        quiet = window.location.hash !== hash;
        window.location.hash = hash;
        window.scrollTo(x, y);
      });
      lineLink.addEventListener('mouseleave', function () { lineLink.hidden = true; });
      host().appendChild(lineLink);
    }
    lineOf = +at.line.id.slice(1);
    lineLink.href = '#L' + lineOf;
    lineLink.textContent = String(lineOf);
    lineLink.setAttribute('aria-label', 'line ' + lineOf);
    lineLink.style.left = (at.rect.left + window.scrollX) + 'px';
    lineLink.style.top = (at.rect.top + window.scrollY) + 'px';
    lineLink.style.width = at.width + 'px';
    lineLink.style.height = at.rect.height + 'px';
    lineLink.hidden = false;
  });
  // A source scrolled sideways moves its numbers from under the link.
  document.addEventListener('scroll', function (ev) {
    if (lineLink && ev.target !== document) lineLink.hidden = true;
  }, true);
  // A declaration's row gets a link to the declaration's anchor (its permalink, "#Name")
  // while the pointer or the focus is in it: one link, moved from row to row.
  var rowLink = null;
  function toRow(ev) {
    var row = ev.target && ev.target.closest ? ev.target.closest('table.decls > tbody > tr') : null;
    if (!row || (rowLink && row.contains(rowLink))) return;
    var to = row.querySelector('td:first-child > a.line-link');
    var line = to && document.getElementById(to.getAttribute('href').slice(1));
    // The anchor on the row's name in its line (a line may declare several names).
    var anchors = line ? line.querySelectorAll('.decl[id], a[id]') : [], anchor = null;
    for (var i = 0; i < anchors.length && !anchor; i++)
      if (anchors[i].textContent.toLowerCase() === to.textContent.toLowerCase()) anchor = anchors[i];
    anchor = anchor || anchors[0];
    if (!anchor) return;
    if (!rowLink) {
      rowLink = document.createElement('a');
      rowLink.className = 'permalink';
      rowLink.textContent = '#';
    }
    rowLink.href = '#' + anchor.id;
    rowLink.setAttribute('aria-label', 'Link to ' + to.textContent);
    to.parentNode.insertBefore(rowLink, to.nextSibling);
  }
  document.addEventListener('mouseover', toRow);
  document.addEventListener('focusin', toRow);

  window.addEventListener('hashchange', function () {
    var scroll = !quiet;
    quiet = false;
    show(scroll);
  });
  show(true);

  // ---- The hover card -----------------------------------------------------------------
  // A name of the source that links to a declaration of the project shows the
  // declaration's kind, signature, member and first line of documentation, taken from the
  // search index when it is first needed.
  var card = null, cardFor = null, timer = 0;
  function entryOf(a) {
    if (!byUrl) {
      byUrl = {};
      var base = document.createElement('a');
      for (var i = 0; i < data.length; i++) {
        if (data[i].length < 6) continue;
        base.href = root + data[i][3];
        if (!(base.href in byUrl)) byUrl[base.href] = data[i];
      }
    }
    return byUrl[a.href];
  }
  function hideCard() {
    clearTimeout(timer);
    if (cardFor) cardFor.removeAttribute('aria-describedby');
    cardFor = null;
    if (card) card.hidden = true;
  }
  function showCard(a) {
    var e = entryOf(a);
    if (!e) return;
    if (!card) {
      card = document.createElement('div');
      card.id = 'qm-card';
      card.setAttribute('role', 'tooltip');
      host().appendChild(card);
    }
    card.textContent = '';
    var head = document.createElement('div');
    head.className = 'c-kind';
    head.textContent = e[1] + ' in ' + e[2] + (e[4] ? ' (' + e[4] + ')' : '');
    var code = document.createElement('code');
    code.textContent = e[5];
    card.appendChild(head);
    card.appendChild(code);
    if (e[6]) {
      var doc = document.createElement('p');
      doc.className = 'c-doc';
      doc.textContent = e[6];
      card.appendChild(doc);
    }
    card.hidden = false;
    var r = a.getBoundingClientRect();
    var width = card.offsetWidth, room = document.documentElement.clientWidth;
    var left = Math.max(4, Math.min(r.left, room - width - 4));
    var below = r.bottom + 4 + card.offsetHeight < window.innerHeight || r.top < card.offsetHeight + 8;
    card.style.left = (left + window.scrollX) + 'px';
    card.style.top = ((below ? r.bottom + 4 : r.top - card.offsetHeight - 4) + window.scrollY) + 'px';
    cardFor = a;
    a.setAttribute('aria-describedby', 'qm-card');
  }
  function sourceName(el) {
    var a = el && el.closest ? el.closest('pre.src a[href]') : null;
    return a && a.parentNode.className !== 'ch' ? a : null;
  }
  function toward(a, delay) {
    clearTimeout(timer);
    timer = setTimeout(function () {
      withIndex(function () { if (cardFor !== a) { hideCard(); showCard(a); } });
    }, delay);
  }
  document.addEventListener('mouseover', function (ev) {
    var a = sourceName(ev.target);
    if (a) toward(a, 250);
  });
  document.addEventListener('mouseout', function (ev) {
    var a = sourceName(ev.target);
    if (a && !a.contains(ev.relatedTarget)) hideCard();
  });
  document.addEventListener('focusin', function (ev) {
    var a = sourceName(ev.target);
    if (a) toward(a, 0);
  });
  document.addEventListener('focusout', function (ev) { if (sourceName(ev.target)) hideCard(); });
  window.addEventListener('scroll', function () { if (cardFor) hideCard(); }, { passive: true });

  window.addEventListener('beforeprint', function () {
    var all = document.querySelectorAll('details');
    for (var i = 0; i < all.length; i++) all[i].open = true;
  });
})();
)js";

}  // namespace

// The shared rules come first, then those of pagesCss, then those of symbolsCss. The order matters
// to the cascade: at equal specificity a rule in a later piece overrides one from kCss, even one
// in its narrow-screen or print block, so a piece that restyles a shared element may need media
// rules of its own.
std::string_view siteCss() {
  // The function-local static is built on the first call, and the language makes that safe when
  // several threads call at once. Later calls reuse the string and do not call pagesCss or
  // symbolsCss again, so their text is fixed from then on. If building it throws, for instance for
  // lack of memory, the next call tries again. Being local, it also does not depend on the order
  // in which source files initialise their globals. kCss is turned into a std::string first so
  // that + can join the pieces.
  static const std::string css = std::string(kCss) + std::string(pagesCss()) + std::string(symbolsCss());
  // The result is a view into the static string, not a copy. It stays valid until static objects
  // are destroyed at exit, and the string is const, so a view handed out earlier never changes.
  // Without the static above, the view would point into a string already destroyed on return.
  return css;
}
// The joined pieces form one script for the browser, which has consequences for each of them. A
// syntax error in any piece keeps all of them from running, and an uncaught error while kJs starts
// up stops the pieces after it. The semicolon that ends kJs is needed: without it, a following
// piece that begins with a parenthesis would be parsed as a call on the function's result.
// Functions such as find and show are local to kJs, so a later piece can work with it only through
// the page and through window, for instance window.QM_SEARCH. Its strict mode does not reach the
// later pieces either.
std::string_view siteJs() {
  // kJs goes first, so by the time the later pieces start, its listeners are registered and show
  // has already marked and scrolled to the target of the location's fragment. A piece that adds
  // elements or ids to the page while it starts comes too late for that first jump. As with the
  // stylesheet, the text is joined once and then kept.
  static const std::string js = std::string(kJs) + std::string(pagesJs()) + std::string(symbolsJs());
  // The string converts to a view that carries its length, so no text is copied however often a
  // caller asks. The caller does not own the text and must copy it if it wants to change it.
  return js;
}

}  // namespace qm::site
