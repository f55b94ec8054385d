#pragma once
// Waits, without polling, for device nodes of one kind (a name prefix such as "hidraw") to appear or change
// in a folder such as /dev, so a thread looking for a device that is not plugged in can sleep until one is.

#include "platform/clock.h"
#include "platform/result.h"

#include <string>

namespace tavirex {

class DeviceNodeWatch {
  public:
    // Watches `folder` for nodes whose names start with `prefix` being created or changing attributes (the
    // access rights a device manager grants after creating one).
    static Result<DeviceNodeWatch> open(const std::string& folder, std::string prefix);
    DeviceNodeWatch(DeviceNodeWatch&& other) noexcept;
    DeviceNodeWatch& operator=(DeviceNodeWatch&& other) noexcept;
    DeviceNodeWatch(const DeviceNodeWatch&) = delete;
    DeviceNodeWatch& operator=(const DeviceNodeWatch&) = delete;
    ~DeviceNodeWatch();

    // Forgets the changes seen so far; call it before looking at the devices, so a change made while looking
    // ends the next wait at once.
    void discard_changes();
    // Waits until a matching node appeared or changed since the last discard, or `limit` passed. True when
    // one did.
    bool wait(milliseconds limit);

  private:
    DeviceNodeWatch(int fd, std::string prefix) : fd_(fd), prefix_(std::move(prefix)) {}
    // Reads the queued changes; true when one names a matching node.
    bool take_changes();

    int fd_ = -1;
    std::string prefix_;
    bool pending_ = false;
};

} // namespace tavirex
