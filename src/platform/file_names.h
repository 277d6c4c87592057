#pragma once
// Names of the files and folders the tool writes, made from names found in a project
// (a member's file name, a project's name), so that every system can hold them.
#include <string>
#include <string_view>

namespace qm {

// The name as one part of a path that Windows, and with it every other system, takes as
// it is (UTF-8): the control characters and <>:"/\|?* become "_", and so do "#", "%" and
// "&", which a link or a shell would read as more than a name; trailing dots and blanks,
// which Windows drops, become "_"; a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9,
// whatever follows its first dot and with blanks before that dot, which Windows ignores)
// gets a "_" before it; and a name too long for a file system is cut as withinNameLimit
// does. An empty name stays empty.
std::string portableFileName(std::string_view name);

// File systems hold names of 255 bytes at most: a name longer than 200 keeps its start
// and gets a short hash of `whole` (what it was made from), so that two names alike in
// their first bytes stay apart, with room left for ".html", a "-2" that makes it unique
// and the ".part" it is written as.
std::string withinNameLimit(std::string name, std::string_view whole);

}  // namespace qm
