#include "site/site_run.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/input_guard.h"
#include "platform/ordered_work.h"
#include "platform/paths.h"
#include "platform/read_root.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "platform/unique_names.h"
#include "project/main_view.h"
#include "project/path_utils.h"
#include "project/project_state.h"
#include "site/member_page.h"
#include "site/project_pages.h"
#include "site/site_model.h"
#include "site/site_output.h"
#include "site/summary.h"
#include "vb/lexer.h"
#include "vb/module_parser.h"
#include "vb/project_reader.h"
#include "vb/resolver.h"
#include "vb/wiring.h"

namespace qm::site {

namespace {

// A project of the run, or a project the group lists that could not be read: a unit
// of the group's order.
struct Unit {
  std::u16string path;
  std::optional<vb::Project> project;
  std::string problem;  // why it could not be read
  std::string folder;   // "<folder>/" of its site inside the group's, "" for a lone project
};

// "Reason" of a failed read as the rows and the index show it.
std::string readProblem(const Error& e) {
  if (e.number() == err::FileNotFound || e.number() == err::PathNotFound) return "file not found";
  return toUtf8(e.description());
}

// The folder names of a group's project sites: a name every system can hold, made unique
// without regard to case (and apart from the names of the group's own files) with "-2",
// "-3", ...
class ProjectFolders {
 public:
  ProjectFolders()
      : folders_({.fold = lowerAscii,
                  .numbered = [](std::string_view name,
                                 long long n) { return std::string(name) + "-" + std::to_string(n); },
                  .keys = {}}) {
    for (const char* own : {"assets", "groups", "index.html", "symbols.html", "unused.html", "references.html"})
      folders_.reserve(own);
  }

  // "<folder>/" for a project's name.
  std::string claim(std::string_view name) {
    std::string safe = portableFileName(name);
    if (safe.empty()) safe = "project";
    return folders_.claim(safe) + "/";
  }

  // "<name>.html" of a group's page in groups/ of a folder's site, unique among them.
  std::string claimPage(std::string_view name) {
    std::string safe = portableFileName(name);
    if (safe.empty()) safe = "group";
    return pages_.claim(safe) + ".html";
  }

 private:
  UniqueNames<std::string> folders_;
  UniqueNames<std::string> pages_{{.fold = lowerAscii,
                                   .numbered = [](std::string_view name, long long n) {
                                     return std::string(name) + "-" + std::to_string(n);
                                   },
                                   .keys = {}}};
};

void flattenControls(const vb::Control& c, std::vector<ControlInfo>& out) {
  for (const vb::Control& child : c.children) {
    out.push_back({child.type, child.name, child.line});
    flattenControls(child, out);
  }
}

// The name of a compiled file as references and ExeName32 are matched: its file name
// without its folder, lower-cased ("..\bin\ADMLIB2.DLL" -> "admlib2.dll"); "" for none.
std::string compiledFileKey(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.remove_prefix(1);
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.remove_suffix(1);
  return lowerAscii(path);
}

// How VB itself reaches each of the module's declarations, by their index: the wiring's
// handlers; a class's own events ("Class_Initialize"); in a member without a wired tree,
// the handlers of its WithEvents variables and, in a designer of a kind the wiring does
// not know, a Sub named after one of its controls; the members of an interface it
// implements; and Sub Main of a standard module.
std::vector<Entry> entriesOf(const vb::Module& module, vb::MemberKind kind, const vb::Wiring& wiring) {
  const std::vector<vb::Declaration>& decls = module.declarations;
  std::vector<Entry> entries(decls.size(), Entry::None);
  const auto mark = [&](const vb::Declaration* d, Entry e) {
    if (d >= decls.data() && d < decls.data() + decls.size())
      entries[static_cast<std::size_t>(d - decls.data())] = e;
  };
  for (const vb::ControlWiring& c : wiring.controls)
    for (const vb::Handler& h : c.handlers) mark(h.sub, Entry::Handler);
  for (const vb::VariableWiring& v : wiring.variables)
    for (const vb::Handler& h : v.handlers) mark(h.sub, Entry::Handler);
  // The owners whose events a Sub "<owner>_<event>" may handle where the wiring did not look.
  std::vector<std::string_view> owners, interfaces;
  if (!wiring.wired) {
    for (const vb::Declaration& d : decls)
      if (d.kind == vb::DeclKind::Variable && d.withEvents) owners.push_back(d.name);
    for (const vb::ControlWiring& c : wiring.controls) {
      std::string_view type = c.control->type;
      owners.push_back(c.control == &*module.root ? type.substr(type.find_last_of('.') + 1)
                                                     : std::string_view(c.control->name));
    }
  }
  for (const vb::Declaration& d : decls)
    if (d.kind == vb::DeclKind::Implements)
      interfaces.push_back(vb::interfacePrefix(d.name));
  const auto startsWith = [](std::string_view name, std::string_view owner) {
    return !owner.empty() && name.size() > owner.size() + 1 && name[owner.size()] == '_' &&
           vb::equalsNoCase(name.substr(0, owner.size()), owner);
  };
  for (std::size_t i = 0; i < decls.size(); ++i) {
    const vb::Declaration& d = decls[i];
    if (entries[i] != Entry::None) continue;
    if (!vb::isProcedure(d.kind)) continue;
    for (std::string_view prefix : interfaces)
      if (startsWith(d.name, prefix)) entries[i] = Entry::Interface;
    if (entries[i] != Entry::None || d.kind != vb::DeclKind::Sub) continue;
    for (std::string_view o : owners)
      if (startsWith(d.name, o)) entries[i] = Entry::Handler;
    // A class's own events are VB's: Class_Initialize, Class_Terminate, ...
    if (kind == vb::MemberKind::Class && startsWith(d.name, "Class") &&
        vb::isIntrinsicEvent(std::string_view(d.name).substr(6)))
      entries[i] = Entry::Handler;
    if (entries[i] == Entry::None && kind == vb::MemberKind::Module && vb::equalsNoCase(d.name, "Main"))
      entries[i] = Entry::Main;
  }
  return entries;
}

std::u16string ofCount(int i, int n) { return decimal(i) + u" of " + decimal(n); }

bool samePath(const std::u16string& a, const std::u16string& b) { return toLower(a) == toLower(b); }

// A member or project that could not be documented, and why.
Problem failure(const std::u16string& path, const std::string& reason) {
  return {path, 0, Severity::Error, fromUtf8(reason)};
}

// A note of the model about `path` as a warning. The model's notes of a line begin
// "line N: "; the line is kept apart.
Problem warning(const std::u16string& path, std::string_view note) {
  Problem w{path, 0, Severity::Warning, {}};
  constexpr std::string_view kLine = "line ";
  if (note.starts_with(kLine)) {
    const char* const digits = note.data() + kLine.size();
    const char* const end = note.data() + note.size();
    int line = 0;
    const auto [past, ec] = std::from_chars(digits, end, line);
    if (ec == std::errc() && line > 0 && std::string_view(past, end).starts_with(": ")) {
      w.line = line;
      note = std::string_view(past + 2, end);
    }
  }
  w.message = fromUtf8(note);
  return w;
}
Problem warning(const std::u16string& path, std::u16string message) {
  return {path, 0, Severity::Warning, std::move(message)};
}

// A member's names that link, as the run keeps them from its second pass to its last:
// each names its definition by its place in `definitions`, which holds each one once.
struct MemberLinks {
  SourceLinks links;
  // A definition of the table, or a local or parameter declared at a line of its own page.
  struct Target {
    int definition = vb::Link::kLocal;
    int localLine = 0;
  };
  std::vector<Target> definitions;
};

// A page of a project's own: its index, symbols, unused code, references and the data of
// its members' tree, and for a lone project the assets a group shares.
struct OwnPage {
  enum class Kind { Index, Symbols, SymbolsLetter, Unused, References, Members, SearchIndex, Css, Js } kind;
  std::string path;        // relative to the project's site
  std::size_t letter = 0;  // a SymbolsLetter's page of the plan
};

// A project of the run from its first pass to its last: what its pages need.
struct ProjectRun {
  vb::Project* project = nullptr;
  ProjectInfo info;
  PagePaths pages;
  std::vector<int> rows;          // each member's row
  std::vector<int> references;    // the runs of the group it references, in its order
  // Each member's names that link, found by the second pass and used by the last.
  std::vector<MemberLinks> links;
  bool inGroup = false;
  // The event names its members declare, those its handlers handle, and, once the
  // projects are linked, what tells its orphans apart: both, and the events the projects
  // it references declare.
  vb::EventNames declaredEvents, handledEvents, events;
  // The names its code gives CallByName as a string.
  vb::EventNames byName;
  // Its own pages, as ownPagesOf plans them once the uses are counted.
  std::vector<OwnPage> ownPages;
  SymbolsPlan symbols;
};

// The run goes over the members three times: it reads every member's declarations into
// one table of the whole group, then finds where each declaration is used, and only then
// writes the pages, whose names link to their definitions and whose declarations list
// their uses. Each pass reads the member's file again rather than keeping its text, so
// that the run holds one member's text at a time.
class Run {
 public:
  static constexpr int kPasses = 3;

  Run(MainView& view, const CodePage& codePage, SiteOutput& output, SiteResult& result,
      int workers)
      : view_(view), codePage_(codePage), output_(output), result_(result), workers_(workers) {}

  // Lists the rows of every unit, in order. A member that may not be read is missing from
  // the start, and the passes leave it unread.
  void listRows(std::vector<Unit>& units, const ReadRoot& root, InputGuard& inputs) {
    view_.clearFiles();
    for (Unit& unit : units) {
      if (!unit.project) {
        view_.addFile(unit.path);
        continue;
      }
      for (vb::Member& m : unit.project->members) {
        view_.addFile(m.path);
        if (const std::u16string refused = root.refusal(m.path); !refused.empty()) {
          m.missing = true;
          m.problem = toUtf8(refused);
          continue;
        }
        // Every source is an input from the start, so that no page can replace a later one.
        inputs.protect(m.path);
      }
    }
    rows_ = view_.fileCount();
    result_.members = rows_;
    view_.setProgressMin(1);
    view_.setProgressMax(std::max(rows_ * kPasses, 1));
    view_.setProgressValue(1);
  }

  // A project of the run taken up by the first pass, before its members.
  void beginProject(ProjectRun& run, const std::string& folder, bool inGroup) {
    vb::Project& project = *run.project;
    run.info.project = &project;
    run.info.folder = folder;
    run.inGroup = inGroup;
    table_.addProject(project.name);
    for (const std::string& p : project.problems) result_.warnings.push_back(warning(project.path, p));
  }

  void missingProject(const Unit& unit) {
    ++row_;
    steps_ += kPasses;
    view_.setFileStatus(row_, FileStatus::Error);
    view_.setProgressValue(steps_);
    result_.problems.push_back(failure(unit.path, unit.problem));
    view_.yieldToEvents();
  }

  // The first pass, over every project of the run at once: every member read, its page
  // named, its declarations in the table. The units are taken up in the group's order, a
  // project when its first member's turn comes, so that rows, messages and the table's
  // numbers are those of one project after another.
  void gather(std::vector<Unit>& units, const std::vector<int>& runOf, std::vector<ProjectRun>& runs,
              bool inGroup) {
    std::size_t nextUnit = 0;
    // Takes up the units before the project of run `upTo` and that project itself; every
    // unit left with runs.size().
    const auto reach = [&](std::size_t upTo) {
      for (; nextUnit < units.size(); ++nextUnit) {
        // A project that could not be read goes with the project after it.
        std::size_t at = nextUnit;
        while (at < units.size() && !units[at].project) ++at;
        const std::size_t r = at < units.size() ? static_cast<std::size_t>(runOf[at]) : runs.size();
        if (r > upTo) break;
        Unit& unit = units[nextUnit];
        if (unit.project) {
          beginProject(runs[r], unit.folder, inGroup);
        } else {
          missingProject(unit);
        }
      }
    };
    // Workers read and parse the members and take from each model what the run keeps of
    // it; the calling thread names the pages and fills the table in project order.
    struct Read {
      MemberInfo info;
      std::string pagePath;  // before it is made unique
      std::vector<SymbolInfo> symbols;
      std::vector<std::string> problems;
      std::vector<std::string> handledEvents;
      vb::EventNames byName;  // the names its code gives CallByName
      std::optional<vb::SymbolTable::MemberEntry> entry;
      std::optional<Error> error;
    };
    const std::vector<Item> items =
        itemsOf(runs, [](const ProjectRun& run) { return run.project->members.size(); });
    runInOrder<Read, Buffers>(
        static_cast<int>(items.size()), workers_,
        [&](Buffers& b, int k) {
          const auto [number, i, own] = items[static_cast<std::size_t>(k)];
          const vb::Member& member =
              runs[static_cast<std::size_t>(number)].project->members[static_cast<std::size_t>(i)];
          Read r;
          r.info = describe(member);
          r.pagePath = memberPagePath(member.outside ? std::string_view(member.value) : memberPath(member));
          try {
            if (member.missing) throw Error(err::PathFileAccess, fromUtf8(member.problem));
            vb::Module module = readModule(b, member);
            MemberInfo& m = r.info;
            m.name = shownName(member, module.name);
            m.lines = module.lineCount;
            m.summary = summaryOf(module, m.name, memberFileName(member));
            if (module.root) flattenControls(*module.root, m.controls);
            for (const vb::ObjectLine& o : module.objects) m.objectGuids.push_back(o.guid);
            m.exposed = vb::isExposed(module);
            const vb::Wiring wiring = vb::wire(module);
            const std::vector<Entry> entries = entriesOf(module, member.kind, wiring);
            for (std::size_t d = 0; d < module.declarations.size(); ++d) {
              const vb::Declaration& decl = module.declarations[d];
              r.symbols.push_back({.name = decl.name, .kind = decl.kind, .scope = decl.scope,
                                   .line = decl.line, .lastLine = decl.lastLine, .member = i,
                                   .signature = decl.signature, .summary = firstProseLine(decl),
                                   .entry = entries[d]});
            }
            vb::addCallByNameTargets(b.text, r.byName);
            r.problems = std::move(module.problems);
            vb::EventNames handled;
            vb::addHandledEvents(wiring, handled);
            r.handledEvents.assign(handled.begin(), handled.end());
            r.entry.emplace(vb::SymbolTable::describeMember(member.kind, m.name, module));
          } catch (const Error& e) {
            r.error = e;
          }
          release(b);
          return r;
        },
        [&](int k, Read& r, bool) {
          const auto [number, i, own] = items[static_cast<std::size_t>(k)];
          ProjectRun& run = runs[static_cast<std::size_t>(number)];
          reach(static_cast<std::size_t>(number));
          vb::Member& member = run.project->members[static_cast<std::size_t>(i)];
          ++row_;
          run.rows.push_back(row_);
          view_.setFileStatus(row_, FileStatus::Writing);
          step(u"Reading ", row_, member);
          // One member is taken in per item, so the member's index is its place in the list.
          MemberInfo& m = run.info.members.emplace_back(std::move(r.info));
          // A member has a page once it has been read: one that cannot be read takes no
          // name from the others.
          if (r.error) {
            fail(run, static_cast<std::size_t>(i), *r.error);
          } else {
            m.page = "files/" + run.pages.claim(r.pagePath);
            m.firstSymbol = static_cast<int>(run.info.symbols.size());
            m.symbolCount = static_cast<int>(r.symbols.size());
            for (const SymbolInfo& s : r.symbols)
              if (s.kind == vb::DeclKind::Event) run.declaredEvents.insert(s.name);
            for (std::string& e : r.handledEvents) run.handledEvents.insert(std::move(e));
            run.byName.insert(r.byName.begin(), r.byName.end());
            std::move(r.symbols.begin(), r.symbols.end(), std::back_inserter(run.info.symbols));
            for (const std::string& p : r.problems) result_.warnings.push_back(warning(member.path, p));
            table_.addMember(number, i, std::move(*r.entry));
          }
          view_.yieldToEvents();
          return true;
        });
    reach(runs.size());
  }

  // Which projects of the group each one references: a project by its path
  // ("Reference=*\A..\Tools\Tools.vbp"), or by the compiled file it makes
  // ("Reference=*\G{...}#5.0#0#..\bin\TOOLS.DLL#Tools" to the project whose ExeName32 is
  // "tools.dll"; file names compared without their folders and without regard to case).
  // A compiled file that two projects of the group make links neither, with a warning: a
  // link is never a guess. The projects are found by their paths as samePath compares
  // them, each path looked up on disk once: a group of many projects that reference each
  // other costs what its references do, not their number times the projects'.
  void linkProjects(std::vector<ProjectRun>& runs) {
    // Each project path's runs, in group order; each compiled file's, by its lowered name.
    std::unordered_map<std::u16string, std::vector<int>> byPath;
    std::unordered_map<std::string, std::vector<int>> byFile;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      byPath[toLower(shownPath(runs[r].project->path))].push_back(static_cast<int>(r));
      const std::string file = compiledFileKey(runs[r].project->exeName);
      if (!file.empty()) byFile[file].push_back(static_cast<int>(r));
    }
    // Each reference as written, joined to its project's folder: the runs it names.
    std::unordered_map<std::u16string, const std::vector<int>*> targets;
    static const std::vector<int> kNone;
    const auto add = [&](std::size_t from, int to) {
      std::vector<int>& refs = runs[from].references;
      if (to == static_cast<int>(from) || std::find(refs.begin(), refs.end(), to) != refs.end()) return;
      table_.addReference(static_cast<int>(from), to);
      refs.push_back(to);
    };
    for (std::size_t from = 0; from < runs.size(); ++from) {
      const vb::Project& project = *runs[from].project;
      for (const vb::Reference& ref : project.references) {
        if (ref.path.empty()) continue;
        if (!ref.isProject) {
          const auto found = byFile.find(compiledFileKey(ref.path));
          if (found == byFile.end()) continue;
          if (found->second.size() == 1) {
            add(from, found->second.front());
            continue;
          }
          std::string makers;
          for (const int r : found->second) {
            if (!makers.empty()) makers += ", ";
            makers += runs[static_cast<std::size_t>(r)].project->name;
          }
          result_.warnings.push_back(
              warning(project.path, "the reference to " + ref.path + " links to no project: " +
                                        std::to_string(found->second.size()) +
                                        " projects make that file (" + makers + ")"));
          continue;
        }
        auto [target, added] = targets.try_emplace(project.folder + fromUtf8(ref.path), &kNone);
        if (added) {
          const auto found = byPath.find(toLower(shownPath(target->first)));
          if (found != byPath.end()) target->second = &found->second;
        }
        for (const int to : *target->second) add(from, to);
      }
    }
  }

  // The second pass, over every project at once: the uses of every declaration, kept
  // with the project that declares it.
  void findUses(std::vector<ProjectRun>& runs) {
    // Workers find the names that link in each member; the calling thread files the uses
    // with their declarations in project order.
    // A declaration used on a line: each is filed once for the line, however often the
    // line names it.
    struct Found {
      bool skipped = false;
      MemberLinks links;
      std::vector<Use> uses;
      std::optional<Error> error;
    };
    for (ProjectRun& run : runs) run.links.assign(run.info.members.size(), {});
    const std::vector<Item> items =
        itemsOf(runs, [](const ProjectRun& run) { return run.info.members.size(); });
    runInOrder<Found, Buffers>(
        static_cast<int>(items.size()), workers_,
        [&](Buffers& b, int k) {
          const auto [number, i, own] = items[static_cast<std::size_t>(k)];
          Found f;
          const MemberInfo& m =
              runs[static_cast<std::size_t>(number)].info.members[static_cast<std::size_t>(i)];
          if (m.page.empty()) {
            f.skipped = true;
            return f;
          }
          try {
            readText(b, *m.member);
            f.links = linksOf(number, i, b.text, &f.uses);
          } catch (const Error& e) {
            f.error = e;
          }
          release(b);
          return f;
        },
        [&](int k, Found& f, bool) {
          const auto [number, index, own] = items[static_cast<std::size_t>(k)];
          ProjectRun& run = runs[static_cast<std::size_t>(number)];
          const auto i = static_cast<std::size_t>(index);
          step(u"Finding the uses in ", run.rows[i], *run.info.members[i].member);
          if (f.skipped) return true;
          if (f.error) {
            fail(run, i, *f.error);
          } else {
            run.links[i] = std::move(f.links);
            for (const Use& u : f.uses) {
              const vb::Definition& d = table_.definitions()[static_cast<std::size_t>(u.definition)];
              if (d.declaration < 0) continue;
              ProjectInfo& target = runs[static_cast<std::size_t>(d.project)].info;
              const MemberInfo& owner = target.members[static_cast<std::size_t>(d.member)];
              const int symbol = target.symbolOf(owner, d.declaration);
              if (symbol >= 0) target.uses.push_back({symbol, number, index, u.line, u.procedure});
            }
          }
          view_.yieldToEvents();
          return true;
        });
  }

  // Orders each project's uses by declaration and counts them.
  static void countUses(ProjectInfo& info) {
    auto key = [](const UseInfo& u) { return std::tuple(u.symbol, u.project, u.member, u.line); };
    std::sort(info.uses.begin(), info.uses.end(),
              [&](const UseInfo& a, const UseInfo& b) { return key(a) < key(b); });
    info.uses.erase(std::unique(info.uses.begin(), info.uses.end(),
                                [&](const UseInfo& a, const UseInfo& b) { return key(a) == key(b); }),
                    info.uses.end());
    for (std::size_t k = 0; k < info.uses.size(); ++k) {
      SymbolInfo& s = info.symbols[static_cast<std::size_t>(info.uses[k].symbol)];
      if (s.uses == 0) s.firstUse = static_cast<int>(k);
      ++s.uses;
    }
  }

  // Plans a project's own pages once its uses are counted: the index, the symbols pages
  // (the letters, then a page or more per letter), the unused code and the references;
  // the search index, the stylesheet and the script are the group's for a project of a
  // group, whose search covers the whole group.
  static void planOwnPages(ProjectRun& run) {
    using K = OwnPage::Kind;
    run.symbols = planSymbolsPages(run.info);
    std::vector<OwnPage>& pages = run.ownPages;
    pages.clear();
    pages.push_back({K::Index, "index.html"});
    pages.push_back({K::Symbols, "symbols.html"});
    for (std::size_t k = 0; k < run.symbols.pages.size(); ++k)
      pages.push_back({K::SymbolsLetter, run.symbols.pages[k].file, k});
    pages.push_back({K::Unused, "unused.html"});
    pages.push_back({K::References, "references.html"});
    pages.push_back({K::Members, "members.js"});
    if (run.inGroup) return;
    pages.push_back({K::SearchIndex, "assets/search-index.js"});
    pages.push_back({K::Css, "assets/site.css"});
    pages.push_back({K::Js, "assets/site.js"});
  }
  // Counts each declaration's places of use that its member page lists: those in a member
  // that has a page. Counted again whenever a member loses its page.
  static void countListedUses(std::vector<ProjectRun>& runs) {
    for (ProjectRun& run : runs)
      for (SymbolInfo& s : run.info.symbols) {
        s.listedUses = 0;
        for (int k = s.firstUse; k < s.firstUse + s.uses; ++k) {
          const UseInfo& u = run.info.uses[static_cast<std::size_t>(k)];
          const ProjectInfo& at = runs[static_cast<std::size_t>(u.project)].info;
          if (!at.members[static_cast<std::size_t>(u.member)].page.empty()) ++s.listedUses;
        }
      }
  }

  // The declarations that a CallByName string names, in the project that gives it or in
  // one it references (any of that name: the object it is called on is known at run time
  // only), are reached though no line names them.
  static void markNamedByString(std::vector<ProjectRun>& runs) {
    for (std::size_t r = 0; r < runs.size(); ++r) {
      std::vector<const vb::EventNames*> names{&runs[r].byName};
      for (const ProjectRun& other : runs)
        if (std::find(other.references.begin(), other.references.end(), static_cast<int>(r)) !=
            other.references.end())
          names.push_back(&other.byName);
      for (SymbolInfo& s : runs[r].info.symbols)
        if (s.entry == Entry::None)
          for (const vb::EventNames* n : names)
            if (n->contains(s.name)) s.entry = Entry::ByName;
    }
  }

  // The last pass, over every project at once: each project's member pages, then its own
  // pages.
  void write(std::vector<ProjectRun>& runs) {
    gatherEvents(runs);
    // Workers make and write the member pages, and make the own pages; the calling thread
    // reports the members and writes the own pages in project order, so that one that
    // cannot be written ends the run before the next as with one worker. A member that
    // fails here loses its page, and the pages after it (its project's own pages too) then
    // no longer link to it: the workers are stopped before that is recorded, and the pages
    // after it made and written again. The pages before it are made again at the end of
    // the pass (writeAgainWhereLost).
    struct Made {
      bool skipped = false;
      bool stepped = false;
      std::optional<Error> error;
      std::string page;  // an own page
    };
    // Which pages a worker has written, so that one made again may be written over.
    std::vector<std::vector<char>> written;
    for (const ProjectRun& run : runs) written.emplace_back(run.info.members.size(), 0);
    const std::vector<Item> items = lastPassItems(runs);
    runInOrder<Made, Buffers>(
        static_cast<int>(items.size()), workers_,
        [&](Buffers& b, int k) {
          const auto [number, index, own] = items[static_cast<std::size_t>(k)];
          const ProjectRun& run = runs[static_cast<std::size_t>(number)];
          Made made;
          if (own >= 0) {
            makeOwnPage(made.page, run, own);
            return made;
          }
          const auto i = static_cast<std::size_t>(index);
          const MemberInfo& m = run.info.members[i];
          if (m.page.empty()) {
            made.skipped = true;
            return made;
          }
          char& done = written[static_cast<std::size_t>(number)][i];
          try {
            const vb::Module module = readModule(b, *m.member);
            writePage(b, runs, run, i, module, run.links[i],
                      done ? SiteOutput::Again::Allowed : SiteOutput::Again::Refused);
            done = 1;
          } catch (const Error& e) {
            made.error = e;
          }
          release(b);
          return made;
        },
        [&](int k, Made& made, bool alone) {
          const auto [number, index, own] = items[static_cast<std::size_t>(k)];
          ProjectRun& run = runs[static_cast<std::size_t>(number)];
          if (own >= 0) {
            if (own == 0)
              view_.setStatusText(u"Writing the index, symbols and references of " +
                                  fromUtf8(run.project->name));
            output_.write(run.info.folder + run.ownPages[static_cast<std::size_t>(own)].path, made.page,
                          SiteOutput::Again::Refused);
            return true;
          }
          const auto i = static_cast<std::size_t>(index);
          MemberInfo& m = run.info.members[i];
          if (!made.stepped) step(u"Writing ", run.rows[i], *m.member);
          made.stepped = true;
          if (made.skipped) return true;
          if (made.error) {
            if (!alone) return false;
            fail(run, i, *made.error);
            lost_ = true;
          } else {
            m.documented = true;
            view_.setFileStatus(run.rows[i], FileStatus::Ok);
            view_.setFilePage(run.rows[i], output_.pathOf(run.info.folder + m.page));
            ++result_.documented;
          }
          run.links[i] = {};
          view_.yieldToEvents();
          return true;
        });
  }

  // The event names that tell each project's orphans apart: those it declares and
  // handles, and those the projects it references declare.
  static void gatherEvents(std::vector<ProjectRun>& runs) {
    for (ProjectRun& run : runs) {
      run.events = run.declaredEvents;
      run.events.insert(run.handledEvents.begin(), run.handledEvents.end());
      for (const int r : run.references) {
        const vb::EventNames& theirs = runs[static_cast<std::size_t>(r)].declaredEvents;
        run.events.insert(theirs.begin(), theirs.end());
      }
    }
  }

  // What the group's index tells of the project of run `number`.
  static GroupEntry entryOf(const std::vector<ProjectRun>& runs, int number) {
    const ProjectRun& run = runs[static_cast<std::size_t>(number)];
    const ProjectInfo& info = run.info;
    const vb::Project& project = *run.project;
    GroupEntry entry;
    entry.name = project.name;
    entry.type = project.type;
    entry.folder = info.folder;
    entry.members = static_cast<int>(info.members.size());
    for (const MemberInfo& mi : info.members) entry.lines += mi.lines;
    for (const int r : run.references) {
      const ProjectRun& other = runs[static_cast<std::size_t>(r)];
      entry.references.push_back({other.project->name, other.info.folder});
    }
    return entry;
  }

  // A member that loses its page in the last pass leaves links to it, and its places in
  // "Called from" lists and their counts, on the pages written before it, in its own
  // project and in the others of the group. Every page is then made and written again
  // without them, its names found again as the second pass found them, and then every
  // project's own pages; until no page is lost.
  void writeAgainWhereLost(std::vector<ProjectRun>& runs) {
    while (lost_) {
      lost_ = false;
      view_.setStatusText(u"Writing again the pages that link to a page that could not be written");
      for (std::size_t r = 0; r < runs.size(); ++r) writeAgain(runs, static_cast<int>(r));
      countListedUses(runs);
      for (ProjectRun& run : runs) writeOwnPages(run, SiteOutput::Again::Allowed);
    }
  }


 private:
  // One member's step of a pass: the bar moves on, the status names the member by its row.
  void step(std::u16string_view what, int row, const vb::Member& member) {
    if (view_.stopRequested()) throw Stopped();
    ++steps_;
    view_.setProgressValue(steps_);
    view_.setStatusText(std::u16string(what) + ofCount(row, rows_) + u": " + member.path);
  }

  // An item of a pass over every project: member `member` of run `run`, or in the last
  // pass the run's own page `ownPage` (ProjectRun::ownPages[ownPage]; its member then -1).
  struct Item {
    int run = 0, member = -1;
    int ownPage = -1;
  };
  // Each run's members, or what `count` gives of it, one run after another.
  template <class Count>
  static std::vector<Item> itemsOf(const std::vector<ProjectRun>& runs, Count count) {
    std::vector<Item> items;
    for (std::size_t r = 0; r < runs.size(); ++r)
      for (std::size_t i = 0; i < count(runs[r]); ++i)
        items.push_back({static_cast<int>(r), static_cast<int>(i)});
    return items;
  }

  // What a worker keeps from member to member, so that a run allocates it once and not
  // per page.
  struct Buffers {
    std::string bytes, text, page;
    std::vector<std::string> targets;
    std::vector<std::vector<UsePlace>> places;
  };

  // A worker that has read a big member lets its buffers go: with several workers, each
  // then holds no more than the member it is at.
  static void release(Buffers& b) {
    constexpr std::size_t kKept = std::size_t{16} << 20;
    for (std::string* s : {&b.bytes, &b.text, &b.page})
      if (s->capacity() > kKept) std::string().swap(*s);
  }

  // Reads a member's decoded text into b.text. Raises the read's error.
  void readText(Buffers& b, const vb::Member& member) const {
    const std::size_t size = readWholeFileInto(member.path, b.bytes);
    b.text.clear();
    codePage_.appendUtf8(std::string_view(b.bytes.data(), size), b.text);
  }
  // The same, and its model.
  vb::Module readModule(Buffers& b, const vb::Member& member) const {
    readText(b, member);
    return vb::parseModule(b.text);
  }

  // The names of member `i` of project `number` that link, found in its text; with the
  // lines that use each definition, once a line, when `uses` is given.
  struct Use {
    int definition, line, procedure;
  };
  MemberLinks linksOf(int number, int i, const std::string& text, std::vector<Use>* uses) const {
    MemberLinks found;
    // A definition's place in found.definitions, and a local's by the line declaring it.
    std::unordered_map<int, int> placeOf, placeOfLocal;
    std::vector<int> lastLine;  // by that place: the last line naming it
    table_.resolve(number, i, text, [&](const vb::Link& l) {
      const auto [at, fresh] = (l.isLocal() ? placeOfLocal : placeOf)
                                   .try_emplace(l.isLocal() ? l.targetLine : l.definition,
                                                static_cast<int>(lastLine.size()));
      if (fresh) {
        found.definitions.push_back({l.definition, l.targetLine});
        lastLine.push_back(0);
      }
      found.links.push_back({l.line, l.column, l.length, at->second});
      // A local is no declaration of the project: its uses are not counted.
      if (l.isLocal()) return;
      int& last = lastLine[static_cast<std::size_t>(at->second)];
      if (uses && last != l.line) uses->push_back({l.definition, l.line, l.procedure});
      last = l.line;
    });
    return found;
  }

  // Makes the page of member `i` of `run` from its model, its names that link being
  // `links`, and writes it; the page goes out in pieces as it is made, the last one after it.
  void writePage(Buffers& b, const std::vector<ProjectRun>& runs, const ProjectRun& run,
                 std::size_t i, const vb::Module& module, const MemberLinks& links,
                 SiteOutput::Again again) {
    const MemberInfo& m = run.info.members[i];
    b.targets.clear();
    for (const MemberLinks::Target& d : links.definitions) {
      if (d.definition == vb::Link::kLocal) {
        std::string fragment = "#L";
        appendNumber(fragment, d.localLine);
        b.targets.push_back(std::move(fragment));
        continue;
      }
      b.targets.push_back(hrefOf(runs, run, m.page, table_.definitions()[static_cast<std::size_t>(d.definition)]));
    }
    usePlaces(b.places, runs, run, m, module);
    MemberPageInput in{*m.member, module, b.text, m.page, run.project->name, run.inGroup};
    in.links = &links.links;
    in.targets = &b.targets;
    in.uses = &b.places;
    // A Sub is called when the second pass found a use of it anywhere in the run.
    const vb::OrphanRule orphans{&run.events, [&](const vb::Declaration& d) {
                                   const int symbol = run.info.symbolOf(
                                       m, static_cast<int>(&d - module.declarations.data()));
                                   return symbol >= 0 && run.info.symbols[static_cast<std::size_t>(symbol)].uses > 0;
                                 }};
    in.orphans = &orphans;
    output_.write(
        run.info.folder + m.page,
        [&](const SiteOutput::Piece& piece) {
          writeMemberPage(b.page, in, piece);
          piece(b.page);
        },
        again);
  }

  // The member pages of project `number` made and written again; true when one of them
  // is lost.
  bool writeAgain(std::vector<ProjectRun>& runs, int number) {
    ProjectRun& run = runs[static_cast<std::size_t>(number)];
    struct Made {
      bool skipped = false;
      std::optional<Error> error;
    };
    bool lostHere = false;
    runInOrder<Made, Buffers>(
        static_cast<int>(run.info.members.size()), workers_,
        [&](Buffers& b, int index) {
          Made made;
          const auto i = static_cast<std::size_t>(index);
          if (run.info.members[i].page.empty()) {
            made.skipped = true;
            return made;
          }
          try {
            const vb::Module module = readModule(b, *run.info.members[i].member);
            writePage(b, runs, run, i, module, linksOf(number, index, b.text, nullptr),
                      SiteOutput::Again::Allowed);
          } catch (const Error& e) {
            made.error = e;
          }
          release(b);
          return made;
        },
        [&](int index, Made& made, bool alone) {
          if (made.skipped || !made.error) return true;
          if (!alone) return false;
          const auto i = static_cast<std::size_t>(index);
          fail(run, i, *made.error);
          run.info.members[i].documented = false;
          --result_.documented;
          lostHere = lost_ = true;
          view_.yieldToEvents();
          return true;
        });
    return lostHere;
  }

  static int ownPageCount(const ProjectRun& run) { return static_cast<int>(run.ownPages.size()); }
  static void makeOwnPage(std::string& page, const ProjectRun& run, int k) {
    const ProjectInfo& info = run.info;
    const OwnPage& own = run.ownPages[static_cast<std::size_t>(k)];
    switch (own.kind) {
      case OwnPage::Kind::Index: writeIndexPage(page, info, run.inGroup); break;
      case OwnPage::Kind::Symbols: writeSymbolsPage(page, info, run.inGroup, run.symbols); break;
      case OwnPage::Kind::SymbolsLetter:
        writeSymbolsLetterPage(page, info, run.inGroup, run.symbols, own.letter);
        break;
      case OwnPage::Kind::Unused: writeUnusedPage(page, info, run.inGroup); break;
      case OwnPage::Kind::References: writeReferencesPage(page, info, run.inGroup); break;
      case OwnPage::Kind::Members: writeMembersData(page, info); break;
      case OwnPage::Kind::SearchIndex: writeSearchIndex(page, info); break;
      case OwnPage::Kind::Css: page = siteCss(); break;
      case OwnPage::Kind::Js: page = siteJs(); break;
    }
  }

  // The items of the last pass: each run's members, then its own pages.
  static std::vector<Item> lastPassItems(const std::vector<ProjectRun>& runs) {
    std::vector<Item> items;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const int run = static_cast<int>(r);
      for (std::size_t i = 0; i < runs[r].info.members.size(); ++i) items.push_back({run, static_cast<int>(i)});
      for (int k = 0; k < ownPageCount(runs[r]); ++k) items.push_back({run, -1, k});
    }
    return items;
  }

  // The project's own pages. They are made side by side too, each only reading the
  // model, which no one changes now, and written in order, so that one that cannot be
  // written ends the run before the next as with one worker.
  void writeOwnPages(const ProjectRun& run, SiteOutput::Again again) {
    const ProjectInfo& info = run.info;
    view_.setStatusText(u"Writing the index, symbols and references of " + fromUtf8(run.project->name));
    struct None {};
    runInOrder<std::string, None>(
        ownPageCount(run), workers_,
        [&](None&, int k) {
          std::string page;
          makeOwnPage(page, run, k);
          return page;
        },
        [&](int k, const std::string& page, bool) {
          output_.write(info.folder + run.ownPages[static_cast<std::size_t>(k)].path, page, again);
          return true;
        });
  }

  // Member `i` cannot be read or written: an Error row and a problem, and no page. Each
  // pass after the first leaves a member without a page alone, so this is said once.
  void fail(ProjectRun& run, std::size_t i, const Error& e) {
    MemberInfo& m = run.info.members[i];
    vb::Member& member = run.project->members[i];
    member.missing = true;
    member.problem = readProblem(e);
    m.page.clear();
    view_.setFileStatus(run.rows[i], FileStatus::Error);
    result_.problems.push_back(failure(member.path, member.problem));
  }

  // The way from page `fromPage` of `from` to `toPage` of `to`, then `fragment`.
  static std::string way(const ProjectRun& from, std::string_view fromPage, const ProjectRun& to,
                         std::string_view toPage, std::string_view fragment) {
    std::string href;
    if (&from == &to && fromPage == toPage) {
      href = fragment;
      return href;
    }
    href = wayBack(fromPage);
    if (&from != &to) {
      href += "../";
      appendUrl(href, to.info.folder);
    }
    appendUrl(href, toPage);
    href += fragment;
    return href;
  }

  // Where a link to the definition goes, "" when its member has no page.
  static std::string hrefOf(const std::vector<ProjectRun>& runs, const ProjectRun& from,
                            std::string_view fromPage, const vb::Definition& d) {
    const ProjectRun& to = runs[static_cast<std::size_t>(d.project)];
    const MemberInfo& target = to.info.members[static_cast<std::size_t>(d.member)];
    if (target.page.empty()) return {};
    std::string fragment;
    if (d.what == vb::Definition::What::Control) {
      fragment = "#ctl-";
      appendUrl(fragment, idText(d.name));
    } else {
      fragment = "#L";
      appendNumber(fragment, d.line);
    }
    return way(from, fromPage, to, target.page, fragment);
  }

  // The places that use each declaration of member `m`, for its page.
  static void usePlaces(std::vector<std::vector<UsePlace>>& places_,
                        const std::vector<ProjectRun>& runs, const ProjectRun& run,
                        const MemberInfo& m, const vb::Module& module) {
    places_.assign(module.declarations.size(), {});
    const ProjectInfo& info = run.info;
    for (std::size_t d = 0; d < module.declarations.size(); ++d) {
      const int symbol = info.symbolOf(m, static_cast<int>(d));
      if (symbol < 0) break;
      const SymbolInfo& s = info.symbols[static_cast<std::size_t>(symbol)];
      for (int k = s.firstUse; k < s.firstUse + s.uses; ++k) {
        const UseInfo& u = info.uses[static_cast<std::size_t>(k)];
        const ProjectRun& at = runs[static_cast<std::size_t>(u.project)];
        const MemberInfo& user = at.info.members[static_cast<std::size_t>(u.member)];
        if (user.page.empty()) continue;
        UsePlace p;
        p.member = &at == &run ? user.name : at.project->name + " › " + user.name;
        if (const int ps = at.info.symbolOf(user, u.procedure); ps >= 0)
          p.procedure = at.info.symbols[static_cast<std::size_t>(ps)].name;
        p.line = u.line;
        std::string fragment = "#L";
        appendNumber(fragment, u.line);
        p.href = way(run, m.page, at, user.page, fragment);
        places_[d].push_back(std::move(p));
      }
    }
  }

  static MemberInfo describe(const vb::Member& member) {
    MemberInfo m;
    m.member = &member;
    m.fileName = memberFileName(member);
    m.folder = memberFolder(member);
    m.name = shownName(member, {});
    return m;
  }

  MainView& view_;
  const CodePage& codePage_;
  SiteOutput& output_;
  SiteResult& result_;
  vb::SymbolTable table_;
  int rows_ = 0;
  int row_ = 0;
  int steps_ = 0;
  int workers_;
  bool lost_ = false;  // a member lost its page in the last pass since pages were written
};

// A path as the index of a group or folder shows it: relative to `folder`, with "/"
// between folders, so that the site says nothing of the machine it was written on.
std::string relativeTo(const std::u16string& path, const std::filesystem::path& folder) {
  std::filesystem::path relative = nativePath(path).lexically_relative(folder);
  if (relative.empty()) relative = nativePath(path).filename();
  return toUtf8(relative.generic_u16string());
}

// The project files of the run, each once, in the order they are first met: a project
// listed by several groups of a folder is one unit, documented once.
class UnitList {
 public:
  UnitList(const ReadRoot& root, const CodePage& codePage, SiteResult& result)
      : root_(root), codePage_(codePage), result_(result) {}

  // The unit of the project at `path`, read the first time: one that cannot be read (or
  // lies outside the root) is a unit without a project, with a warning.
  int add(const std::u16string& path) {
    if (const auto known = index_.find(toLower(shownPath(path))); known != index_.end()) return known->second;
    return add(read(path));
  }
  // The unit of a project read already (by read, on any thread), unless it is one.
  int add(Unit unit) {
    const auto [at, fresh] = index_.try_emplace(toLower(shownPath(unit.path)), static_cast<int>(units.size()));
    if (!fresh) return at->second;
    if (!unit.project)
      result_.warnings.push_back(
          warning(unit.path, u"the project cannot be read (" + fromUtf8(unit.problem) + u"); listed as missing"));
    units.push_back(std::move(unit));
    return at->second;
  }

  // The project at `path` read, or why it cannot be.
  Unit read(const std::u16string& path) const {
    Unit unit;
    unit.path = path;
    try {
      if (const std::u16string refused = root_.refusal(path); !refused.empty())
        throw Error(err::PathFileAccess, refused);
      unit.project = vb::readVbProject(path, codePage_);
    } catch (const Error& e) {
      unit.problem = readProblem(e);
    }
    return unit;
  }

  std::vector<Unit> units;

 private:
  const ReadRoot& root_;
  const CodePage& codePage_;
  SiteResult& result_;
  std::unordered_map<std::u16string, int> index_;
};

// A group of the run: its file, its projects as units, and where its page goes.
struct GroupRun {
  std::u16string path;
  std::string name;
  std::u16string startup;
  std::vector<int> units;
  std::string problem;  // why it could not be read
  std::string page;     // "groups/<name>.html" in a folder's site
};

// Reads the group at `path`, adding its projects to `list`. A group that cannot be read
// raises qm::Error.
GroupRun readGroup(const std::u16string& path, const CodePage& codePage, UnitList& list,
                   SiteResult& result) {
  const vb::Group group = vb::readVbGroup(path, codePage);
  GroupRun g;
  g.path = path;
  g.name = group.name;
  g.startup = group.startupProject;
  for (const std::u16string& project : group.projectPaths) {
    if (samePath(project, path)) {
      result.warnings.push_back(warning(project, u"a group cannot hold itself; left out"));
      continue;
    }
    g.units.push_back(list.add(project));
  }
  for (const std::string& p : group.problems) result.warnings.push_back(warning(path, p));
  return g;
}

bool isProjectFile(const std::filesystem::path& file, const char16_t* extension) {
  return toLower(pathText(file.extension())) == extension;
}

// The project and group files under `folder`, each folder's files in name order before
// its subfolders; hidden folders (".git", ".svn", ...), the output folder and links to
// folders are left out. A folder that cannot be listed is a warning.
void findProjectFiles(const std::filesystem::path& folder, const std::filesystem::path& output,
                      std::vector<std::u16string>& projects, std::vector<std::u16string>& groups,
                      std::vector<Problem>& warnings) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files, folders;
  fs::directory_iterator it(folder, ec);
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    // Names as the system gives them, whatever bytes they hold.
    const std::u16string name = pathText(path.filename());
    std::error_code kind;
    if (it->is_directory(kind) && !it->is_symlink(kind)) {
      if (name.starts_with(u'.')) continue;
      if (!output.empty() && fs::equivalent(path, output, kind)) continue;
      folders.push_back(path);
    } else if (it->is_regular_file(kind)) {
      files.push_back(path);
    }
  }
  if (ec)
    warnings.push_back(warning(pathText(folder), u"the folder cannot be read (" + fromUtf8(ec.message()) +
                                                     u"); the projects in it are left out"));
  const auto byName = [](const fs::path& a, const fs::path& b) {
    return lessNoCase(toUtf8(pathText(a.filename())), toUtf8(pathText(b.filename())));
  };
  std::sort(files.begin(), files.end(), byName);
  std::sort(folders.begin(), folders.end(), byName);
  for (const fs::path& f : files) {
    if (isProjectFile(f, u".vbp")) projects.push_back(pathText(f));
    if (isProjectFile(f, u".vbg")) groups.push_back(pathText(f));
  }
  for (const fs::path& f : folders) findProjectFiles(f, output, projects, groups, warnings);
}

// Reads every project and group under the folder `options.input`, leaving out hidden
// folders and the output folder, into `list` and `groups`. Raises qm::Error when the folder
// holds neither.
void readFolder(const SiteOptions& options, const ReadRoot& root, const CodePage& codePage, UnitList& list,
                std::vector<GroupRun>& groups, std::vector<std::u16string>& groupFiles, SiteResult& result) {
  namespace fs = std::filesystem;
  std::vector<std::u16string> projectFiles;
  std::error_code same;
  const fs::path output = !options.outputFolder.empty() && fs::exists(nativePath(options.outputFolder), same)
                              ? nativePath(options.outputFolder)
                              : fs::path();
  findProjectFiles(nativePath(options.input), output, projectFiles, groupFiles, result.warnings);
  if (projectFiles.empty() && groupFiles.empty())
    throw Error(err::FileNotFound,
                options.input + u": no project (.vbp) or group (.vbg) in the folder or below it");
  // The projects found are read side by side (a repository holds hundreds), and taken in
  // the order found.
  struct None {};
  runInOrder<Unit, None>(
      static_cast<int>(projectFiles.size()), options.workers,
      [&](None&, int k) { return list.read(projectFiles[static_cast<std::size_t>(k)]); },
      [&](int, Unit& unit, bool) {
        list.add(std::move(unit));
        return true;
      });
  for (const std::u16string& path : groupFiles) {
    try {
      if (const std::u16string refused = root.refusal(path); !refused.empty())
        throw Error(err::PathFileAccess, refused);
      groups.push_back(readGroup(path, codePage, list, result));
    } catch (const Error& e) {
      GroupRun g;
      g.path = path;
      g.name = toUtf8(splitPath(path, PathPart::BaseName));
      g.problem = readProblem(e);
      result.warnings.push_back(
          warning(path, u"the group cannot be read (" + fromUtf8(g.problem) + u"); listed as missing"));
      groups.push_back(std::move(g));
    }
  }
}

// The root of a folder's run: the folder itself unless one is given.
ReadRoot folderRoot(const SiteOptions& options) {
  return ReadRoot::at(options.root.empty() ? options.input : options.root);
}

// What the index of a group or folder shows of unit `u`, its path relative to `folder`.
GroupEntry entryOfUnit(const std::vector<Unit>& units, const std::vector<ProjectRun>& runs,
                       const std::vector<int>& runOf, std::size_t u, const std::filesystem::path& folder) {
  const Unit& unit = units[u];
  GroupEntry entry;
  if (!unit.project) {
    entry.name = toUtf8(splitPath(unit.path, PathPart::BaseName) + splitPath(unit.path, PathPart::Extension));
    entry.problem = unit.problem;
  } else {
    entry = Run::entryOf(runs, runOf[u]);
  }
  entry.path = relativeTo(unit.path, folder);
  return entry;
}

}  // namespace

SiteResult writeSite(MainView& view, const SiteOptions& options) {
  namespace fs = std::filesystem;
  const CodePage codePage = CodePage::find(options.encoding);
  SiteResult result;
  std::error_code ec;
  const bool isFolder = fs::is_directory(nativePath(options.input), ec);
  const bool isGroup = !isFolder && toLower(splitPath(options.input, PathPart::Extension)) == u".vbg";
  // A folder's files are read inside the folder unless the root says otherwise.
  const ReadRoot root = isFolder ? folderRoot(options) : ReadRoot::forInput(options.input, options.root);
  // A folder is at the root or inside it: what it holds is asked of the root, as for a
  // file in it.
  const std::u16string asked = isFolder ? pathText(nativePath(options.input) / "-") : options.input;
  if (const std::u16string refused = root.refusal(asked); !refused.empty())
    throw Error(err::PathFileAccess, options.input + u": " + refused);

  UnitList list(root, codePage, result);
  std::vector<GroupRun> groups;
  std::vector<std::u16string> groupFiles;
  if (isFolder) {
    view.setStatusText(u"Looking for projects and groups in " + options.input);
    readFolder(options, root, codePage, list, groups, groupFiles, result);
  } else if (isGroup) {
    groups.push_back(readGroup(options.input, codePage, list, result));
  } else {
    Unit unit;
    unit.path = options.input;
    unit.project = vb::readVbProject(options.input, codePage);
    list.units.push_back(std::move(unit));
  }
  std::vector<Unit>& units = list.units;
  const bool many = isFolder || isGroup;  // each project a site of its own in a folder

  // The group, its projects and their members are the run's inputs: complete before the
  // first file is written, and only asked from then on.
  InputGuard inputs;
  inputs.protect(options.input);
  for (const std::u16string& g : groupFiles) inputs.protect(g);
  for (const Unit& unit : units)
    if (unit.project) inputs.protect(unit.path);
  SiteOutput output(options.outputFolder, inputs);
  Run run(view, codePage, output, result, options.workers);
  run.listRows(units, root, inputs);

  ProjectFolders folders;
  // The projects that could be read, in the group's order; each unit's run, -1 for none.
  std::vector<ProjectRun> runs;
  std::vector<int> runOf;
  for (Unit& unit : units) {
    runOf.push_back(unit.project ? static_cast<int>(runs.size()) : -1);
    if (unit.project) runs.emplace_back().project = &*unit.project;
  }
  for (Unit& unit : units)
    if (unit.project && many) unit.folder = folders.claim(unit.project->name);
  run.gather(units, runOf, runs, many);
  run.linkProjects(runs);
  run.findUses(runs);
  for (ProjectRun& r : runs) Run::countUses(r.info);
  Run::markNamedByString(runs);
  Run::countListedUses(runs);
  for (ProjectRun& r : runs) Run::planOwnPages(r);

  run.write(runs);
  run.writeAgainWhereLost(runs);

  if (many) {
    // The pages of the group or folder itself, made from the projects as they are now.
    const fs::path top = isFolder ? nativePath(options.input) : nativePath(options.input).parent_path();
    std::vector<GroupEntry> entries;
    for (std::size_t u = 0; u < units.size(); ++u) entries.push_back(entryOfUnit(units, runs, runOf, u, top));
    std::vector<SearchPage> searchPages;
    for (const GroupEntry& e : entries)
      if (!e.folder.empty()) searchPages.push_back({e.name, "Project", e.folder + "index.html"});
    std::string page;
    if (isFolder) {
      const std::string siteName = toUtf8(pathText(nativePath(options.input).filename()));
      std::vector<FolderGroup> shown;
      for (GroupRun& g : groups) {
        FolderGroup f;
        f.name = g.name;
        f.path = relativeTo(g.path, top);
        f.problem = g.problem;
        if (g.problem.empty()) {
          g.page = "groups/" + folders.claimPage(g.name);
          f.page = g.page;
          f.projects = static_cast<int>(g.units.size());
          searchPages.push_back({g.name, "Group", g.page});
        }
        shown.push_back(std::move(f));
      }
      view.setStatusText(u"Writing the index of the folder");
      writeFolderIndexPage(page, siteName, entries, shown);
      output.write("index.html", page);
      for (const GroupRun& g : groups) {
        if (g.page.empty()) continue;
        std::vector<GroupEntry> ofGroup;
        const fs::path groupFolder = nativePath(g.path).parent_path();
        for (const int u : g.units) {
          GroupEntry e = entries[static_cast<std::size_t>(u)];
          e.path = relativeTo(units[static_cast<std::size_t>(u)].path, groupFolder);
          e.startup = !g.startup.empty() && samePath(units[static_cast<std::size_t>(u)].path, g.startup);
          ofGroup.push_back(std::move(e));
        }
        writeGroupIndexPage(page, g.name, ofGroup, {.root = "../", .siteName = siteName});
        output.write(g.page, page);
      }
    } else {
      const GroupRun& g = groups.front();
      for (std::size_t u = 0; u < units.size(); ++u)
        entries[u].startup = !g.startup.empty() && samePath(units[u].path, g.startup);
      view.setStatusText(u"Writing the index of the group");
      writeGroupIndexPage(page, g.name, entries);
      output.write("index.html", page);
    }
    std::vector<const ProjectInfo*> infos;
    for (const ProjectRun& r : runs) infos.push_back(&r.info);
    writeGroupSearchIndex(page, infos, searchPages);
    output.write("assets/search-index.js", page);
    output.write("assets/site.css", siteCss());
    output.write("assets/site.js", siteJs());
  }
  output.finish();
  result.indexPath = output.pathOf("index.html");
  view.setProgressValue(view.progressMin());
  view.setStatusText(u"Done");
  return result;
}

std::vector<ListedProject> listProjects(const SiteOptions& options) {
  namespace fs = std::filesystem;
  const CodePage codePage = CodePage::find(options.encoding);
  SiteResult result;
  std::error_code ec;
  const bool isFolder = fs::is_directory(nativePath(options.input), ec);
  const ReadRoot root = isFolder ? folderRoot(options) : ReadRoot::forInput(options.input, options.root);
  UnitList list(root, codePage, result);
  if (isFolder) {
    std::vector<GroupRun> groups;
    std::vector<std::u16string> groupFiles;
    readFolder(options, root, codePage, list, groups, groupFiles, result);
  } else if (toLower(splitPath(options.input, PathPart::Extension)) == u".vbg") {
    readGroup(options.input, codePage, list, result);
  } else {
    list.add(options.input);
  }
  std::vector<ListedProject> listed;
  for (const Unit& unit : list.units) {
    ListedProject& p = listed.emplace_back();
    p.path = unit.path;
    if (!unit.project) {
      p.problem = fromUtf8(unit.problem);
      continue;
    }
    p.name = fromUtf8(unit.project->name);
    for (const vb::Member& m : unit.project->members)
      p.members.push_back({m.path, fromUtf8(vb::kindTitle(m.kind)), fromUtf8(m.relativePath)});
  }
  return listed;
}

}  // namespace qm::site
