/*
 * Keeps one process-wide set of file identities, filled by protectInput and searched by
 * isProtectedInput, with paths first turned into a FileId so that different names of one file
 * match the same entry.
 */
#include "platform/input_guard.h"

#include <unordered_set>

namespace qm {

namespace {

struct FileIdHash {
  size_t operator()(const FileId& id) const noexcept {
    return std::hash<std::uint64_t>()(id.inode * 1000003u ^ id.device);
  }
};

std::unordered_set<FileId, FileIdHash>& protectedInputs() {
  static std::unordered_set<FileId, FileIdHash> inputs;
  return inputs;
}

}  // namespace

void protectInput(const FileId& id) { protectedInputs().insert(id); }

void protectInput(std::u16string_view path) {
  // A name found as it is needs no lookup without regard to case.
  auto id = fileIdentity(nativeString(path).c_str());
  if (!id) id = fileIdentity(resolveExisting(path));
  if (id) protectInput(*id);
}

bool isProtectedInput(const std::filesystem::path& native) noexcept {
  // With nothing remembered, the answer comes without asking for the file's identity.
  if (protectedInputs().empty()) return false;
  auto id = fileIdentity(native);
  // A path that yields no identity counts as not protected.
  return id && isProtectedInput(*id);
}

bool isProtectedInput(const FileId& id) noexcept { return protectedInputs().count(id) > 0; }

void clearProtectedInputs() noexcept { protectedInputs().clear(); }

}  // namespace qm
