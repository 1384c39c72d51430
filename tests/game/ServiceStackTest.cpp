/*
 * Checks that tov::ServiceStack gives up its services newest first, runs a registered service's
 * unregister callback before the stack drops that service, and tells the release observer about
 * each service after letting go of it. Each Service writes its destruction into a shared log, so
 * the tests compare the order of those log lines. A Service can hold a pointer to an older one,
 * which keeps that older service alive until the newer one is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ServiceStack.h"

namespace {

using Log = std::vector<std::string>;

// Logs its release; the one above it may still use it in its own destructor.
class Service {
public:
    Service(std::string name, Log& log, std::shared_ptr<Service> below = nullptr)
        : name_(std::move(name)), log_(log), below_(std::move(below)) {}
    // A service created over another logs as "upper after lower", and it can do so because below_
    // is still alive while this body runs.
    ~Service() { log_.push_back(name_ + (below_ ? " after " + below_->name_ : std::string())); }

private:
    std::string name_;
    // Held by reference, so the log must outlive every service; both tests declare it before the
    // stack.
    Log& log_;
    std::shared_ptr<Service> below_;
};

TEST(ServiceStackTest, ReleasesNewestFirstAndRunsUnregisterBeforeTheRelease) {
    Log log;
    std::weak_ptr<Service> first;
    std::weak_ptr<Service> second;
    std::vector<std::shared_ptr<Service>> registry;
    {
        tov::ServiceStack stack;
        // After this push the weak pointer stays unexpired, which shows that the stack itself
        // keeps a shared reference.
        stack.push(first, "first", std::make_shared<Service>("first", log));
        stack.push(second, "second", std::make_shared<Service>("second", log));
        auto third = std::make_shared<Service>("third", log);
        // The registry holds a second reference to third, and the callback clears it, so the
        // stack's reference is the last one when the release comes.
        registry.push_back(third);
        stack.pushRegistered("third", third, [&registry, &log] {
            log.push_back("unregister third");
            registry.clear();
        });
        third.reset();
        EXPECT_EQ(stack.names(), (std::vector<std::string>{"first", "second", "third"}));
        EXPECT_FALSE(first.expired());
        // The observer hears of each service once the stack has let go of it.
        stack.setReleaseObserver([&log](const std::string& name) { log.push_back("released " + name); });
        stack.releaseAll();
        EXPECT_EQ(stack.size(), 0u);
    }
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
    // For third the sequence is: the callback logs and clears the registry, the stack drops the
    // last reference ("third"), then the observer runs; second and first follow, each without a
    // callback.
    EXPECT_EQ(log, (Log{"unregister third", "third", "released third", "second", "released second", "first",
                        "released first"}));
}

TEST(ServiceStackTest, AServiceKeptByANewerOneGoesWithIt) {
    Log log;
    std::weak_ptr<Service> lower;
    std::weak_ptr<Service> upper;
    {
        tov::ServiceStack stack;
        const auto held = stack.push(lower, "lower", std::make_shared<Service>("lower", log));
        // Upper is released first and logs while still holding lower; the stack's own reference
        // keeps lower alive until the stack drops it.
        stack.push(upper, "upper", std::make_shared<Service>("upper", log, held));
    }
    EXPECT_EQ(log, (Log{"upper after lower", "lower"}));
}

}  // namespace
