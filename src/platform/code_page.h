#pragma once
// Code pages for the site: the bytes of a source file decoded to UTF-8 with the system's
// own converter (iconv on POSIX, MultiByteToWideChar on Windows). Windows-1252 is decoded
// by the tool itself so that every byte value survives, its five undefined codes too.
#include <memory>
#include <string>
#include <string_view>

namespace qm {

class CodePage {
 public:
  // The code page of a name as the system's converter names it ("windows-1252",
  // "windows-1251", "cp932", "shift_jis", "gbk", "utf-8", ...), compared without regard
  // to case. Raises qm::Error (InvalidProcedureCall) naming it when the system knows no
  // such code page.
  static CodePage find(const std::string& name);
  static CodePage windows1252();

  CodePage(const CodePage&);
  CodePage& operator=(const CodePage&);
  ~CodePage();

  const std::string& name() const noexcept { return name_; }

  // Decodes bytes and appends the UTF-8 text to `out`. A byte sequence the code page
  // cannot decode becomes U+FFFD; decoding never fails.
  void appendUtf8(std::string_view bytes, std::string& out) const;
  std::string toUtf8(std::string_view bytes) const;

 private:
  struct System;
  CodePage(std::string name, std::shared_ptr<System> system);
  std::string name_;
  std::shared_ptr<System> system_;  // null for the tool's own Windows-1252
};

}  // namespace qm
