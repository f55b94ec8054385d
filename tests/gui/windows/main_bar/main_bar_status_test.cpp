/*
 * Checks the decisions behind the main bar as plain values, without drawing anything: the status
 * line with its colour and the part that may be shortened, the power and reset buttons, the
 * compact limit and the port's retry interval. The status tests start from link_input(), a link
 * with no notices on an open port, change the few fields they are about, and pass the result to
 * link_status_line(). Texts are compared whole, so wording, order and separators are all part of
 * what is checked.
 */
#include "comm/link_scheduler.h"
#include "comm/serial_link_engine.h"
#include "gui/windows/main_bar/main_bar_status.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tavirex {
namespace {

// One row of the table: the link's state, then the exact text and the colour as 0xRRGGBB, which
// rgb_hex() turns into the type the line uses.
struct StatusCase {
    bool connected;
    ConnectionMode mode;
    bool synced;
    const char* text;
    std::uint32_t colour;
};

// A link on the port, addresses and texts that the cases below name.
LinkStatusInput link_input(bool connected, bool synced, ConnectionMode mode) {
    // The notices start empty, which means there is nothing to tell. The templates' fields are
    // filled in order: the opening text takes the port's name; the unavailable text takes the
    // reason, the port and the retry. Designated initialisers must follow the order in which the
    // struct declares its fields.
    return LinkStatusInput{
        .connected = connected,
        .synced = synced,
        .mode = mode,
        .selected_radio = 0,
        .port_name = "/dev/ttyUSB0",
        .baud_rate = 115200,
        .local_ip = "192.168.1.20",
        .client_ip = "10.0.0.7",
        .server_port = 50005,
        .status_connected = "Connecté",
        .status_disconnected = "Déconnecté",
        .store_error = {},
        .other_address = {},
        .key_released = {},
        .server_lost = {},
        .link_waiting = {},
        .port_state = SerialPortState::Open,
        .port_problem = {},
        .port_opening = "OUVERTURE DU PORT {}…",
        .port_unavailable = "PORT INDISPONIBLE : {} ({}) - {}",
        .retry = "nouvel essai toutes les 2 s",
    };
}

TEST(LinkStatusLine, OneTextPerLinkState) {
    // Green means the radio answers, orange that the link is up but the radio is silent, grey that
    // there is no link. The server shows the local address and the client the one it connects to.
    // In the first offline row synced is true and has no effect, because connected is looked at
    // first.
    const std::vector<StatusCase> cases = {
        {true, ConnectionMode::Local, true, "ONLINE (Icom IC-9700 : /dev/ttyUSB0 @ 115200 bauds)", 0x00ff00},
        {true, ConnectionMode::Local, false, "ONLINE (/dev/ttyUSB0 Connecté - Radio OFF)", 0xff9100},
        {true, ConnectionMode::Server, true, "ONLINE (Server TCP : 192.168.1.20:50005)", 0x00ff00},
        {true, ConnectionMode::Server, false, "ONLINE (Server TCP : 192.168.1.20:50005 - Radio OFF)",
         0xff9100},
        {true, ConnectionMode::Client, true, "ONLINE (Remote TCP : 10.0.0.7:50005)", 0x00ff00},
        {true, ConnectionMode::Client, false, "WAITING... (Remote TCP : 10.0.0.7:50005)", 0xff9100},
        {false, ConnectionMode::Local, true, "OFFLINE (Déconnecté /dev/ttyUSB0)", 0xdcdcdc},
        {false, ConnectionMode::Server, false, "OFFLINE (Server TCP 192.168.1.20:50005)", 0xdcdcdc},
        {false, ConnectionMode::Client, false, "OFFLINE (TCP 10.0.0.7:50005)", 0xdcdcdc},
    };
    for (const auto& c : cases) {
        LinkStatusInput input = link_input(c.connected, c.synced, c.mode);
        // Index 2 is the IC-9700, unlike the default of 0, so the local row proves that the name
        // follows the selection. The other rows must not name a model.
        input.selected_radio = 2;
        const StatusLine line = link_status_line(input);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.colour, rgb_hex(c.colour)) << c.text;
    }
}

TEST(LinkStatusLine, AStoreErrorComesFirstInRed) {
    // Both states are tried because red has to replace the green of a synchronised link as well as
    // the grey of a disconnected one. The usual text stays, after a " · ".
    for (const bool connected : {false, true}) {
        LinkStatusInput input = link_input(connected, true, ConnectionMode::Local);
        input.store_error = "Erreur memories.db : file is not a database";
        const StatusLine line = link_status_line(input);
        EXPECT_EQ(line.text, connected
                                 ? "Erreur memories.db : file is not a database · ONLINE (Icom IC-7300 : "
                                   "/dev/ttyUSB0 @ 115200 bauds)"
                                 : "Erreur memories.db : file is not a database · OFFLINE (Déconnecté "
                                   "/dev/ttyUSB0)");
        EXPECT_EQ(line.colour, rgb_hex(0xff5252));
    }
}

// The link released the window's key by itself: told first, in orange; a store error still comes before it.
TEST(LinkStatusLine, AKeyReleasedByTheLinkIsToldFirstInOrange) {
    LinkStatusInput input = link_input(true, true, ConnectionMode::Local);
    // The link is synchronised, so the line would be green; the notice alone turns it orange.
    input.key_released = "⚠️ PTT relâché : la fenêtre ne répond plus depuis 2 s";
    StatusLine line = link_status_line(input);
    EXPECT_EQ(line.text,
              "⚠️ PTT relâché : la fenêtre ne répond plus depuis 2 s · ONLINE (Icom IC-7300 : "
              "/dev/ttyUSB0 @ 115200 bauds)");
    EXPECT_EQ(line.colour, rgb_hex(0xff9100));
    // The same input now carries both notices. They add up rather than replace each other, the
    // store error first, and its red wins over the orange.
    input.store_error = "Erreur memories.db : file is not a database";
    line = link_status_line(input);
    EXPECT_TRUE(line.text.starts_with("Erreur memories.db : file is not a database · ⚠️ PTT relâché"));
    EXPECT_EQ(line.colour, rgb_hex(0xff5252));
}

// A lost server is told, in orange, while disconnected (the GUI clears it at the next Connect); a link in
// doubt is told while connected. Neither shows in the other state.
TEST(LinkStatusLine, ALostServerAndALinkInDoubtAreToldFirst) {
    struct Case {
        bool connected;
        bool server_lost;
        bool link_waiting;
        const char* text;
        std::uint32_t colour;
    };
    // The first row is the one where a notice changes the colour, from grey to orange; a client
    // still waiting is orange already. The third and fifth rows set a notice in the state where it
    // does not apply and expect the plain line.
    const Case cases[] = {
        {false, true, false, "Liaison serveur perdue. · OFFLINE (TCP 10.0.0.7:50005)", 0xff9100},
        {false, false, false, "OFFLINE (TCP 10.0.0.7:50005)", 0xdcdcdc},
        {false, false, true, "OFFLINE (TCP 10.0.0.7:50005)", 0xdcdcdc},
        {true, false, true,
         "Liaison en attente : réglages refusés · WAITING... (Remote TCP : 10.0.0.7:50005)", 0xff9100},
        {true, true, false, "WAITING... (Remote TCP : 10.0.0.7:50005)", 0xff9100},
    };
    for (const Case& c : cases) {
        LinkStatusInput input = link_input(c.connected, false, ConnectionMode::Client);
        if (c.server_lost) input.server_lost = "Liaison serveur perdue.";
        if (c.link_waiting) input.link_waiting = "Liaison en attente : réglages refusés";
        const StatusLine line = link_status_line(input);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.colour, rgb_hex(c.colour)) << c.text;
    }
}

// The radio set is silent but another answers: the bar names it in place of "Radio OFF" (before the port,
// whose name may be long), and only until the radio set answers.
TEST(LinkStatusLine, ARadioAtAnotherAddressIsNamedInsteadOfRadioOff) {
    struct Case {
        ConnectionMode mode;
        bool synced;
        const char* text;
    };
    // In Local mode the address comes before the port, in the network modes after it. The last row
    // keeps the address set but is synchronised, and the line must be the normal one.
    const Case cases[] = {
        {ConnectionMode::Local, false,
         "ONLINE (la radio répond à l'adresse 98h, réglée : 94h - /dev/ttyUSB0 Connecté)"},
        {ConnectionMode::Server, false,
         "ONLINE (Server TCP : 192.168.1.20:50005 - la radio répond à l'adresse 98h, réglée : 94h)"},
        {ConnectionMode::Client, false,
         "WAITING... (Remote TCP : 10.0.0.7:50005 - la radio répond à l'adresse 98h, réglée : 94h)"},
        {ConnectionMode::Local, true, "ONLINE (Icom IC-7300 : /dev/ttyUSB0 @ 115200 bauds)"},
    };
    for (const Case& c : cases) {
        LinkStatusInput input = link_input(true, c.synced, c.mode);
        input.other_address = "la radio répond à l'adresse 98h, réglée : 94h";
        const StatusLine line = link_status_line(input);
        EXPECT_EQ(line.text, c.text);
    }
}

// In Local mode the port is said connected only once the link has opened it; while it cannot, the line says
// why and that the link keeps trying. Synchronised, the port is open whatever was told before.
TEST(LinkStatusLine, TheLocalPortIsConnectedOnlyOnceOpen) {
    struct Case {
        SerialPortState state;
        bool synced;
        const char* text;
        std::uint32_t colour;
    };
    // An unavailable port is red, one being opened is orange like a silent radio. In the second
    // row the template "PORT INDISPONIBLE : {} ({}) - {}" receives the reason, the port and the
    // retry text in that order.
    const Case cases[] = {
        {SerialPortState::Opening, false, "OUVERTURE DU PORT /dev/ttyUSB0…", 0xff9100},
        {SerialPortState::Unavailable, false,
         "PORT INDISPONIBLE : accès refusé, rejoindre le groupe dialout (/dev/ttyUSB0) - nouvel essai toutes "
         "les 2 s",
         0xff5252},
        {SerialPortState::Open, false, "ONLINE (/dev/ttyUSB0 Connecté - Radio OFF)", 0xff9100},
        {SerialPortState::Open, true, "ONLINE (Icom IC-7300 : /dev/ttyUSB0 @ 115200 bauds)", 0x00ff00},
    };
    for (const Case& c : cases) {
        LinkStatusInput input = link_input(true, c.synced, ConnectionMode::Local);
        input.port_state = c.state;
        // The reason is given only with the state that shows it, as the other rows have no problem
        // to report.
        input.port_problem =
            c.state == SerialPortState::Unavailable ? "accès refusé, rejoindre le groupe dialout" : "";
        const StatusLine line = link_status_line(input);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.colour, rgb_hex(c.colour)) << c.text;
    }
}

// What may give way in a long line is exactly the port's name, wherever the line puts it; the network modes
// have none.
TEST(LinkStatusLine, ThePortNameIsThePartThatGivesWay) {
    // A long name of the kind found under /dev/serial/by-id, which is why the line needs a part
    // that can be shortened.
    const std::string port =
        "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller-if00-port0";
    for (const SerialPortState state :
         {SerialPortState::Opening, SerialPortState::Unavailable, SerialPortState::Open})
        for (const bool connected : {false, true})
            for (const bool store_error : {false, true})
                for (const bool other_address : {false, true}) {
                    // The loops make 24 combinations, each with the radio silent so that the other
                    // address can appear too. Each notice or state moves the port's name to a
                    // different place in the text.
                    LinkStatusInput input = link_input(connected, false, ConnectionMode::Local);
                    input.port_name = port;
                    input.port_state = state;
                    input.port_problem = "port inexistant";
                    if (store_error) input.store_error = "Erreur memories.db : disk I/O error";
                    if (other_address) input.other_address = "la radio répond à l'adresse 98h, réglée : 94h";
                    const StatusLine line = link_status_line(input);
                    // Offset and length count bytes of the UTF-8 text, not characters, so accents
                    // ahead of the name must be counted in full. For a port being opened with no
                    // notice, "OUVERTURE DU PORT " puts the name at offset 18.
                    EXPECT_EQ(line.text.substr(line.elastic.offset, line.elastic.length), port) << line.text;
                }
    // A length of 0 tells the caller that nothing in the line may be shortened.
    EXPECT_EQ(link_status_line(link_input(true, false, ConnectionMode::Client)).elastic.length, 0u);
}

TEST(LinkStatusLine, ModelNamesByIndex) {
    // The order of the names is tied to the index kept in selected_radio; index 2 is covered by
    // the IC-9700 row of the first status test.
    EXPECT_EQ(status_model_name(0), "Icom IC-7300");
    EXPECT_EQ(status_model_name(1), "Icom IC-705");
    EXPECT_EQ(status_model_name(3), "Icom IC-7100");
    EXPECT_EQ(status_model_name(4), "Icom IC-7610");
    EXPECT_EQ(status_model_name(9), "Icom IC-7300"); // beyond the list: the default radio
}

TEST(MainBarStatus, CompactBelowOneHundredFiftyPoints) {
    // The limit itself belongs to the full bar: 149.9 is compact, 150 is not.
    EXPECT_TRUE(bar_is_compact(75));
    EXPECT_TRUE(bar_is_compact(149.9f));
    EXPECT_FALSE(bar_is_compact(150));
}

TEST(PowerButton, DependsOnTheLinkAndTheMode) {
    // The arguments are connected, synced and mode, as in the status line. A client with no
    // connection is the one case here in which the button is disabled.
    const PowerButton off_client = power_button(false, false, ConnectionMode::Client);
    EXPECT_FALSE(off_client.enabled); // nothing to power on from a client until connected
    EXPECT_EQ(off_client.label_key, "lbl_power_on");
    EXPECT_TRUE(power_button(true, false, ConnectionMode::Client).enabled);

    // synced is true here without a connection and must be ignored: the button stays unlit, and
    // pressing it has to connect before it powers on.
    const PowerButton off_local = power_button(false, true, ConnectionMode::Local);
    EXPECT_TRUE(off_local.enabled);
    EXPECT_FALSE(off_local.lit);
    EXPECT_EQ(off_local.action, PowerAction::ConnectAndPowerOn);

    // Connected with a silent radio: the link is there already, so the action is the power-on
    // alone.
    const PowerButton waiting = power_button(true, false, ConnectionMode::Server);
    EXPECT_EQ(waiting.action, PowerAction::PowerOn);
    EXPECT_FALSE(waiting.lit);

    const PowerButton running = power_button(true, true, ConnectionMode::Local);
    EXPECT_EQ(running.label_key, "lbl_power_off");
    EXPECT_TRUE(running.lit);
    EXPECT_EQ(running.action, PowerAction::PowerOff);

    // After a power-off only the Local mode drops the link; a server or a client keeps its
    // connection.
    EXPECT_TRUE(power_off_disconnects(ConnectionMode::Local));
    EXPECT_FALSE(power_off_disconnects(ConnectionMode::Server));
    EXPECT_FALSE(power_off_disconnects(ConnectionMode::Client));
}

TEST(ResetButton, FillByInteraction) {
    // With both flags set the first one decides, since the second alone gives a lighter red.
    EXPECT_EQ(reset_button_fill(true, true), rgb_hex(0x9a1515));
    EXPECT_EQ(reset_button_fill(false, true), rgb_hex(0xd32f2f));
    EXPECT_EQ(reset_button_fill(false, false), rgb_hex(0xb71c1c));
}

// The link retries the port every 2 s, every 500 ms during the 5 s it wakes the radio after a power-on.
TEST(PortRetryInterval, FollowsTheLinksTimers) {
    // Any instant well past zero will do; the cases only use differences from it.
    const Instant at{std::chrono::seconds(100)};
    // The values are fixed here because the cases below are written with the same constants and
    // would go on passing if one of them changed.
    EXPECT_EQ(kReopenInterval, std::chrono::milliseconds(2000));
    EXPECT_EQ(kPowerOnReopenInterval, std::chrono::milliseconds(500));
    EXPECT_EQ(kPowerOnWindow, std::chrono::milliseconds(5000));
    struct Case {
        std::optional<Instant> power_on;
        Instant now;
        std::chrono::milliseconds every;
    };
    // The fast interval holds from the power-on itself up to, but not including, 5 s: 4999 ms is
    // inside, 5000 ms is back to 2 s. Without a power-on, or with one that lies 1 s ahead of now,
    // the normal interval applies.
    const Case cases[] = {
        {std::nullopt, at, kReopenInterval},
        {at, at, kPowerOnReopenInterval},
        {at, at + std::chrono::milliseconds(4999), kPowerOnReopenInterval},
        {at, at + kPowerOnWindow, kReopenInterval},
        {at + std::chrono::seconds(1), at, kReopenInterval},
    };
    for (const Case& c : cases)
        EXPECT_EQ(port_retry_interval(c.power_on, c.now), c.every);
}

} // namespace
} // namespace tavirex
