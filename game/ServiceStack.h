#pragma once
// The owner of the system object's services, in the order they were created.
// Each service is held once, here; the system object keeps typed weak slots
// for its own use. Releasing goes from the newest service down, so a service
// is always released before everything it was given when it was built.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tov {

class ServiceStack {
public:
    ServiceStack() = default;
    ~ServiceStack() { releaseAll(); }
    ServiceStack(const ServiceStack&) = delete;
    ServiceStack& operator=(const ServiceStack&) = delete;

    // Holds service under name and points slot at it; returns the service.
    template <class T>
    std::shared_ptr<T> push(std::weak_ptr<T>& slot, std::string_view name, std::shared_ptr<T> service) {
        slot = service;
        entries_.push_back({std::string(name), service, {}});
        return service;
    }

    // As push, for a service another service registered as well: release
    // first runs unregister, so that the other one lets go of it too.
    template <class T>
    std::shared_ptr<T> pushRegistered(std::string_view name, std::shared_ptr<T> service,
                                      std::function<void()> unregister) {
        entries_.push_back({std::string(name), service, std::move(unregister)});
        return service;
    }

    // The names in creation order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const Entry& entry : entries_) out.push_back(entry.name);
        return out;
    }
    std::size_t size() const { return entries_.size(); }

    // Told each service's name as the stack lets go of it.
    using ReleaseObserver = std::function<void(const std::string& name)>;
    void setReleaseObserver(ReleaseObserver observer) { releaseObserver_ = std::move(observer); }

    // Newest first, one at a time, so that a service's destructor still finds
    // everything below it alive.
    void releaseAll() {
        while (!entries_.empty()) {
            Entry last = std::move(entries_.back());
            entries_.pop_back();
            if (last.unregister) last.unregister();
            last.service.reset();
            if (releaseObserver_) releaseObserver_(last.name);
        }
    }

private:
    struct Entry {
        std::string name;
        std::shared_ptr<void> service;
        std::function<void()> unregister;
    };
    std::vector<Entry> entries_;
    ReleaseObserver releaseObserver_;
};

}  // namespace tov
