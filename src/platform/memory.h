#pragma once
// How the process's allocator treats the memory the tool gives back.

namespace qm {

// Keeps freed memory for reuse instead of returning it to the system at once. A
// documentation run allocates and frees the same few buffers of up to a few hundred KB
// for every file; memory handed back and asked for again costs system calls and fresh,
// zeroed pages each time. Blocks of several MB still come from and go back to the system
// directly, so a big file leaves nothing behind. Does nothing where the allocator has no
// such settings.
void keepFreedMemory() noexcept;

}  // namespace qm
