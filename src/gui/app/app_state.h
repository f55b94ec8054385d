#pragma once
// AppState: everything the program knows while it runs. Built once by build_app_state, owned by the GUI
// thread and handed by reference to every per-frame routine and window body; other threads reach it only
// through the channel ends and the stop flag it holds.

#include "audio/bridge_supervisor.h"
#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/radio_link_config.h"
#include "comm/radio_mode.h"
#include "comm/radio_model.h"
#include "database/eibi.h"
#include "database/memories.h"
#include "gui/app/floating_windows.h"
#include "gui/app/language/language_config.h"
#include "comm/rc28/rc28_event.h"
#include "gui/app/settings/keyer_slot.h"
#include "gui/app/settings/performance_profile.h"
#include "gui/app/settings/theme.h"
#include "gui/app/settings/window_geometry.h"
#include "gui/scope/scope_state.h"
#include "platform/channel.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/result.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavirex {

// Defined by the audio subsystem; the state only holds them and tests whether they are there.
class AudioBridge;
class KeyerPlayback;

enum class KeyerPhase : std::uint8_t { Starting, Transmitting, Waiting };

// The 20 slots before any setting applies.
KeyerSlots initial_keyer_slots();

struct KeyerState {
    KeyerPhase phase = KeyerPhase::Starting;
    Instant phase_started{};
    Duration phase_length{};
    std::shared_ptr<KeyerPlayback> playback; // present during a transmission
    KeyerSlots slots = initial_keyer_slots();
    std::string routing_status = "Recherche...";
    std::string keyer_chosen_device = "Sélection automatique";
    std::optional<std::string> keyer_error;
    std::size_t current_slot = 0;
    bool window_shown = false; // mirrors show_keyer_window
    bool loop_running = false;
};

// The memory manager's form.
struct MemoryForm {
    std::optional<std::int32_t> editing_id; // absent: adding a new memory
    std::string category = "📻 RADIODIFFUSION (SWL)";
    std::string name;
    std::string frequency_mhz;
    RadioMode mode = RadioMode::Am;
    bool is_data = false;
    std::uint8_t filter = 1;
    std::uint8_t preamp = 0;
};

// Starts the link thread of one connection (serial link in modes Local and Server, network client in mode
// Client) with its configuration; an error when the thread cannot be created.
using LinkStarter = std::function<Status(ConnectionMode, LinkConfig)>;

// What the state logic needs from the outside world, replaceable in tests: time, sleeping, link threads,
// the serial port listing and the console the audio bridges write to.
struct AppServices {
    const Clock* clock = &SystemClock::instance();
    Console* console = &StdConsole::instance();
    std::function<void(Duration)> sleep;
    LinkStarter start_link;
    std::function<std::vector<std::string>()> list_serial_ports;

    AppServices();
};

struct AppState {
    AppServices services;
    Instant now() const { return services.clock->now(); }

    // Scope and waterfall.
    ScopeState scope;

    // Voice keyer.
    KeyerState keyer;

    // Audio bridges and devices.
    std::shared_ptr<AudioBridge> rx_bridge;
    std::shared_ptr<AudioBridge> tx_bridge;
    BridgeSupervision bridge_supervision; // retry timing of both bridges
    std::vector<std::string> input_device_list;
    std::vector<std::string> output_device_list;
    std::string audio_input_device;
    std::string audio_output_device;
    std::string audio_monitor_device;
    std::string audio_mic_device;
    bool rx_audio_monitor = false;

    // Link and channels.
    std::optional<Sender<RadioCommand>> command_sender;
    std::optional<Receiver<RadioEvent>> event_receiver;
    std::optional<Sender<Rc28Leds>> knob_led_sender;
    std::optional<Receiver<Rc28Event>> knob_event_receiver;
    std::optional<Receiver<std::string>> eibi_status_receiver;
    // The stop flag of the current connection; each connection gets its own, so a reconnection can never
    // clear the flag an older link thread has not seen yet.
    StopFlag stop_flag = std::make_shared<std::atomic<bool>>(false);
    bool connected = false;
    bool synced = false;
    bool network_link_active = false;
    bool knob_connected = false;
    ConnectionMode connection_mode = ConnectionMode::Local;
    RadioModel selected_radio = RadioModel::Ic7300;
    std::string port_name;
    std::string proxy_port_name;
    std::vector<std::string> serial_port_list;
    std::uint32_t baud_rate = 115200;
    std::uint16_t network_server_port = 50005;
    std::string network_client_ip = "127.0.0.1";
    std::optional<Instant> reconnect_deadline;
    std::uint64_t reconnect_attempts = 0;

    // Translations.
    LanguageConfig language_config = default_language_config();

    // Remembered radio state.
    std::uint64_t frequency = 14074000;
    std::uint64_t frequency_a = 14074000;
    std::uint64_t frequency_b = 14074000;
    std::string frequency_text = "14.074000";
    std::uint64_t last_sent_frequency = 14074000;
    std::uint64_t vfo_step = 10;
    RadioMode mode = RadioMode::Usb;
    RadioMode mode_a = RadioMode::Usb;
    RadioMode mode_b = RadioMode::Usb;
    std::uint8_t filter = 1;
    std::uint8_t filter_a = 1;
    std::uint8_t filter_b = 1;
    bool is_data_mode = false;
    bool is_data_mode_a = false;
    bool is_data_mode_b = false;
    std::uint8_t active_vfo = 0;
    bool split_active = false;
    bool tx_lock = false;
    bool attenuator = false;
    bool tuner = false;
    bool noise_blanker = false;
    bool noise_reduction = false;
    bool ptt = false;
    std::uint8_t af_gain = 60;
    std::uint8_t rf_gain = 255;
    std::uint8_t squelch = 0;
    std::uint8_t mic_gain = 128;
    std::uint8_t rf_power = 255;
    std::uint8_t comp_level = 128;
    std::uint8_t monitor_level = 128;
    std::uint8_t noise_blanker_level = 128;
    std::uint8_t noise_reduction_level = 128;
    std::uint8_t usb_rx_level = 128;
    std::uint8_t usb_tx_level = 128;
    std::uint8_t preamp = 0;
    std::uint8_t agc = 2;
    std::uint8_t meter_s = 0;
    std::uint8_t meter_power = 0;
    std::uint8_t meter_swr = 0;
    std::uint8_t meter_alc = 0;
    std::uint8_t meter_comp = 0;

    // Windows, geometry and appearance (the scope's show flag is in `scope`).
    bool show_vfo_window = true;
    bool show_mid_window = true;
    bool show_right_window = true;
    bool show_keyer_window = false;
    bool show_clock_window = false;
    bool show_menu_window = false;
    bool show_mem_manager = false;
    bool show_config_window = false;
    bool show_info_window = false;
    bool show_csv_manager = false;
    bool show_gains_window = false;
    WindowFlags alive; // drawn this run; clear: the next opening uses `window_geometry`
    WindowGeometries window_geometry = initial_window_geometries(); // indexed by window_index
    std::optional<std::string> focused_window;
    std::optional<std::string> previous_focused_window;
    bool vfo_area_hovered = false;
    float knob_angle = 0;
    float knob_drag_remainder = 0;
    std::uint8_t right_tab = 0;
    Theme selected_theme = Theme::Dark;
    PerformanceProfile performance_profile = PerformanceProfile::Standard;

    // Lists from the database.
    std::vector<MemoryEntry> memory_list;
    std::string eibi_search_text;
    std::vector<EibiEntry> eibi_results;
    std::vector<EibiEntry> nearby_stations;
    std::optional<bool> memory_expand_request;

    // Form texts and status lines.
    std::string status_text;
    bool link_notice_shown = false; // status_text tells of a link fault the link thread recovers from
    MemoryForm memory_form;
    std::string settings_csv_path = "settings_backup.csv";
    std::string memories_csv_path = "memories_backup.csv";
    std::string eibi_csv_path = "eibi_backup.csv";
    std::string csv_status_text = "En attente...";
    std::string info_text;

    // Timers.
    Instant last_frequency_send{};
    Instant last_local_change{};
};

} // namespace tavirex
