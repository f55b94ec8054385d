#pragma once
// AppState: everything the program knows while it runs, in parts by owner (radio, link, persisted
// settings, UI, audio, lists, scope, keyer). Built once by build_app_state and owned by the GUI thread; a
// routine takes the part it touches where it can. Other threads reach it only through the channel ends and
// the stop flag of `link`.

#include "audio/audio_layer_use.h"
#include "audio/bridge_supervisor.h"
#include "comm/network/peer_allow_list.h"
#include "comm/radio_command.h"
#include "comm/radio_event.h"
#include "comm/radio_link_config.h"
#include "comm/radio_mode.h"
#include "comm/radio_model.h"
#include "comm/rc28/rc28_event.h"
#include "comm/window_key_watch.h"
#include "database/csv_progress.h"
#include "database/eibi.h"
#include "database/memories.h"
#include "gui/app/keyer_editor_state.h"
#include "gui/app/language/language_config.h"
#include "gui/app/link_status.h"
#include "gui/app/memory_list.h"
#include "gui/app/radio_state.h"
#include "gui/app/scope_state.h"
#include "gui/app/settings/keyer_slot.h"
#include "gui/app/settings/performance_profile.h"
#include "gui/app/settings/theme.h"
#include "gui/app/store_work.h"
#include "gui/app/transmit_seen.h"
#include "gui/app/window_registry.h"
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
    bool window_shown = false; // mirrors the keyer window's show flag
    bool loop_running = false;
    // Whether the running loop's first sound found the chosen card (a later phase that would fall back to
    // the default output has lost it).
    std::optional<bool> loop_on_chosen_card;
    // A transmit phase's PTT on asked of the link at this instant and not yet reported written: its sound
    // waits (prepared, paused) and its length does not run yet.
    std::optional<Instant> key_requested;
    // The link has reported that key written (at `phase_started`); the sound follows kKeyerSoundLead later.
    bool key_confirmed = false;
    KeyerEditorState editor;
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
    std::string notice; // what the last action could not do, shown under the form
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

// The link to the radio: the channel ends of the running link thread, its flags and its status line.
struct ModeAfterFrequency {
    RadioCommand mode;
    RadioCommand data;
    Instant deadline; // no answer by then: the frequency is not known to be taken, nothing is sent
};

struct LinkState {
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
    // The model this connection drives: the configuration's choice when it started (a new choice takes
    // effect at the next connection).
    RadioModel radio_model = RadioModel::Ic7300;
    bool network_link_active = false;
    bool knob_connected = false;
    std::vector<std::string> serial_port_list;
    std::optional<Instant> reconnect_deadline;
    std::uint64_t reconnect_attempts = 0;
    std::string status_text;
    bool notice_shown = false; // status_text tells of a link fault the link thread recovers from
    // Told by the link while this connection's radio answers from another CI-V address than the one set.
    std::string other_address_notice;
    // The radio's serial port in this connection (Local mode), and why it cannot be opened while Unavailable.
    SerialPortState port_state = SerialPortState::Opening;
    std::string port_problem;
    std::optional<Instant> power_on_sent; // the operator's last power-on: the link then wakes the radio
    // Told by the link when it released a key of the window thread by itself; kept until the next key.
    std::string key_released_notice;
    // When the link last passed on something the radio said (a status is the link's own word).
    Instant last_heard{};
    // Client mode: the link stopped hearing the radio after it was synchronised. What was shown may no longer
    // hold (the server releases a silent client's key), and what is tuned now would be lost.
    bool in_doubt = false;
    // The server was lost (not the operator's Disconnect): told on the main bar until the next Connect.
    bool server_lost = false;
    Instant last_frequency_send{};
    Instant last_local_change{}; // the operator's last change: radio reports are held back just after it
    // Until then, the frequency and mode readings of a VFO row whose state the program did not set (the
    // model cannot tune the remembered frequency, or the radio refused it) are taken even within the hold.
    std::array<Instant, 2> reading_awaited_until{};
    // The mode a band button (or the memory list) asked for, sent once the radio took its frequency.
    std::optional<ModeAfterFrequency> mode_after_frequency;
    // The last PTT change the link wrote to the radio (whoever asked) and when it was told of it.
    std::optional<bool> ptt_written;
    Instant ptt_written_at{};
    // Which virtual CAT ports of this connection are down (the proxy threads say so); none while
    // disconnected.
    std::shared_ptr<const ProxyPortHealth> proxy_health;
    // Beaten by every frame; each link watches it for the keys the window thread puts down.
    std::shared_ptr<WindowHeartbeat> window_heartbeat = std::make_shared<WindowHeartbeat>();
};

// What the program keeps in the settings besides the radio's values, the scope's and the keyer's: how the
// radio is reached, the sound cards, the look, and which windows are shown where.
struct PersistedSettings {
    ConnectionMode connection_mode = ConnectionMode::Local;
    RadioModel selected_radio = RadioModel::Ic7300;
    std::string port_name;
    std::string proxy_port_name;
    std::uint32_t baud_rate = 115200;
    std::uint16_t network_server_port = 50005;
    std::string network_client_ip = "127.0.0.1";
    // Server mode: the peers that may connect (address ranges).
    std::string network_allowed_peers{kDefaultAllowedPeers};
    std::string audio_input_device;
    std::string audio_output_device;
    std::string audio_monitor_device;
    std::string audio_mic_device;
    bool rx_audio_monitor = false;
    Theme selected_theme = Theme::Dark;
    PerformanceProfile performance_profile = PerformanceProfile::Standard;
    WindowFlags shown = default_shown_windows();
    WindowGeometries window_geometry = initial_window_geometries(); // indexed by the window
};

// The audio bridges while they run and the sound cards found.
struct AudioState {
    std::shared_ptr<AudioBridge> rx_bridge;
    std::shared_ptr<AudioBridge> tx_bridge;
    BridgeSupervision bridge_supervision; // retry timing of both bridges
    std::vector<std::string> input_device_list;
    std::vector<std::string> output_device_list;
    // The audio layer kept up across the frames that list sound cards on every frame, so that each listing
    // does not start and stop it again; `frame_layer_used` tells whether this frame asked for it.
    std::optional<AudioLayerUse> frame_layer;
    bool frame_layer_used = false;
    // Held while a wanted bridge is missing, so the server's reports of a device added reach the program;
    // with no server, looked for again at `next_device_look`. `device_changes_seen` is the layer's count of
    // such changes at the last look.
    std::optional<AudioLayerUse> device_watch;
    Instant next_device_look{};
    std::uint64_t device_changes_seen = 0;
    bool device_server_missing = false;
    bool device_listener_set = false;
};

// A guide of the main menu that did not open, and why (shown under its button).
struct GuideNotice {
    std::string file_name;
    std::string text;
};

// A CSV backup running on the store's worker, as the CSV window shows it.
struct CsvJobInProgress {
    bool import = false;
    std::string path;
    std::shared_ptr<const CsvProgress> progress;
};

// What the windows remember between frames that is not saved.
struct UiState {
    WindowFlags alive; // drawn this run; clear: the next opening uses the saved geometry
    std::optional<std::string> focused_window;
    std::optional<std::string> previous_focused_window;
    bool vfo_area_hovered = false;
    float knob_angle = 0;
    float knob_drag_remainder = 0;
    std::uint8_t bands_tab = 0;
    std::optional<bool> memory_expand_request;
    std::string eibi_search_text;
    MemoryForm memory_form;
    std::string settings_csv_path = "settings_backup.csv";
    std::string memories_csv_path = "memories_backup.csv";
    std::string eibi_csv_path = "eibi_backup.csv";
    std::string csv_status_text = "En attente...";
    std::optional<CsvJobInProgress> csv_job; // while one runs; its result then sets `csv_status_text`
    std::string csv_notice;                  // why a button was refused while `csv_job` runs
    std::string eibi_status_text; // the EiBi download's latest text, kept once the download has ended
    std::string info_text;
    std::optional<std::string> store_error; // "memories.db" cannot be used: the main bar's status says so
    bool settings_unread = false; // the start ran on defaults: saving them would overwrite the table
    // The last settings save that failed, until one is written; the main bar says it.
    std::optional<std::string> settings_save_failure;
    // The last memory write or store job that failed, until a memory is written; the main bar says it.
    std::optional<std::string> store_failure;
    std::uint64_t main_bar_drawn = 0; // the main bar's print (main_bar_print) when it was last built
    // Why the last guide clicked did not open.
    std::optional<GuideNotice> guide_notice;
    // The transmit controls as the operator saw them, and as they were seen when the button now held down
    // was pressed.
    TransmitSight transmit_sight;
    std::optional<TransmitSeen> transmit_seen_at_press;
};

// Lists read from the database.
struct StationLists {
    MemoryList memory_list;
    std::vector<EibiEntry> eibi_results;
    std::vector<EibiEntry> nearby_stations;
};

struct AppState {
    AppServices services;
    Instant now() const { return services.clock->now(); }

    RadioState radio;
    LinkState link;
    PersistedSettings settings;
    UiState ui;
    AudioState audio;
    StationLists lists;
    ScopeState scope; // the spectrum and the waterfall picture
    KeyerState keyer;
    LanguageConfig language_config = default_language_config();
    // Last, so that its work ends before the rest of the state goes.
    std::unique_ptr<StoreWork> store = std::make_unique<StoreWork>();
};

// The model the program drives: the connection's, or while disconnected the one the next connection takes.
inline RadioModel driven_model(const AppState& state) {
    return state.link.connected ? state.link.radio_model : state.settings.selected_radio;
}

} // namespace tavirex
