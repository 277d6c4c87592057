/*
 * Keeps a stylesheet and a script as raw string literals and hands them out as views, so nothing
 * is built or copied at run time. The script turns the array in window.QM_MEMBERS into nested
 * details elements and appends them to the nav with the id members-tree; the style shows that nav
 * on wide screens only. The two are tied by names: the script sets the class names missing and
 * count and the attribute aria-current, and the style colours by them. Without the nav or the data
 * the script returns before it changes the page.
 */
#include "site/assets_pages.h"

namespace qm::site {

namespace {

// The colours are custom properties such as --line and --muted, used here but not defined here, so
// another stylesheet of the page has to set them. "nav.members-tree + main" moves the content
// aside only while main directly follows the nav, the order beginPage writes; an element between
// them would leave the content under the fixed column. The 17rem of the column and of the margin
// must change together. The top of 3em holds until the script's place() measures a sticky header.
constexpr std::string_view kCss = R"css(
/* A member page's table of contents: one line of links that wraps. */
nav.toc { margin: .5em 0 1em; padding: .4em .8em; border: 1px solid var(--line);
  border-radius: 4px; background: var(--panel); }
nav.toc .toc-title { display: inline; margin: 0 1em 0 0; font-size: 1em; border: none; }
nav.toc ul { display: inline; margin: 0; padding: 0; list-style: none; }
nav.toc li { display: inline-block; margin-right: 1.2em; }
nav.toc .count { color: var(--muted); }
/* The tree of the project's members: a column at the left on wide screens only, so that
   a narrow screen's content never moves for it. */
nav.members-tree { display: none; }
@media screen and (min-width: 1100px) {
  nav.members-tree { display: block; position: fixed; left: 0; bottom: 0; top: 3em;
    width: 17rem; overflow-y: auto; padding: .5em .5em 2em; font-size: .9em;
    border-right: 1px solid var(--line); background: var(--bg); }
  nav.members-tree + main { margin-left: 17rem; }
}
nav.members-tree ul { list-style: none; margin: 0; padding-left: 1em; }
nav.members-tree > details > ul { padding-left: .6em; }
nav.members-tree summary { cursor: pointer; font-weight: 600; padding: .1em 0; }
nav.members-tree li details summary { font-weight: normal; color: var(--muted); }
nav.members-tree a { display: block; padding: .05em .3em; text-decoration: none;
  overflow: hidden; text-overflow: ellipsis; white-space: nowrap; border-radius: 3px; }
nav.members-tree a:hover { text-decoration: underline; }
nav.members-tree a[aria-current="page"] { background: var(--target); color: var(--fg); font-weight: 600; }
nav.members-tree .missing { display: block; padding: .05em .3em; color: var(--missing); }
nav.members-tree .count { color: var(--muted); font-weight: normal; }
/* The picture of the projects and their references. */
figure.graph { margin: .5em 0 1em; }
.graph-wrap { overflow-x: auto; max-width: 100%; }
.graph-wrap:focus-visible { outline: 2px solid var(--link); outline-offset: 2px; }
figure.graph svg { display: block; max-width: none; }
figure.graph figcaption { color: var(--muted); font-size: .9em; }
figure.graph .edge { fill: none; stroke: var(--muted); stroke-width: 1.5; }
figure.graph marker path { fill: var(--muted); }
figure.graph .node rect { fill: var(--panel); stroke: var(--line); stroke-width: 1.5; }
figure.graph a.node rect { stroke: var(--link); }
figure.graph .node text { fill: var(--fg); font-size: 13px; text-anchor: middle; }
figure.graph a.node text { fill: var(--link); text-decoration: underline; }
figure.graph .node.startup rect { stroke-width: 3; }
figure.graph .node.missing text { fill: var(--missing); }
figure.graph a.node:hover rect, figure.graph a.node:focus rect { fill: var(--target); }
figure.graph a.node:focus { outline: none; }
figure.graph a.node:focus-visible rect { stroke-width: 3; }
@media print {
  nav.members-tree, nav.toc { display: none; }
  nav.members-tree + main { margin-left: 0; }
}
)css";

// Each kind is [title, anchor, folders], each folder [name, members] and each member [name, page];
// an empty page gives a plain span instead of a link. item() sets current when a link's address,
// fragment aside, is this page's, and a folder starts open only if current changed while its
// members were added. The scroll comes last because it measures the tree once filled and placed.
// With the view's top at 50, its height 600 and the link's top at 900, it scrolls by 900 - 50 -
// 200 = 650, leaving the link a third of the way down.
constexpr std::string_view kJs = R"js(
(function () {
  'use strict';
  // The tree of the project's members, from the data members.js set.
  var nav = document.getElementById('members-tree');
  var data = window.QM_MEMBERS;
  if (!nav || !data) return;
  var root = document.body.getAttribute('data-root') || '';
  var here = window.location.href.split('#')[0];
  var current = null;

  function item(entry) {
    var li = document.createElement('li');
    if (!entry[1]) {
      var missing = document.createElement('span');
      missing.className = 'missing';
      missing.textContent = entry[0] + ' (missing)';
      li.appendChild(missing);
      return li;
    }
    var a = document.createElement('a');
    a.href = root + entry[1];
    a.textContent = entry[0];
    a.title = entry[0];
    if (a.href.split('#')[0] === here) {
      a.setAttribute('aria-current', 'page');
      current = a;
    }
    li.appendChild(a);
    return li;
  }

  function group(title, count, list, open) {
    var details = document.createElement('details');
    details.open = open;
    var summary = document.createElement('summary');
    summary.textContent = title + ' ';
    var n = document.createElement('span');
    n.className = 'count';
    n.textContent = count;
    summary.appendChild(n);
    details.appendChild(summary);
    details.appendChild(list);
    return details;
  }

  var fragment = document.createDocumentFragment();
  for (var k = 0; k < data.length; k++) {
    var kind = data[k], folders = kind[2], kindList = document.createElement('ul');
    var total = 0;
    for (var f = 0; f < folders.length; f++) {
      var members = folders[f][1], target = kindList;
      total += members.length;
      var folderList = null;
      // Members at the project's own folder are listed directly; a folder folds its own.
      if (folders[f][0]) {
        folderList = document.createElement('ul');
        target = folderList;
      }
      var before = current;
      for (var m = 0; m < members.length; m++) target.appendChild(item(members[m]));
      if (folderList) {
        var li = document.createElement('li');
        li.appendChild(group(folders[f][0], members.length, folderList, current !== before));
        kindList.appendChild(li);
      }
    }
    fragment.appendChild(group(kind[0], total, kindList, true));
  }
  nav.appendChild(fragment);
  // Below the sticky header, whatever its height.
  var header = document.querySelector('header');
  function place() {
    if (header && window.getComputedStyle(header).position === 'sticky')
      nav.style.top = header.offsetHeight + 'px';
  }
  place();
  window.addEventListener('resize', place);
  if (current && window.getComputedStyle(nav).display !== 'none') {
    var box = current.getBoundingClientRect(), view = nav.getBoundingClientRect();
    if (box.bottom > view.bottom || box.top < view.top)
      nav.scrollTop += box.top - view.top - view.height / 3;
  }
})();
)js";

}  // namespace

// The view points into a constant that lives as long as the program, so callers may keep it.
std::string_view pagesCss() { return kCss; }
// The script reads window.QM_MEMBERS once, as it runs, and never looks again, so members.js has to
// run before it. It also needs the body parsed, which the defer attribute in beginPage ensures.
std::string_view pagesJs() { return kJs; }

}  // namespace qm::site
