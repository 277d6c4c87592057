/*
 * Reads a Visual Basic project or group file into a Project or a Group. Both readers decode the
 * whole file first, then walk it line by line as key and value settings and stop at the first line
 * that opens with "[". A project line is tried as a member first and as one of the known project
 * keys after that; the small helpers cut each kind of value into its parts. Entries that repeat or
 * make no sense are left out with a note in `problems`, so one bad line doesn't end the reading.
 * The files a project lists are recorded here, not parsed.
 */
#include "vb/project_reader.h"

#include <optional>
#include <unordered_set>
#include <utility>

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/setting_lines.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "project/path_utils.h"
#include "project/project_reader.h"
#include "vb/lexer.h"

namespace qm::vb {

namespace {

inline bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// The result is a view into the text behind `s` and must not outlive it.
std::string_view trim(std::string_view s) noexcept {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes off one pair of quotes at most and leaves inner ones alone. The size test keeps a lone
// quote, which is both front and back, from being cut as a pair.
std::string unquoted(std::string_view s) {
  s = trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

// The file's text decoded, without a byte order mark the editor may have left.
std::string readDecoded(const std::u16string& path, const CodePage& codePage) {
  TextReader reader(path);
  const std::string text = codePage.toUtf8(reader.remainingBytes());
  reader.close();
  // Looked for after decoding, so the mark is matched in its UTF-8 form.
  if (text.starts_with("\xEF\xBB\xBF")) return text.substr(3);
  return text;
}

// The folder of a file (drive and folder, ending in a separator) and its name.
std::u16string folderOf(const std::u16string& path) {
  return splitPath(path, PathPart::Drive) + splitPath(path, PathPart::Folder);
}
std::u16string fileNameOf(const std::u16string& path) {
  return splitPath(path, PathPart::BaseName) + splitPath(path, PathPart::Extension);
}

bool isDriveOrRoot(std::string_view v) {
  if (v.empty()) return false;
  // One leading separator covers both "\x" and a share such as "\\server\x".
  if (v[0] == '\\' || v[0] == '/') return true;
  const char d = v[0];
  // A drive letter is enough: "C:x.bas", with no separator after the colon, counts too.
  return v.size() >= 2 && v[1] == ':' && ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z'));
}

// The value as a "/"-separated path without "." parts; `outside` when it leaves the
// project's folder (a "..", a drive, a root).
std::string relativeOf(std::string_view value, bool& outside) {
  outside = isDriveOrRoot(value);
  std::string joined;
  std::size_t start = 0;
  // With "<=" a value that is empty or ends in a separator gets one more pass with an empty part,
  // which is dropped; `start` then passes the size and the loop ends. ".\Sub\\A.bas" gives
  // "Sub/A.bas".
  while (start <= value.size()) {
    std::size_t end = value.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view part = value.substr(start, end - start);
    if (part == "..") outside = true;
    if (!part.empty() && part != ".") {
      if (!joined.empty()) joined += '/';
      joined += part;
    }
    start = end + 1;
  }
  // An outside path is given as written, with only its separators changed: `joined` has dropped
  // the empty parts, so "\\server\A.bas" would have lost the root that makes it absolute.
  if (!outside) return joined;
  std::string raw(value);
  for (char& c : raw) {
    if (c == '\\') c = '/';
  }
  return raw;
}

// Goes through UTF-16 so that toLower sees whole characters rather than single UTF-8 bytes.
std::string lowerKey(std::string_view s) { return toUtf8(toLower(fromUtf8(s))); }

// "{GUID}#ver#lcid" split at its "#".
void splitId(std::string_view id, std::string& guid, std::string& version, std::string& lcid) {
  // "{G}#2.0#0" gives "{G}", "2.0" and "0". With no "#" the whole id is the guid, and `version`
  // and `lcid` keep what the caller had in them.
  const std::size_t a = id.find('#');
  guid = std::string(trim(id.substr(0, a)));
  if (a == std::string_view::npos) return;
  const std::size_t b = id.find('#', a + 1);
  version = std::string(id.substr(a + 1, b == std::string_view::npos ? b : b - a - 1));
  if (b != std::string_view::npos) lcid = std::string(id.substr(b + 1));
}

Reference readReference(std::string_view value) {
  Reference r;
  // Kept for every value: one that has neither prefix below leaves the other fields at their
  // defaults.
  r.raw = std::string(value);
  if (value.size() >= 3 && value[0] == '*' && value[1] == '\\') {
    const char tag = value[2];
    const std::string_view rest = value.substr(3);
    if (tag == 'A' || tag == 'a') {
      r.isProject = true;
      r.path = std::string(trim(rest));
    } else if (tag == 'G' || tag == 'g') {
      // {GUID}#version#lcid#path#description; the description may hold "#" itself.
      std::string_view parts[4];
      std::string_view left = rest;
      // Just four cuts are made, and what is left is the description whole: "{G}#2.0#0#a.tlb#C#
      // tools" ends with "C# tools". When the "#"s run out early, the remaining parts are empty.
      for (int k = 0; k < 4; ++k) {
        const std::size_t hash = left.find('#');
        parts[k] = left.substr(0, hash);
        left = hash == std::string_view::npos ? std::string_view() : left.substr(hash + 1);
      }
      r.guid = std::string(parts[0]);
      r.version = std::string(parts[1]);
      r.lcid = std::string(parts[2]);
      r.path = std::string(parts[3]);
      r.description = std::string(left);
    }
  }
  return r;
}

Component readComponent(std::string_view value) {
  Component c;
  c.raw = std::string(value);
  const std::size_t semi = value.find(';');
  const std::string_view id = trim(value.substr(0, semi));
  if (semi != std::string_view::npos) c.file = std::string(trim(value.substr(semi + 1)));
  // The component is a project rather than a registered control, so there is no id to split. The
  // file after the ";" wins over the path in the id.
  if (id.starts_with("*\\A") || id.starts_with("*\\a")) {
    if (c.file.empty()) c.file = std::string(trim(id.substr(3)));
    return c;
  }
  splitId(id, c.guid, c.version, c.lcid);
  return c;
}

bool memberKind(std::string_view key, MemberKind& kind) {
  static constexpr MemberKind kKinds[] = {
      MemberKind::Form,         MemberKind::UserControl, MemberKind::Module,
      MemberKind::Class,        MemberKind::PropertyPage, MemberKind::Designer,
      MemberKind::UserDocument,
  };
  for (const MemberKind k : kKinds) {
    if (equalsNoCase(key, kindKey(k))) {
      // Written only on a match; the caller's `kind` has no value until this returns true.
      kind = k;
      return true;
    }
  }
  return false;
}

}  // namespace

Project readVbProject(const std::u16string& path, const CodePage& codePage) {
  Project p;
  p.path = path;
  p.folder = folderOf(path);
  p.fileName = toUtf8(fileNameOf(path));
  const std::string text = readDecoded(path, codePage);

  std::string major, minor, revision;
  bool anyVersion = false;
  std::unordered_set<std::string> seen;
  SettingLines lines(text);
  for (std::string_view raw; lines.next(raw);) {
    const std::size_t n = lines.number();
    const std::string_view line = trim(raw);
    if (line.empty()) continue;
    if (line.front() == '[') break;  // the sections after the project's keys are other tools'
    const auto setting = splitSetting(line);
    if (!setting) {
      p.problems.push_back("line " + std::to_string(n) + ": not a setting");
      continue;
    }
    const std::string_view key = trim(setting->key);
    const std::string_view value = trim(setting->value);

    MemberKind kind;
    if (memberKind(key, kind)) {
      Member m;
      m.kind = kind;
      // "Module=Tools; Src\Tools.bas" lists a name and a file, while "Form=Main.frm" has the file
      // alone and leaves `listedName` empty.
      std::string_view file = value;
      const std::size_t semi = value.find(';');
      if (semi != std::string_view::npos) {
        m.listedName = std::string(trim(value.substr(0, semi)));
        file = trim(value.substr(semi + 1));
      }
      if (file.empty()) {
        p.problems.push_back("line " + std::to_string(n) + ": " + std::string(key) +
                             "= names no file");
        continue;
      }
      m.value = std::string(file);
      const std::u16string value16 = fromUtf8(value);
      m.path = projectRowText(p.folder, value16, value16);
      m.relativePath = relativeOf(file, m.outside);
      // The key ignores letter case and is built from the cleaned path, so "Main.frm" and
      // ".\MAIN.FRM" are one member and the first stays. The added byte keeps paths outside the
      // folder apart from those inside.
      if (!seen.insert(lowerKey(m.relativePath) + (m.outside ? "\x01" : "")).second) {
        p.problems.push_back(m.value + " is listed twice");
        continue;
      }
      p.members.push_back(std::move(m));
      continue;
    }

    const std::string k = lowerKey(key);
    // A key with a single value that comes again replaces the earlier one; relateddoc, reference,
    // object and the version texts add to a list.
    if (k == "name") {
      p.name = unquoted(value);
    } else if (k == "type") {
      p.type = unquoted(value);
    } else if (k == "startup") {
      p.startup = unquoted(value);
    } else if (k == "description") {
      p.description = unquoted(value);
    } else if (k == "exename32") {
      p.exeName = unquoted(value);
    } else if (k == "condcomp") {
      p.condComp = unquoted(value);
    } else if (k == "resfile32") {
      p.resFile = unquoted(value);
    } else if (k == "relateddoc") {
      p.relatedDocs.push_back(unquoted(value));
    } else if (k == "reference") {
      p.references.push_back(readReference(value));
    } else if (k == "object") {
      p.components.push_back(readComponent(value));
    } else if (k == "majorver") {
      major = std::string(value);
      anyVersion = true;
    } else if (k == "minorver") {
      minor = std::string(value);
      anyVersion = true;
    } else if (k == "revisionver") {
      revision = std::string(value);
      anyVersion = true;
    } else if (k.starts_with("version") && k.size() > 7) {
      // The size test passes over a bare "version". The key is stored in the file's own letter
      // case, not lowered.
      p.versionTexts.emplace_back(std::string(key), unquoted(value));
    }
  }
  if (anyVersion) {
    // Parts not given count as 0: major 1 and revision 12 alone give "1.0.12". With none of the
    // three keys, `version` isn't touched.
    p.version = (major.empty() ? "0" : major) + "." + (minor.empty() ? "0" : minor) + "." +
                (revision.empty() ? "0" : revision);
  }
  if (p.name.empty()) p.name = toUtf8(splitPath(path, PathPart::BaseName));
  return p;
}

namespace {

// A path the group gives, relative to the group's folder unless it is absolute.
std::u16string groupMemberPath(const std::u16string& folder, std::string_view value) {
  std::u16string p;
  // Plain joining works because folderOf leaves the separator at the end.
  if (!isDriveOrRoot(value)) p = folder;
  p += fromUtf8(value);
#ifndef _WIN32
  for (char16_t& c : p) {
    if (c == u'\\') c = u'/';
  }
#endif
  return p;
}

}  // namespace

Group readVbGroup(const std::u16string& path, const CodePage& codePage) {
  Group g;
  g.path = path;
  g.name = toUtf8(splitPath(path, PathPart::BaseName));
  const std::string text = readDecoded(path, codePage);
  SettingLines lines(text);
  std::string_view first;
  if (lines.next(first)) first = trim(first);
  // Only the first word is compared, so the version after it doesn't matter. In an empty file
  // `first` stays empty and the error below is raised.
  if (!equalsNoCase(first.substr(0, first.find_first_of(" \t")), "VBGROUP")) {
    throw Error(err::ApplicationDefined, u"not a project group: " + path);
  }

  const std::u16string folder = folderOf(path);
  const std::u16string self = toLower(shownPath(path));
  // The identity finds the group's own file under a different path, where comparing text would
  // miss it.
  const std::optional<FileId> selfId = fileIdentity(resolveExisting(path));
  std::unordered_set<std::u16string> seen;
  for (std::string_view raw; lines.next(raw);) {
    const std::string_view line = trim(raw);
    if (!line.empty() && line.front() == '[') break;
    const auto setting = splitSetting(line);
    // Unlike in a project, a line that is no setting is passed over without a note.
    if (!setting) continue;
    const std::string_view key = trim(setting->key);
    const bool startup = equalsNoCase(key, "StartupProject");
    if (!startup && !equalsNoCase(key, "Project")) continue;
    const std::string value = unquoted(setting->value);
    if (value.empty()) continue;
    std::u16string project = groupMemberPath(folder, value);
    // ".\Self.vbp" and "self.vbp" are one project.
    const std::u16string lower = toLower(shownPath(project));
    // `selfId` is tested first because two empty optionals compare equal: without it, a project
    // with no identity would pass for the group itself when the group has none either.
    if (lower == self || (selfId && fileIdentity(resolveExisting(project)) == selfId)) {
      g.problems.push_back("the group lists itself (" + value + ")");
      continue;
    }
    if (!seen.insert(lower).second) {
      g.problems.push_back(value + " is listed twice");
      continue;
    }
    // Copied before the move below empties `project`. The startup project is also one of
    // `projectPaths`, in its place in the file.
    if (startup) g.startupProject = project;
    g.projectPaths.push_back(std::move(project));
  }
  return g;
}

}  // namespace qm::vb
