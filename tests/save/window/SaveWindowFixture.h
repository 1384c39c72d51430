/*
 * Builds a context manager that saves into a per-test temporary folder, with one value holder and
 * six summarizers, and wraps it in a save and load proxy whose saving and both command sets are
 * turned on. The date and play-time summarizers read the fake clock, so advancing it changes what
 * an open window shows. writeSaveAt() pins the date and sets the chapter, comment, thumbnail and
 * features before saving, and afterwards unpins the date and clears the features. openWindow() and
 * dropWindow() hold at most one save window at a time, and the click helpers aim at the centre of
 * its parts.
 */
#pragma once
// The save screens under the built-in sheet on a 640 x 480 input root, over a
// context manager whose save folder is a scratch folder. Saves are written by
// the manager itself with the summary items the game makes: chapter, comment,
// date, play time and a thumbnail of a colour of the test's choosing. The
// message boxes are fakes that record their texts and answer on request.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "image/ImageBRGB.h"
#include "save/features/ContextSummaryFeatureIdSet.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/summary/ContextSummarizerComment.h"
#include "save/summary/ContextSummarizerDate.h"
#include "save/summary/SummaryDate.h"
#include "save/window/SaveConfirmWindow.h"
#include "save/window/SaveInfoTip.h"
#include "save/window/SaveSlotButton.h"
#include "save/window/SaveSummaryCache.h"
#include "save/window/SaveWindow.h"
#include "tests/engine/context/ContextTestHolders.h"
#include "tests/engine/context/ContextTestManager.h"
#include "tests/toolkit/BuiltInSheetFixture.h"
#include "toolkit/dialogs/MessageBoxFactory.h"
#include "toolkit/widgets/ImageLabel.h"
#include "toolkit/widgets/TextLabel.h"

namespace savetest {

using velmarin::test::pump;
using velmarin::test::wide;

// Boxes that show nothing: each records its text and flags, and the test
// answers the one on show.
class FakeBoxes final : public tov::MessageBoxFactory {
public:
    // One record per box shown, kept in the order of show() calls.
    struct Shown {
        std::u16string text;
        std::int32_t flags = 0;
    };
    class Box final : public tov::MessageBoxBase {
    public:
        // The box keeps a reference to its factory, which must outlive it.
        Box(FakeBoxes& owner, Shown shown) : owner_(owner), shown_(std::move(shown)) {}
        ~Box() override {
            // Clears the live pointer only when this box is still the one on show, so destroying
            // an older box does not hide a newer one.
            if (owner_.live_ == this) owner_.live_ = nullptr;
        }
        // Recording happens on show, not on create, so a box that is created but never shown
        // leaves no record.
        void show() override {
            owner_.shown.push_back(shown_);
            owner_.live_ = this;
        }
        void addListener(const lumo::core::MemFun1InvokerBase<tov::MessageBoxEvent>& invoker) override {
            listeners_.add(invoker);
        }
        std::int32_t getResult() override { return result_; }
        void answer(std::int32_t result) {
            // The result is stored before the event is posted, so a listener that calls
            // getResult() sees the answer.
            result_ = result;
            listeners_.post(tov::MessageBoxEvent{0, result});
        }

    private:
        FakeBoxes& owner_;
        Shown shown_;
        std::int32_t result_ = 0;
        lumo::core::MemFunInvokerVector<tov::MessageBoxEvent> listeners_;
    };

    std::unique_ptr<tov::MessageBoxBase> create(lumo::imagecompo::InputableComponent*, const std::u16string& text,
                                                std::int32_t flags) override {
        return std::make_unique<Box>(*this, Shown{text, flags});
    }
    std::unique_ptr<tov::MessageBoxBase> create(const std::u16string& text, std::int32_t flags) override {
        // The overload without a parent forwards with a null parent, so both overloads record the
        // same way.
        return create(nullptr, text, flags);
    }
    // The box on show, or null.
    Box* live() const { return live_; }

    std::vector<Shown> shown;

private:
    Box* live_ = nullptr;
};

// The play time, one second more every 200 ms of the fake clock.
class ClockedPlayTime final : public tov::ContextSummarizer {
public:
    explicit ClockedPlayTime(const velmarin::test::FakeClock& clock) : clock_(clock) {}
    std::string getName() const override { return "use_time"; }
    std::shared_ptr<tov::ContextSummaryItem> summarize() override {
        // Divides the clock by 200000000 and wraps after 99999. For example, a reading of
        // 600000000 gives 3 and 1000000000 gives 5.
        return std::make_shared<tov::ContextSummaryInt>(static_cast<std::int32_t>(clock_.get() / 200000000u % 100000));
    }

private:
    // A reference, so the clock must outlive this summarizer.
    const velmarin::test::FakeClock& clock_;
};

class SaveWindowFixture : public velmarin::test::BuiltInSheetFixture {
protected:
    // Used in seconds, as the value of a TimeStamp.
    static constexpr std::int64_t kBaseDate = 1700000000;

    SaveWindowFixture()
        : manager_(std::make_shared<tov::ContextManager>()),
          boxes_(std::make_shared<FakeBoxes>()),
          cache_(std::make_shared<pwlsys::SaveSummaryCache>()) {
        // The summary types, including the feature set, are registered before any save is written
        // or read.
        velmarin::test::registerSummaryTypes();
        tov::ContextSummary::registerType(tov::ContextSummaryFeatureIdSet::Type::instance());
        manager_->setContextDirectory(wide(dir_.path() + "/"));
        manager_->setFileTitle(velmarin::test::kTestContextTitle);
        manager_->addGameHolder(&value_);
        manager_->addSummarizer(&chapter_);
        manager_->addSummarizer(&comment_);
        manager_->addSummarizer(&date_);
        manager_->addSummarizer(&useTime_);
        manager_->addSummarizer(&thumbnail_);
        manager_->addSummarizer(&features_);
        // The proxy is built after the summarizers and is also added as a game holder, so its own
        // state goes into every save.
        proxy_ = std::make_shared<tov::UserSaveLoadProxy>(manager_);
        manager_->addGameHolder(proxy_.get());
        proxy_->setSaveCurrentState(true);
        proxy_->saveCommands().setEnabled(true);
        proxy_->loadCommands().setEnabled(true);
    }
    // Drops the window before the base fixture tears down the root it lives on.
    ~SaveWindowFixture() override { dropWindow(); }

    std::string slotFile(std::int32_t slot) const {
        return lumo::text::encodeFileName(manager_->makeSlotFilePath(slot));
    }
    // A save in the slot's file with these items; features only when given.
    void writeSave(std::int32_t slot, std::int64_t date, const std::u16string& chapter = u"Chapter",
                   const std::u16string& comment = u"", std::uint32_t colour = 0xFF808080u,
                   std::vector<std::u16string> features = {}) {
        writeSaveAt(manager_->makeSlotFilePath(slot), date, chapter, comment, colour, std::move(features));
    }
    void writeSaveAt(const std::u16string& path, std::int64_t date, const std::u16string& chapter,
                     const std::u16string& comment, std::uint32_t colour, std::vector<std::u16string> features) {
        // A non-zero saveDate_ pins the date summarizer, and resetting it to 0 afterwards returns
        // the date to the clock. A date of 0 therefore always falls back to the clock.
        saveDate_ = date;
        chapter_.setItem(std::make_shared<tov::ContextSummaryString>(chapter));
        comment_.setComment(comment);
        thumbnail_.setItem(std::make_shared<tov::ContextSummaryImage>(picture(colour)));
        // An empty list stores a null item, so the save has no feature set.
        features_.setItem(features.empty() ? nullptr
                                           : std::make_shared<tov::ContextSummaryFeatureIdSet>(tov::FeatureIdSet(
                                                 features.begin(), features.end())));
        // A failed save returns from this helper at once, and the date is left pinned and the
        // features left set.
        ASSERT_TRUE(manager_->saveCurrentGame(path));
        saveDate_ = 0;
        features_.setItem(nullptr);
    }
    static std::shared_ptr<lumo::image::ImageBRGB> picture(std::uint32_t colour) {
        // A 112 x 63 picture with a light 40 x 20 block at (8, 8), so the thumbnail is never one
        // flat colour.
        std::shared_ptr<lumo::image::ImageBRGB> image = lumo::image::ImageBRGB::create(112, 63, 4, true);
        image->fillRect(0, 0, 112, 63, colour);
        image->fillRect(8, 8, 40, 20, 0xFFF0F0F0u);
        return image;
    }

    pwlsys::SaveWindow& openWindow(bool saveMode, std::u16string saveOnExitName = u"exit.sdt") {
        // Any earlier window is closed and released first; the new one is opened and pumped before
        // it is returned.
        dropWindow();
        window_ = new pwlsys::SaveWindow(&root_, saveMode, std::move(saveOnExitName), *proxy_, boxes_, nullptr,
                                         featureMap_, cache_);
        window_->open(true);
        pump();
        return *window_;
    }
    void dropWindow() {
        if (!window_) return;
        if (window_->isClosable()) window_->close();
        pump();
        window_->release();
        window_ = nullptr;
    }
    pwlsys::SaveWindow& window() const { return *window_; }

    // Clicks a component in the middle.
    void clickOn(const lumo::imagecompo::Component& c, bool right = false) {
        const lumo::imagecompo::Point p = c.convertPointFromRoot(0, 0);
        // As in the confirmation test, -p is the component's origin in root coordinates, and half
        // its size takes the click to its centre.
        click(-p.x + c.getBounds().width / 2, -p.y + c.getBounds().height / 2, right);
    }
    void clickSlot(std::int32_t position) { clickOn(window().getSlotButton(position)); }
    void chooseMode(const std::string& menuItem) { clickOn(*window().findById(menuItem)); }
    void choosePage(std::int32_t page) {
        char id[16];
        // Page ids are "page" with two digits: page 3 becomes "page03".
        std::snprintf(id, sizeof id, "page%02d", page);
        clickOn(*window().findById(id));
    }

    velmarin::test::TempDir dir_{"velmarin-savewindow"};
    std::shared_ptr<tov::ContextManager> manager_;
    velmarin::test::ValueHolder value_{7};
    velmarin::test::FixedSummarizer chapter_{"chapter", std::make_shared<tov::ContextSummaryString>(u"Chapter")};
    tov::ContextSummarizerComment comment_;
    std::int64_t saveDate_ = 0;
    // Saves get their given date; otherwise a second passes every millisecond
    // of the fake clock, so the clock refresh shows a change every tick.
    tov::ContextSummarizerDate date_{[this] {
        return lumo::util::TimeStamp{saveDate_ != 0 ? saveDate_
                                                    : kBaseDate + static_cast<std::int64_t>(clock_.get() / 1000000u)};
    }};
    ClockedPlayTime useTime_{clock_};
    // Both start out null; writeSaveAt() sets the thumbnail for each save and the features only
    // when some are given.
    velmarin::test::FixedSummarizer thumbnail_{"thumbnail", nullptr};
    velmarin::test::FixedSummarizer features_{"features", nullptr};
    std::shared_ptr<tov::UserSaveLoadProxy> proxy_;
    std::shared_ptr<FakeBoxes> boxes_;
    std::shared_ptr<pwlsys::SaveSummaryCache> cache_;
    std::shared_ptr<tov::FeatureMap> featureMap_;
    pwlsys::SaveWindow* window_ = nullptr;
};

}  // namespace savetest
