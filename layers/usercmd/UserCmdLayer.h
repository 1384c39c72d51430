#pragma once
// An on-screen button bound by name to one or two user commands.
//
// Push mode (one command, or only the second): the first command runs when
// the button goes down, the second when it comes up over the button; leaving
// the button while it is down releases it without running anything. With a
// second command the button is disabled while that command is disabled or
// running. Toggle mode (both commands): each press switches the button, the
// first command runs when it is switched on, the second when switched off,
// and the button shows pressed exactly while the first command is
// unavailable and the second available.
//
// Own properties (resource image indexes, -1 none), applied by update:
//   72 NORMAL, 73 PRESSED, 74 ROLLOVER, 75 PRESROLL, 76 DISABLED
//                the state images, reloaded only when the index changed;
//                a state without image shows nothing
//   77 TOOLTIP   the tool-tip image, reloaded whenever written
// Property 0 has no effect: the image is always the state image.
//
// Left presses and releases on the button are marked handled, so they never
// reach a click wait below. The tool tip appears 100 ms after the pointer
// enters, its origin at the sum of the component positions below the root
// plus the tool-tip offset.
//
// Saved record 'UCLy': u32 tag, u32 version 0, u32 toggle mode, the two
// command names (u32 length, UTF-16 units, at most 1,048,576), i32 tool-tip
// offset x, y and depth, properties 0 to 77 as the image-layer base writes
// them, the filters. Loading binds the names to whatever commands are
// registered under them then.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/usercmd/UserCmd.h"
#include "layers/image/ImageLayerBase.h"
#include "screen/compo/RoutedMouseEventListener.h"

namespace tov {

class ToolTip;
class UserCmdManager;

class UserCmdLayer final : public ImageLayerBase,
                           public lumo::imagecompo::RoutedMouseEventListener,
                           public UserCmdStateObserver {
public:
    static constexpr const char* kTypeName = "UserCmdLayer";
    enum Property : int {
        kNormal = 72,
        kPressed = 73,
        kRollover = 74,
        kPressedRollover = 75,
        kDisabled = 76,
        kToolTipImage = 77,
    };
    static constexpr int kPropertyCount = 78;
    static constexpr std::uint32_t kMaxNameLength = 1048576;
    using Values = LayerPropertyValues<kPropertyCount>;

    // The reader, the cameras (may be null) and the commands must outlive
    // the layer; the tool tip is shared by every button.
    UserCmdLayer(const SecReader& resources, Camera3DManager* cameras, UserCmdManager& commands,
                 std::shared_ptr<ToolTip> toolTip);
    ~UserCmdLayer() override;

    const char* typeName() const override { return kTypeName; }
    void save(lumo::io::OutputStream& out) override;
    // Reads the record after its tag and version.
    void load(lumo::io::InputStream& in);
    const LayerPropertyInfo* propertyInfo(int index) const override;

    double getProperty(int index) override;
    void setProperty(int index, double value) override;
    void applyProperties() override;

    // Bind the command registered under the name (none: the slot stays
    // empty, the name is kept).
    void setUserCmd(const std::u16string& name);
    void setSecondUserCmd(const std::u16string& name);
    void setTooltipImage(std::int32_t index);
    void setToggleMode(bool on) { toggle_ = on; }
    void setToolTipPlace(std::int32_t x, std::int32_t y, std::int32_t depth);
    void updateImage();
    void setPressed(bool pressed);

    void mouseEnter(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeave(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void mouseLeftButtonUp(lumo::imagecompo::RoutedMouseEventArgs& args) override;
    void onUserCmdStateChanged(UserCmd* command) override;
    // Follows the bound commands' availability (see the header comment).
    void userCmdStateChanged();

    bool isToggleMode() const { return toggle_; }
    bool isPressed() const { return pressed_; }
    bool isRollover() const { return rollover_; }
    bool isEnabled() const { return enabled_; }
    const std::u16string& firstName() const { return names_[0]; }
    const std::u16string& secondName() const { return names_[1]; }
    const std::shared_ptr<UserCmd>& firstCommand() const { return commands_[0]; }
    const std::shared_ptr<UserCmd>& secondCommand() const { return commands_[1]; }
    std::int32_t toolTipX() const { return toolTipX_; }
    std::int32_t toolTipY() const { return toolTipY_; }
    std::int32_t toolTipDepth() const { return toolTipDepth_; }
    const std::shared_ptr<lumo::image::Image>& toolTipImage() const { return toolTipImage_; }
    // The state image being shown (null: none).
    const std::shared_ptr<lumo::image::Image>& shownImage() const { return sourceImage(); }

private:
    void bind(int slot, const std::u16string& name);
    const std::shared_ptr<lumo::image::Image>& chosenImage() const;
    void chooseImage();
    void hideOwnToolTip();

    UserCmdManager& manager_;
    std::shared_ptr<ToolTip> toolTip_;
    std::array<std::u16string, 2> names_;
    std::array<std::shared_ptr<UserCmd>, 2> commands_;
    // 72 to 77; the base keeps 0 to 71.
    LayerPropertyValues<kPropertyCount, kNormal> ownPending_;
    bool toggle_ = false;
    bool pressed_ = false;
    bool rollover_ = false;
    bool enabled_ = true;
    std::array<std::int32_t, 5> stateIndexes_{-1, -1, -1, -1, -1};
    std::array<std::shared_ptr<lumo::image::Image>, 5> stateImages_;
    std::shared_ptr<lumo::image::Image> toolTipImage_;
    std::int32_t toolTipIndex_ = -1;
    std::int32_t toolTipX_ = 0;
    std::int32_t toolTipY_ = 0;
    std::int32_t toolTipDepth_ = 0;
};

class UserCmdLayerType final : public ManagedLayerType {
public:
    // All must outlive every layer the type makes; cameras may be null.
    UserCmdLayerType(const SecReader& resources, Camera3DManager* cameras, UserCmdManager& commands);

    std::shared_ptr<ManagedLayer> create() override;
    // A foreign tag or version, a short record, an overlong name or a
    // resource name the scenario lacks throws lumo::io::IOFormatException.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return UserCmdLayer::kTypeName; }

    const std::shared_ptr<ToolTip>& toolTip() const { return toolTip_; }

private:
    std::shared_ptr<UserCmdLayer> make() const;

    const SecReader& resources_;
    Camera3DManager* cameras_;
    UserCmdManager& commands_;
    std::shared_ptr<ToolTip> toolTip_;
};

}  // namespace tov
