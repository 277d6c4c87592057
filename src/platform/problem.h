#pragma once
// A problem a run met: the file it is about, the line, how grave it is and what it is. The
// cores hand problems back as values; the front ends show them with problemText.
#include <string>

namespace qm {

enum class Severity { Warning, Error };

struct Problem {
  std::u16string path;  // the file it is about; empty: the run as a whole
  int line = 0;         // the line of the file, from 1; 0: unknown
  Severity severity = Severity::Error;
  std::u16string message;

  bool operator==(const Problem&) const = default;
};

// The problem as people read it: "PATH: message", "PATH: line N: message"; without a path,
// what follows it.
std::u16string problemText(const Problem& problem);

// What problemText says after the path: "message", "line N: message". For a place that
// names the file already (the file's row).
std::u16string problemReason(const Problem& problem);

}  // namespace qm
