/*
 * Tests three helpers of the save-file dialog: the glob pattern built from an extension, the
 * default extension added to a chosen path, and the refusal of an overlong initial name.
 */
#include <gtest/gtest.h>

#include "platform/core/SaveFileDialog.h"

using namespace lumo::util;

namespace {

TEST(SaveFileDialogTest, FilterMatchesTheExtensionInAnyCase) {
    // Each letter becomes a bracket holding its lower and upper case; the digit 3 stays as it is,
    // and * is bracketed so it matches only itself.
    EXPECT_EQ(saveFileDialogPattern(u"bmp"), "*.[bB][mM][pP]");
    EXPECT_EQ(saveFileDialogPattern(u"Mp3"), "*.[mM][pP]3");
    EXPECT_EQ(saveFileDialogPattern(u"a*"), "*.[aA][*]");
}

TEST(SaveFileDialogTest, DefaultExtensionOnlyForNamesWithoutOne) {
    struct Case {
        std::u16string path, want;
    };
    // The extension is taken from the last path component only, and a leading dot alone does not
    // count as one, so me.d/shot and .hidden still get .bmp.
    const Case cases[] = {
        {u"/home/me/shot", u"/home/me/shot.bmp"},
        {u"/home/me/shot.png", u"/home/me/shot.png"},
        {u"/home/me.d/shot", u"/home/me.d/shot.bmp"},
        {u"/home/me/.hidden", u"/home/me/.hidden.bmp"},
        {u"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(withDefaultExtension(c.path, u"bmp"), c.want);
    // An empty default extension leaves the path unchanged, just as an empty path stays empty
    // above.
    EXPECT_EQ(withDefaultExtension(u"/x/shot", u""), u"/x/shot");
}

TEST(SaveFileDialogTest, OverlongInitialNamesAreRefusedWithoutADialog) {
    // A 260-character initial name returns an empty path.
    EXPECT_EQ(showSaveFileDialog(std::u16string(260, u'a'), u"Save", u"Bitmap", u"bmp"), u"");
}

}  // namespace
