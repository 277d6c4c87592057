// The lexer on arbitrary bytes, line by line as the site reads a file: every line's tokens
// must give the line back byte for byte, none may be empty, and a continuation is always
// the "_" at the end of its line.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "vb/lexer.h"
#include "vb/module_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qm::vb::LexState state;
  std::vector<qm::vb::Token> tokens;
  for (const qm::vb::LineSpan& span : qm::vb::splitLines(text)) {
    const std::string_view line = text.substr(span.start, span.length);
    tokens.clear();
    qm::vb::lexLine(line, state, tokens);
    std::size_t at = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      const qm::vb::Token& t = tokens[k];
      // Each token is the next piece of the line itself, not a copy.
      if (t.text.empty() || t.text.data() != line.data() + at) std::abort();
      at += t.text.size();
      if (t.kind == qm::vb::TokenKind::Continuation) {
        if (t.text != "_") std::abort();
        for (std::size_t r = k + 1; r < tokens.size(); ++r) {
          if (tokens[r].kind != qm::vb::TokenKind::Blank) std::abort();
        }
      }
      if (t.kind == qm::vb::TokenKind::Comment && k + 1 != tokens.size()) std::abort();
    }
    if (at != line.size()) std::abort();
  }
  return 0;
}
