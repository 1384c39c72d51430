#pragma once
// Samples the first two joysticks every 8 ms on a thread of its own into rings
// of time-stamped samples, so the main thread can turn them into key presses
// with their original spacing even when it runs late.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

typedef struct _SDL_Joystick SDL_Joystick;

namespace lumo::core {

struct JoySample {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t buttons = 0;  // bit j: button j + 1 down
};

// One opened joystick and its ring of samples.
class JoyCapturingDeviceSdl {
public:
    static constexpr std::uint32_t kRingSize = 1250;

    JoyCapturingDeviceSdl(int id, SDL_Joystick* joystick);
    ~JoyCapturingDeviceSdl();
    JoyCapturingDeviceSdl(const JoyCapturingDeviceSdl&) = delete;
    JoyCapturingDeviceSdl& operator=(const JoyCapturingDeviceSdl&) = delete;

    int id() const { return id_; }
    SDL_Joystick* joystick() const { return joystick_; }

    // Stores a sample; a full ring drops its oldest sample (it holds 1,249).
    void pushSample(std::uint64_t time, const JoySample& sample);
    bool empty() const { return readIndex_ == writeIndex_; }
    std::uint64_t frontTime() const { return times_[readIndex_]; }
    // Takes the oldest sample and makes it the previous state; returns the
    // previous state it replaces.
    JoySample popSample(JoySample& sample);
    std::size_t size() const { return (writeIndex_ + kRingSize - readIndex_) % kRingSize; }

    // Direction of an axis value: -1 below the low threshold, +1 above the high one.
    int xDirection(std::int32_t v) const { return v < xLow_ ? -1 : v > xHigh_ ? 1 : 0; }
    int yDirection(std::int32_t v) const { return v < yLow_ ? -1 : v > yHigh_ ? 1 : 0; }

private:
    int id_;
    SDL_Joystick* joystick_;
    std::int32_t xLow_, xHigh_, yLow_, yHigh_;
    std::vector<std::uint64_t> times_;
    std::vector<JoySample> samples_;
    std::uint32_t readIndex_ = 0;
    std::uint32_t writeIndex_ = 0;
    JoySample previous_;
};

class JoyCaptureThreadSdl {
public:
    // With threaded false no thread is started: the owner calls captureTick
    // itself (tests drive capture step by step).
    explicit JoyCaptureThreadSdl(bool threaded = true);
    ~JoyCaptureThreadSdl();
    JoyCaptureThreadSdl(const JoyCaptureThreadSdl&) = delete;
    JoyCaptureThreadSdl& operator=(const JoyCaptureThreadSdl&) = delete;

    // Opens the joystick with this index; false when it is not connected.
    bool openDevice(int id);
    bool hasDevice(int id);
    bool hasAnyDevice();
    void releaseDevices();
    // One sample of every open device, stamped with the clock.
    void captureTick();

    // The device lock guards the device list and every ring.
    std::mutex& deviceLock() { return lock_; }
    const std::vector<std::shared_ptr<JoyCapturingDeviceSdl>>& devices() const { return devices_; }

private:
    void start();
    void threadMain();

    static constexpr int kPeriodMs = 8;

    bool threaded_;
    std::thread thread_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::mutex lock_;
    std::vector<std::shared_ptr<JoyCapturingDeviceSdl>> devices_;
};

}  // namespace lumo::core
