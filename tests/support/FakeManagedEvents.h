#pragma once
// An event kind of the tests' own for the event manager: events carry a key
// and six parameters, handlers take the events of their kind with their key.
// The source keeps what it was told and can hold one event back until the
// manager's loop waits with nothing queued, as a timer holds a tick it could
// not deliver. Only for programs that link the events library.
//
// Saved bodies, little-endian: an event is its key and its six parameters
// (seven int32); a handler its code position, its runs left and its key
// (three int32). Refusal switches make the loads answer null.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "events/manager/EventManager.h"
#include "platform/io/StreamReadWrite.h"

namespace velmarin::test {

inline constexpr const char* kFakeEventA = "FAKE_A_EVENT";
inline constexpr const char* kFakeEventB = "FAKE_B_EVENT";

class FakeEvent final : public tov::ManagedEvent {
public:
    FakeEvent(const char* typeName, std::int32_t key, std::array<std::int32_t, 6> params = {})
        : typeName_(typeName), key_(key), params_(params) {}
    const char* getTypeName() const override { return typeName_; }
    std::int32_t getParam(std::int32_t index) const override {
        return index >= 0 && index < 6 ? params_[static_cast<std::size_t>(index)] : 0;
    }
    std::int32_t key() const { return key_; }
    const std::array<std::int32_t, 6>& params() const { return params_; }

private:
    const char* typeName_;
    std::int32_t key_;
    std::array<std::int32_t, 6> params_;
};

class FakeHandler final : public tov::ManagedEventHandlerBase {
public:
    FakeHandler(const char* typeName, std::int32_t key, std::int32_t codePosition, std::int32_t runs)
        : ManagedEventHandlerBase(codePosition, runs), typeName_(typeName), key_(key) {}
    const char* getTypeName() const override { return typeName_; }
    bool matches(const tov::ManagedEvent& event) const override {
        const auto* fake = dynamic_cast<const FakeEvent*>(&event);
        // By the name's text, as the real sources match: the same literal may
        // sit at other addresses in other units (unmerged at -O0).
        return fake && std::string_view(fake->getTypeName()) == typeName_ && fake->key() == key_;
    }
    void onDispatch(const tov::ManagedEvent&) override { ++dispatched; }
    std::int32_t key() const { return key_; }

    int dispatched = 0;

private:
    const char* typeName_;
    std::int32_t key_;
};

class FakeEventType final : public tov::ManagedEventType {
public:
    // The manager is the one that held events are posted to; it may be null.
    FakeEventType(const char* name, tov::EventManager* manager) : name_(name), manager_(manager) {}

    const char* getName() const override { return name_; }
    void saveEvent(lumo::io::OutputStream& out, const tov::ManagedEvent& event) override {
        const auto& fake = dynamic_cast<const FakeEvent&>(event);
        lumo::io::writeInt32(out, fake.key());
        for (const std::int32_t param : fake.params()) lumo::io::writeInt32(out, param);
    }
    std::unique_ptr<tov::ManagedEvent> loadEvent(lumo::io::InputStream& in) override {
        const std::int32_t key = lumo::io::readInt32(in);
        std::array<std::int32_t, 6> params{};
        for (std::int32_t& param : params) param = lumo::io::readInt32(in);
        if (refuseEvents) return nullptr;
        return std::make_unique<FakeEvent>(name_, key, params);
    }
    void saveHandler(lumo::io::OutputStream& out, const tov::ManagedEventHandler& handler) override {
        const auto& fake = dynamic_cast<const FakeHandler&>(handler);
        lumo::io::writeInt32(out, fake.getCodePosition());
        lumo::io::writeInt32(out, fake.getRemainingRuns());
        lumo::io::writeInt32(out, fake.key());
    }
    std::unique_ptr<tov::ManagedEventHandler> loadHandler(lumo::io::InputStream& in) override {
        const std::int32_t position = lumo::io::readInt32(in);
        const std::int32_t runs = lumo::io::readInt32(in);
        const std::int32_t key = lumo::io::readInt32(in);
        if (refuseHandlers) return nullptr;
        return std::make_unique<FakeHandler>(name_, key, position, runs);
    }
    void onManagerStateChanged() override {
        if (!manager_) return;
        statesSeen.push_back(manager_->state());
        if (held && manager_->state() == tov::EventManager::kWaiting && manager_->queue().empty()) {
            std::shared_ptr<FakeEvent> event = std::move(held);
            manager_->postEvent(std::move(event));
        }
    }

    std::shared_ptr<FakeEvent> held;
    std::vector<std::int32_t> statesSeen;
    bool refuseEvents = false;
    bool refuseHandlers = false;

private:
    const char* name_;
    tov::EventManager* manager_;
};

}  // namespace velmarin::test
