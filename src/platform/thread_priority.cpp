/*
 * Reads and sets the processor affinity and nice value of the calling thread through Linux
 * scheduling calls.
 */
#include "platform/thread_priority.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tavirex {

unsigned usable_processor_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // An unreadable mask counts as one processor, so a caller never gets an error.
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 1;
    return static_cast<unsigned>(CPU_COUNT(&set));
}

Status bind_current_thread_to_processor(unsigned processor) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return make_error(std::strerror(errno));
    // The argument is a processor's index, not a rank among the usable ones: with processors 2 and
    // 3 allowed, 2 passes and 0 fails.
    if (processor >= CPU_SETSIZE || !CPU_ISSET(processor, &allowed))
        return make_error(fmt::format("processeur {} absent ou interdit ({} processeurs utilisables)",
                                      processor, CPU_COUNT(&allowed)));
    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    CPU_SET(processor, &wanted);
    if (int rc = pthread_setaffinity_np(pthread_self(), sizeof(wanted), &wanted); rc != 0)
        return make_error(std::strerror(rc));
    return {};
}

Status unbind_current_thread() {
    cpu_set_t process;
    CPU_ZERO(&process);
    // The process id is also the main thread's id, so the caller receives the main thread's mask,
    // not the one it had before binding.
    if (sched_getaffinity(getpid(), sizeof(process), &process) != 0) return make_error(std::strerror(errno));
    if (int rc = pthread_setaffinity_np(pthread_self(), sizeof(process), &process); rc != 0)
        return make_error(std::strerror(rc));
    return {};
}

Status raise_current_thread_priority() {
    // Linux keeps a nice value per thread, so passing the thread id leaves the other threads
    // unchanged.
    auto tid = static_cast<id_t>(syscall(SYS_gettid));
    if (setpriority(PRIO_PROCESS, tid, kRaisedNiceValue) != 0) return make_error(std::strerror(errno));
    return {};
}

} // namespace tavirex
