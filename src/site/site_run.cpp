#include "site/site_run.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/error.h"
#include "platform/input_guard.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "project/main_view.h"
#include "project/path_utils.h"
#include "project/project_state.h"
#include "site/member_page.h"
#include "site/project_pages.h"
#include "site/site_model.h"
#include "site/site_output.h"
#include "vb/lexer.h"
#include "vb/module_parser.h"
#include "vb/project_reader.h"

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

bool isReservedWindowsName(const std::string& name) {
  std::string base = lowered(name.substr(0, name.find('.')));
  static const char* const kReserved[] = {"con", "prn", "aux", "nul"};
  for (const char* r : kReserved)
    if (base == r) return true;
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
         base[3] >= '1' && base[3] <= '9';
}

// A folder name for a project's site inside the group's: the characters a file name
// cannot carry anywhere become "_", and names already taken (without regard to case, and
// "assets", which holds the group's own) get "-2", "-3", ...
std::string projectFolder(std::string_view name, std::set<std::string>& taken) {
  std::string safe;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    const bool bad = u < 0x20 || u == 0x7F || std::string_view("<>:\"/\\|?*#%&").find(c) != std::string_view::npos;
    safe += bad ? '_' : c;
  }
  while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.back() = '_';
  if (safe.empty()) safe = "project";
  if (isReservedWindowsName(safe)) safe += '_';
  std::string candidate = safe;
  for (int n = 2; taken.contains(lowered(candidate)); ++n) candidate = safe + "-" + std::to_string(n);
  taken.insert(lowered(candidate));
  return candidate + "/";
}

void flattenControls(const vb::Control& c, std::vector<ControlInfo>& out) {
  for (const vb::Control& child : c.children) {
    out.push_back({child.type, child.name, child.line});
    flattenControls(child, out);
  }
}

std::string summaryOf(const vb::Module& module) {
  for (const std::string& line : module.leadingComment)
    if (line.find_first_not_of(" \t") != std::string::npos) return line;
  for (const vb::Attribute& a : module.attributes)
    if (a.name == "VB_Description") return a.value;
  return {};
}

std::u16string ofCount(int i, int n) { return decimal(i) + u" of " + decimal(n); }

bool samePath(const std::u16string& a, const std::u16string& b) { return toLower(a) == toLower(b); }

class Run {
 public:
  Run(MainView& view, const CodePage& codePage, SiteOutput& output, SiteResult& result)
      : view_(view), codePage_(codePage), output_(output), result_(result) {}

  // Lists the rows of every unit, in order.
  void listRows(std::vector<Unit>& units) {
    view_.clearFiles();
    for (Unit& unit : units) {
      if (!unit.project) {
        view_.addFile(unit.path);
        continue;
      }
      for (const vb::Member& m : unit.project->members) {
        view_.addFile(m.path);
        // Every source is an input from the start, so that no page can replace a later one.
        protectInput(m.path);
      }
    }
    rows_ = view_.fileCount();
    result_.members = rows_;
    view_.setProgressMin(1);
    view_.setProgressMax(std::max(rows_, 1));
    view_.setProgressValue(1);
  }

  void missingProject(const Unit& unit) {
    ++row_;
    view_.setFileStatus(row_, FileStatus::Error);
    view_.setProgressValue(row_);
    result_.problems.push_back(unit.path + u": " + fromUtf8(unit.problem));
    view_.yieldToEvents();
  }

  // Writes the member pages and then the project's own pages; returns what the group's
  // index tells of it.
  GroupEntry project(vb::Project& project, const std::string& folder, bool inGroup) {
    ProjectInfo info;
    info.project = &project;
    info.folder = folder;
    for (const std::string& p : project.problems)
      result_.warnings.push_back(project.path + u": " + fromUtf8(p));

    PagePaths pages;
    for (vb::Member& member : project.members) {
      ++row_;
      view_.setFileStatus(row_, FileStatus::Writing);
      view_.setProgressValue(row_);
      view_.setStatusText(u"Writing " + ofCount(row_, rows_) + u": " + member.path);
      MemberInfo m = describe(member);
      m.page = "files/" + pages.claim(memberPagePath(member.outside || member.relativePath.empty()
                                                         ? member.value
                                                         : member.relativePath));
      const int index = static_cast<int>(info.members.size());
      try {
        document(member, m, info, index, inGroup);
        view_.setFileStatus(row_, FileStatus::Ok);
        ++result_.documented;
      } catch (const Error& e) {
        member.missing = true;
        member.problem = readProblem(e);
        m.page.clear();
        view_.setFileStatus(row_, FileStatus::Error);
        result_.problems.push_back(member.path + u": " + fromUtf8(member.problem));
      }
      info.members.push_back(std::move(m));
      view_.yieldToEvents();
    }

    view_.setStatusText(u"Writing the index, symbols and references of " + fromUtf8(project.name));
    writeIndexPage(page_, info, inGroup);
    output_.write(folder + "index.html", page_);
    writeSymbolsPage(page_, info, inGroup);
    output_.write(folder + "symbols.html", page_);
    writeReferencesPage(page_, info, inGroup);
    output_.write(folder + "references.html", page_);
    writeSearchIndex(page_, info);
    output_.write(folder + "assets/search-index.js", page_);
    output_.write(folder + "assets/site.css", siteCss());
    output_.write(folder + "assets/site.js", siteJs());

    GroupEntry entry;
    entry.name = project.name;
    entry.type = project.type;
    entry.folder = folder;
    entry.members = static_cast<int>(info.members.size());
    for (const MemberInfo& mi : info.members) entry.lines += mi.lines;
    return entry;
  }

 private:
  MemberInfo describe(const vb::Member& member) {
    MemberInfo m;
    m.member = &member;
    const std::string_view path = member.relativePath.empty() ? std::string_view(member.value)
                                                              : std::string_view(member.relativePath);
    const auto slash = path.find_last_of("/\\");
    m.fileName = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    m.folder = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
    m.name = m.fileName.substr(0, m.fileName.rfind('.'));
    return m;
  }

  // Reads, parses and writes one member's page, keeping only its small model. Raises the
  // read's or the write's error.
  void document(const vb::Member& member, MemberInfo& m, ProjectInfo& info, int index, bool inGroup) {
    const std::size_t size = readWholeFileInto(member.path, TextReader::Role::Input, bytes_);
    text_.clear();
    codePage_.appendUtf8(std::string_view(bytes_.data(), size), text_);
    const vb::Module module = vb::parseModule(text_);
    writeMemberPage(page_, {member, module, text_, m.page, info.project->name, inGroup});
    output_.write(info.folder + m.page, page_);

    if (!module.name.empty()) m.name = module.name;
    m.lines = module.lineCount;
    m.summary = summaryOf(module);
    m.documented = true;
    if (module.root) flattenControls(*module.root, m.controls);
    for (const vb::ObjectLine& o : module.objects) m.objectGuids.push_back(o.guid);
    for (const vb::Declaration& d : module.declarations)
      info.symbols.push_back({d.name, d.kind, d.scope, d.line, index});
    for (const std::string& p : module.problems)
      result_.warnings.push_back(member.path + u": " + fromUtf8(p));
  }

  MainView& view_;
  const CodePage& codePage_;
  SiteOutput& output_;
  SiteResult& result_;
  int rows_ = 0;
  int row_ = 0;
  // Kept from member to member, so that a run allocates them once and not per page.
  std::string bytes_, text_, page_;
};

// A project's path as the group's index shows it: relative to the group's folder, with
// "/" between folders, so that the site says nothing of the machine it was written on.
std::string groupRelative(const std::u16string& project, const std::u16string& group) {
  const std::filesystem::path folder = nativePath(group).parent_path();
  std::filesystem::path relative = nativePath(project).lexically_relative(folder);
  if (relative.empty()) relative = nativePath(project).filename();
  return toUtf8(relative.generic_u16string());
}

}  // namespace

SiteResult writeSite(MainView& view, const SiteOptions& options) {
  const CodePage codePage = CodePage::find(options.encoding);
  SiteResult result;
  const bool isGroup = toLower(splitPath(options.input, PathPart::Extension)) == u".vbg";

  std::vector<Unit> units;
  std::string groupName;
  std::u16string startup;
  if (isGroup) {
    const vb::Group group = vb::readVbGroup(options.input, codePage);
    groupName = group.name;
    startup = group.startupProject;
    for (const std::u16string& path : group.projectPaths) {
      Unit unit;
      unit.path = path;
      if (samePath(path, options.input)) {
        result.warnings.push_back(path + u": a group cannot hold itself; left out");
        continue;
      }
      try {
        unit.project = vb::readVbProject(path, codePage);
      } catch (const Error& e) {
        unit.problem = readProblem(e);
        result.warnings.push_back(path + u": the project cannot be read (" + fromUtf8(unit.problem) +
                                  u"); listed as missing");
      }
      units.push_back(std::move(unit));
    }
    for (const std::string& p : group.problems)
      result.warnings.push_back(options.input + u": " + fromUtf8(p));
  } else {
    Unit unit;
    unit.path = options.input;
    unit.project = vb::readVbProject(options.input, codePage);
    units.push_back(std::move(unit));
  }

  SiteOutput output(options.outputFolder);
  Run run(view, codePage, output, result);
  run.listRows(units);

  std::set<std::string> folders = {"assets"};
  std::vector<GroupEntry> entries;
  for (Unit& unit : units) {
    if (!unit.project) {
      run.missingProject(unit);
      GroupEntry entry;
      entry.name = toUtf8(splitPath(unit.path, PathPart::BaseName) + splitPath(unit.path, PathPart::Extension));
      entry.problem = unit.problem;
      entry.path = groupRelative(unit.path, options.input);
      entry.startup = !startup.empty() && samePath(unit.path, startup);
      entries.push_back(std::move(entry));
      continue;
    }
    if (isGroup) unit.folder = projectFolder(unit.project->name, folders);
    GroupEntry entry = run.project(*unit.project, unit.folder, isGroup);
    entry.path = groupRelative(unit.path, options.input);
    entry.startup = !startup.empty() && samePath(unit.path, startup);
    entries.push_back(std::move(entry));
    // What the group's index needs is in its entry now.
    unit.project.reset();
  }

  if (isGroup) {
    view.setStatusText(u"Writing the index of the group");
    std::string page;
    writeGroupIndexPage(page, groupName, entries);
    output.write("index.html", page);
    writeGroupSearchIndex(page, entries);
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

}  // namespace qm::site
