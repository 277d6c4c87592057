/*
 * Checks how project member paths become page paths, and how a site folder is opened, filled and
 * finished on the real file system. The tests follow a run of SiteOutput: constructing it accepts
 * or refuses the folder, write() adds pages, and finish() removes earlier pages that were not
 * written again and leaves a sorted manifest. That manifest, assets/manifest.txt, is the state
 * carried from one run to the next: what it lists may be replaced or removed, while a file it does
 * not list counts as the user's. Refusals are checked by error number, often by exact message too,
 * and then by looking at what is left on disk.
 */
#include "site/site_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/input_guard.h"
#include "platform/text.h"
#include "support/errors.h"
#include "support/temp_dir.h"

namespace qm::site {
namespace {

namespace fs = std::filesystem;
using test::errorNumberOf;
using test::readBytes;
using test::TempDir;

// The inputs of a run that reads nothing of the output folder.
const InputGuard noInputs;

// Everything below a folder: files with their bytes, folders as "<dir>", links as
// "-> target", by "/"-separated relative path.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  // The iterator does not descend into links to folders by default, so a linked folder shows up as
  // one entry and nothing behind it is listed.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string rel = fs::relative(it->path(), root).generic_string();
    // The link test has to come first: is_directory() follows links, so a link to a folder would
    // otherwise be recorded as "<dir>" and a swapped link would go unnoticed.
    if (it->is_symlink())
      out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      out[rel] = "<dir>";
    else
      out[rel] = readBytes(it->path());
  }
  return out;
}

std::string manifestOf(const fs::path& site) { return readBytes(site / "assets" / "manifest.txt"); }

// Builds the exact bytes of a manifest: the marker line, then one path per line, each ended by a
// newline. The paths stay in the order given, so callers pass them sorted for a finished site and
// in the order of writing for a run that was stopped. An empty list gives the marker line alone.
std::string manifestListing(std::initializer_list<std::string_view> paths) {
  std::string text = "Source Quillmark site manifest 1\n";
  for (auto p : paths) (text += p) += '\n';
  return text;
}

// A finished site at `folder` holding these files.
void writeSite(const std::u16string& folder, const std::map<std::string, std::string>& files) {
  // One complete run. finish() is what drops stale pages and the ".part" entries from the
  // manifest, so a run without it leaves a different listing. With an empty map the run writes no
  // pages, and everything the earlier manifest lists becomes stale.
  SiteOutput out(folder, noInputs);
  for (const auto& [path, bytes] : files) out.write(path, bytes);
  out.finish();
}

// Both slashes separate folders, and empty or "." segments vanish. A ".." is not resolved against
// the folder before it: "Forms\..\..\x.bas" leaves the project, so it goes below _outside/ with
// Forms still in its path. A project folder that is itself called _outside gets an extra
// underscore, which keeps it apart from those pages; a file such as "_outside.bas" needs none.
// Trailing dots and spaces are replaced one by one, so "x.bas. " becomes "x.bas__.html".
TEST(MemberPagePath, MapsEveryMemberPathBelowTheFilesFolder) {
  const struct {
    const char* member;
    const char* page;
  } cases[] = {
      {"Main.frm", "Main.frm.html"},
      {"Forms\\Main.frm", "Forms/Main.frm.html"},
      {"Forms/Sub/Main.frm", "Forms/Sub/Main.frm.html"},
      {".\\Forms\\.\\Main.frm", "Forms/Main.frm.html"},
      {"Forms\\\\Main.frm", "Forms/Main.frm.html"},
      // Outside the project's folder.
      {"..\\Shared\\Util.bas", "_outside/Shared/Util.bas.html"},
      {"..\\..\\Util.bas", "_outside/Util.bas.html"},
      {"Forms\\..\\..\\x.bas", "_outside/Forms/x.bas.html"},
      {"C:\\Lib\\X.bas", "_outside/C/Lib/X.bas.html"},
      {"c:Lib\\X.bas", "_outside/c/Lib/X.bas.html"},
      {"\\\\server\\share\\a.bas", "_outside/server/share/a.bas.html"},
      {"\\Lib\\a.bas", "_outside/Lib/a.bas.html"},
      {"/abs/a.bas", "_outside/abs/a.bas.html"},
      // Only the mapping puts a page below _outside/.
      {"_outside\\x.bas", "_outside_/x.bas.html"},
      {"_OUTSIDE/x.bas", "_OUTSIDE_/x.bas.html"},
      {"_outside.bas", "_outside.bas.html"},
      {"..\\_outside\\x.bas", "_outside/_outside/x.bas.html"},
      // Names Windows cannot carry.
      {"a<b>c\"d|e?f*g.bas", "a_b_c_d_e_f_g.bas.html"},
      {"Forms\\a:b.frm", "Forms/a_b.frm.html"},
      {"tab\there\x7f.bas", "tab_here_.bas.html"},
      {"CON", "_CON.html"},
      {"con.bas", "_con.bas.html"},
      {"Nul\\x.bas", "_Nul/x.bas.html"},
      {"Lpt9.cls", "_Lpt9.cls.html"},
      {"com1 .bas", "_com1 .bas.html"},
      {"R&D #1 100%.bas", "R_D _1 100_.bas.html"},
      {"COM10.bas", "COM10.bas.html"},
      {"Console.bas", "Console.bas.html"},
      {"Old.\\x.bas", "Old_/x.bas.html"},
      {"x.bas. ", "x.bas__.html"},
      {"...\\x.bas", "___/x.bas.html"},
      // Nothing left.
      {"", "_.html"},
      {".", "_.html"},
      {"..", "_outside/_.html"},
      {"C:\\", "_outside/C.html"},
      // Letters beyond ASCII stay as they are.
      {"Formulär\\Größe.frm", "Formulär/Größe.frm.html"},
  };
  for (const auto& c : cases) {
    // Names the member path in a failure, since all rows share the one assertion below.
    SCOPED_TRACE(c.member);
    EXPECT_EQ(memberPagePath(c.member), c.page);
  }
}

// The number goes before the extension, or at the end when there is none, and the caller's letter
// case is kept. A name handed out with a number is taken as well: "forms/A-2.html" was given to
// the second caller, so a later "Forms/a-2.html" has to become "Forms/a-2-2.html".
TEST(PagePaths, ClaimsEachNameOnceWithoutRegardToCase) {
  PagePaths pages;
  EXPECT_EQ(pages.claim("Forms/a.html"), "Forms/a.html");
  EXPECT_EQ(pages.claim("forms/A.html"), "forms/A-2.html");
  EXPECT_EQ(pages.claim("FORMS/a.HTML"), "FORMS/a-3.HTML");
  EXPECT_EQ(pages.claim("Forms/a-2.html"), "Forms/a-2-2.html");
  EXPECT_EQ(pages.claim("Forms/b.html"), "Forms/b.html");
  EXPECT_EQ(pages.claim("readme"), "readme");
  EXPECT_EQ(pages.claim("README"), "README-2");
}

TEST(SiteOutput, CreatesAMissingFolderWithItsParents) {
  TempDir dir;
  const std::u16string folder = dir.text("a/b/site");
  SiteOutput out(folder, noInputs);
  // The constructor alone creates the folder; no write has happened yet.
  EXPECT_TRUE(fs::is_directory(dir.file("a/b/site")));
  out.write("files/Forms/Main.frm.html", "<p>main</p>");
  out.write("index.html", "<p>index</p>");
  out.finish();
  EXPECT_EQ(readBytes(dir.file("a/b/site/files/Forms/Main.frm.html")), "<p>main</p>");
  EXPECT_EQ(manifestOf(dir.file("a/b/site")),
            manifestListing({"files/Forms/Main.frm.html", "index.html"}));
  // pathOf() only forms the path: files/x.html was never written, and asking for it after finish()
  // is fine.
  EXPECT_EQ(out.pathOf("files/x.html"), dir.text("a/b/site/files/x.html"));
}

// A tree of folders without a single file counts as empty. The second case already has an assets
// folder, so the manifest must also fit into one that exists.
TEST(SiteOutput, AcceptsAnEmptyFolderAndOneHoldingOnlyFolders) {
  TempDir dir;
  fs::create_directories(dir.file("empty"));
  fs::create_directories(dir.file("folders/assets/x"));
  for (const char* name : {"empty", "folders"}) {
    SCOPED_TRACE(name);
    SiteOutput out(dir.text(name), noInputs);
    out.write("index.html", "i");
    out.finish();
    EXPECT_EQ(manifestOf(dir.file(name)), manifestListing({"index.html"}));
  }
}

TEST(SiteOutput, RefusesAFolderThatIsNotASiteAndLeavesItAsItWas) {
  // Each row builds its own "out" folder, and the constructor must refuse it with error 75.
  const struct {
    const char* name;
    void (*make)(const TempDir&);
    // Null stands for the usual message about files that are not a site.
    const char16_t* description;  // after the folder's path
  } cases[] = {
      {"user files",
       [](const TempDir& d) {
         d.write("out/notes.txt", "mine");
         d.write("out/index.html", "my own page");
       },
       nullptr},
      {"a user file deep down", [](const TempDir& d) { d.write("out/a/b/c.txt", "mine"); },
       nullptr},
      {"a manifest without the marker",
       [](const TempDir& d) { d.write("out/assets/manifest.txt", "index.html\n"); }, nullptr},
      {"a manifest of another version",
       [](const TempDir& d) {
         // The marker line has to match in full, version number included. A manifest with any
         // other first line is just a file the run did not write.
         d.write("out/assets/manifest.txt", "Source Quillmark site manifest 2\nindex.html\n");
       },
       nullptr},
      {"a file instead of a folder", [](const TempDir& d) { d.write("out", "a file"); },
       u"The output folder is a file, not a folder: "},
#ifndef _WIN32
      // Nothing but a link: what it shows lies outside, and nothing is written through it.
      {"only a link to a file elsewhere",
       [](const TempDir& d) {
         d.write("elsewhere/index.html", "not ours");
         fs::create_directories(d.file("out"));
         fs::create_symlink(d.file("elsewhere/index.html"), d.file("out/index.html"));
       },
       nullptr},
      {"only a link to a folder elsewhere",
       [](const TempDir& d) {
         fs::create_directories(d.file("elsewhere/assets"));
         fs::create_directories(d.file("out"));
         // The manifest belongs in assets, so following this link would put it into the folder
         // elsewhere.
         fs::create_directory_symlink(d.file("elsewhere/assets"), d.file("out/assets"));
       },
       nullptr},
      {"only a link to nothing",
       [](const TempDir& d) {
         fs::create_directories(d.file("out"));
         // A check that follows links would report this entry as not existing and could take the
         // folder for an empty one.
         fs::create_symlink(d.file("gone"), d.file("out/index.html"));
       },
       nullptr},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir);
    // The snapshot covers the whole temporary folder and not just "out", so a change to the link
    // targets in "elsewhere" would show as well.
    const auto before = tree(dir.path());
    std::u16string description;
    // The refusal comes from the constructor, so no SiteOutput exists whose later steps could
    // touch the folder.
    EXPECT_EQ(errorNumberOf([&] { SiteOutput out(dir.text("out"), noInputs); }, &description),
              75);
    const std::u16string expected =
        c.description ? c.description
                      : u"The output folder holds files that are not a site written by Source "
                        u"Quillmark; choose an empty folder or an earlier site: ";
    EXPECT_EQ(toUtf8(description), toUtf8(expected + dir.text("out")));
    EXPECT_EQ(tree(dir.path()), before);
  }
}

// Compares the whole tree after a second run, so leftovers show up as well as losses. files/Gone
// disappears with its last page, but files/Kept stays because the user's notes are still in it.
// The first index is the longer one, so bytes left over from it would be seen in the second.
TEST(SiteOutput, ReRunReplacesTheEarlierSiteAndRemovesWhatIsGone) {
  TempDir dir;
  const std::u16string site = dir.text("site");
  writeSite(site, {{"index.html", "the old index, longer than the new one"},
                   {"files/Forms/Main.frm.html", "old main"},
                   {"files/Gone/Gone.bas.html", "gone"},
                   {"files/Kept/Old.bas.html", "old"},
                   {"assets/site.css", "css"}});
  // The user keeps notes of their own in the site.
  dir.write("site/files/Kept/notes.txt", "mine");
  // Neither of these files is in the manifest, which is why removing stale pages passes them by.
  dir.write("site/readme.txt", "mine too");

  writeSite(site, {{"index.html", "new index"},
                   {"files/Forms/Main.frm.html", "new main"},
                   {"files/New.cls.html", "new"},
                   {"assets/site.css", "css"}});

  const std::map<std::string, std::string> expected = {
      {"assets", "<dir>"},
      {"assets/manifest.txt", manifestListing({"assets/site.css", "files/Forms/Main.frm.html",
                                               "files/New.cls.html", "index.html"})},
      {"assets/site.css", "css"},
      {"files", "<dir>"},
      {"files/Forms", "<dir>"},
      {"files/Forms/Main.frm.html", "new main"},
      {"files/Kept", "<dir>"},
      {"files/Kept/notes.txt", "mine"},
      {"files/New.cls.html", "new"},
      {"index.html", "new index"},
      {"readme.txt", "mine too"},
  };
  EXPECT_EQ(tree(dir.file("site")), expected);
}

// The old manifest lists files/Main.frm.html and the new run writes files/main.frm.html. Where the
// file system ignores case, removing the old name as stale would delete the page just written, so
// the stale check has to recognize the two as one file.
TEST(SiteOutput, ReRunWithAPageInAnotherLetterCaseKeepsOnlyTheNewOne) {
  TempDir dir;
  writeSite(dir.text("site"), {{"files/Main.frm.html", "old"}});
  writeSite(dir.text("site"), {{"files/main.frm.html", "new"}});
  EXPECT_EQ(readBytes(dir.file("site/files/main.frm.html")), "new");
  EXPECT_EQ(manifestOf(dir.file("site")), manifestListing({"files/main.frm.html"}));
  // Where names ignore case the two are one file; elsewhere the old one is gone.
  if (fs::exists(dir.file("site/files/Main.frm.html"))) {
    EXPECT_TRUE(fs::equivalent(dir.file("site/files/Main.frm.html"),
                               dir.file("site/files/main.frm.html")));
  }
}

// Refused with error 52 are paths that climb out, absolute and drive paths, and also spellings
// that would stay inside, such as "files//a.html" or "./a.html". The manifest's own name and its
// ".part" name are reserved, whatever the letter case.
TEST(SiteOutput, WriteRefusesPathsThatAreNotPlainlyInsideTheFolder) {
  TempDir dir;
  SiteOutput out(dir.text("site"), noInputs);
  for (const char* relative :
       {"../evil.html", "files/../../evil.html", "..", "/tmp/evil.html", "C:/evil.html",
        "c:evil.html", "files\\..\\..\\evil.html", "files//a.html", "files/a/", "./a.html",
        "files/./a.html", "", "assets/manifest.txt", "Assets/Manifest.TXT",
        "assets/manifest.txt.part"}) {
    SCOPED_TRACE(relative);
    std::u16string description;
    EXPECT_EQ(errorNumberOf([&] { out.write(relative, "x"); }, &description), 52);
    EXPECT_EQ(toUtf8(description), std::string("Bad file name or number: \"") + relative +
                                       "\" is not a path inside the output folder");
  }
  // The explicit length of 8 keeps the zero byte inside the path; built from the literal alone,
  // the view would end after "a" and be a valid name.
  EXPECT_EQ(errorNumberOf([&] { out.write(std::string_view("a\0b.html", 8), "x"); }), 52);
  // A refused write leaves no trace, not even the assets folder or a manifest.
  EXPECT_TRUE(fs::is_empty(dir.file("site")));
  EXPECT_EQ(tree(dir.path()), (std::map<std::string, std::string>{{"site", "<dir>"}}));
}

TEST(SiteOutput, WriteRefusesAUsersFileAndAPathWrittenTwice) {
  TempDir dir;
  writeSite(dir.text("site"), {{"index.html", "index"}});
  // Added after the first run finished, so the manifest does not list it and the next run must
  // take it for the user's.
  dir.write("site/files/mine.html", "my own page");

  SiteOutput out(dir.text("site"), noInputs);
  std::u16string description;
  EXPECT_EQ(errorNumberOf([&] { out.write("files/mine.html", "page"); }, &description), 70);
  EXPECT_EQ(description, u"Permission denied: " + out.pathOf("files/mine.html") +
                             u" was not written by Source Quillmark and is not written over");
  EXPECT_EQ(readBytes(dir.file("site/files/mine.html")), "my own page");

  out.write("files/a.html", "a");
  // Paths are compared without regard to case within a run, since both names would be one file on
  // some systems.
  EXPECT_EQ(errorNumberOf([&] { out.write("files/A.html", "again"); }, &description), 5);
  EXPECT_EQ(description, u"Invalid procedure call or argument: " + out.pathOf("files/A.html") +
                             u" is written twice in one run");
  // A page made again after a restart of the workers may replace the one made first.
  out.write("files/b.html", "b");
  out.write("files/b.html", "b made again", SiteOutput::Again::Allowed);
  // The two refused writes do not spoil the run: it can still be finished, and the pages accepted
  // before and after them are kept.
  out.finish();
  EXPECT_EQ(readBytes(dir.file("site/files/a.html")), "a");
  EXPECT_EQ(readBytes(dir.file("site/files/b.html")), "b made again");
  EXPECT_EQ(readBytes(dir.file("site/files/mine.html")), "my own page");
}

// Eight threads write 40 pages each through one SiteOutput, which puts 320 paths into the
// manifest. Both the bytes of every page and the complete listing are checked, so a lost entry
// fails the test just as a lost file does.
TEST(SiteOutput, ThreadsWritingSideBySideLoseNothing) {
  TempDir dir;
  // An earlier site, so that the threads write over pages of it as well as new ones.
  writeSite(dir.text("site"), {{"files/t0/p0.html", "old"}, {"files/gone.html", "old"}});
  constexpr int kThreads = 8, kPages = 40;
  // The number t * kPages + p is unique, so no path is written twice, while t % 3 makes threads
  // meet in the same folders: 0, 3 and 6 all write below files/t0. Thread 3 with page 1 gives
  // files/t0/odd/p121.html, and thread 0 with page 0 gives the earlier site's files/t0/p0.html.
  const auto pathOf = [](int t, int p) {
    // Folders shared by several threads and folders of one thread's own.
    return "files/t" + std::to_string(t % 3) + "/" + (p % 2 ? "odd/" : "") + "p" +
           std::to_string(t * kPages + p) + ".html";
  };
  {
    SiteOutput out(dir.text("site"), noInputs);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int p = 0; p < kPages; ++p) out.write(pathOf(t, p), "page " + std::to_string(t * kPages + p));
      });
    // All writers must be done before finish(), which treats a listed page not yet written as
    // stale.
    for (std::thread& t : threads) t.join();
    out.finish();
  }
  std::string manifest = "Source Quillmark site manifest 1\n";
  std::set<std::string> listed;
  for (int t = 0; t < kThreads; ++t)
    for (int p = 0; p < kPages; ++p) {
      EXPECT_EQ(readBytes(dir.file("site/" + pathOf(t, p))), "page " + std::to_string(t * kPages + p));
      listed.insert(pathOf(t, p));
    }
  // The set yields the paths in byte order, the order of a finished manifest, whichever thread
  // wrote first.
  for (const std::string& path : listed) manifest += path + "\n";
  EXPECT_EQ(manifestOf(dir.file("site")), manifest);
  EXPECT_FALSE(fs::exists(dir.file("site/files/gone.html")));
}

// Both files are in the manifest, so the run would normally replace or remove them; being an input
// outranks being listed. a.html covers the refused write, and b.html, never written in this run,
// covers the removal of stale pages in finish().
TEST(SiteOutput, AnInputOfTheProjectIsNeverWrittenOverNorRemoved) {
  TempDir dir;
  writeSite(dir.text("site"), {{"files/a.html", "page"}, {"files/b.html", "page"}});
  // The same file as an input: the user pointed the project at the site's files.
  dir.write("site/files/a.html", "Attribute VB_Name = \"A\"");
  dir.write("site/files/b.html", "Attribute VB_Name = \"B\"");
  InputGuard inputs;
  inputs.protect(dir.text("site/files/a.html"));
  inputs.protect(dir.text("site/files/b.html"));

  SiteOutput out(dir.text("site"), inputs);
  std::u16string description;
  EXPECT_EQ(errorNumberOf([&] { out.write("files/a.html", "new page"); }, &description), 70);
  EXPECT_EQ(description, u"Permission denied: " + out.pathOf("files/a.html") +
                             u" is an input of the project and is not written over");
  out.finish();
  EXPECT_EQ(readBytes(dir.file("site/files/a.html")), "Attribute VB_Name = \"A\"");
  EXPECT_EQ(readBytes(dir.file("site/files/b.html")), "Attribute VB_Name = \"B\"");
}

// Pages are entered in the manifest while the run goes on, not just at the end, so a run that
// never reaches finish() still leaves a folder the next one recognizes as a site. Destroying the
// SiteOutput does not finish the run.
TEST(SiteOutput, AnInterruptedRunLeavesASiteTheNextRunCleansUp) {
  TempDir dir;
  const std::u16string site = dir.text("site");
  {
    // Into a new folder, stopped before finish().
    SiteOutput out(site, noInputs);
    out.write("index.html", "first");
    out.write("files/Gone/a.html", "a");
  }
  // Each page, and the name its bytes were written under before it took its own.
  EXPECT_EQ(manifestOf(dir.file("site")),
            manifestListing({"index.html", "index.html.part", "files/Gone/a.html",
                             "files/Gone/a.html.part"}));
  {
    // Into that earlier site, stopped again: what it adds is listed too.
    SiteOutput out(site, noInputs);
    out.write("files/b.html", "b");
    out.write("index.html", "second");
  }
  // The entries of the first run come first, now sorted, and the second run's are added behind
  // them. Writing index.html again adds no second entry.
  EXPECT_EQ(manifestOf(dir.file("site")),
            manifestListing({"files/Gone/a.html", "files/Gone/a.html.part", "index.html",
                             "index.html.part", "files/b.html", "files/b.html.part"}));

  writeSite(site, {{"index.html", "third"}});
  const std::map<std::string, std::string> expected = {
      {"assets", "<dir>"},
      {"assets/manifest.txt", manifestListing({"index.html"})},
      {"index.html", "third"},
  };
  // Neither files/Gone nor files remains: once the pages of both stopped runs are removed as
  // stale, the emptied folders go too.
  EXPECT_EQ(tree(dir.file("site")), expected);
}

TEST(SiteOutput, LinksInAnEarlierSiteNeverLeadWritesOrRemovalsOutside) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need privileges on Windows";
#else
  TempDir dir;
  const std::u16string site = dir.text("site");
  writeSite(site, {{"files/Forms/Main.frm.html", "main"},
                   {"files/page.html", "page"},
                   {"files/stale.html", "stale"}});
  dir.write("elsewhere/secret.txt", "secret");
  // Someone has replaced the site's files by links to files elsewhere.
  fs::remove_all(dir.file("site/files/Forms"));
  // The manifest still lists files/Forms/Main.frm.html, but that path now runs through a link, so
  // being listed is no longer enough to write or remove there.
  fs::create_directory_symlink(dir.file("elsewhere"), dir.file("site/files/Forms"));
  fs::remove(dir.file("site/files/page.html"));
  fs::create_symlink(dir.file("elsewhere/secret.txt"), dir.file("site/files/page.html"));
  fs::remove(dir.file("site/files/stale.html"));
  fs::create_symlink(dir.file("elsewhere/secret.txt"), dir.file("site/files/stale.html"));

  SiteOutput out(site, noInputs);
  std::u16string description;
  // The message names the link, files/Forms, and not the page that was asked for.
  EXPECT_EQ(errorNumberOf([&] { out.write("files/Forms/Main.frm.html", "x"); }, &description), 70);
  EXPECT_EQ(description, u"Permission denied: " + out.pathOf("files/Forms") +
                             u" leads outside the output folder and is not written into");
  // The link is found even when it lies further up the path. The look at "elsewhere" below shows
  // that no New folder was created through it.
  EXPECT_EQ(errorNumberOf([&] { out.write("files/Forms/New/x.html", "x"); }), 70);
  // A listed page that is a link is replaced by a file of its own.
  out.write("files/page.html", "new page");
  out.finish();

  EXPECT_EQ(tree(dir.file("elsewhere")),
            (std::map<std::string, std::string>{{"secret.txt", "secret"}}));
  EXPECT_FALSE(fs::is_symlink(dir.file("site/files/page.html")));
  EXPECT_EQ(readBytes(dir.file("site/files/page.html")), "new page");
  // The stale link itself is gone, not what it pointed at.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file("site/files/stale.html"))));
  // The stale page behind the link is not removed, and the link stays too, since the manifest
  // never listed it as a page.
  EXPECT_TRUE(fs::is_symlink(dir.file("site/files/Forms")));
  EXPECT_EQ(manifestOf(dir.file("site")), manifestListing({"files/page.html"}));
#endif
}

// The marker line is valid, so the folder is accepted as a site, but two of its entries lead
// outside: one by "..", one by an absolute path. With no pages to write, all three entries are
// stale.
TEST(SiteOutput, AManifestListingPathsOutsideTheFolderTouchesNothingThere) {
  TempDir dir;
  dir.write("secret.txt", "secret");
  dir.write("site/assets/manifest.txt",
            "Source Quillmark site manifest 1\n../secret.txt\n" +
                dir.file("secret.txt").generic_string() + "\nindex.html\n");
  dir.write("site/index.html", "old");
  writeSite(dir.text("site"), {});
  EXPECT_EQ(readBytes(dir.file("secret.txt")), "secret");
  // The entry inside the folder is still acted on, so the bad lines are passed over one by one and
  // do not make the whole manifest void.
  EXPECT_FALSE(fs::exists(dir.file("site/index.html")));
  EXPECT_EQ(manifestOf(dir.file("site")), manifestListing({}));
}

}  // namespace
}  // namespace qm::site
