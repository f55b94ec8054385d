#include "platform/thread_census.h"

namespace tavirex {

ThreadCensus::Entry::Entry(ThreadCensus& census) : census_(census) {
    std::lock_guard lock(census_.mutex_);
    ++census_.running_;
}

ThreadCensus::Entry::~Entry() {
    {
        std::lock_guard lock(census_.mutex_);
        --census_.running_;
    }
    census_.ended_.notify_all();
}

bool ThreadCensus::wait_all_ended(Duration limit) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, limit, [this] { return running_ == 0; });
}

int ThreadCensus::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

ThreadCensus& link_threads() {
    // Never destroyed: a detached link thread may still end after the program's statics are gone.
    static ThreadCensus* census = new ThreadCensus();
    return *census;
}

} // namespace tavirex
