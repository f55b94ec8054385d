#pragma once
// One thread that runs the jobs handed to it one after another, in the order given: work that may wait (a
// store another program holds locked, a large file) leaves the thread that hands it over, and two jobs on the
// same data never run at once.

#include "platform/channel.h"
#include "platform/result.h"
#include "platform/thread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavirex {

class SerialWorker {
  public:
    // `stopping` turns true once the worker is asked to finish: a job that can end early (and leave
    // everything as it was) does so, the others run to their end.
    using Job = std::function<void(const std::atomic<bool>& stopping)>;

    // The thread (named `name`, 2 MiB stack) starts with the first job.
    explicit SerialWorker(std::string name);
    ~SerialWorker(); // finishes
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Queues the job after the ones already given; fails when the thread cannot start or the worker has
    // finished.
    Status submit(Job job);

    // Turns `stopping` true, lets every queued job run, and ends the thread.
    void finish();

  private:
    std::string name_;
    std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    std::optional<Sender<Job>> jobs_;
    JoinHandle thread_;
    bool finished_ = false;
};

} // namespace tavirex
