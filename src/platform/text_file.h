#pragma once
// Text files in Windows-1252: read line by line, written item by item.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace qm {

class InputGuard;

// Reads a text file as lines decoded from Windows-1252. A line ends at CR LF, at a lone LF
// or at a lone CR; a last line without a line end counts too. Only ordinary files are
// opened, so that a folder or a FIFO fails at once instead of blocking. The file is closed
// when the reader goes out of scope, on every path out. A run keeps the files it reads
// from being written over by naming them to its InputGuard before it starts.
class TextReader {
 public:
  explicit TextReader(std::u16string_view path);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // True when no line is left.
  bool atEnd();
  // Reads the next line without its line end into `line`; false at the end of the file.
  bool readLine(std::u16string& line);
  // Reads the next line without its line end as the file's bytes, undecoded; `line`
  // stays valid until the next call on the reader. False at the end of the file.
  bool readLineBytes(std::string_view& line);
  // Passes over the next line without decoding it; false at the end of the file.
  bool skipLine();
  // Reads everything not yet read, as bytes, line ends unchanged.
  std::string readRemainingBytes();
  // The same without a copy; the view stays valid until the next call on the reader.
  std::string_view remainingBytes();
  // Decodes everything not yet read and appends it to `out`, line ends unchanged.
  void appendRemainingDecoded(std::u16string& out);
  // Reads everything not yet read into `storage` from its start, as bytes, line ends
  // unchanged, and returns how many there are. `storage` grows when it is too small and
  // never shrinks, so that one kept from file to file is neither allocated nor cleared
  // again; what lies beyond the count is no part of the file.
  std::size_t readRemainingInto(std::string& storage);
  std::uint64_t sizeAtOpen() const noexcept { return sizeAtOpen_; }
  void close() noexcept;

  const std::u16string& path() const noexcept { return path_; }

 private:
  // Moves the unread bytes to the front and reads more after them; false at the end.
  bool fill();
  // Makes room for `capacity` bytes, keeping the unread ones.
  void reserve(size_t capacity);
  // readLineBytes where the line or its end is not in the buffer yet. Kept apart, so that
  // the usual case stays a short function.
#if defined(__GNUC__)
  __attribute__((noinline))
#endif
  bool readLineBytesAcrossReads(std::string_view& line);

  std::u16string path_;
  std::filesystem::path::string_type native_;
  std::intptr_t file_ = -1;  // a file descriptor on POSIX, a HANDLE on Windows
  std::uint64_t sizeAtOpen_ = 0;
  std::uint64_t bytesRead_ = 0;
  // The size the buffer takes at its first read; a reader that hands everything over in
  // one piece (readRemainingInto) never needs it.
  size_t firstCapacity_ = 0;
  // The bytes read and not yet taken are data_[pos_, end_).
  std::unique_ptr<char[]> data_;
  size_t capacity_ = 0;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
};

// The whole content of a file, each byte decoded from Windows-1252, line ends unchanged.
std::u16string readWholeFile(std::u16string_view path);
// The whole content of a file as bytes, read into `storage` as readRemainingInto does;
// returns how many there are.
std::size_t readWholeFileInto(std::u16string_view path, std::string& storage);

// Creates or replaces a text file and writes Windows-1252 text into it; a character the
// code page cannot hold is written as "&#N;". Refuses to write over an input of the run,
// as `inputs` names them. Output is buffered; close() reports a failed final write, and
// the destructor closes silently on every other path out.
class TextWriter {
 public:
  // Where the file most likely stands: a page written over its own draft is there
  // already; the other files a run writes mostly are not, and are made new without
  // asking after them.
  enum class Expect { New, Existing };
  TextWriter(std::u16string_view path, const InputGuard& inputs, Expect expect = Expect::New);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Writes the item followed by CR LF.
  void writeItem(std::u16string_view item);
  // Writes text as it is.
  void write(std::u16string_view text);
  // Writes bytes as they are.
  void writeBytes(std::string_view bytes);
  void close();

  const std::u16string& path() const noexcept { return path_; }

 private:
  void flush();
  void writeOut(const char* data, size_t size);

  std::u16string path_;
  std::intptr_t file_ = -1;  // a file descriptor on POSIX, a HANDLE on Windows
  std::string buffer_;
  // The length of the file as it was found, and as it is now; what is left of it beyond
  // the new bytes is cut off at the end.
  std::uint64_t sizeAtOpen_ = 0;
  std::uint64_t length_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace qm
