/*
 * Drives a button layer from pointer events and from the state of up to two user commands bound by
 * name. Pointer handlers change the pressed and rollover flags, and command observers change
 * enabled and pressed. Each change goes through updateImage, which picks one of five state images
 * as the base layer's source image and applies pending properties. Own properties 72 to 77 wait in
 * ownPending_ until applyProperties loads their images. One ToolTip, shared through the layer
 * type, is shown on enter and hidden on leave or press.
 */
#include "layers/usercmd/UserCmdLayer.h"

#include <any>

#include "engine/usercmd/UserCmdManager.h"
#include "image/cache/ImageResourceCache.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/LayerValueConversions.h"
#include "layers/usercmd/ToolTip.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/compo/RoutedMouseEvent.h"

namespace tov {
namespace {

// createFromStream checks the tag and version before load reads the rest, so load starts at the
// toggle field.
constexpr std::string_view kTag = "UCLy";
constexpr std::uint32_t kVersion = 0;

using K = LayerPropertyInfo::ResourceKind;

// 72 to 77.
constexpr std::array<LayerPropertyInfo, 6> kOwnProperties{{
    {"NORMAL", true, K::kImage, 1},
    {"PRESSED", true, K::kImage, 1},
    {"ROLLOVER", true, K::kImage, 1},
    {"PRESROLL", true, K::kImage, 1},
    {"DISABLED", true, K::kImage, 1},
    {"TOOLTIP", true, K::kImage, 1},
}};

bool isOwnProperty(int index) { return index >= UserCmdLayer::kNormal && index < UserCmdLayer::kPropertyCount; }
// E.g. 74 (ROLLOVER) maps to 2, which is kRolloverImage.
std::size_t slot(int index) { return static_cast<std::size_t>(index - UserCmdLayer::kNormal); }

// Indexes into the state images.
enum State : std::size_t { kNormalImage, kPressedImage, kRolloverImage, kPressedRolloverImage, kDisabledImage };

// A null slot, a disabled command or a running one all count as unavailable.
bool isAvailable(const std::shared_ptr<UserCmd>& command) {
    return command && command->isEnabled() && !command->isRunning();
}

}  // namespace

UserCmdLayer::UserCmdLayer(const SecReader& resources, Camera3DManager* cameras, UserCmdManager& commands,
                           std::shared_ptr<ToolTip> toolTip)
    : ImageLayerBase(resources, cameras), manager_(commands), toolTip_(std::move(toolTip)) {
    setInputEnabled(true);
    setMouseTransparent(false);
    using namespace lumo::imagecompo;
    addRoutedMouseListener(kMouseEnterList, this);
    addRoutedMouseListener(kMouseLeaveList, this);
    addRoutedMouseListener(kMouseLeftButtonDownList, this);
    addRoutedMouseListener(kMouseLeftButtonUpList, this);
}

UserCmdLayer::~UserCmdLayer() {
    // Each bound command stops notifying this layer before it goes away.
    for (const std::shared_ptr<UserCmd>& command : commands_)
        if (command) command->removeStateObserver(this);
    hideOwnToolTip();
}

void UserCmdLayer::hideOwnToolTip() {
    // The tip is shared, so it is hidden only while it holds this layer's tool-tip image; another
    // button's tip is left alone.
    if (toolTip_ && toolTipImage_ && toolTip_->image() == toolTipImage_) toolTip_->hide();
}

const LayerPropertyInfo* UserCmdLayer::propertyInfo(int index) const {
    if (isOwnProperty(index)) return &kOwnProperties[slot(index)];
    return ImageLayerBase::propertyInfo(index);
}

double UserCmdLayer::getProperty(int index) {
    if (!isOwnProperty(index)) return ImageLayerBase::getProperty(index);
    // A value written but not yet applied is returned first, so a read right after setProperty
    // sees what was written.
    if (const double* value = ownPending_.valuePointer(index)) return *value;
    // Otherwise the applied index, -1 until one has been applied.
    return index == kToolTipImage ? toolTipIndex_ : stateIndexes_[slot(index)];
}

void UserCmdLayer::setProperty(int index, double value) {
    if (!isOwnProperty(index)) {
        ImageLayerBase::setProperty(index, value);
        return;
    }
    // Own properties take effect only in applyProperties; nothing is loaded here.
    ownPending_.set(index, value);
}

const std::shared_ptr<lumo::image::Image>& UserCmdLayer::chosenImage() const {
    // Disabled outranks pressed and rollover. E.g. enabled, pressed and rolled over picks PRESROLL
    // (slot 3), and pressed alone picks PRESSED (slot 1).
    if (!enabled_) return stateImages_[kDisabledImage];
    if (pressed_) return stateImages_[rollover_ ? kPressedRolloverImage : kPressedImage];
    return stateImages_[rollover_ ? kRolloverImage : kNormalImage];
}

void UserCmdLayer::chooseImage() {
    const std::shared_ptr<lumo::image::Image>& image = chosenImage();
    // The source image is replaced only when the pointer differs.
    if (image != sourceImage()) setSourceImage(image);
}

void UserCmdLayer::applyProperties() {
    // Only the five state images are reloaded, and only when the floored index differs from the
    // applied one: writing 3.7 to NORMAL while 3 is applied loads nothing.
    for (int index = kNormal; index <= kDisabled; ++index) {
        const double* value = ownPending_.valuePointer(index);
        if (!value) continue;
        const std::int32_t imageIndex = floorToInt32(*value);
        if (imageIndex == stateIndexes_[slot(index)]) continue;
        stateImages_[slot(index)] = getImageResource(imageIndex, &resources());
        stateIndexes_[slot(index)] = imageIndex;
    }
    chooseImage();
    // The tool-tip image is reloaded whenever written, even with an unchanged index.
    if (const double* value = ownPending_.valuePointer(kToolTipImage)) setTooltipImage(floorToInt32(*value));
    // Clearing the buffer makes a second call load nothing.
    ownPending_.clear();
    ImageLayerBase::applyProperties();
}

void UserCmdLayer::updateImage() {
    chooseImage();
    applyProperties();
}

void UserCmdLayer::bind(int which, const std::u16string& name) {
    // which is 0 or 1. The old command stops notifying this layer before the new one, possibly
    // null, is looked up.
    std::shared_ptr<UserCmd>& command = commands_[static_cast<std::size_t>(which)];
    if (command) command->removeStateObserver(this);
    command = manager_.findUserCmd(name);
    if (command) command->addStateObserver(this);
    // Re-evaluated at once, so enabled and pressed follow the new binding without waiting for a
    // state change.
    userCmdStateChanged();
    // The name is kept even when no command is registered under it, so save writes it back.
    names_[static_cast<std::size_t>(which)] = name;
}

void UserCmdLayer::setUserCmd(const std::u16string& name) { bind(0, name); }
void UserCmdLayer::setSecondUserCmd(const std::u16string& name) { bind(1, name); }

void UserCmdLayer::setTooltipImage(std::int32_t index) {
    toolTipImage_ = getImageResource(index, &resources());
    toolTipIndex_ = index;
}

void UserCmdLayer::setToolTipPlace(std::int32_t x, std::int32_t y, std::int32_t depth) {
    toolTipX_ = x;
    toolTipY_ = y;
    toolTipDepth_ = depth;
}

void UserCmdLayer::setPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    updateImage();
    if (!enabled_) return;
    // A press starts the first command and a release the second; in toggle mode, switching on
    // starts the first and switching off the second. A disabled button only changes its image.
    const std::shared_ptr<UserCmd> command = commands_[pressed ? 0 : 1];
    // start refuses a disabled or running command and reports a command
    // that keeps running to its observers.
    if (command) command->start(std::any());
    // Any tip, pending or shown, is hidden after a press or a release.
    if (toolTip_) toolTip_->hide();
}

void UserCmdLayer::mouseEnter(lumo::imagecompo::RoutedMouseEventArgs&) {
    // Computed in 64 bits and then saturated: the offset plus the positions of this layer and of
    // each ancestor below the root. E.g. offset (5, 40) and this layer at (10, 20) in a panel at
    // (100, 0) under the root gives (115, 60).
    std::int64_t x = toolTipX_;
    std::int64_t y = toolTipY_;
    lumo::imagecompo::Component* root = this;
    for (lumo::imagecompo::Component* c = this; c->getParent(); c = c->getParent()) {
        x += c->getX();
        y += c->getY();
        // Ends as the topmost component, which receives the tip as a child if the tip has no
        // parent yet.
        root = c->getParent();
    }
    if (toolTip_)
        toolTip_->show(toolTipImage_, lumo::saturateToInt32(x),
                       lumo::saturateToInt32(y), toolTipDepth_, root);
    if (!rollover_) {
        rollover_ = true;
        updateImage();
    }
}

void UserCmdLayer::mouseLeave(lumo::imagecompo::RoutedMouseEventArgs&) {
    hideOwnToolTip();
    if (rollover_) {
        rollover_ = false;
        updateImage();
    }
    // In push mode, leaving while held clears the flag directly, so no command starts; a toggle
    // keeps its state.
    if (!toggle_ && pressed_) {
        pressed_ = false;
        updateImage();
    }
}

void UserCmdLayer::mouseLeftButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) {
    // Marked handled even when disabled, so the press never reaches handlers below.
    args.handled = true;
    if (enabled_) setPressed(toggle_ ? !pressed_ : true);
}

void UserCmdLayer::mouseLeftButtonUp(lumo::imagecompo::RoutedMouseEventArgs& args) {
    args.handled = true;
    // A toggle ignores releases; a push button that is already up is unchanged.
    if (!toggle_) setPressed(false);
}

void UserCmdLayer::onUserCmdStateChanged(UserCmd*) { userCmdStateChanged(); }

void UserCmdLayer::userCmdStateChanged() {
    bool enabled = enabled_;
    bool pressed = pressed_;
    if (toggle_) {
        // Toggle mode needs both commands; with either missing, the flags stay as they are.
        if (!commands_[0] || !commands_[1]) return;
        if (isAvailable(commands_[0])) {
            enabled = true;
            pressed = false;
        } else if (isAvailable(commands_[1])) {
            enabled = true;
            pressed = true;
        } else {
            enabled = false;
        }
    } else {
        // Push mode follows only the second command and forces the button up on every change.
        if (!commands_[1]) return;
        enabled = isAvailable(commands_[1]);
        pressed = false;
    }
    // Each changed flag calls updateImage, so when both change it runs twice.
    if (enabled != enabled_) {
        enabled_ = enabled;
        updateImage();
    }
    if (pressed != pressed_) {
        pressed_ = pressed;
        updateImage();
    }
}

void UserCmdLayer::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kTag);
    lumo::io::writeUInt32(out, kVersion);
    lumo::io::writeUInt32(out, toggle_ ? 1 : 0);
    lumo::io::writeWString(out, names_[0]);
    lumo::io::writeWString(out, names_[1]);
    lumo::io::writeInt32(out, toolTipX_);
    lumo::io::writeInt32(out, toolTipY_);
    lumo::io::writeInt32(out, toolTipDepth_);
    writeProperties(out, kPropertyCount);
    writeFilters(out);
}

void UserCmdLayer::load(lumo::io::InputStream& in) {
    toggle_ = lumo::io::readUInt32(in) != 0;
    // With a fresh layer no command is bound yet, so this returns without changing the flags; the
    // binds below evaluate availability in the mode just read.
    userCmdStateChanged();
    const std::u16string first = lumo::io::readWString(in, kMaxNameLength);
    const std::u16string second = lumo::io::readWString(in, kMaxNameLength);
    setUserCmd(first);
    setSecondUserCmd(second);
    toolTipX_ = lumo::io::readInt32(in);
    toolTipY_ = lumo::io::readInt32(in);
    toolTipDepth_ = lumo::io::readInt32(in);
    // Fills the property buffers; applyProperties then loads the images.
    readProperties(in, kPropertyCount);
    readFilters(in);
    applyProperties();
}

UserCmdLayerType::UserCmdLayerType(const SecReader& resources, Camera3DManager* cameras, UserCmdManager& commands)
    : resources_(resources), cameras_(cameras), commands_(commands), toolTip_(ToolTip::create()) {}

std::shared_ptr<UserCmdLayer> UserCmdLayerType::make() const {
    // Every layer this type makes gets the same ToolTip, created along with the type.
    return createImageBasedLayer<UserCmdLayer>(resources_, cameras_, commands_, toolTip_);
}

std::shared_ptr<ManagedLayer> UserCmdLayerType::create() { return make(); }

std::shared_ptr<ManagedLayer> UserCmdLayerType::createFromStream(lumo::io::InputStream& in) {
    // A wrong tag or version throws before any layer is made.
    if (!readRecordTag(in, kTag) || lumo::io::readUInt32(in) != kVersion) lumo::io::throwIOFormatException();
    std::shared_ptr<UserCmdLayer> layer = make();
    layer->load(in);
    return layer;
}

}  // namespace tov
