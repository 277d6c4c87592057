#pragma once
// Text files in Windows-1252: read line by line, written item by item.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qm {

// Reads a text file as lines decoded from Windows-1252. A line ends at CR LF, at a lone LF
// or at a lone CR; a last line without a line end counts too. Only ordinary files are
// opened, so that a folder or a FIFO fails at once instead of blocking. The file is closed
// when the reader goes out of scope, on every path out.
class TextReader {
 public:
  enum class Role {
    Input,      // a project or source file: protected from being written over
    OwnOutput,  // a file the tool wrote itself and reads back
  };

  explicit TextReader(std::u16string_view path, Role role = Role::Input);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // True when no line is left.
  bool atEnd();
  // Reads the next line without its line end into `line`; false at the end of the file.
  bool readLine(std::u16string& line);
  // Passes over the next line without decoding it; false at the end of the file.
  bool skipLine();
  // Reads everything not yet read, as bytes, line ends unchanged.
  std::string readRemainingBytes();
  void close() noexcept;

  const std::u16string& path() const noexcept { return path_; }
  const std::filesystem::path& nativePath() const noexcept { return native_; }

 private:
  bool fill();
  // Reads the next line into *line, or passes over it when line is null.
  bool nextLine(std::u16string* line);

  std::u16string path_;
  std::filesystem::path native_;
  std::intptr_t file_ = -1;  // a file descriptor on POSIX, a HANDLE on Windows
  std::string buffer_;
  size_t pos_ = 0;
  bool eof_ = false;
};

// The whole content of a file, each byte decoded from Windows-1252, line ends unchanged.
std::u16string readWholeFile(std::u16string_view path,
                             TextReader::Role role = TextReader::Role::Input);

// Creates or replaces a text file and writes Windows-1252 text into it; a character the
// code page cannot hold is written as "&#N;". Refuses to write over a file the tool has
// read as an input. Output is buffered; close() reports a failed final write, and the
// destructor closes silently on every other path out.
class TextWriter {
 public:
  explicit TextWriter(std::u16string_view path);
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

  std::u16string path_;
  std::intptr_t file_ = -1;  // a file descriptor on POSIX, a HANDLE on Windows
  std::string buffer_;
};

}  // namespace qm
