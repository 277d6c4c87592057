#include "platform/input_guard.h"

#include <algorithm>

namespace qm {

void InputGuard::protect(std::u16string_view path) {
  // A name found as it is needs no lookup without regard to case.
  NativeString native = nativeString(path);
  auto id = fileIdentity(native.c_str());
  if (!id) {
    native = resolveExisting(path).native();
    id = fileIdentity(native.c_str());
  }
  if (!id) return;
  std::vector<NativeString>& names = inputs_[*id];
  if (std::find(names.begin(), names.end(), native) == names.end())
    names.push_back(std::move(native));
}

bool InputGuard::isProtected(const std::filesystem::path& native) const noexcept {
  if (inputs_.empty()) return false;
  auto id = fileIdentity(native);
  return id && isProtected(*id);
}

bool InputGuard::isProtected(const FileId& id) const noexcept {
  const auto it = inputs_.find(id);
  if (it == inputs_.end()) return false;
  // An input saved again since (its new text renamed over it, as editors save) has left
  // its old identity free, and the system may give it to a file the run makes, a page
  // among them: an identity is an input's only while a name of the input still has it.
  return std::any_of(it->second.begin(), it->second.end(),
                     [&id](const NativeString& name) { return fileIdentity(name.c_str()) == id; });
}

}  // namespace qm
