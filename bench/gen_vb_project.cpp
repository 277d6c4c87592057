// Writes a large Visual Basic 6 project for benchmarks: a .vbp and N forms, modules and
// user controls of about M lines each, CR LF, Windows-1252. The same seed gives the same
// project, byte for byte.
//
//   gen_vb_project [--files N] [--lines M] [--seed S] OUTDIR
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A small deterministic generator (xorshift), so that figures stay comparable between runs
// and machines.
class Random {
 public:
  // A xorshift state of zero would stay zero for good, so the added 1 makes seed 0 start at 1. The
  // multiplier spreads small seeds such as 1 and 2 over all 64 bits.
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  // Each call moves the state on, so one draw more or fewer anywhere changes everything generated
  // after it.
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Gives 0 to n - 1. n must be positive, as the remainder by zero is undefined.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Takes N from the array itself, so entries can be added to the tables below without touching a
  // count; doing so changes the output for a given seed.
  template <typename T, size_t N>
  const T& pick(const T (&items)[N]) { return items[below(static_cast<int>(N))]; }

 private:
  std::uint64_t state_;
};

// Keywords in the letter case people really type them in: most as the editor writes
// them, some lower or upper case.
std::string mixedCase(Random& rnd, std::string word) {
  // One draw decides for the whole string: 0 lowers it, 1 raises it, and 2 to 9 leave it alone. A
  // phrase such as "End Select" therefore changes case as a unit.
  int r = rnd.below(10);
  if (r == 0)
    for (auto& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  else if (r == 1)
    for (auto& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

const char* const kNames[] = {"total", "count", "index", "value", "result", "buffer", "item",
                              "customer", "order", "amount", "price", "lineNo", "fileName",
                              "caption_text", "i", "j", "n", "rs", "conn", "sql"};
const char* const kTypes[] = {"Long", "Integer", "String", "Double", "Boolean", "Variant",
                              "Currency", "Date", "Object", "Byte"};
const char* const kCalls[] = {"Len", "Left", "Mid", "Right", "UCase", "LCase", "Trim", "Format",
                              "CStr", "CLng", "InStr", "Val", "Chr", "Asc", "Now", "IsNull",
                              "DateAdd", "Replace", "Abs", "Int"};
// Non-ASCII characters here and in kComments must lie in U+00A0 to U+00FF, the two-byte range that
// toWindows1252 maps correctly. The markup characters and spaces end up inside string literals.
const char* const kWords[] = {"Kunde", "résumé", "naïve", "Größe", "café", "Ärger", "façade",
                              "señor", "Zoë", "déjà vu", "£ 5", "x < y", "a & b", "<b>bold</b>"};
const char* const kComments[] = {"Checks the input before it is stored.",
                                 "Returns the number of rows that were changed.",
                                 "Called by the timer once per second.",
                                 "See the notes in the module header.",
                                 "Keeps the old value when the new one is empty.",
                                 "Größe und Länge werden geprüft.",
                                 "Handles the error and logs it."};

// Builds one file's text in memory as UTF-8 and counts its lines. It holds the caller's generator
// by reference, so each file continues the random sequence where the previous one stopped, and the
// generator must outlive the writer.
class Writer {
 public:
  explicit Writer(Random& rnd) : rnd_(rnd) {}
  // s must hold no line break of its own, or lines() falls behind the text and the file length
  // goes wrong.
  void line(const std::string& s) {
    text_ += s;
    text_ += "\r\n";
    ++lines_;
  }
  int lines() const { return lines_; }
  std::string& text() { return text_; }

  // Writes 17 lines: the designer block with one button, then the attributes. kind is "Form" or
  // "UserControl"; standard modules skip this and get only their VB_Name line.
  void header(const std::string& kind, const std::string& name) {
    line("VERSION 5.00");
    line("Begin VB." + kind + " " + name + " ");
    line("   Caption         =   \"" + name + " – " + rnd_.pick(kWords) + "\"");
    line("   ClientHeight    =   " + std::to_string(3000 + rnd_.below(4000)));
    line("   ClientWidth     =   " + std::to_string(4000 + rnd_.below(4000)));
    line("   ScaleMode       =   1  'Twip");
    line("   Begin VB.CommandButton cmdOk ");
    line("      Caption         =   \"&OK\"");
    line("      Height          =   375");
    line("      TabIndex        =   0");
    line("   End");
    line("End");
    line("Attribute VB_Name = \"" + name + "\"");
    line("Attribute VB_GlobalNameSpace = False");
    line("Attribute VB_Creatable = " + std::string(kind == "UserControl" ? "True" : "False"));
    line("Attribute VB_PredeclaredId = True");
    // The draw happens only for user controls, because && stops at the kind for a form.
    line(std::string("Attribute VB_Exposed = ") + (kind == "UserControl" && rnd_.below(2) ? "True" : "False"));
  }

  // Appends one of twelve equally likely snippets, one to four lines long, indented by four spaces
  // per depth. Both names are drawn first, even for snippets that use neither.
  void statement(int depth) {
    std::string indent(static_cast<size_t>(4 * depth), ' ');
    const std::string a = rnd_.pick(kNames), b = rnd_.pick(kNames);
    switch (rnd_.below(12)) {
      case 0:
        line(indent + mixedCase(rnd_, "Dim") + " " + a + " " + mixedCase(rnd_, "As") + " " + rnd_.pick(kTypes));
        break;
      case 1:
        line(indent + a + " = " + rnd_.pick(kCalls) + "(" + b + ") & \"" + rnd_.pick(kWords) + "\"");
        break;
      case 2:
        line(indent + mixedCase(rnd_, "If") + " " + a + " > " + std::to_string(rnd_.below(100)) + " " +
             mixedCase(rnd_, "Then") + " " + b + " = " + a + " ' " + rnd_.pick(kComments));
        break;
      case 3:
        // Doubled quotes stand for one quote inside a Visual Basic literal, so the line reads msg
        // = "He said ""café"" twice" & Chr(13).
        line(indent + "msg = \"He said \"\"" + rnd_.pick(kWords) + "\"\" twice\" & Chr(13)");
        break;
      case 4:
        line(indent + mixedCase(rnd_, "Rem") + " " + rnd_.pick(kComments));
        break;
      case 5:
        line(indent + mixedCase(rnd_, "For") + " i = 1 " + mixedCase(rnd_, "To") + " " + a + "Count");
        line(indent + "    " + b + " = " + b + " + Mid$(" + a + ", i, 1)");
        line(indent + mixedCase(rnd_, "Next") + " i");
        break;
      case 6:
        line(indent + "' " + rnd_.pick(kComments));
        break;
      case 7:
        line(indent + mixedCase(rnd_, "Select Case") + " " + a);
        line(indent + "    " + mixedCase(rnd_, "Case") + " 1, 2: " + b + " = Left(" + a + ", 2)");
        line(indent + "    " + mixedCase(rnd_, "Case Else") + ": " + b + " = \"\"");
        line(indent + mixedCase(rnd_, "End Select"));
        break;
      case 8:
        line(indent + "Set " + a + " = " + mixedCase(rnd_, "New") + " Collection");
        break;
      case 9:
        line(indent + "#If Win32 Then");
        line(indent + "    " + a + " = GetTickCount()");
        line(indent + "#End If");
        break;
      case 10:
        line(indent + mixedCase(rnd_, "Do While") + " " + mixedCase(rnd_, "Not") + " rs.EOF: rs.MoveNext: " +
             mixedCase(rnd_, "Loop"));
        break;
      default:
        line(indent + "Text1.Text = Format$(" + a + ", \"0.00\") & vbTab & \"" + rnd_.pick(kWords) + "\"");
        break;
    }
  }

  void procedure(int number) {
    static const char* const kHeads[] = {"Private Sub", "Public Sub", "Private Function",
                                         "Public Function", "Public Property Get", "Friend Sub",
                                         "Sub", "Private Property Let"};
    // head keeps its original letter case, since the searches below are case-sensitive; only the
    // copy that is written goes through mixedCase.
    const std::string head = rnd_.pick(kHeads);
    // True for the heads that return a value, so Property Get counts and Property Let does not.
    const bool isFunction = head.find("Function") != std::string::npos || head.find("Get") != std::string::npos;
    line(mixedCase(rnd_, head) + " Proc" + std::to_string(number) + "(" + mixedCase(rnd_, "ByVal") + " " +
         rnd_.pick(kNames) + " " + mixedCase(rnd_, "As") + " " + rnd_.pick(kTypes) + ")" +
         (isFunction ? std::string(" As ") + rnd_.pick(kTypes) : std::string()));
    // The start value is drawn once, giving 0 to 3 comment lines; two in three have a space after
    // the apostrophe.
    for (int c = rnd_.below(4); c > 0; --c) line(std::string("'") + (rnd_.below(3) ? " " : "") + rnd_.pick(kComments));
    // 3 to 14 statements, each at depth 1 or 2.
    for (int s = 3 + rnd_.below(12); s > 0; --s) statement(1 + rnd_.below(2));
    // Property Get also has isFunction set, so "Property" is checked too before choosing End
    // Function; without that it would be closed by the wrong keyword.
    line(head.find("Sub") != std::string::npos ? "End Sub"
                                               : (isFunction && head.find("Property") == std::string::npos ? "End Function" : "End Property"));
    line("");
  }

 private:
  Random& rnd_;
  std::string text_;
  int lines_ = 0;
};

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  // Binary mode keeps the CR LF pairs as they are on systems that translate line ends.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open shows up here as well, because the stream stays in its failed state through the
  // write.
  if (!out) {
    std::fprintf(stderr, "gen_vb_project: cannot write %s\n", p.c_str());
    std::exit(2);
  }
}

// The generator's text is UTF-8; project files are Windows-1252.
std::string toWindows1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      // Joins the two bytes' payload bits: é is C3 A9, so 3 << 6 gives C0 and adding 29 gives E9,
      // the same value in Windows-1252. The cast keeps only the low eight bits.
      out += static_cast<char>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
      ++i;
    } else if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
               static_cast<unsigned char>(utf8[i + 2]) == 0x93) {
      // The en dash in captions needs its own case, as its code point U+2013 differs from its
      // Windows-1252 byte.
      out += '\x96';  // en dash
      i += 2;
    } else {
      // Replaces one byte, not one character, so another three-byte character such as the euro
      // sign becomes three question marks.
      out += '?';
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int files = 2000, lines = 500;
  std::uint64_t seed = 1;
  const char* outDir = nullptr;
  // An option given last without its value falls through to the usage message. When several
  // folders are named, the last one counts.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--files" && i + 1 < argc) files = std::atoi(argv[++i]);
    else if (a == "--lines" && i + 1 < argc) lines = std::atoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (!a.empty() && a[0] != '-') outDir = argv[i];
    else {
      std::fprintf(stderr, "usage: gen_vb_project [--files N] [--lines M] [--seed S] OUTDIR\n");
      return 2;
    }
  }
  // atoi gives 0 for text that is no number, so such values for files and lines end here. The
  // minimum of 30 leaves room for at least one procedure after a form's 21 opening lines.
  if (!outDir || files < 1 || lines < 30) {
    std::fprintf(stderr, "usage: gen_vb_project [--files N] [--lines M>=30] [--seed S] OUTDIR\n");
    return 2;
  }
  // Nothing already in the folder is removed; files of the same name are overwritten.
  std::filesystem::create_directories(outDir);
  Random rnd(seed);
  std::string vbp = "Type=Exe\r\n";
  long long bytes = 0;
  for (int f = 1; f <= files; ++f) {
    // Files 1 to 5 become Form1, Module2, Module3, Control4 and Form5. The number in the name
    // keeps names unique across kinds.
    const int kind = f % 5;  // two forms, two modules, one user control in five
    const std::string name = (kind < 2 ? "Form" : kind < 4 ? "Module" : "Control") + std::to_string(f);
    const std::string file = name + (kind < 2 ? ".frm" : kind < 4 ? ".bas" : ".ctl");
    Writer w(rnd);
    if (kind < 2) {
      w.header("Form", name);
    } else if (kind < 4) {
      w.line("Attribute VB_Name = \"" + name + "\"");
    } else {
      w.header("UserControl", name);
    }
    w.line("Option Explicit");
    w.line("");
    w.line("' " + name + ": generated for benchmarks.");
    w.line(mixedCase(rnd, "Private") + " m_" + rnd.pick(kNames) + " As " + rnd.pick(kTypes));
    // Procedures are written whole, so lines is a minimum: with 500, the last may start at line
    // count 497 and run well past 500. If the loop stops at 498 or 499, blank lines fill the rest.
    int proc = 1;
    while (w.lines() < lines - 2) w.procedure(proc++);
    while (w.lines() < lines) w.line("");
    std::string text = toWindows1252(w.text());
    bytes += static_cast<long long>(text.size());
    writeFile(std::filesystem::path(outDir) / file, text);
    // Module entries carry the name and the file, as in "Module=Module2; Module2.bas"; forms and
    // user controls carry the file alone.
    if (kind < 2) vbp += "Form=" + file + "\r\n";
    else if (kind < 4) vbp += "Module=" + name + "; " + file + "\r\n";
    else vbp += "UserControl=" + file + "\r\n";
  }
  vbp += "Name=\"Bench\"\r\nMajorVer=1\r\nMinorVer=0\r\n";
  // Written last, so a run that could not write one of its files exits before it writes the
  // project file. The text is plain ASCII and needs no conversion.
  writeFile(std::filesystem::path(outDir) / "Bench.vbp", vbp);
  // Both figures leave out the .vbp itself.
  std::printf("%s %d files, %lld bytes\n", (std::filesystem::path(outDir) / "Bench.vbp").c_str(), files, bytes);
  return 0;
}
