#pragma once
// The widgets of the page "画面表示", bound to ScreenPageControls: the page
// model decides what they show, and reads back what the user set.

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "programs/tov5_settings/model/ScreenPageModel.h"

namespace tov5settings {

class ScreenPageGtk {
public:
    ScreenPageGtk();
    ~ScreenPageGtk();
    ScreenPageGtk(const ScreenPageGtk&) = delete;
    ScreenPageGtk& operator=(const ScreenPageGtk&) = delete;

    // The page; its container owns it.
    GtkWidget* widget() const { return page_; }

    void setLists(const std::vector<std::u16string>& resolutions, const std::vector<std::u16string>& depths,
                  const std::vector<std::u16string>& rates);
    void show(const ScreenPageControls& controls);
    ScreenPageControls read() const;

private:
    static void onCheckToggled(GtkToggleButton*, gpointer self);
    void showEnables(const ScreenPageControls& controls);

    GtkWidget* page_ = nullptr;
    GtkWidget* changeDisplayMode_ = nullptr;
    GtkWidget* resolution_ = nullptr;
    GtkWidget* depth_ = nullptr;
    GtkWidget* rate_ = nullptr;
    std::vector<GtkWidget*> listLabels_;
    GtkWidget* fitScreen_ = nullptr;
    GtkWidget* stretchKeepInside_ = nullptr;
    GtkWidget* stretchCover_ = nullptr;
    GtkWidget* stretchIgnoreAspect_ = nullptr;
    // Never shown: on when none of the three is, as a group of radios always has one on.
    GtkWidget* stretchNone_ = nullptr;
    GtkWidget* windowResizable_ = nullptr;
};

}  // namespace tov5settings
