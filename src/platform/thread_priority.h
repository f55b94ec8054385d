#pragma once
// Processor binding and scheduling priority of the calling thread, through the Linux calls.

#include "platform/result.h"

#include <string>

namespace tavirex {

// The nice value given to a thread raised to the highest normal level (below the real-time classes).
inline constexpr int kRaisedNiceValue = -10;

// Binds the calling thread to one processor. Fails, changing nothing, when that processor is not present or
// not allowed to this process (a machine with fewer processors gets the error, never another processor).
Status bind_current_thread_to_processor(unsigned processor);

// Gives the calling thread back every processor its process may use (those of the main thread). A Linux
// thread inherits its creator's binding, which a thread started by the bound link thread must not keep.
Status unbind_current_thread();

// Lowers the calling thread's nice value to kRaisedNiceValue (setpriority on its thread id).
Status raise_current_thread_priority();

// Processors this process may run on.
unsigned usable_processor_count();

} // namespace tavirex
