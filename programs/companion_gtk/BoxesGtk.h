#pragma once
// The companion boxes as GTK message dialogs: no icon, the caption as the
// window title, modal over the tool's window once it is open. Once that
// window has gone (ended from outside), no box is shown over it, and a
// question is answered as cancelled.

#include <gtk/gtk.h>

#include "programs/companion/CompanionBoxes.h"

namespace companion {

class BoxesGtk final : public CompanionBoxes {
public:
    // The window the boxes belong to; null for none (the start-up's boxes).
    void setParent(GtkWindow* parent) { parent_ = parent; }

    void showMessage(std::u16string_view caption, std::u16string_view text) override;
    bool askOkCancel(std::u16string_view caption, std::u16string_view text) override;

private:
    int run(std::u16string_view caption, std::u16string_view text, bool withCancel);

    GtkWindow* parent_ = nullptr;
};

}  // namespace companion
