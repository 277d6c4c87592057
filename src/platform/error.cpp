/*
 * Turns failures into Error exceptions that pair a number with a UTF-16 message, and turns a
 * caught exception back into text. The raise functions each end in a throw, so control does not
 * come back to their caller.
 */
#include "platform/error.h"

#include <cerrno>
#include <cstring>

#include "platform/paths.h"
#include "platform/text.h"

namespace qm {

// The UTF-8 copy is made from the member, since the parameter has been moved from by then;
// description_ must therefore be declared before utf8_.
Error::Error(int number, std::u16string description)
    : number_(number), description_(std::move(description)), utf8_(toUtf8(description_)) {}

std::u16string describe(const std::exception& e) {
  // An Error's own text, not its UTF-8 copy: a path of unpaired UTF-16 survives.
  if (const auto* error = dynamic_cast<const Error*>(&e)) return error->description();
  return fromUtf8(e.what());
}

void raiseOverflow() { throw Error(err::Overflow, u"Overflow"); }

void raiseOverflow(const std::u16string& detail) {
  throw Error(err::Overflow, u"Overflow: " + detail);
}

void raiseInvalidArgument() {
  throw Error(err::InvalidProcedureCall, u"Invalid procedure call or argument");
}

void raiseTypeMismatch() { throw Error(err::TypeMismatch, u"Type mismatch"); }

// Takes the errno value as an argument, so later calls that change errno cannot alter the outcome;
// EACCES, for example, gives PermissionDenied with the path appended.
void raiseFileError(int errnoValue, const std::u16string& toolPath) {
  // Named as the system writes it, with its own separators.
  const std::u16string path = pathText(nativePath(toolPath));
  switch (errnoValue) {
    case ENOENT:
      throw Error(err::FileNotFound, u"File not found: " + path);
    case ENOTDIR:
      throw Error(err::PathNotFound, u"Path not found: " + path);
    case EACCES:
    case EPERM:
    case EROFS:
      throw Error(err::PermissionDenied, u"Permission denied: " + path);
    case EISDIR:
      throw Error(err::PathFileAccess, u"Path/File access error: " + path + u" is a folder");
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    // Guarded because not every platform defines this quota error.
    case EDQUOT:
#endif
      throw Error(err::DiskFull, u"Disk full: " + path);
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      throw Error(err::BadFileName, u"Bad file name or number: " + path);
    case ELOOP:
      throw Error(err::PathNotFound, u"Path not found: " + path + u" (too many symbolic links)");
    // Unlisted values, 0 included, keep the system's own wording in parentheses.
    default:
      throw Error(err::DeviceIO, u"Device I/O error: " + path + u" (" + fromUtf8(std::string(std::strerror(errnoValue))) + u")");
  }
}

}  // namespace qm
