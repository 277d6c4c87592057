#pragma once
// Errors of the tool: a number and a description, as users read them.
#include <exception>
#include <string>

namespace qm {

namespace err {
inline constexpr int ApplicationDefined = 1;
inline constexpr int InvalidProcedureCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int TypeMismatch = 13;
inline constexpr int BadFileName = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIO = 57;
inline constexpr int DiskFull = 61;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
}  // namespace err

class Error : public std::exception {
 public:
  Error(int number, std::u16string description);
  int number() const noexcept { return number_; }
  const std::u16string& description() const noexcept { return description_; }
  // The description in UTF-8.
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  int number_;
  std::u16string description_;
  std::string utf8_;
};

// The standard errors with their usual descriptions.
[[noreturn]] void raiseOverflow();
[[noreturn]] void raiseOverflow(const std::u16string& detail);
[[noreturn]] void raiseInvalidArgument();
[[noreturn]] void raiseTypeMismatch();

// Turns an errno value from a file operation on `path` into an Error that names the
// cause and the path.
[[noreturn]] void raiseFileError(int errnoValue, const std::u16string& path);

// What an exception tells users: an Error's description, else its what() read as UTF-8.
// The one way a caught exception becomes a message.
std::u16string describe(const std::exception& e);

}  // namespace qm
