#pragma once
// The files a run reads are never written over. The run names every file it will read as
// an input before it writes anything; a file about to be written that is one of them (the
// same file, also through another name or a link) is refused.
//
// A guard belongs to one run. Its thread fills it before any worker starts; the workers
// and the writers then only ask it, which needs no lock.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/paths.h"

namespace qm {

class InputGuard {
 public:
  // Remembers the file at `path` (looked up as for reading) when it exists.
  void protect(std::u16string_view path);
  bool isProtected(const std::filesystem::path& native) const noexcept;
  bool isProtected(const FileId& id) const noexcept;

 private:
  struct FileIdHash {
    std::size_t operator()(const FileId& id) const noexcept {
      return std::hash<std::uint64_t>()(id.inode * 1000003u ^ id.device);
    }
  };
  // Each input's identity, with the names it was given under.
  std::unordered_map<FileId, std::vector<NativeString>, FileIdHash> inputs_;
};

}  // namespace qm
