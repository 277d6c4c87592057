#include "site/site_model.h"

namespace qm::site {

std::string_view memberPath(const vb::Member& member) noexcept {
  return member.relativePath.empty() ? std::string_view(member.value) : std::string_view(member.relativePath);
}

std::string_view memberFileName(const vb::Member& member) noexcept {
  const std::string_view path = memberPath(member);
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view memberFolder(const vb::Member& member) noexcept {
  const std::string_view path = memberPath(member);
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view memberBaseName(const vb::Member& member) noexcept {
  const std::string_view file = memberFileName(member);
  return file.substr(0, file.rfind('.'));
}

std::string shownName(const vb::Member& member, std::string_view vbName) {
  return std::string(vbName.empty() ? memberBaseName(member) : vbName);
}

std::string firstProseLine(const vb::Declaration& d, std::size_t limit) {
  const auto prose = [](std::string_view line) {
    for (unsigned char c : line)
      if ((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80) return true;
    return false;
  };
  std::string_view text;
  for (const std::string& line : d.doc)
    if (prose(line)) {
      text = line;
      break;
    }
  if (text.empty()) text = d.description;
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() <= limit) return std::string(text);
  std::size_t cut = text.find(' ', limit);
  if (cut == std::string_view::npos || cut > limit + 40) {
    cut = limit;  // no blank near: cut before the character that starts there
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  return std::string(text.substr(0, cut)) + "…";
}

const char* declKindTitle(vb::DeclKind kind) noexcept {
  switch (kind) {
    case vb::DeclKind::Sub: return "Sub";
    case vb::DeclKind::Function: return "Function";
    case vb::DeclKind::PropertyGet: return "Property Get";
    case vb::DeclKind::PropertyLet: return "Property Let";
    case vb::DeclKind::PropertySet: return "Property Set";
    case vb::DeclKind::Declare: return "Declare";
    case vb::DeclKind::Event: return "Event";
    case vb::DeclKind::Enum: return "Enum";
    case vb::DeclKind::Type: return "Type";
    case vb::DeclKind::Const: return "Const";
    case vb::DeclKind::Variable: return "Variable";
    case vb::DeclKind::Implements: return "Implements";
  }
  return "";
}

const char* scopeTitle(vb::DeclKind kind, vb::Scope scope) noexcept {
  if (scope != vb::Scope::None) return vb::scopeName(scope);
  switch (kind) {
    // Module-level constants and Dim variables are private unless said otherwise.
    case vb::DeclKind::Const:
    case vb::DeclKind::Variable: return "Private (default)";
    case vb::DeclKind::Implements: return "";
    default: return "Public (default)";
  }
}

}  // namespace qm::site
