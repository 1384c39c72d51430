// The save screens' look under the built-in sheet over the backdrop of the
// 640 x 480 screen, drawn by the portable paths with dates in UTC: the save
// window on its first page with three saves, the load window over the same
// saves, and the confirmation of a quick load with its list of dates.

#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

#include "tests/save/window/SaveWindowFixture.h"
#include "tests/support/SimdSwitch.h"

namespace {

using velmarin::test::pump;
using velmarin::test::expectGoldenCanvas;

class SaveWindowRenderTest : public savetest::SaveWindowFixture {
protected:
    SaveWindowRenderTest() {
        const char* tz = getenv("TZ");
        savedTz_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~SaveWindowRenderTest() override {
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void writeThreeSaves() {
        writeSave(0, kBaseDate, u"Prologue", u"first steps", 0xFF6A8CAFu);
        writeSave(4, kBaseDate + 3600, u"The Bridge", u"", 0xFFB07A4Au);
        writeSave(8, kBaseDate + 7200, u"Night Market", u"lanterns", 0xFF4FA37Bu);
    }

    std::string savedTz_;
    bool hadTz_ = false;
};

TEST_F(SaveWindowRenderTest, SaveWindowLooksLikeTheGoldenPicture) {
    writeThreeSaves();
    openWindow(true);
    const velmarin::test::SimdSwitch portable(false);
    expectGoldenCanvas("save_window.png", *paint());
}

TEST_F(SaveWindowRenderTest, LoadWindowLooksLikeTheGoldenPicture) {
    writeThreeSaves();
    writeSaveAt(manager_->makeQuickSaveFilePath(0), kBaseDate + 60, u"Quick", u"", 0xFF9A5FB0u, {});
    openWindow(false);
    const velmarin::test::SimdSwitch portable(false);
    expectGoldenCanvas("load_window.png", *paint());
}

TEST_F(SaveWindowRenderTest, QuickLoadConfirmationLooksLikeTheGoldenPicture) {
    for (int i = 0; i < 3; ++i)
        writeSaveAt(manager_->makeQuickSaveFilePath(i), kBaseDate + 600 * (i + 1), u"Harbour", u"before the ferry",
                    0xFF3D7DB8u + static_cast<std::uint32_t>(i) * 0x00200000u, {});
    auto* confirm = new pwlsys::SaveConfirmWindow(&root_, false, manager_.get());
    confirm->setDateList(manager_->listQuickSaves());
    confirm->getCaption().setText(u"Quick Load");
    confirm->open(true);
    pump();
    {
        const velmarin::test::SimdSwitch portable(false);
        expectGoldenCanvas("quick_load_confirm.png", *paint());
    }
    confirm->close();
    pump();
    confirm->release();
}

}  // namespace
