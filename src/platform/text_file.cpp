#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/input_guard.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace qm {

namespace {

constexpr size_t kBufferSize = 1 << 16;

void closeQuietly(int& fd) noexcept {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Opens without blocking (a FIFO must not hang the tool), then insists on an ordinary
// file and switches back to blocking I/O.
int openOrdinary(const std::filesystem::path& native, int flags, const std::u16string& path) {
  int fd;
  do {
    fd = ::open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int e = errno;
    // A missing folder on the way is "path not found", a missing file "file not found".
    if (e == ENOENT && native.has_parent_path()) {
      struct stat parent;
      if (::stat(native.parent_path().c_str(), &parent) != 0) e = ENOTDIR;
    }
    if (e == ENXIO)
      throw Error(err::PathFileAccess, u"Path/File access error: " + path + u" is not an ordinary file");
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
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Error(err::PathFileAccess, u"Path/File access error: " + path + u" is not an ordinary file");
  }
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

}  // namespace

TextReader::TextReader(std::u16string_view path, Role role)
    : path_(path), native_(resolveExisting(path)) {
  fd_ = openOrdinary(native_, O_RDONLY, path_);
  if (role == Role::Input) {
    struct stat st;
    if (::fstat(fd_, &st) == 0)
      protectInput(FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
  }
  buffer_.reserve(kBufferSize);
}

TextReader::~TextReader() { close(); }

void TextReader::close() noexcept { closeQuietly(fd_); }

bool TextReader::fill() {
  if (eof_ || fd_ < 0) return false;
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  size_t old = buffer_.size();
  buffer_.resize(old + kBufferSize);
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.data() + old, kBufferSize);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    int e = errno;
    buffer_.resize(old);
    raiseFileError(e, path_);
  }
  buffer_.resize(old + static_cast<size_t>(n));
  if (n == 0) eof_ = true;
  return n > 0;
}

bool TextReader::atEnd() {
  while (pos_ >= buffer_.size()) {
    if (!fill()) return true;
  }
  return false;
}

bool TextReader::readLine(std::u16string& line) {
  line.clear();
  if (atEnd()) return false;
  for (;;) {
    const char* data = buffer_.data();
    size_t end = buffer_.size();
    size_t i = pos_;
    while (i < end && data[i] != '\r' && data[i] != '\n') ++i;
    size_t start = line.size();
    line.resize(start + (i - pos_));
    for (size_t k = pos_; k < i; ++k)
      line[start + (k - pos_)] = decodeWindows1252(static_cast<unsigned char>(data[k]));
    pos_ = i;
    if (i < end) {
      char c = data[i];
      ++pos_;
      if (c == '\r') {
        // CR LF is one line end, even when the LF lies in the next block.
        if (pos_ >= buffer_.size()) fill();
        if (pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
      }
      return true;
    }
    if (!fill()) return true;  // last line without a line end
  }
}

bool TextReader::skipLine() {
  if (atEnd()) return false;
  for (;;) {
    const char* data = buffer_.data();
    size_t end = buffer_.size();
    size_t i = pos_;
    while (i < end && data[i] != '\r' && data[i] != '\n') ++i;
    pos_ = i;
    if (i < end) {
      char c = data[i];
      ++pos_;
      if (c == '\r') {
        if (pos_ >= buffer_.size()) fill();
        if (pos_ < buffer_.size() && buffer_[pos_] == '\n') ++pos_;
      }
      return true;
    }
    if (!fill()) return true;
  }
}

std::string TextReader::readRemainingBytes() {
  std::string bytes = buffer_.substr(pos_);
  buffer_.clear();
  pos_ = 0;
  struct stat st;
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_size > 0)
    bytes.reserve(static_cast<size_t>(st.st_size));
  while (!eof_) {
    fill();
    bytes += buffer_;
    buffer_.clear();
  }
  return bytes;
}

std::u16string readWholeFile(std::u16string_view path, TextReader::Role role) {
  TextReader reader(path, role);
  return decodeWindows1252(reader.readRemainingBytes());
}

TextWriter::TextWriter(std::u16string_view path) : path_(path) {
  std::filesystem::path native = resolveForWriting(path);
  if (isProtectedInput(native))
    throw Error(err::PermissionDenied,
                u"Permission denied: " + path_ + u" is an input of the project and is not written over");
  fd_ = openOrdinary(native, O_WRONLY | O_CREAT | O_TRUNC, path_);
  buffer_.reserve(kBufferSize + 1024);
}

TextWriter::~TextWriter() { closeQuietly(fd_); }

void TextWriter::flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      buffer_.clear();
      raiseFileError(e, path_);
    }
    done += static_cast<size_t>(n);
  }
  buffer_.clear();
}

void TextWriter::write(std::u16string_view text) {
  if (fd_ < 0) throw Error(err::DeviceIO, u"Device I/O error: " + path_ + u" is closed");
  appendWindows1252(text, buffer_);
  if (buffer_.size() >= kBufferSize) flush();
}

void TextWriter::writeBytes(std::string_view bytes) {
  if (fd_ < 0) throw Error(err::DeviceIO, u"Device I/O error: " + path_ + u" is closed");
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) flush();
}

void TextWriter::writeItem(std::u16string_view item) {
  write(item);
  buffer_ += "\r\n";
  if (buffer_.size() >= kBufferSize) flush();
}

void TextWriter::close() {
  if (fd_ < 0) return;
  flush();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) raiseFileError(errno, path_);
}

}  // namespace qm
