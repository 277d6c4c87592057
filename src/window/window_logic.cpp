/*
 * Holds the state behind the main window and carries out its commands, leaving the drawing and the
 * dialogs to a WindowView. Opening a project, group or folder fills rows_, and a run then reports
 * back through the MainView methods at the end, which number rows from 1 and map them by listing_.
 * A Running object brackets each run: it sets running_, which turns most commands off, and its end
 * releases them. Changes gather in changes_ until the view takes them, and show() asks for a
 * redraw. A run stays responsive by calling yieldToEvents(), through which Stop and close requests
 * arrive.
 */
#include "window/window_logic.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "docgen/documentation_run.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "project/path_utils.h"
#include "project/project_reader.h"
#include "project/project_state.h"
#include "site/site_run.h"

#ifndef QUILLMARK_VERSION
// Used when the build defines no version; About then reads "Source Quillmark unknown".
#define QUILLMARK_VERSION "unknown"
#endif

namespace qm::window {

namespace {

namespace fs = std::filesystem;

// Also the mark of an unnamed window: openProject() compares the caption with it to see whether
// the reader added a name.
constexpr char16_t kAppTitle[] = u"Source Quillmark";
// These three keys name what earlier sessions kept; with a changed key the old values would no
// longer be found.
const std::u16string kRecentKey = u"recent/projects";
const std::u16string kCodePageKey = u"site/codePage";
const std::u16string kOutputKey = u"output/folders";
// Both lists are kept newest first, so cutting them to these sizes drops the entries unused for
// longest.
constexpr std::size_t kRecentCount = 8;
constexpr std::size_t kOutputCount = 50;
// Has to be one of the names in codePages(), since chooseCodePage() refuses any other.
constexpr char kDefaultCodePage[] = "windows-1252";

// Only 1 takes the singular: 1 gives "1 error", 0 gives "0 errors".
std::u16string plural(long long n, std::u16string_view one, std::u16string_view many) {
  return decimal(n) + u" " + std::u16string(n == 1 ? one : many);
}

// With the error_code form a failed query counts as "no file" instead of throwing. The empty path
// is answered first, as "nothing chosen" or "nothing kept" arrives here as empty text.
bool isFile(const std::u16string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(nativePath(path), ec);
}

bool isFolder(const std::u16string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(nativePath(path), ec);
}

// The folder that holds a file, in the tool's path text.
std::u16string folderOf(const std::u16string& path) {
  return pathText(nativePath(path).parent_path());
}

// Two paths of one place, as far as the file system can tell.
bool samePlace(const std::u16string& a, const std::u16string& b) {
  // The file system is asked first, as it sees through links and different spellings of one place.
  // It can't compare a path that doesn't exist, so a no or an error falls back to the normalized
  // texts, compared without case.
  std::error_code ec;
  if (fs::equivalent(nativePath(a), nativePath(b), ec)) return true;
  return toLower(pathText(nativePath(a).lexically_normal())) ==
         toLower(pathText(nativePath(b).lexically_normal()));
}

// What the row text of a file says of its kind, by the file's extension.
std::u16string kindOfFile(const std::u16string& path) {
  // A fallback from the extension alone, for rows that the site's listing says nothing about; the
  // comparison ignores case, so "MAIN.FRM" is a Form.
  const std::u16string ext = toLower(splitPath(path, PathPart::Extension));
  if (ext == u".frm") return u"Form";
  if (ext == u".ctl") return u"User control";
  if (ext == u".bas") return u"Module";
  if (ext == u".cls") return u"Class";
  if (ext == u".pag") return u"Property page";
  if (ext == u".dsr") return u"Designer";
  if (ext == u".dob") return u"User document";
  return u"File";
}

// `path` relative to `folder` when it lies inside it ("Forms/Main.frm"), else as it is.
std::u16string relativeTo(const std::u16string& path, const std::u16string& folder) {
  // Without a folder there is nothing to be relative to.
  if (folder.empty()) return path;
  const fs::path p = nativePath(path).lexically_normal();
  const fs::path f = nativePath(folder).lexically_normal();
  // Lower-cased copies serve the comparison only; the text returned is cut from `p` and so keeps
  // its own capitals.
  const std::u16string pt = toLower(pathText(p.generic_u16string()));
  std::u16string ft = toLower(pathText(f.generic_u16string()));
  // The closing slash keeps the match to whole folder names: "C:/App" becomes "c:/app/", which
  // matches "C:/App/Forms/Main.frm" and gives "Forms/Main.frm", but doesn't match
  // "C:/App2/Main.frm".
  if (!ft.empty() && ft.back() != u'/') ft += u'/';
  if (pt.size() > ft.size() && pt.compare(0, ft.size(), ft) == 0)
    return pathText(p.generic_u16string()).substr(ft.size());
  return path;
}

// The first bytes of a file; empty when it cannot be read.
std::string headOf(const std::u16string& path, std::size_t size) {
  std::ifstream in(nativePath(path), std::ios::binary);
  std::string head(size, '\0');
  in.read(head.data(), static_cast<std::streamsize>(size));
  // A file shorter than `size` leaves the stream failed though its bytes were read, so gcount()
  // gives the true length: a file of 100 bytes read with size 2048 yields 100 characters. A file
  // that could not be opened yields 0.
  head.resize(in ? size : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return head;
}

// A project file has lines of a project's keys ("Type=Exe", "Name=...", "Form=..."); a
// file of none of them is no project, whatever its extension.
bool looksLikeProject(const std::string& head) {
  // Lower case, as the key of each line is lowered before it is compared.
  static constexpr std::string_view kKeys[] = {"type", "name", "form", "module", "class", "usercontrol",
                                               "propertypage", "designer", "userdocument", "reference",
                                               "object", "startup", "exename32", "majorver"};
  std::size_t at = 0;
  while (at < head.size()) {
    // Either character ends a line. In "Type=Exe\r\nForm=..." the search resumes at the "\n",
    // which makes an empty line without "=" and is passed over.
    std::size_t end = head.find_first_of("\r\n", at);
    if (end == std::string::npos) end = head.size();
    const std::string_view line(head.data() + at, end - at);
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos) {
      // Only the text before the first "=" counts and it is not trimmed, so it must equal a key
      // entirely: "Type=Exe" gives "type", while "MyType=1" gives "mytype" and doesn't match.
      const std::string key = lowerAscii(line.substr(0, equals));
      for (std::string_view k : kKeys)
        if (key == k) return true;
    }
    at = end + 1;
  }
  return false;
}

// An index.html that the classic run wrote: its first line and heading are the run's own.
bool isOwnClassicIndex(const std::u16string& path) {
  // Both marks must lie within the first 2048 bytes. A file that cannot be read gives an empty
  // head and counts as foreign, so mayWriteInto() asks before it is replaced.
  const std::string head = headOf(path, 2048);
  return head.starts_with("<HTML><HEAD><TITLE>") &&
         head.find(" Source Code Documentation</P>") != std::string::npos;
}

}  // namespace

// The "&" marks the letter that works with Alt in a menu. Recent and CodePage carry a label only,
// because they open submenus whose items do the work. The return after the switch serves a value
// outside the enumeration.
CommandText commandText(Command command) {
  switch (command) {
    case Command::New: return {u"&New", u"Ctrl+N", u"New"};
    case Command::Open: return {u"&Open…", u"Ctrl+O", u"Open"};
    case Command::OpenFolder: return {u"Open &Folder…", u"Ctrl+Shift+O", u"Open Folder"};
    case Command::Recent: return {u"&Recent Projects", u"", u""};
    case Command::Exit: return {u"E&xit", u"Ctrl+Q", u"Exit"};
    case Command::Document: return {u"&Do it now…", u"F5", u"Document"};
    case Command::MakeSite: return {u"Make &Site…", u"F6", u"Make Site"};
    case Command::Stop: return {u"S&top", u"Esc", u"Stop"};
    case Command::Browse: return {u"Open in &Browser", u"Ctrl+B", u"Open in Browser"};
    case Command::CodePage: return {u"&Code Page", u"", u""};
    case Command::About: return {u"&About Source Quillmark", u"F1", u"About"};
    case Command::OpenPage: return {u"Open &Page", u"", u"Open the member's page"};
    case Command::OpenFolderOfRow: return {u"Open &Folder", u"", u"Open the member's folder"};
    case Command::CopyPath: return {u"&Copy Path", u"", u"Copy the member's path"};
  }
  return {};
}

std::u16string menuTitle(Menu menu) {
  switch (menu) {
    case Menu::File: return u"&File";
    case Menu::Document: return u"&Document";
    case Menu::Help: return u"&Help";
  }
  return {};
}

// The text depends on more than the status: a Listed row tells whether only the site documents it,
// and an Error row adds its reason when it has one, as in "Error: file not found".
std::u16string statusWord(const Row& row) {
  switch (row.status) {
    case FileStatus::Listed: return row.siteOnly ? u"Site only" : u"Listed";
    case FileStatus::Writing: return u"Writing";
    case FileStatus::Ok: return u"Documented";
    case FileStatus::Error: return row.reason.empty() ? u"Error" : u"Error: " + row.reason;
  }
  return {};
}

// The commands but Stop, Exit and About are off while a run goes; the logic tells the core
// when the user asked it to stop, and the view draws how the run ended once it is over.
class WindowLogic::Running {
 public:
  // Wipes what the last run or the opening left on the rows, Error marks included, so that
  // endRun() counts only what this run reports. The callers choose the folder before they make
  // this object, so a cancelled choice leaves the earlier results on screen.
  explicit Running(WindowLogic& logic) : logic_(logic) {
    logic_.running_ = true;
    logic_.stopRequested_ = false;
    logic_.summary_ = u"Running…";
    logic_.problems_.clear();
    logic_.progressValue_ = logic_.progressMin_;
    for (Row& row : logic_.rows_) {
      row.status = FileStatus::Listed;
      row.reason.clear();
      row.page.clear();
    }
    logic_.touchAll();
    logic_.show();
    // The run's first yield shows its first row.
    logic_.lastFrame_ = {};
  }
  ~Running() {
    // The last frame of the run keeps its last row in sight too.
    logic_.show();
    // The order matters: the frame above is drawn while running_ and listing_ still describe the
    // run. After that the list stands for all rows again, and the second frame shows the commands
    // back on. Quitting comes last, when closeRequested() would already answer yes.
    logic_.running_ = false;
    logic_.listing_ = Listing::Rows;
    logic_.show();
    if (logic_.closeAfterRun_) logic_.view_.quit();
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  // The logic must outlive this object, whose destructor still draws and may quit through it.
  WindowLogic& logic_;
};

WindowLogic::WindowLogic(WindowView& view, Settings& settings)
    : view_(view), settings_(settings), caption_(kAppTitle) {
  // The code page of an earlier session, unless it is one the menu does not offer.
  codePage_ = kDefaultCodePage;
  // Compared without case, but the menu's own spelling is taken: a stored "Windows-1251" selects
  // "windows-1251". With no match the default set above stays.
  const std::u16string stored = toLower(settings_.text(kCodePageKey));
  for (const CodePageChoice& choice : codePages())
    if (stored == toLower(fromUtf8(choice.name))) codePage_ = choice.name;
  // The recent projects of earlier sessions, read once: the view asks for them at every
  // refresh, and only this logic changes them.
  recent_ = settings_.list(kRecentKey);
  // The logic hands itself over as the core's view. drawing_ is still false here, so a show()
  // reached from this call returns without touching the window.
  resetProject(*this, session_.project);
  // From here on the view is asked to draw: it may still be making itself until now.
  drawing_ = true;
}

WindowLogic::~WindowLogic() = default;

// Each entry pairs the menu's label with the name that is stored in the settings and passed on as
// the encoding. The list is built at the first call and stays, so references into it remain valid.
const std::vector<WindowLogic::CodePageChoice>& WindowLogic::codePages() {
  static const std::vector<CodePageChoice> choices = {
      {u"Western (windows-1252)", "windows-1252"},
      {u"Central European (windows-1250)", "windows-1250"},
      {u"Cyrillic (windows-1251)", "windows-1251"},
      {u"Greek (windows-1253)", "windows-1253"},
      {u"Turkish (windows-1254)", "windows-1254"},
      {u"Baltic (windows-1257)", "windows-1257"},
      {u"Japanese (cp932)", "cp932"},
      {u"Simplified Chinese (gbk)", "gbk"},
      {u"Traditional Chinese (big5)", "big5"},
      {u"Korean (cp949)", "cp949"},
      {u"UTF-8 (utf-8)", "utf-8"},
  };
  return choices;
}

// Ignored during a run, which already took its encoding, and for a name the menu does not offer.
// The rows on screen are not read again: the next opening or Make Site uses the new name. If
// saving fails, the choice still holds for this session.
void WindowLogic::chooseCodePage(const std::string& name) {
  if (running_ || name == codePage_) return;
  const auto& choices = codePages();
  if (std::none_of(choices.begin(), choices.end(), [&](const CodePageChoice& c) { return c.name == name; }))
    return;
  codePage_ = name;
  settings_.setText(kCodePageKey, fromUtf8(name));
  if (!settings_.save()) statusText_ = u"The code page is used now but could not be kept for the next session";
  show();
}

// Commands.

bool WindowLogic::isOn(Command command) const {
  const bool idle = !running_;
  // currentRow_ is -1 when no row is chosen; checking it against the size as well lets the row
  // commands below index rows_ directly.
  const bool row = currentRow_ >= 0 && currentRow_ < static_cast<int>(rows_.size());
  switch (command) {
    // Stop goes off as soon as it has been asked for, so one run is asked once.
    case Command::Stop: return running_ && !stopRequested_;
    case Command::Exit:
    case Command::About: return true;
    case Command::New:
    case Command::Open:
    case Command::OpenFolder:
    case Command::CodePage: return idle;
    case Command::Recent: return idle && !recent_.empty();
    case Command::Document:
      // Counts the classic rows, not all rows: a project whose members are all site only has Make
      // Site on and Do it now off. A group or a folder has no classic rows at all.
      return idle && classicRows_ > 0 && !manyProjects_ && session_.project.projectType == u".vbp";
    case Command::MakeSite: return idle && !input_.empty();
    case Command::Browse: return idle && !lastIndex_.empty();
    // No need to be idle here: a page that the run has already reported can be opened while the
    // run goes on.
    case Command::OpenPage: return row && !rows_[static_cast<std::size_t>(currentRow_)].page.empty();
    case Command::OpenFolderOfRow:
    case Command::CopyPath: return row;
  }
  return false;
}

// Empty for a command that is on. The run is the first reason given, except for OpenPage, which a
// run doesn't switch off and which therefore gives its own reason.
std::u16string WindowLogic::whyOff(Command command) const {
  if (isOn(command)) return {};
  if (running_ && command != Command::OpenPage) return u"A run is under way";
  switch (command) {
    case Command::Document:
      // Tested before the empty input, since an opened group or folder has an input too and needs
      // the pointer to Make Site.
      if (manyProjects_)
        return inputIsFolder_ ? u"Do it now documents one project: Make Site documents the folder"
                              : u"Do it now documents one project: Make Site documents the group";
      if (input_.empty()) return u"Open a project first";
      return u"The project lists no form, user control or module";
    case Command::MakeSite: return u"Open a project, a group or a folder first";
    case Command::Browse: return u"No run has written pages yet";
    case Command::OpenPage: return u"The member has no page yet";
    default: return {};
  }
}

// Checks isOn() again, so a shortcut pressed while its command is off does nothing. The handlers
// below rely on that check.
void WindowLogic::run(Command command) {
  if (!isOn(command)) return;
  switch (command) {
    case Command::New: newProject(); break;
    case Command::Open: askAndOpen(); break;
    case Command::OpenFolder: askAndOpenFolder(); break;
    case Command::Exit:
      // During a run closeRequested() answers no even when the user agrees to close; the end of
      // the run then calls quit() instead.
      if (closeRequested()) view_.quit();
      break;
    case Command::Document: documentClassic(); break;
    case Command::MakeSite: makeSite(); break;
    case Command::Stop: stop(); break;
    case Command::Browse: browse(); break;
    case Command::About: about(); break;
    case Command::OpenPage: openRowPage(); break;
    case Command::OpenFolderOfRow: openRowFolder(); break;
    case Command::CopyPath: copyRowPath(); break;
    case Command::CodePage:
    case Command::Recent: break;  // menus: their items are the commands
  }
}

// Clears the rows together with everything that counts or points into them, so that no index
// outlives its row. The reset mark tells the view to reload the whole list rather than a range.
void WindowLogic::resetRows() {
  rows_.clear();
  classicRows_ = 0;
  currentRow_ = -1;
  manyProjects_ = false;
  changes_ = {.reset = true};
}

// lastIndex_ is left alone, so the pages of the last run can still be opened in the browser.
void WindowLogic::newProject() {
  resetProject(*this, session_.project);
  resetRows();
  caption_ = kAppTitle;
  input_.clear();
  inputIsFolder_ = false;
  summary_.clear();
  problems_.clear();
  show();
}

void WindowLogic::askAndOpen() {
  const std::u16string chosen = view_.askProjectFile();
  if (!chosen.empty()) openProject(chosen);
}

void WindowLogic::askAndOpenFolder() {
  const std::u16string chosen = view_.askFolderToOpen();
  if (!chosen.empty()) openFolder(chosen);
}

// Whatever is not an existing folder goes to openProject(), which tells the user about a wrong
// type or a missing file.
void WindowLogic::openPath(const std::u16string& path) {
  if (running_) return;
  if (isFolder(path))
    openFolder(path);
  else
    openProject(path);
}

// Works in two halves. The checks and the site's listing come first and change nothing, so a
// refusal leaves the open project as it was. Only then is the old state cleared and the new
// project read, and from there on the old one is gone.
void WindowLogic::openProject(const std::u16string& path) {
  if (running_) return;
  // The name's last extension tells a project from a group ("my.project.vbp" is a project).
  const std::u16string type = toLower(pathText(nativePath(path).extension()));
  if (type != u".vbp" && type != u".vbg") {
    view_.tell(MessageKind::Warning,
               u"Only Visual Basic projects (.vbp) and project groups (.vbg) can be opened; "
               u"nothing was opened: " + path);
    return;
  }
  if (!isFile(path)) {
    // A project that has vanished also leaves the recent projects, whichever way it was asked for.
    forget(path);
    view_.tell(MessageKind::Error, u"The file is not there: " + path);
    return;
  }
  // A project file names its type and its members; a file of neither is none.
  if (type == u".vbp" && !looksLikeProject(headOf(path, 65536))) {
    view_.tell(MessageKind::Warning, u"The file holds no Visual Basic project; nothing was opened: " + path);
    return;
  }
  // Listed before anything is reset, because listProjects() may throw. The member pointers taken
  // further down point into this vector, so it must stay unchanged until the rows are merged.
  std::vector<site::ListedProject> listed;
  view_.setBusy(true);
  try {
    site::SiteOptions options;
    options.input = path;
    options.encoding = codePage_;
    options.root = givenRoot_;
    listed = site::listProjects(options);
  } catch (const std::exception& e) {
    view_.setBusy(false);
    view_.tell(MessageKind::Error, describe(e));
    return;
  }
  resetProject(*this, session_.project);
  resetRows();
  summary_.clear();
  problems_.clear();
  caption_ = kAppTitle;
  session_.project.projectType = type;
  session_.readRoot = ReadRoot::forInput(path, givenRoot_);
  input_ = path;
  inputIsFolder_ = false;
  if (type == u".vbp") {
    // The classic rows first, as the project reader lists them: Do it now documents those.
    // A project the reader cannot read (it said why) opens nothing.
    if (!readProject(*this, path, session_.project)) {
      // The reader may have added rows before it gave up. With the input and the type emptied too,
      // Do it now and Make Site stay off, and the project isn't added to the recent ones.
      resetRows();
      input_.clear();
      session_.project.projectType.clear();
      view_.setBusy(false);
      show();
      return;
    }
    // The reader adds every name it meets to the caption; the window names the project.
    if (caption_ != kAppTitle) caption_ = std::u16string(kAppTitle) + u" - " + session_.project.projectName;
    // Must be counted before the site-only members are added: the classic run addresses exactly
    // the first classicRows_ rows. With 3 rows from the reader and 2 more from the site, rows_
    // holds 5 while fileCount() tells a classic run 3.
    classicRows_ = static_cast<int>(rows_.size());
    const std::u16string folder = folderOf(path);
    // Joins the two lists by path, without case. Each row from the reader takes its kind and shown
    // path from the site's member and removes that member from the map; what remains is what only
    // the site documents.
    std::unordered_map<std::u16string, const site::ListedMember*> members;
    if (!listed.empty())
      for (const site::ListedMember& m : listed.front().members) members.try_emplace(toLower(m.path), &m);
    for (Row& row : rows_) {
      const auto found = members.find(toLower(row.path));
      row.kind = found != members.end() ? found->second->kind : kindOfFile(row.path);
      row.shownPath = found != members.end() ? found->second->shownPath : relativeTo(row.path, folder);
      if (found != members.end()) members.erase(found);
    }
    // Then the members only the site documents, in the project's order.
    if (!listed.empty())
      for (const site::ListedMember& m : listed.front().members)
        if (members.contains(toLower(m.path)))
          rows_.push_back({.path = m.path, .shownPath = m.shownPath, .kind = m.kind, .siteOnly = true});
  } else {
    // A group is for Make Site only: its rows all come from the site's listing and classicRows_
    // stays 0.
    manyProjects_ = true;
    caption_ = std::u16string(kAppTitle) + u" - " + splitPath(path, PathPart::BaseName) +
               splitPath(path, PathPart::Extension);
    addProjectRows(listed, folderOf(path));
    statusText_ = plural(static_cast<long long>(listed.size()), u"project", u"projects") + u" in the group";
  }
  markMissing();
  // Asked for again because the reader's clearFiles() may have drawn the list already, and that
  // refresh may have taken the mark set by resetRows().
  changes_ = {.reset = true};
  // Only a project that really opened gets here, so a failed opening doesn't reorder the recent
  // projects.
  remember(path);
  view_.setBusy(false);
  show();
}

// Like openProject(), lists first and resets afterwards, so a failure keeps what is open. The
// folder isn't added to the recent projects, whose entries openRecent() accepts only as files.
void WindowLogic::openFolder(const std::u16string& path) {
  if (running_) return;
  std::vector<site::ListedProject> listed;
  view_.setBusy(true);
  try {
    site::SiteOptions options;
    // Made absolute because input_ is also the key of the remembered output folder: one folder
    // given in two relative ways should find the same entry.
    options.input = pathText(fs::absolute(nativePath(path)).lexically_normal());
    options.encoding = codePage_;
    options.root = givenRoot_;
    listed = site::listProjects(options);
    input_ = options.input;
  } catch (const std::exception& e) {
    view_.setBusy(false);
    view_.tell(MessageKind::Error, describe(e));
    return;
  }
  resetProject(*this, session_.project);
  resetRows();
  summary_.clear();
  problems_.clear();
  session_.project.projectType.clear();
  inputIsFolder_ = true;
  manyProjects_ = true;
  // With its closing slash "C:/src/App/" has an empty file name, which would leave the caption
  // without a name, and its parent would be the folder itself. Without the slash the name is "App"
  // and the parent "C:/src".
  if (!input_.empty() && (input_.back() == u'/' || input_.back() == u'\\')) input_.pop_back();
  caption_ = std::u16string(kAppTitle) + u" - " + pathText(nativePath(input_).filename());
  addProjectRows(listed, input_);
  markMissing();
  statusText_ = plural(static_cast<long long>(listed.size()), u"project", u"projects") + u" in the folder";
  changes_ = {.reset = true};
  view_.setBusy(false);
  show();
}

// The rows of a group's or a folder's projects: each project's members with its name, or
// the project itself as an Error row when it cannot be read; paths shown relative to the
// projects' own folders, a project's file relative to `folder`.
void WindowLogic::addProjectRows(const std::vector<site::ListedProject>& listed, const std::u16string& folder) {
  for (const site::ListedProject& p : listed) {
    // One unreadable project costs one row, and the other projects are still listed. Its reason is
    // set here, and markMissing() leaves it alone.
    if (!p.problem.empty()) {
      rows_.push_back({.path = p.path, .shownPath = relativeTo(p.path, folder), .kind = u"Project",
                       .project = splitPath(p.path, PathPart::BaseName), .status = FileStatus::Error,
                       .reason = p.problem});
      continue;
    }
    for (const site::ListedMember& m : p.members)
      rows_.push_back({.path = m.path, .shownPath = m.shownPath, .kind = m.kind, .project = p.name});
  }
}

// Touches only Listed rows, so a reason already given is not overwritten by "file not found".
void WindowLogic::markMissing() {
  for (Row& row : rows_)
    if (row.status == FileStatus::Listed && !isFile(row.path)) {
      row.status = FileStatus::Error;
      row.reason = u"file not found";
    }
}

void WindowLogic::openRecent(std::size_t index) {
  if (running_) return;
  if (index >= recent_.size()) return;
  // A copy, not a reference: both openProject() and forget() rearrange recent_, which would leave
  // a reference to the element pointing at something else.
  const std::u16string path = recent_[index];
  if (isFile(path)) {
    openProject(path);
    return;
  }
  forget(path);
  view_.tell(MessageKind::Warning,
             u"The project is no longer there and is taken off the recent projects: " + path);
}

// Moves the path to the front without doubling it: with A, B, C kept, remembering C gives C, A, B.
// A ninth project pushes out the last.
void WindowLogic::remember(const std::u16string& path) {
  std::erase(recent_, path);
  recent_.insert(recent_.begin(), path);
  if (recent_.size() > kRecentCount) recent_.resize(kRecentCount);
  settings_.setList(kRecentKey, recent_);
  settings_.save();
}

void WindowLogic::forget(const std::u16string& path) {
  // Nothing removed means nothing to save.
  if (std::erase(recent_, path) == 0) return;
  settings_.setList(kRecentKey, recent_);
  settings_.save();
}

// The output folder, remembered per project and output: "docs\tPROJECT\tFOLDER".

std::u16string WindowLogic::outputPrefix(bool site) const {
  // The closing tab ends the project's path, so the entry of "C:/App2" isn't taken for that of
  // "C:/App". Site and classic pages have separate entries for one project.
  return std::u16string(site ? u"site" : u"docs") + u"\t" + input_ + u"\t";
}

std::u16string WindowLogic::rememberedOutput(bool site) const {
  const std::u16string prefix = outputPrefix(site);
  for (const std::u16string& entry : settings_.list(kOutputKey))
    if (entry.starts_with(prefix)) return entry.substr(prefix.size());
  return {};
}

// Replaces the entry of this project and output, so each pair has one, and puts it first.
// rememberedOutput() reads the folder back as all that follows the prefix.
void WindowLogic::rememberOutput(bool site, const std::u16string& folder) {
  const std::u16string prefix = outputPrefix(site);
  std::vector<std::u16string> kept = settings_.list(kOutputKey);
  std::erase_if(kept, [&](const std::u16string& e) { return e.starts_with(prefix); });
  kept.insert(kept.begin(), prefix + folder);
  if (kept.size() > kOutputCount) kept.resize(kOutputCount);
  settings_.setList(kOutputKey, kept);
  settings_.save();
}

// Gives no value when the user cancels or declines a warning; the callers then start no run. The
// folder is remembered only after mayWriteInto() agrees, so a declined one is not offered next
// time.
std::optional<std::u16string> WindowLogic::outputFolder(bool site) {
  FolderRequest request;
  request.title = site ? u"Choose the Folder for the Site" : u"Select a Folder to Write to";
  const std::u16string kept = rememberedOutput(site);
  // A remembered folder that has since been deleted is passed over in favour of a fresh
  // suggestion.
  if (isFolder(kept)) {
    request.initial = FolderLocation::folder(kept);
  } else {
    // A new folder beside the project (or the folder opened), named after it: never the
    // sources' own folder.
    const std::u16string name = inputIsFolder_ || manyProjects_
                                    ? pathText(nativePath(input_).stem())
                                    : session_.project.projectName.empty()
                                          ? splitPath(input_, PathPart::BaseName)
                                          : session_.project.projectName;
    // For "C:/src/Suite.vbg" the dialog starts in "C:/src" and suggests "Suite site" for the site
    // or "Suite docs" for the classic pages.
    request.initial = FolderLocation::folder(folderOf(input_));
    request.suggestedName = name + (site ? u" site" : u" docs");
  }
  const std::u16string chosen = view_.askOutputFolder(request);
  if (chosen.empty()) return std::nullopt;
  if (!mayWriteInto(chosen, site)) return std::nullopt;
  rememberOutput(site, chosen);
  return chosen;
}

bool WindowLogic::mayWriteInto(const std::u16string& folder, bool site) {
  // The site refuses a folder that holds anything but a site of its own; the classic
  // pages go beside whatever is there, so the user is asked first.
  if (site) return true;
  // Members may lie outside the project's own folder, so the folder of each classic row is
  // compared too; the loop ends at the first match.
  bool sources = samePlace(folder, folderOf(input_));
  for (int i = 0; i < classicRows_ && !sources; ++i)
    sources = samePlace(folder, folderOf(rows_[static_cast<std::size_t>(i)].path));
  if (sources && !view_.ask({.text = u"The folder " + folder +
                                     u" holds the project's sources. Write the pages beside them?",
                             .kind = MessageKind::Warning,
                             .yesByDefault = false}))
    return false;
  // A separate question from the one above: a folder of sources that also holds a foreign
  // index.html asks twice, and both answers must be yes. No is the default each time.
  const std::u16string index = pathText(nativePath(folder) / u"index.html");
  if (isFile(index) && !isOwnClassicIndex(index) &&
      !view_.ask({.text = u"The folder " + folder +
                          u" holds an index.html that Source Quillmark did not write. Replace it?",
                  .kind = MessageKind::Warning,
                  .yesByDefault = false}))
    return false;
  return true;
}

void WindowLogic::documentClassic() {
  const std::optional<std::u16string> chosen = outputFolder(false);
  if (!chosen) return;
  bool ran = false;
  {
    const Running running(*this);
    // Set after Running begins. Under Classic, clearFiles() and addFile() leave the rows alone, so
    // a core that lists its files anew neither empties nor doubles them.
    listing_ = Listing::Classic;
    // The command asks for its folder through a chooser; this one returns the folder already
    // picked, so the user is not asked a second time.
    const FolderChooser given = [&](WindowHandle, const std::u16string&, const FolderLocation&,
                                    const FolderLocation&) { return *chosen; };
    try {
      ran = qm::documentCommand(*this, session_, given, &view_);
    } catch (const std::exception& e) {
      showMessage(describe(e));
    }
    // Only the classic rows took part. A reason reported during the run is kept, and a row without
    // one gets the reason that its file shows now.
    for (int i = 0; i < classicRows_; ++i) {
      Row& row = rows_[static_cast<std::size_t>(i)];
      if (row.status != FileStatus::Error) continue;
      if (row.reason.empty()) row.reason = rowFileProblem(row.path);
      problems_.push_back({row.path, 0, Severity::Error, row.reason});
    }
    touchAll();
    const std::u16string index = pathText(nativePath(session_.project.outputFolder) / u"index.html");
    // Offered to the browser only when the run went through and the index is really there;
    // otherwise the index of an earlier run stays.
    if (ran && isFile(index)) lastIndex_ = pathText(nativePath(index).lexically_normal());
    // Called while Running still lives, so that the frames drawn by its destructor already show
    // the result.
    endRun(!ran, classicRows_);
  }
}

void WindowLogic::makeSite() {
  const std::optional<std::u16string> chosen = outputFolder(true);
  if (!chosen) return;
  site::SiteResult result;
  bool stopped = false, failed = false;
  {
    const Running running(*this);
    listing_ = Listing::Site;
    siteRows_.clear();
    siteSlots_.clear();
    // Maps each path to its row numbers and to how many of them are used. A file shared by two
    // projects, in rows 2 and 7, gives {2, 7} with 0 used; addFile() hands out 2 first and then 7.
    for (std::size_t i = 0; i < rows_.size(); ++i) siteSlots_[rows_[i].path].first.push_back(static_cast<int>(i));
    site::SiteOptions options;
    options.input = input_;
    options.outputFolder = pathText(fs::absolute(nativePath(*chosen)).lexically_normal());
    options.encoding = codePage_;
    options.root = givenRoot_;
    view_.setBusy(true);
    try {
      result = site::writeSite(*this, options);
    } catch (const site::Stopped&) {
      // A stop the user asked for is not an error: no message is shown, and endRun() words the
      // ending from stopRequested_.
      stopped = true;
    } catch (const std::exception& e) {
      failed = true;
      progressValue_ = progressMin_;
      // Ended before the message, so that the user doesn't meet the error dialog in the busy
      // state; the call below covers the other ways out.
      view_.setBusy(false);
      showMessage(describe(e));
    }
    view_.setBusy(false);
    // Each Error row says why: the problem whose path is the row's text, the first one.
    std::unordered_map<std::u16string, const Problem*> problemOf;
    // try_emplace keeps the first problem of a path and ignores later ones; all of them still go
    // into problems_.
    for (const Problem& problem : result.problems) problemOf.try_emplace(problem.path, &problem);
    for (Row& row : rows_) {
      if (row.status != FileStatus::Error) continue;
      const auto found = problemOf.find(row.path);
      if (found != problemOf.end()) row.reason = problemReason(*found->second);
    }
    problems_.insert(problems_.end(), result.problems.begin(), result.problems.end());
    problems_.insert(problems_.end(), result.warnings.begin(), result.warnings.end());
    touchAll();
    // After a stop or a failure the index of the last whole run stays available.
    if (!stopped && !failed) lastIndex_ = result.indexPath;
    endRun(failed, static_cast<int>(siteRows_.size()));
  }
  // With closeAfterRun_ set, the end of Running has already asked the view to quit, so no further
  // question is put.
  if (stopped || failed || closeAfterRun_) return;
  // Asked once the run is over, so that the window shows how it ended meanwhile.
  if (view_.ask({.text = u"The site is written in " + *chosen + u". Open it in the browser?",
                 .details = problemsText()}))
    browse();
}

// How the run ended, in the status text and the summary; the bar stays full after a
// whole run.
void WindowLogic::endRun(bool failed, int total) {
  // Counts from the rows, so the page reports themselves need no tally. With 3 documented, 1 error
  // and 2 warnings the summary reads "3 members documented, 1 with errors, 2 warnings" and the
  // status "Done, 1 error".
  int documented = 0, errors = 0;
  for (const Row& row : rows_) {
    documented += row.status == FileStatus::Ok;
    errors += row.status == FileStatus::Error;
  }
  int warnings = 0;
  for (const Problem& p : problems_) warnings += p.severity == Severity::Warning;
  std::u16string counts = plural(documented, u"member", u"members") + u" documented, " +
                          decimal(errors) + u" with errors";
  if (warnings > 0) counts += u", " + plural(warnings, u"warning", u"warnings");
  // Tested before `failed`, so a run that was asked to stop is reported as stopped even if it
  // ended with an exception.
  if (stopRequested_) {
    summary_ = u"Stopped: " + counts;
    statusText_ = u"Stopped after " + decimal(documented + errors) + u" of " + decimal(total) +
                  u" members";
    progressValue_ = progressMin_;
  } else if (failed) {
    summary_ = u"The run failed: " + counts;
    statusText_ = u"The run failed";
    progressValue_ = progressMin_;
  } else {
    summary_ = counts;
    statusText_ = errors > 0 ? u"Done, " + plural(errors, u"error", u"errors") : u"Done";
    progressValue_ = progressMax_;
  }
  stopRequested_ = false;
}

// Only leaves a request: the run goes on until the core next looks at it, and the Running object
// ends as usual.
void WindowLogic::stop() {
  stopRequested_ = true;
  statusText_ = u"Stopping after the file at hand…";
  show();
}

// True means the window may close now. During a run the answer is false in either case: after a
// yes the two flags let the run wind down, and the end of Running closes the window; after a no
// nothing changes.
bool WindowLogic::closeRequested() {
  if (!running_) return true;
  if (view_.ask({.text = u"A run is under way. Stop it and close the window? The pages written "
                         u"so far stay.",
                 .kind = MessageKind::Warning,
                 .yesByDefault = false})) {
    stopRequested_ = true;
    closeAfterRun_ = true;
  }
  return false;
}

void WindowLogic::browse() {
  if (lastIndex_.empty()) return;
  // Looked up at each use, as the pages may have been moved or deleted since the run.
  if (!isFile(lastIndex_)) {
    view_.tell(MessageKind::Error, u"The pages are no longer there: " + lastIndex_);
    return;
  }
  if (!view_.openFile(lastIndex_))
    view_.tell(MessageKind::Error, u"No browser could be started for " + lastIndex_);
}

void WindowLogic::about() {
  view_.tell(MessageKind::Information,
             u"Source Quillmark " + fromUtf8(QUILLMARK_VERSION) +
                 u"\n\nTurns Visual Basic 6 projects into HTML documentation: the classic pages "
                 u"with Do it now, a searchable site with Make Site.");
}

// Counts from 0, unlike the MainView methods below, and gives null outside the list. The pointer
// holds only until rows_ grows or is cleared.
Row* WindowLogic::rowAt(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<std::size_t>(row)];
}

// The row becomes the current one even when it has no page to open. An index outside the list is
// harmless here, since isOn() checks it.
void WindowLogic::activateRow(int row) {
  currentRow_ = row;
  if (isOn(Command::OpenPage)) openRowPage();
}

void WindowLogic::openRowPage() {
  const Row* row = rowAt(currentRow_);
  if (!row || row->page.empty()) return;
  if (!isFile(row->page)) {
    view_.tell(MessageKind::Error, u"The page is no longer there: " + row->page);
    return;
  }
  if (!view_.openFile(row->page)) view_.tell(MessageKind::Error, u"No browser could be started for " + row->page);
}

void WindowLogic::openRowFolder() {
  const Row* row = rowAt(currentRow_);
  if (!row) return;
  const std::u16string folder = folderOf(row->path);
  // The folder is checked on its own because a row may stand for a file that was missing when the
  // project was opened.
  if (!isFolder(folder)) {
    view_.tell(MessageKind::Error, u"The folder is not there: " + folder);
    return;
  }
  if (!view_.showFolder(folder)) view_.tell(MessageKind::Error, u"No file manager could be started for " + folder);
}

void WindowLogic::copyRowPath() {
  if (const Row* row = rowAt(currentRow_)) view_.copyText(row->path);
}

// One line per problem, in the order of problems_, without a line break at the end; empty when
// there are none.
std::u16string WindowLogic::problemsText() const {
  std::u16string text;
  for (const Problem& p : problems_) {
    if (!text.empty()) text += u'\n';
    text += (p.severity == Severity::Error ? u"Error: " : u"Warning: ") + problemText(p);
  }
  return text;
}

void WindowLogic::touchAll() {
  // An empty list has no range to mark: the last index would be -1. With 5 rows the range is 0 to
  // 4.
  if (rows_.empty()) return;
  changes_.firstChanged = 0;
  changes_.lastChanged = static_cast<int>(rows_.size()) - 1;
}

// Hands the gathered changes over and starts afresh, so each change is given out once; a second
// call straight after gets none.
RowChanges WindowLogic::takeRowChanges() {
  RowChanges taken = changes_;
  changes_ = {};
  return taken;
}

// The time is taken after the drawing, so yieldToEvents() measures the pause between frames and a
// slow refresh does not use it up.
void WindowLogic::show() {
  if (!drawing_) return;
  view_.refresh();
  lastFrame_ = std::chrono::steady_clock::now();
}

// MainView: the core's readers and runs report here.

void WindowLogic::clearFiles() {
  // When the site's run starts its list over, the rows stay and only their use counts go back to
  // 0, so the same files find the same rows again.
  if (listing_ == Listing::Site) {
    siteRows_.clear();
    for (auto& slot : siteSlots_) slot.second.second = 0;
    return;
  }
  if (listing_ != Listing::Rows) return;
  resetRows();
  // At once: no row the logic removed stays on screen.
  show();
}

void WindowLogic::addFile(const std::u16string& text) {
  if (listing_ == Listing::Site) {
    // The site's rows are the list's rows of the same file, in the run's order; a file the
    // list lacks gets a row of its own.
    auto& [rows, used] = siteSlots_[text];
    // Takes the next unused row of this path, so a file listed twice reports to two rows in turn.
    // Once they are used up, the code below adds a row.
    if (used < rows.size()) {
      siteRows_.push_back(rows[used++]);
      return;
    }
    rows_.push_back({.path = text, .shownPath = text, .kind = kindOfFile(text), .siteOnly = !manyProjects_});
    siteRows_.push_back(static_cast<int>(rows_.size()) - 1);
    return;
  }
  if (listing_ == Listing::Classic) return;
  rows_.push_back({.path = text, .shownPath = text, .kind = kindOfFile(text)});
}

// The count the core sees depends on who is listing: the run's own order for the site, the leading
// rows for the classic pages, otherwise all rows.
int WindowLogic::fileCount() const {
  switch (listing_) {
    case Listing::Site: return static_cast<int>(siteRows_.size());
    case Listing::Classic: return classicRows_;
    case Listing::Rows: return static_cast<int>(rows_.size());
  }
  return 0;
}

std::u16string WindowLogic::fileText(int row) const {
  // Rows count from 1 here. For the site the number goes through siteRows_: with {4, 0} in it, row
  // 1 is rows_[4] and row 2 is rows_[0]. Otherwise row 1 is rows_[0].
  if (row < 1 || row > fileCount()) return {};
  const int index = listing_ == Listing::Site ? siteRows_[static_cast<std::size_t>(row - 1)] : row - 1;
  return rows_[static_cast<std::size_t>(index)].path;
}

void WindowLogic::setFileStatus(int row, FileStatus status) {
  if (row < 1 || row > fileCount()) return;
  const int value = static_cast<int>(status);
  // A status outside 1 to 4 is ignored and the row keeps the one it had.
  if (value < 1 || value > 4) return;
  const int index = listing_ == Listing::Site ? siteRows_[static_cast<std::size_t>(row - 1)] : row - 1;
  Row& r = rows_[static_cast<std::size_t>(index)];
  r.status = status;
  // Keeps reason and page in step with the status: a reason belongs to an Error row only, and a
  // row that turns to Error loses its page, so OpenPage goes off for it.
  if (status != FileStatus::Error) r.reason.clear();
  if (status == FileStatus::Error) r.page.clear();
  if (running_) rowAtWork_ = index;
  // Widens the range to take in this row; a negative first means nothing is marked yet. After rows
  // 6 and 2 the range is 2 to 6, and the rows between are redrawn as well.
  changes_.firstChanged = changes_.firstChanged < 0 ? index : std::min(changes_.firstChanged, index);
  changes_.lastChanged = std::max(changes_.lastChanged, index);
}

void WindowLogic::setFileProblem(int row, const std::u16string& description) {
  if (row < 1 || row > fileCount()) return;
  const int index = listing_ == Listing::Site ? siteRows_[static_cast<std::size_t>(row - 1)] : row - 1;
  // Lasts until the row gets a status other than Error, which clears it.
  rows_[static_cast<std::size_t>(index)].reason = description;
}

void WindowLogic::setFilePage(int row, const std::u16string& page) {
  if (row < 1 || row > fileCount()) return;
  const int index = listing_ == Listing::Site ? siteRows_[static_cast<std::size_t>(row - 1)] : row - 1;
  Row& r = rows_[static_cast<std::size_t>(index)];
  // A page reported for a row already in Error is dropped, so such a row offers no page.
  if (r.status != FileStatus::Error) r.page = pathText(nativePath(page).lexically_normal());
}

void WindowLogic::showMessage(const std::u16string& text) {
  // The message shows over what the logic has done so far.
  show();
  // During a run the text also joins the problems, so it can still be read after the dialog is
  // closed; outside a run it is only told.
  if (running_) problems_.push_back({{}, 0, Severity::Error, text});
  view_.tell(MessageKind::Error, text);
}

void WindowLogic::yieldToEvents() {
  // The core may call this as often as it likes: less than frame_ after the last drawing it
  // returns at once, which keeps redrawing from slowing the run.
  if (std::chrono::steady_clock::now() - lastFrame_ < frame_) return;
  show();
  // The user's commands arrive in here, in the middle of a run. running_ is set then, so isOn()
  // keeps a second run or another project from starting.
  view_.processEvents();
}

}  // namespace qm::window
