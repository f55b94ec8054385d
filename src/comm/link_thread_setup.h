#pragma once
// Processor binding and priority of the link threads, with the console lines that report them.

#include "platform/console.h"

namespace tavirex {

// The serial link thread runs on processor 2, away from the GUI and audio threads.
inline constexpr unsigned kLinkProcessor = 2;

inline constexpr std::string_view kPriorityRaisedLine =
    "Linux Priority: Priorite du thread elevee en nice -10.\n";
// {} is the system's error text.
inline constexpr std::string_view kPriorityFailedFormat =
    "Linux Priority: Echec de l'elevation nice -10. Erreur: {}\n";
// {} is the processor.
inline constexpr std::string_view kAffinityBoundFormat =
    "Linux Affinity: Thread lie au coeur de processeur {} avec succes.\n";
// {} is the processor, then the system's error text.
inline constexpr std::string_view kAffinityFailedFormat =
    "Linux Affinity: Echec de la liaison au coeur {}. Erreur: {}\n";

// Raises the calling thread to the highest normal level (nice -10) and says so on standard output, or says
// why not on standard error; the thread goes on either way.
void raise_thread_priority(Console& console = StdConsole::instance());

// Binds the calling thread to `processor` and reports it; a machine without that processor gets the failure
// line and the thread stays unbound.
void bind_link_thread(Console& console = StdConsole::instance(), unsigned processor = kLinkProcessor);

} // namespace tavirex
