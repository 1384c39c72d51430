// Where a program finds its modules and data: the installed folder, seen from
// the program's own folder, when there is such a folder; else beside the
// program, as in the build tree.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/ProgramFiles.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

namespace {

using lumo::core::chooseProgramFilesFolder;
using lumo::text::utf8ToUtf16;
using velmarin::test::TempDir;

TEST(ProgramFiles, TheInstalledFolderWhenItIsThereElseTheProgramsOwn) {
    TempDir prefix("velmarin-program-files");
    TempDir::makeFolder(prefix.file("bin"));
    TempDir::makeFolder(prefix.file("lib"));
    TempDir::makeFolder(prefix.file("lib/velmarin"));
    ASSERT_TRUE(velmarin::test::writeAll(prefix.file("share"), {}));
    const std::u16string bin = utf8ToUtf16(prefix.file("bin/"));

    struct Case {
        std::u16string programFolder;
        const char16_t* installed;
        std::u16string chosen;
    } cases[] = {
        {bin, u"../lib/velmarin", utf8ToUtf16(prefix.file("lib/velmarin/"))},
        {bin, u"../lib/velmarin/", utf8ToUtf16(prefix.file("lib/velmarin/"))},
        {bin, u"../lib/other", bin},     // not installed: beside the program
        {bin, u"../share", bin},         // a file, not a folder
        {u"", u"../lib/velmarin", u""},  // the program's own path is unknown
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseProgramFilesFolder(c.programFolder, c.installed), c.chosen)
            << lumo::text::utf16ToUtf8(c.installed);
    }
}

}  // namespace
