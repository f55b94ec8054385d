#pragma once
// Threads the program must see end before it ends itself (the link threads, which may still be writing the
// transmitter's release): each holds an entry while it runs, and the program's end waits for them, bounded.

#include "platform/clock.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace tavirex {

class ThreadCensus {
  public:
    // Held by a running thread; dropping it counts the thread as ended.
    class Entry {
      public:
        explicit Entry(ThreadCensus& census);
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry();

      private:
        ThreadCensus& census_;
    };

    std::shared_ptr<Entry> enter() { return std::make_shared<Entry>(*this); }
    // True once no counted thread runs; false when `limit` passed first.
    bool wait_all_ended(Duration limit);
    int running() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    int running_ = 0;
};

// The link threads of this process (the serial link, the bridge it runs, the network client).
ThreadCensus& link_threads();

} // namespace tavirex
