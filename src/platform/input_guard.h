#pragma once
// The files the tool reads are never written over. Every file opened as an input is
// remembered by its identity on disk; a file about to be written that is one of them (the
// same file, also through another name or a link) is refused.
#include <filesystem>
#include <string_view>

#include "platform/paths.h"

namespace qm {

void protectInput(const FileId& id);
// Remembers the file at `path` (looked up as for reading) when it exists.
void protectInput(std::u16string_view path);
bool isProtectedInput(const std::filesystem::path& native) noexcept;
bool isProtectedInput(const FileId& id) noexcept;
// Forgets every remembered input (for tests).
void clearProtectedInputs() noexcept;

}  // namespace qm
