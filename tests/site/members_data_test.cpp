// members.js: a project's members by kind and folder, as the tree beside each page draws them.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "site/project_pages.h"

namespace qm::test {
namespace {

TEST(MembersData, ListsTheMembersByKindAndFolderAsTheIndexDoes) {
  // MemberInfo keeps a pointer to its Member. A deque leaves its elements where they are when it
  // grows at the end, so the pointers taken in add stay valid; a vector could move them.
  std::deque<vb::Member> members;
  vb::Project project;
  project.name = "P";
  site::ProjectInfo info;
  info.project = &project;
  const auto add = [&](vb::MemberKind kind, const char* name, const char* folder, const char* page) {
    vb::Member& m = members.emplace_back();
    m.kind = kind;
    site::MemberInfo& i = info.members.emplace_back();
    i.member = &m;
    i.name = name;
    i.fileName = std::string(name) + ".bas";
    i.folder = folder;
    i.page = page;
  };
  // Added out of order on purpose: the output puts Forms before Modules, the members of no folder
  // before those of Core, and Alpha before zeta.
  add(vb::MemberKind::Module, "zeta", "", "files/zeta.bas.html");
  add(vb::MemberKind::Module, "Books", "Core", "files/Core/Books.bas.html");
  add(vb::MemberKind::Form, "frmMain", "", "files/frmMain.frm.html");
  add(vb::MemberKind::Module, "Alpha", "", "files/Alpha.bas.html");
  add(vb::MemberKind::Module, "Gone", "Core", "");  // could not be read: no page
  add(vb::MemberKind::Module, "Say \"hi\"</script>", "Core", "files/Core/x.html");

  std::string out;
  site::writeMembersData(out, info);
  EXPECT_EQ(out,
            "window.QM_MEMBERS=[\n"
            "[\"Forms\",\"kind-form\",[[\"\",[[\"frmMain\",\"files/frmMain.frm.html\"]]]]],\n"
            "[\"Modules\",\"kind-module\",[[\"\",[[\"Alpha\",\"files/Alpha.bas.html\"],[\"zeta\",\"files/zeta.bas.html\"]]],"
            "[\"Core\",[[\"Books\",\"files/Core/Books.bas.html\"],[\"Gone\",\"\"],"
            "[\"Say \\\"hi\\\"\\u003c/script>\",\"files/Core/x.html\"]]]]]];\n");
}

}  // namespace
}  // namespace qm::test
