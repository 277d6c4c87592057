#include "platform/native_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include "platform/error.h"

namespace qm::native {

namespace {

[[noreturn]] void raiseNotOrdinary(const std::u16string& path) {
  throw Error(err::PathFileAccess, u"Path/File access error: " + path + u" is not an ordinary file");
}

// True when the open file lies on one of the kernel's own file systems (/proc, /sys and
// the like): their files look ordinary, but they are the system's state (a process's
// environment, its memory maps), never a project's text.
bool onPseudoFileSystem(int fd) {
#ifdef __linux__
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEBUGFS_MAGIC: case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC: case SELINUX_MAGIC: case SMACK_MAGIC: case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC: case DEVPTS_SUPER_MAGIC: case BPF_FS_MAGIC: case NSFS_MAGIC:
    case PSTOREFS_MAGIC: case EFIVARFS_MAGIC: case BINFMTFS_MAGIC:
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
      return true;
    default:
      return false;
  }
#else
  (void)fd;
  return false;
#endif
}

}  // namespace

// Opens without blocking (a FIFO must not hang the tool), then insists on an ordinary
// file and switches back to blocking I/O.
Handle openOrdinary(const NativeString& native, Access access, const std::u16string& path,
                    FileInfo* info) {
  // A name to write to is never followed when it is a link.
  const int flags = access == Access::Read ? O_RDONLY : O_WRONLY | O_CREAT | O_NOFOLLOW;
  int fd;
  if (access == Access::Create) {
    // A file that is not there yet is made new, and nothing about it needs asking; one
    // that is there (or a link) is opened as it is below.
    do {
      fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      if (info) *info = FileInfo{FileId{}, 0, true};
      return fd;
    }
  }
  // A file to write is opened first as one that is there: opening with O_CREAT locks the
  // folder for everyone else, even when the file exists, and pages written side by side
  // into one folder would wait on each other.
  const auto openWith = [&](int how) {
    do {
      fd = ::open(native.c_str(), how | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
  };
  if (access == Access::Read) {
    openWith(flags);
  } else {
    openWith(flags & ~O_CREAT);
    if (fd < 0 && errno == ENOENT) openWith(flags);
  }
  if (fd < 0 && errno == ELOOP && access != Access::Read) {
    if (!info) return replaceName(native, path);
    *info = FileInfo{FileId{}, 0, false, true};
    return kClosed;
  }
  if (fd < 0) {
    int e = errno;
    // A missing folder on the way is "path not found", a missing file "file not found".
    if (const std::filesystem::path p(native); e == ENOENT && p.has_parent_path()) {
      struct stat parent;
      if (::stat(p.parent_path().c_str(), &parent) != 0) e = ENOTDIR;
    }
    if (e == ENXIO) raiseNotOrdinary(path);
    raiseFileError(e, path);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    raiseFileError(e, path);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    raiseFileError(EISDIR, path);
  }
  if (!S_ISREG(st.st_mode) || (access == Access::Read && onPseudoFileSystem(fd))) {
    ::close(fd);
    raiseNotOrdinary(path);
  }
  if (access != Access::Read && st.st_nlink > 1) {
    ::close(fd);
    if (!info) return replaceName(native, path);
    *info = FileInfo{FileId{}, 0, false, true};
    return kClosed;
  }
  // O_NONBLOCK has no effect on an ordinary file, so it may stay set.
  if (info) {
    info->id = FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    info->size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  }
  return fd;
}

Handle replaceName(const NativeString& native, const std::u16string& path) {
  if (::unlink(native.c_str()) != 0 && errno != ENOENT) raiseFileError(errno, path);
  int fd;
  do {
    fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) raiseFileError(errno, path);
  return fd;
}

std::size_t readSome(Handle file, char* data, std::size_t size, const std::u16string& path) {
  ssize_t n;
  do {
    n = ::read(static_cast<int>(file), data, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) raiseFileError(errno, path);
  return static_cast<std::size_t>(n);
}

void writeAll(Handle file, const char* data, std::size_t size, const std::u16string& path) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(static_cast<int>(file), data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) raiseFileError(errno, path);
    done += static_cast<std::size_t>(n);
  }
}

void cutHere(Handle file, const std::u16string& path) {
  const off_t at = ::lseek(static_cast<int>(file), 0, SEEK_CUR);
  if (at < 0) raiseFileError(errno, path);
  cutAt(file, static_cast<std::uint64_t>(at), path);
}

void cutAt(Handle file, std::uint64_t size, const std::u16string& path) {
  const auto at = static_cast<off_t>(size);
  int r;
  do {
    r = ::ftruncate(static_cast<int>(file), at);
  } while (r != 0 && errno == EINTR);
  if (r != 0) raiseFileError(errno, path);
}

void close(Handle file, const std::u16string& path) {
  if (::close(static_cast<int>(file)) != 0 && errno != EINTR) raiseFileError(errno, path);
}

void closeQuietly(Handle& file) noexcept {
  if (file >= 0) ::close(static_cast<int>(file));
  file = kClosed;
}

std::optional<FileId> identity(Handle file) noexcept {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::uint64_t size(Handle file) noexcept {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace qm::native
