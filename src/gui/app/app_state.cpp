// Defaults of the state that need code.
#include "gui/app/app_state.h"

#include "gui/app/link_control.h"
#include "platform/serial_port.h"

#include <thread>

namespace tavirex {

// Slots are built from their zero-based index, so the first gets default_keyer_slot(0).
KeyerSlots initial_keyer_slots() {
    KeyerSlots slots;
    for (std::size_t i = 0; i < slots.size(); ++i)
        slots[i] = default_keyer_slot(i);
    return slots;
}

// The tavirex:: prefix reaches the free function; unqualified, the name would find the member
// being initialised.
AppServices::AppServices()
    : sleep([](Duration d) { std::this_thread::sleep_for(d); }), start_link(&start_link_thread),
      list_serial_ports([] { return tavirex::list_serial_ports(); }) {}

} // namespace tavirex
