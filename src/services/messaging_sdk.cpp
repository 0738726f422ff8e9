/*
 * Supplies log names for the dependency states and a messaging object for devices without a push
 * service. That object reports its dependencies as available, so a caller goes straight on to set
 * the log level and subscribe, but it raises neither event.
 */
#include "services/messaging_sdk.h"

namespace services {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a bad cast; each listed state
    // returns above.
    return "Unknown";
}

namespace {

class SilentMessaging : public MessagingSdk {
public:
    explicit SilentMessaging(engine::Log& log) : log_(log) {}
    DependencyStatus CheckDependencies() override { return DependencyStatus::Available; }
    // Completes before returning, so `done` runs inside the caller's own call; an empty function
    // is accepted.
    void FixDependenciesAsync(std::function<void()> done) override {
        if (done) done();
    }
    void SetLogLevel(MessagingLogLevel) override { log_.Info("Messaging: no push service here; none will arrive"); }

private:
    engine::Log& log_;
};

}  // namespace

std::shared_ptr<MessagingSdk> MakeSilentMessaging(engine::Log& log) { return std::make_shared<SilentMessaging>(log); }

}  // namespace services
