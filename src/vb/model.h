#pragma once
// The site's model of a Visual Basic 6 codebase: a group of projects, a project of
// members, a member's module with its designer header, attributes and declarations.
// Text is UTF-8, decoded from the project's code page, exactly as written (never
// re-cased). Lines are numbered from 1 as physical lines of the file.
#include <optional>
#include <string>
#include <vector>

namespace qm::vb {

enum class MemberKind { Form, UserControl, Module, Class, PropertyPage, Designer, UserDocument };

// The .vbp key of a kind ("Form", "UserControl", "Module", "Class", "PropertyPage",
// "Designer", "UserDocument").
const char* kindKey(MemberKind kind) noexcept;
// The kind's name for readers, singular and plural ("Form"/"Forms", "User control"/
// "User controls", "Module", "Class", "Property page", "Designer", "User document").
const char* kindTitle(MemberKind kind) noexcept;
const char* kindPluralTitle(MemberKind kind) noexcept;
// True for the kinds that carry a designer header with a control tree.
bool hasDesigner(MemberKind kind) noexcept;

enum class Scope { None, Public, Private, Friend, Global };
// "Public", "Private", "Friend", "Global", or "" for none.
const char* scopeName(Scope scope) noexcept;

enum class DeclKind {
  Sub,
  Function,
  PropertyGet,
  PropertyLet,
  PropertySet,
  Declare,    // Declare Sub/Function ... Lib ... [Alias ...]
  Event,
  Enum,
  Type,
  Const,
  Variable,   // module-level Dim/Private/Public/Global variable (one per name)
  Implements,
};

struct Attribute {
  std::string name;   // "VB_Name", "VB_Exposed", "Value.VB_Description", ...
  std::string value;  // as written, quotes removed from a string
  int line = 0;
};

// Sub, Function and the Property Get, Let and Set; the three of a property.
bool isProcedure(DeclKind kind) noexcept;
bool isProperty(DeclKind kind) noexcept;

// A member of an Enum or a field of a Type.
struct Field {
  std::string name;
  std::string text;  // the line as written, trimmed, without its comment
  int line = 0;
};

struct Declaration {
  DeclKind kind = DeclKind::Sub;
  Scope scope = Scope::None;
  bool isStatic = false;     // Static Sub/Function/Property
  bool withEvents = false;   // Dim WithEvents x As T
  std::string name;          // as written
  // The header as one logical line: physical lines joined at " _" continuations, the
  // trailing comment left out, runs of blanks kept as written.
  std::string signature;
  std::string asType;        // the type after the last "As" of the header ("" if none)
  std::string lib, alias;    // Declare only
  int line = 0;              // the header's first physical line
  int lastLine = 0;          // the End line of a block, else the header's last line
  // The comment block directly above (no blank line between) and the comment lines
  // directly below the header, each without its "'" or "Rem" marker and one blank after
  // it; in file order.
  std::vector<std::string> doc;
  std::string description;   // Attribute Name.VB_Description inside or after the block
  // Every "Attribute Name.X = value" that names this declaration (VB_Description,
  // VB_UserMemId, VB_MemberFlags, ...), in order.
  std::vector<Attribute> attributes;
  std::vector<Field> fields; // Enum members, Type fields
};

// One control of a designer header, or the member itself at the root.
struct Control {
  std::string type;                 // "VB.CommandButton", "MSComctlLib.ListView"
  std::string name;
  std::optional<int> index;         // Index of a control array
  std::string caption;              // Caption, else Text ("" when neither)
  // The file the caption is stored in when the header names a .frx for it
  // (Caption = $"Form1.frx":0000): "Form1.frx", the caption then "".
  std::string captionFile;
  int line = 0;                     // the Begin line
  bool isMenu() const;              // type VB.Menu
  std::vector<Control> children;
};

// An "Object = "{GUID}#ver#0"; "file.ocx"" line of a designer header.
struct ObjectLine {
  std::string guid, version, file;
  int line = 0;
};

// Physical lines `first` to `last`, both counted.
struct LineRange {
  int first = 0;
  int last = 0;
};

struct Module;
// Whether the module says "Attribute VB_Exposed = True" (or -1): other programs may create
// it when its project is compiled.
bool isExposed(const Module& module);

struct Module {
  std::string name;                 // VB_Name, else "" (the caller falls back to the file name)
  int lineCount = 0;
  int headerLastLine = 0;           // the last line of the designer header (VERSION .. End), 0 if none
  int codeFirstLine = 1;            // the first line after the header and attributes
  std::optional<Control> root;      // the designer's root control, with its tree
  // The names of controls nested too deep to be kept in the tree: their handlers are
  // handlers all the same, of controls the tree does not show.
  std::vector<std::string> deepControls;
  std::vector<ObjectLine> objects;
  // The module's own attributes (VB_Name, VB_Exposed, ...; a class header's settings such
  // as MultiUse), in order; those that name a declaration are kept with it.
  std::vector<Attribute> attributes;
  std::vector<std::string> leadingComment;  // the file's first comment block in its code
  std::vector<Declaration> declarations;    // in file order
  // The lines of code that is never compiled: the branch of an "#If False Then" or
  // "#If 0 Then" up to its #Else, #ElseIf or #End If, the directives left out. Nothing is
  // read from them: they declare nothing. In file order.
  std::vector<LineRange> deadCode;
  // What was wrong with the text, each with its line ("line 12: End without Begin").
  std::vector<std::string> problems;
};

// A Reference= line: a type library ("*\G{GUID}#ver#lcid#path#description") or a
// project of the group ("*\A path.vbp").
struct Reference {
  bool isProject = false;
  std::string guid, version, lcid, path, description;
  std::string raw;  // the value as written
};

// An Object= line: {GUID}#ver#lcid; FILE.OCX
struct Component {
  std::string guid, version, lcid, file;
  std::string raw;
};

struct Member {
  MemberKind kind = MemberKind::Module;
  std::string listedName;     // the name before ";" where the .vbp gives one (Module=Name; file)
  std::string value;          // the file part of the value as written in the .vbp (after "Name;")
  std::u16string path;        // the file's path as the tool's text (as the classic rows give it)
  // UTF-8, "/"-separated, relative to the project's folder; for a file outside it the
  // value as written with "\" turned to "/" (the site puts it under _outside/).
  std::string relativePath;
  bool outside = false;       // the file lies outside the project's folder (.., a drive, a root)
  bool missing = false;       // set by the run when the file cannot be read
  std::string problem;        // why it is missing or unreadable
};

struct Project {
  std::u16string path;        // the .vbp
  std::u16string folder;      // its folder, ending in a separator
  std::string fileName;       // "Demo.vbp"
  std::string name;           // Name=, else the file's base name
  std::string type;           // Type=
  std::string startup;        // Startup=, quotes removed
  std::string description;    // Description=
  std::string exeName;        // ExeName32=
  std::string condComp;       // CondComp=
  std::string version;        // MajorVer.MinorVer.RevisionVer
  std::vector<std::pair<std::string, std::string>> versionTexts;  // VersionCompanyName=... as (key, value)
  std::vector<std::string> relatedDocs;
  std::string resFile;
  std::vector<Member> members;     // in project order, a file listed twice only once
  std::vector<Reference> references;
  std::vector<Component> components;
  std::vector<std::string> problems;  // lines that could not be understood, members listed twice
};

struct Group {
  std::u16string path;        // the .vbg
  std::string name;           // the file's base name
  std::vector<std::u16string> projectPaths;  // in order
  std::u16string startupProject;
  std::vector<std::string> problems;  // a project listed twice, the group itself
};

}  // namespace qm::vb
