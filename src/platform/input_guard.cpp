#include "platform/input_guard.h"

namespace qm {

void InputGuard::protect(std::u16string_view path) {
  // A name found as it is needs no lookup without regard to case.
  auto id = fileIdentity(nativeString(path).c_str());
  if (!id) id = fileIdentity(resolveExisting(path));
  if (id) inputs_.insert(*id);
}

bool InputGuard::isProtected(const std::filesystem::path& native) const noexcept {
  if (inputs_.empty()) return false;
  auto id = fileIdentity(native);
  return id && isProtected(*id);
}

bool InputGuard::isProtected(const FileId& id) const noexcept { return inputs_.count(id) > 0; }

}  // namespace qm
