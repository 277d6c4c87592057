#include "platform/text_file.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"
#include "platform/input_guard.h"
#include "platform/line_ends.h"
#include "platform/native_file.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace qm {

namespace {

constexpr size_t kBufferSize = 1 << 16;
constexpr size_t kSmallestBuffer = 4096;
// The size from which a piece written with nothing buffered before it is not buffered.
constexpr size_t kDirectWrite = 4096;

bool isNotFound(const Error& e) noexcept {
  return e.number() == err::FileNotFound || e.number() == err::PathNotFound;
}

}  // namespace

TextReader::TextReader(std::u16string_view path)
    : path_(path), native_(nativeString(path)) {
  native::FileInfo info;
  try {
    file_ = native::openOrdinary(native_, native::Access::Read, path_, &info);
  } catch (const Error& e) {
    // Not there with this exact name: look it up without regard to case.
    if (!isNotFound(e)) throw;
    NativeString resolved = resolveExisting(path).native();
    if (resolved == native_) throw;
    native_ = std::move(resolved);
    file_ = native::openOrdinary(native_, native::Access::Read, path_, &info);
  }
  sizeAtOpen_ = info.size;
  // Room for the whole of a small file, so that it comes in one read.
  firstCapacity_ =
      static_cast<size_t>(std::clamp<std::uint64_t>(info.size + 1, kSmallestBuffer, kBufferSize));
}

TextReader::~TextReader() { close(); }

void TextReader::close() noexcept { native::closeQuietly(file_); }

void TextReader::reserve(size_t capacity) {
  if (capacity <= capacity_) return;
  std::unique_ptr<char[]> data(new char[capacity]);
  if (end_ > pos_) std::memcpy(data.get(), data_.get() + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
  data_ = std::move(data);
  capacity_ = capacity;
}

bool TextReader::fill() {
  if (eof_ || file_ == native::kClosed) return false;
  if (capacity_ == 0) reserve(firstCapacity_);
  if (pos_ > 0) {
    if (end_ > pos_) std::memmove(data_.get(), data_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  // At least half of the buffer is free for the read, so that a long line costs no more
  // reads than a short one.
  if (capacity_ - end_ < capacity_ / 2) reserve(capacity_ * 2);
  const size_t wanted = capacity_ - end_;
  const size_t n = native::readSome(file_, data_.get() + end_, wanted, path_);
  end_ += n;
  bytesRead_ += n;
  // An ordinary file gives fewer bytes than asked for only at its end, so no further read
  // is needed to find it; unless less than the file held at open came, as after an
  // interrupted read, which the next read goes on from.
  if (n == 0 || (n < wanted && bytesRead_ >= sizeAtOpen_)) eof_ = true;
  return n > 0;
}

bool TextReader::atEnd() {
  while (pos_ >= end_) {
    if (!fill()) return true;
  }
  return false;
}

bool TextReader::readLineBytes(std::string_view& line) {
  // Mostly the whole line and the byte after its end are in the buffer already.
  if (pos_ < end_) {
    const char* data = data_.get();
    const size_t available = end_ - pos_;
    const size_t k = findLineEnd(data + pos_, available);
    if (k + 1 < available) {
      size_t next = pos_ + k + 1;
      if (data[pos_ + k] == '\r' && data[next] == '\n') ++next;
      line = std::string_view(data + pos_, k);
      pos_ = next;
      return true;
    }
  }
  return readLineBytesAcrossReads(line);
}

bool TextReader::readLineBytesAcrossReads(std::string_view& line) {
  line = {};
  if (atEnd()) return false;
  size_t scanned = 0;  // bytes of the line looked at so far, from pos_
  for (;;) {
    const size_t available = end_ - pos_;
    const size_t k = scanned + findLineEnd(data_.get() + pos_ + scanned, available - scanned);
    if (k < available) {
      size_t start = pos_;
      size_t next = pos_ + k + 1;
      if (data_[pos_ + k] == '\r') {
        // CR LF is one line end, even when the LF lies in the next block.
        if (next >= end_) {
          // The fill moves the unread bytes, this line's among them, to the front.
          const size_t before = pos_;
          fill();
          start -= before - pos_;
          next -= before - pos_;
        }
        if (next < end_ && data_[next] == '\n') ++next;
      }
      pos_ = next;
      line = std::string_view(data_.get() + start, k);
      return true;
    }
    scanned = available;
    if (!fill()) {
      // The last line, without a line end.
      line = std::string_view(data_.get() + pos_, end_ - pos_);
      pos_ = end_;
      return true;
    }
  }
}

bool TextReader::readLine(std::u16string& line) {
  std::string_view bytes;
  line.clear();
  if (!readLineBytes(bytes)) return false;
  appendDecodedWindows1252(bytes, line);
  return true;
}

bool TextReader::skipLine() {
  std::string_view bytes;
  return readLineBytes(bytes);
}

std::string_view TextReader::remainingBytes() {
  // The size the file had when it was opened is what it holds, mostly.
  if (file_ != native::kClosed && sizeAtOpen_ < SIZE_MAX / 4)
    reserve(end_ - pos_ + static_cast<size_t>(sizeAtOpen_) + 1);
  while (fill()) {
  }
  std::string_view bytes(data_.get() + pos_, end_ - pos_);
  pos_ = end_;
  return bytes;
}

std::string TextReader::readRemainingBytes() { return std::string(remainingBytes()); }

std::u16string readWholeFile(std::u16string_view path) {
  TextReader reader(path);
  // Decoded a block at a time, so that the file's bytes are never held whole beside
  // their text.
  std::u16string text;
  text.reserve(static_cast<size_t>(std::min<std::uint64_t>(reader.sizeAtOpen(), SIZE_MAX / 4)));
  reader.appendRemainingDecoded(text);
  return text;
}

std::size_t TextReader::readRemainingInto(std::string& storage) {
  std::size_t count = end_ - pos_;
  // Room for what the file held at open and one byte more, so that the read that finds
  // the end is the first one.
  const std::uint64_t unread = sizeAtOpen_ > bytesRead_ ? sizeAtOpen_ - bytesRead_ : 0;
  const std::size_t expected =
      count + static_cast<std::size_t>(std::min<std::uint64_t>(unread, SIZE_MAX / 4)) + 1;
  if (storage.size() < expected) storage.resize(expected);
  if (count > 0) std::memcpy(storage.data(), data_.get() + pos_, count);
  pos_ = end_;
  while (!eof_ && file_ != native::kClosed) {
    if (storage.size() - count < kSmallestBuffer)
      storage.resize(std::max(storage.size() * 2, count + kBufferSize));
    const size_t wanted = storage.size() - count;
    const size_t n = native::readSome(file_, storage.data() + count, wanted, path_);
    count += n;
    bytesRead_ += n;
    // The same end as fill() finds.
    if (n == 0 || (n < wanted && bytesRead_ >= sizeAtOpen_)) eof_ = true;
  }
  return count;
}

std::size_t readWholeFileInto(std::u16string_view path, std::string& storage) {
  TextReader reader(path);
  return reader.readRemainingInto(storage);
}

void TextReader::appendRemainingDecoded(std::u16string& out) {
  do {
    appendDecodedWindows1252(std::string_view(data_.get() + pos_, end_ - pos_), out);
    pos_ = end_;
  } while (fill());
}

TextWriter::TextWriter(std::u16string_view path, const InputGuard& inputs, Expect expect)
    : path_(path) {
  const auto refuse = [this] {
    return Error(err::PermissionDenied,
                 u"Permission denied: " + pathText(nativePath(path_)) +
                     u" is an input of the project and is not written over");
  };
  // The file is opened without emptying it, so an input can still be refused unharmed.
  NativeString native = nativeString(path);
  native::FileInfo info;
  for (bool looked = false;; looked = true) {
    try {
      file_ = native::openOrdinary(
          native, expect == Expect::New ? native::Access::Create : native::Access::Replace, path_,
          &info);
      break;
    } catch (const Error& e) {
      if (inputs.isProtected(std::filesystem::path(native))) throw refuse();
      // A folder on the way that is not there with this exact name: look it up without
      // regard to case; the file name itself stays as given.
      if (looked || !isNotFound(e)) throw;
      NativeString resolved = resolveForWriting(path).native();
      if (resolved == native) throw;
      native = std::move(resolved);
    }
  }
  if (info.linked) {
    // A link to an input is refused as the input itself is; any other link is replaced
    // by the page, and what it pointed to stays as it was.
    if (inputs.isProtected(std::filesystem::path(native))) throw refuse();
    file_ = native::replaceName(native, path_);
    info = native::FileInfo{FileId{}, 0, true, false};
  }
  // A file the open made is no input.
  if (!info.created && inputs.isProtected(info.id)) {
    native::closeQuietly(file_);
    throw refuse();
  }
  sizeAtOpen_ = length_ = info.size;
  buffer_.reserve(kBufferSize + 1024);
}

TextWriter::~TextWriter() {
  // A write failed or the caller gave up: the file ends after what reached it.
  if (file_ != native::kClosed && sizeAtOpen_ > 0) {
    try {
      native::cutHere(file_, path_);
    } catch (...) {
    }
  }
  native::closeQuietly(file_);
}

void TextWriter::writeOut(const char* data, size_t size) {
  native::writeAll(file_, data, size, path_);
  written_ += size;
}

void TextWriter::flush() {
  try {
    writeOut(buffer_.data(), buffer_.size());
  } catch (...) {
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

void TextWriter::write(std::u16string_view text) {
  if (file_ == native::kClosed) throw Error(err::DeviceIO, u"Device I/O error: " + path_ + u" is closed");
  // Encoded a block at a time, so that a long text needs no buffer of its own size. A
  // block never ends between the two halves of a surrogate pair.
  while (!text.empty()) {
    size_t take = std::min(text.size(), kBufferSize);
    if (take < text.size() && text[take - 1] >= 0xD800 && text[take - 1] <= 0xDBFF) --take;
    appendWindows1252(text.substr(0, take), buffer_);
    text.remove_prefix(take);
    if (buffer_.size() >= kBufferSize) flush();
  }
}

void TextWriter::writeBytes(std::string_view bytes) {
  if (file_ == native::kClosed) throw Error(err::DeviceIO, u"Device I/O error: " + path_ + u" is closed");
  // A large piece with nothing before it goes to the file as it is, without a copy.
  if (buffer_.empty() && bytes.size() >= kDirectWrite) {
    // A longer file that it is the start of is cut to its length before, not after: the
    // system writes over what stays and frees what goes for less. Should the write fail,
    // the file is cut at the position it reached, as after any failed write.
    if (written_ == 0 && length_ > bytes.size()) {
      native::cutAt(file_, bytes.size(), path_);
      length_ = bytes.size();
    }
    writeOut(bytes.data(), bytes.size());
    return;
  }
  if (buffer_.size() + bytes.size() < kBufferSize) {
    buffer_.append(bytes);
    return;
  }
  // Large pieces go straight to the file.
  flush();
  writeOut(bytes.data(), bytes.size());
}

void TextWriter::writeItem(std::u16string_view item) {
  write(item);
  buffer_ += "\r\n";
  if (buffer_.size() >= kBufferSize) flush();
}

void TextWriter::close() {
  if (file_ == native::kClosed) return;
  flush();
  // Every byte written is there, so the position is the count of them.
  if (length_ > written_) native::cutAt(file_, written_, path_);
  native::Handle file = file_;
  file_ = native::kClosed;
  native::close(file, path_);
}

}  // namespace qm
