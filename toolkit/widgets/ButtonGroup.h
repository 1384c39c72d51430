#pragma once
// Keeps one selected button among its members and follows the rollover.
// The group learns of its members' changes through their queued change
// events, so its indexes follow a member only once the event is delivered.
// Changes of the selected index, and of the rollover index when asked for,
// are queued to the group's own change listeners (what = the event id,
// value = the index; -1 for none). Members are held by counted references;
// a member leaving the group stops reporting to it.

#include <cstdint>
#include <vector>

#include "platform/core/ActionListener.h"
#include "screen/compo/ComponentRef.h"
#include "toolkit/widgets/AbstractButton.h"

namespace lumo::zaf {

class ButtonGroup : public core::ChangeListener {
public:
    ButtonGroup() = default;
    ButtonGroup(const ButtonGroup&) = delete;
    ButtonGroup& operator=(const ButtonGroup&) = delete;
    ~ButtonGroup() override;

    void addChangeListener(core::ChangeListener* listener);

    // An index past the end appends.
    void insertButton(std::size_t index, AbstractButton* button);
    void removeButton(std::size_t index);
    void removeAllButtons();
    std::size_t getButtonCount() const { return buttons_.size(); }
    AbstractButton* getButton(std::size_t index) const { return index < buttons_.size() ? buttons_[index].get() : nullptr; }

    // Selects through the member's model; the index follows its change event.
    void selectIndex(std::int32_t index);
    void clearSelection();
    void setSelectedIndex(std::int32_t index);
    void setRolloverIndex(std::int32_t index);
    std::int32_t getSelectedIndex() const { return selected_; }
    std::int32_t getRolloverIndex() const { return rollover_; }

    void setSelectionEventId(std::int32_t id) { selectionEventId_ = id; }
    void setRolloverEventId(std::int32_t id) { rolloverEventId_ = id; }
    void setRolloverReported(bool reported) { rolloverReported_ = reported; }
    // Null makes the group itself the source.
    void setEventSource(const void* source) { source_ = source; }

    void stateChanged(const core::ChangeEvent& event) override;

private:
    void report(std::int32_t id, std::int32_t index);

    core::ChangeListenerVector listeners_;
    std::vector<imagecompo::ComponentRef<AbstractButton>> buttons_;
    std::int32_t selected_ = -1;
    std::int32_t rollover_ = -1;
    std::int32_t selectionEventId_ = 0;
    std::int32_t rolloverEventId_ = 0;
    bool rolloverReported_ = false;
    const void* source_ = nullptr;
};

}  // namespace lumo::zaf
