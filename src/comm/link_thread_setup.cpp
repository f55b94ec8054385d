/*
 * Applies the priority and processor settings to the calling thread, so each function must run on
 * the link thread itself. Failure only changes which console line is printed; nothing is returned
 * and the thread continues.
 */
#include "comm/link_thread_setup.h"

#include "platform/thread_priority.h"

#include <fmt/format.h>

namespace tavirex {

void raise_thread_priority(Console& console) {
    if (auto raised = raise_current_thread_priority(); raised)
        console.out(kPriorityRaisedLine);
    else
        console.err(fmt::format(fmt::runtime(kPriorityFailedFormat), raised.error()));
}

void bind_link_thread(Console& console, unsigned processor) {
    if (auto bound = bind_current_thread_to_processor(processor); bound)
        console.out(fmt::format(fmt::runtime(kAffinityBoundFormat), processor));
    else
        console.err(fmt::format(fmt::runtime(kAffinityFailedFormat), processor, bound.error()));
}

} // namespace tavirex
