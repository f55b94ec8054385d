/*
 * Runs queued jobs on a thread that the first submit starts. The channel's sender doubles as the
 * mark that the thread exists, and dropping it in finish ends the receive loop.
 */
#include "platform/serial_worker.h"

#include <fmt/format.h>
#include <utility>

namespace tavirex {

SerialWorker::SerialWorker(std::string name) : name_(std::move(name)) {}

SerialWorker::~SerialWorker() {
    finish();
}

Status SerialWorker::submit(Job job) {
    if (finished_) return make_error(fmt::format("le thread {} est arrêté", name_));
    if (!jobs_) {
        Channel<Job> channel = make_channel<Job>();
        // The closure shares the receiver because std::function needs a copyable callable, and it
        // shares the stop flag so that it never touches the worker object.
        auto started =
            start_thread(name_, [receiver = std::make_shared<Receiver<Job>>(std::move(channel.receiver)),
                                 stopping = stopping_] {
                while (true) {
                    Received<Job> next = receiver->recv();
                    if (!next) return; // every job has run and the worker finished
                    (*next.value)(*stopping);
                }
            });
        // jobs_ is still empty here, so after a failed start the next submit tries again.
        if (!started) return make_error(started.error());
        thread_ = std::move(*started);
        jobs_.emplace(std::move(channel.sender));
    }
    if (!jobs_->send(std::move(job))) return make_error(fmt::format("le thread {} est arrêté", name_));
    return {};
}

void SerialWorker::finish() {
    if (finished_) return;
    finished_ = true;
    stopping_->store(true);
    jobs_.reset(); // the thread sees the channel closed once the queue is drained
    thread_.join();
}

} // namespace tavirex
