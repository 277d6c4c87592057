#include "platform/text_file.h"

#include "platform/error.h"
#include "platform/input_guard.h"
#include "platform/native_file.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace qm {

namespace {

constexpr size_t kBufferSize = 1 << 16;

}  // namespace

TextReader::TextReader(std::u16string_view path, Role role)
    : path_(path), native_(resolveExisting(path)) {
  file_ = native::openOrdinary(native_, native::Access::Read, path_);
  if (role == Role::Input) {
    if (auto id = native::identity(file_)) protectInput(*id);
  }
  buffer_.reserve(kBufferSize);
}

TextReader::~TextReader() { close(); }

void TextReader::close() noexcept { native::closeQuietly(file_); }

bool TextReader::fill() {
  if (eof_ || file_ == native::kClosed) return false;
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  size_t old = buffer_.size();
  buffer_.resize(old + kBufferSize);
  size_t n;
  try {
    n = native::readSome(file_, buffer_.data() + old, kBufferSize, path_);
  } catch (...) {
    buffer_.resize(old);
    throw;
  }
  buffer_.resize(old + n);
  if (n == 0) eof_ = true;
  return n > 0;
}

bool TextReader::atEnd() {
  while (pos_ >= buffer_.size()) {
    if (!fill()) return true;
  }
  return false;
}

bool TextReader::nextLine(std::u16string* line) {
  if (line) line->clear();
  if (atEnd()) return false;
  for (;;) {
    const char* data = buffer_.data();
    size_t end = buffer_.size();
    size_t i = pos_;
    while (i < end && data[i] != '\r' && data[i] != '\n') ++i;
    if (line) {
      size_t start = line->size();
      line->resize(start + (i - pos_));
      for (size_t k = pos_; k < i; ++k)
        (*line)[start + (k - pos_)] = decodeWindows1252(static_cast<unsigned char>(data[k]));
    }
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

bool TextReader::readLine(std::u16string& line) { return nextLine(&line); }

bool TextReader::skipLine() { return nextLine(nullptr); }

std::string TextReader::readRemainingBytes() {
  std::string bytes = buffer_.substr(pos_);
  buffer_.clear();
  pos_ = 0;
  if (file_ != native::kClosed) {
    if (const std::uint64_t size = native::size(file_); size > 0 && size < bytes.max_size())
      bytes.reserve(static_cast<size_t>(size));
  }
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
  file_ = native::openOrdinary(native, native::Access::Replace, path_);
  buffer_.reserve(kBufferSize + 1024);
}

TextWriter::~TextWriter() { native::closeQuietly(file_); }

void TextWriter::flush() {
  try {
    native::writeAll(file_, buffer_.data(), buffer_.size(), path_);
  } catch (...) {
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

void TextWriter::write(std::u16string_view text) {
  if (file_ == native::kClosed) throw Error(err::DeviceIO, u"Device I/O error: " + path_ + u" is closed");
  appendWindows1252(text, buffer_);
  if (buffer_.size() >= kBufferSize) flush();
}

void TextWriter::writeBytes(std::string_view bytes) {
  if (file_ == native::kClosed) throw Error(err::DeviceIO, u"Device I/O error: " + path_ + u" is closed");
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) flush();
}

void TextWriter::writeItem(std::u16string_view item) {
  write(item);
  buffer_ += "\r\n";
  if (buffer_.size() >= kBufferSize) flush();
}

void TextWriter::close() {
  if (file_ == native::kClosed) return;
  flush();
  native::Handle file = file_;
  file_ = native::kClosed;
  native::close(file, path_);
}

}  // namespace qm
