/*
 * Drives the bands window through real ImGui frames: a test prepares the state, finds an item on
 * screen by its ImGui id, clicks there, then checks the state and the commands sent to the radio.
 * The ids are rebuilt by hashing labels and row numbers in the order the toolkit stacks them, so a
 * renamed label or a moved row shows up as an item not found. Stations reach the window either
 * from SQL rows, through a refresh of the lists, or by filling the lists directly. The later
 * fixture reuses these helpers to draw the stations card by itself.
 */
#include "database/database.h"
#include "gui/app/tuning.h"
#include "gui/windows/bands/bands_window.h"
#include "gui/windows/bands/probable_stations.h"
#include "support/drawn_text.h"
#include "support/store_results.h"
#include "support/temp_working_folder.h"
#include "support/ui_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tavirex {
namespace {

namespace fs = std::filesystem;
using Commands = std::vector<RadioCommand>;
using K = RadioCommandKind;

// The window over a fresh store in a temporary working folder, so the EiBi queries read a real database.
class BandsWindowTest : public testing::UiFixture {
  protected:
    // find_down scans within this size, so it also sets how far down an item may lie and still be
    // found.
    BandsWindowTest() { size = ImVec2(380, 640); }
    // The folder has to exist before init_database, which creates the tables there.
    void SetUp() override {
        testing::UiFixture::SetUp();
        folder_.emplace("tavirex-bands-");
        init_database();
    }
    // Undoes SetUp in reverse: the folder goes before the base fixture is taken down.
    void TearDown() override {
        folder_.reset();
        testing::UiFixture::TearDown();
    }
    // Has to return void for ASSERT_TRUE to compile. A failed assertion leaves only this helper;
    // the calling test records the failure and runs on.
    static void sql(std::string_view statements) {
        auto connection = open_database();
        ASSERT_TRUE(connection) << connection.error();
        auto done = connection->execute_batch(std::string(statements));
        ASSERT_TRUE(done) << done.error();
    }

    // Captures the fixture, not a copy of the state, so whatever a test changes between two frames
    // is seen by the next one.
    std::function<void(shell::ViewportContext&)> body() {
        return [this](shell::ViewportContext& ctx) { show_bands_viewport(state, ctx); };
    }
    // Scans column by column, 35 pixels apart and 3 pixels per step down. At 380 by 640 that is
    // eleven columns (x = 20 to 370) of 213 steps each. An empty result is how tests show that an
    // item is not drawn, so an item narrower than the column spacing could be missed.
    std::optional<ImVec2> find_down(ImGuiID id) {
        for (float x = 20; x < size.x; x += 35)
            if (auto at = find(id, ImVec2(x, 0), ImVec2(0, 3), static_cast<int>(size.y / 3), body()))
                return at;
        return std::nullopt;
    }
    // The identity of the scroll area whose name holds `area`, as drawn in a frame.
    ImGuiID area_id(std::string_view area) {
        // A frame comes first because ImGui creates the scroll area's window only when it is
        // drawn. Its full name also holds the parent's name, hence the search for a part of it.
        frame(ImVec2(1, 1), false, body());
        for (ImGuiWindow* window : GImGui->Windows)
            if (std::string_view(window->Name).find(area) != std::string_view::npos) return window->ID;
        return 0;
    }
    // Repeats the toolkit's id stack: the area's id seeds the hash of the row number, which in
    // turn seeds the hash of the label. The number must be hashed as an int, as PushID(int) does.
    ImGuiID list_row_id(std::string_view area, int index) {
        return ImHashStr("##list_row", 0, ImHashData(&index, sizeof(index), area_id(area)));
    }
    // All band buttons share one hidden label, so the visible band name, hashed before it, is what
    // tells them apart.
    ImGuiID band_button_id(std::string_view label) {
        return ImHashStr("##hardware_button", 0,
                         ImHashStr(label.data(), label.size(), area_id("##bands_tab_scroll")));
    }
    // The tabs hang from the host window, not from the scroll area, so host_id() is the seed here.
    ImGuiID tab_id(int index, std::string_view label) {
        return ImHashStr(label.data(), label.size(), ImHashData(&index, sizeof(index), host_id()));
    }

    static MemoryEntry memory(std::string category, std::string name, std::uint64_t hz, RadioMode mode) {
        MemoryEntry m;
        m.category = std::move(category);
        m.name = std::move(name);
        m.frequency = hz;
        m.mode = mode;
        return m;
    }

    // Optional so that the folder's life runs from SetUp to TearDown instead of matching the
    // fixture object's.
    std::optional<test_support::TempWorkingFolder> folder_;
};

// The band's frequency goes out at once; its mode waits for the radio to take the frequency.
TEST_F(BandsWindowTest, BandClickTunesAndSendsWhileSynchronised) {
    link_up();
    const auto at = find_down(band_button_id("40m"));
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_EQ(state.radio.active().hz, 7'100'000u);
    EXPECT_EQ(state.radio.active().mode, RadioMode::Lsb);
    EXPECT_EQ(sent(), (Commands{make_frequency_command(7'100'000)}));
    // An ASSERT, since the next check dereferences the optional. The command list above holds no
    // mode command, so the mode is still waiting here.
    ASSERT_TRUE(state.link.mode_after_frequency);
    EXPECT_EQ(state.link.mode_after_frequency->mode,
              make_mode_command(state.radio.active().filter, RadioMode::Lsb));
}

// Covers two states in which nothing may go out: no link at all, then a link that is not
// synchronised. The one check of sent() at the end follows both clicks.
TEST_F(BandsWindowTest, BandClickWhileDisconnectedOnlyChangesTheState) {
    state.settings.selected_radio = RadioModel::Ic705;
    const auto at = find_down(band_button_id("2m VHF"));
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_EQ(state.radio.active().hz, 145'500'000u);
    EXPECT_EQ(state.radio.active().mode, RadioMode::Fm);
    link_up(false); // connected but not yet synchronised: still nothing
    click(*at, body());
    EXPECT_TRUE(sent().empty());
}

// A band the model cannot tune is drawn greyed: a click on it tunes nothing and sends nothing.
TEST_F(BandsWindowTest, ABandTheModelCannotTuneIsInert) {
    struct Case {
        RadioModel model;
        const char* band;
    };
    for (const Case c : {Case{RadioModel::Ic705, "23cm SHF"}, Case{RadioModel::Ic9700, "20m"},
                         Case{RadioModel::Ic9700, "CB C19"}}) {
        link_up();
        state.link.radio_model = c.model; // the connection's model is the one driven
        const auto at = find_down(band_button_id(c.band));
        ASSERT_TRUE(at) << c.band;
        click(*at, body());
        // The test never sets this frequency. It is the one the state starts with, so finding it
        // again shows that the click tuned nothing.
        EXPECT_EQ(state.radio.active().hz, 14'074'000u) << c.band;
        EXPECT_TRUE(sent().empty()) << c.band;
    }
}

TEST_F(BandsWindowTest, VuhfRowIsAbsentForRadiosThatCannotTuneThere) {
    state.settings.selected_radio = RadioModel::Ic7300;
    EXPECT_FALSE(find_down(band_button_id("2m VHF")));
    // A button that is found under the same model shows that the scan works, so the miss above
    // means the row is absent.
    EXPECT_TRUE(find_down(band_button_id("CB C19")));
    state.settings.selected_radio = RadioModel::Ic9700;
    EXPECT_TRUE(find_down(band_button_id("2m VHF")));
}

TEST_F(BandsWindowTest, MemoryRowClickRecallsItWithAllItsSettings) {
    std::vector<MemoryEntry> memories{memory("Broadcast", "BBC", 6'195'000, RadioMode::Am),
                                      memory("Amateur", "FT8 40m", 7'074'000, RadioMode::Usb)};
    memories[1].is_data = true;
    memories[1].filter = 2;
    memories[1].preamp = 1;
    state.lists.memory_list = memories;
    // Selects the memories tab directly; switching by click has its own test.
    state.ui.bands_tab = 1;
    link_up();
    // Categories by byte order: "Amateur" first, so its memory is the first row.
    const auto at = find_down(list_row_id("##bands_tab_scroll", 0));
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_EQ(state.radio.active().hz, 7'074'000u);
    EXPECT_EQ(state.radio.active().mode, RadioMode::Usb);
    EXPECT_TRUE(state.radio.active().data);
    EXPECT_EQ(state.radio.active().filter, 2);
    EXPECT_EQ(state.radio.preamp, 1);
    // The comparison covers order as well as content. Unlike a band click, a recall sends its mode
    // right behind the frequency, then the data flag and the preamp.
    EXPECT_EQ(sent(),
              (Commands{make_frequency_command(7'074'000), make_mode_command(2, RadioMode::Usb),
                        make_flag_command(K::SetDataMode, true), make_byte_command(K::SetPreamp, 1)}));
}

TEST_F(BandsWindowTest, TabLabelsSwitchTheTab) {
    // The key itself: the test state has no translations.
    const auto at = find_down(tab_id(2, "tab_eibi"));
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_EQ(state.ui.bands_tab, 2);
}

TEST_F(BandsWindowTest, NearbyStationClickTunesInAmFromTheStore) {
    sql("INSERT INTO eibi (frequency, station, time, language, target) "
        "VALUES (6155000, 'Radio Ö1', '0000-2400', 'G', 'EUR');");
    // The radio stands 1,000 Hz above the station and in USB, so both the frequency and the mode
    // must change for the checks after the click to hold.
    state.radio.active().hz = 6'156'000;
    state.radio.active().mode = RadioMode::Usb;
    refresh_eibi_lists(state);
    // No frame is drawn between the refresh and the check, so the query's results are taken into
    // the state by hand.
    test_support::take_results(state);
    ASSERT_EQ(state.lists.nearby_stations.size(), 1u);
    link_up();
    const auto at = find_down(list_row_id("##probable_stations", 0));
    ASSERT_TRUE(at);
    click(*at, body());
    EXPECT_EQ(state.radio.active().hz, 6'155'000u);
    EXPECT_EQ(state.radio.active().mode, RadioMode::Am);
}

TEST_F(BandsWindowTest, EibiSearchRunsOnTheButtonNotOnTyping) {
    sql("INSERT INTO eibi (frequency, station, time, language, target) VALUES "
        "(7100000, 'Near', '0000-2400', 'E', 'EU'), (9500000, 'Far', '0000-2400', 'E', 'EU');");
    // The radio stands on the station called Far, so the refresh made before any text is typed
    // lists that one. "7100" matches the other station by its frequency in kHz, as its name holds
    // no digits.
    state.radio.active().hz = 9'500'000;
    refresh_eibi_lists(state);
    state.ui.bands_tab = 2;
    state.ui.eibi_search_text = "7100"; // typed, not yet searched
    frame(ImVec2(1, 1), false, body());
    ASSERT_EQ(state.lists.eibi_results.size(), 1u);
    EXPECT_EQ(state.lists.eibi_results[0].station, "Far");
    const auto at = find_down(ImHashStr("🔍", 0, area_id("##bands_tab_scroll")));
    ASSERT_TRUE(at);
    click(*at, body());
    ASSERT_EQ(state.lists.eibi_results.size(), 1u);
    EXPECT_EQ(state.lists.eibi_results[0].station, "Near");
}

TEST_F(BandsWindowTest, EibiSearchRunsOnEnterAfterTyping) {
    sql("INSERT INTO eibi (frequency, station, time, language, target) VALUES "
        "(7100000, 'Near', '0000-2400', 'E', 'EU'), (9500000, 'Far', '0000-2400', 'E', 'EU');");
    state.radio.active().hz = 9'500'000;
    refresh_eibi_lists(state);
    state.ui.bands_tab = 2;
    const auto at = find_down(ImHashStr("##eibi_search", 0, area_id("##bands_tab_scroll")));
    ASSERT_TRUE(at);
    click(*at, body());
    // Typed characters go to the focused field, which is why the click comes first. ImGui may
    // spread queued input over several frames, so two are drawn before the text is read.
    ImGui::GetIO().AddInputCharactersUTF8("7100");
    frame(*at, false, body());
    frame(*at, false, body());
    EXPECT_EQ(state.ui.eibi_search_text, "7100");
    ASSERT_EQ(state.lists.eibi_results.size(), 1u);
    EXPECT_EQ(state.lists.eibi_results[0].station, "Far"); // typing alone searches nothing
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, true);
    frame(*at, false, body());
    // Press and release are fed in separate frames, so that one frame sees the key down and it is
    // not left held.
    ImGui::GetIO().AddKeyEvent(ImGuiKey_Enter, false);
    frame(*at, false, body());
    ASSERT_EQ(state.lists.eibi_results.size(), 1u);
    EXPECT_EQ(state.lists.eibi_results[0].station, "Near");
}

// A name typed in any case finds the station in its own script; a search that finds nothing says so.
TEST_F(BandsWindowTest, EibiSearchFoldsCaseAndSaysWhenNothingIsFound) {
    sql("INSERT INTO eibi (frequency, station, time, language, target) VALUES "
        "(9500000, 'Радио Россия', '0000-2400', 'R', 'EU');");
    state.ui.bands_tab = 2;
    const auto button = find_down(ImHashStr("🔍", 0, area_id("##bands_tab_scroll")));
    ASSERT_TRUE(button);
    // Reads back the text painted in the scroll area from its glyphs, as the message appears only
    // on screen and not in the state. With no translations loaded, the key lbl_no_result is what
    // gets drawn.
    const auto shown = [this] {
        frame(ImVec2(1, 1), false, body());
        for (ImGuiWindow* window : GImGui->Windows)
            if (std::string_view(window->Name).find("##bands_tab_scroll") != std::string_view::npos)
                return test_support::glyph_text(
                    test_support::drawn_glyphs(*window->DrawList, testing::SharedFonts::get().atlas));
        return std::string();
    };
    state.ui.eibi_search_text = "радио";
    click(*button, body());
    ASSERT_EQ(state.lists.eibi_results.size(), 1u);
    EXPECT_EQ(state.lists.eibi_results[0].station, "Радио Россия");
    EXPECT_EQ(shown().find("lbl_no_result"), std::string::npos);

    // Begins with the same letters as the station's name but goes on differently, so a match on
    // the first part alone would be caught.
    state.ui.eibi_search_text = "радиоактив";
    click(*button, body());
    EXPECT_TRUE(state.lists.eibi_results.empty());
    EXPECT_NE(shown().find("lbl_no_result"), std::string::npos) << shown();
}

// The stations card alone, with a fixed clock and a recorded browser.
class ProbableStationsTest : public BandsWindowTest {
  protected:
    std::function<void(shell::ViewportContext&)> card() {
        return [this](shell::ViewportContext& ctx) {
            // The clock is given in seconds: 12 * 3600 + 30 * 60 = 45,000, which is 12:30 UTC.
            // Addresses are recorded in urls and no browser is opened.
            const ProbableStationsPort port{12 * 3600 + 30 * 60,
                                            [this](const std::string& url) { urls.push_back(url); }};
            show_probable_stations(state, ctx.fonts(), port, size.x - 20);
        };
    }
    // Columns lie 10 pixels apart instead of 35, so that narrow items such as the ℹ button are
    // hit. The scan reaches 300 pixels down.
    std::optional<ImVec2> find_in_card(ImGuiID id) {
        for (float x = 10; x < size.x; x += 10)
            if (auto at = find(id, ImVec2(x, 0), ImVec2(0, 3), 100, card())) return at;
        return std::nullopt;
    }
    ImGuiID card_area() {
        frame(ImVec2(1, 1), false, card());
        for (ImGuiWindow* window : GImGui->Windows)
            if (std::string_view(window->Name).find("##probable_stations") != std::string_view::npos)
                return window->ID;
        return 0;
    }
    std::vector<std::string> urls;
};

TEST_F(ProbableStationsTest, WebSearchButtonOpensTheEncodedQueryWithoutTuning) {
    // 999 Hz above the station: had the click also counted as a click on the row, the radio would
    // have moved to 6,155,000.
    state.radio.active().hz = 6'155'999;
    state.lists.nearby_stations = {EibiEntry{6'155'000, "Radio Ö1", "0000-2400", "G", "EUR"}};
    const ImGuiID area = card_area();
    ASSERT_NE(area, 0u);
    const int row = 0;
    const auto at = find_in_card(ImHashStr("ℹ", 0, ImHashData(&row, sizeof(row), area)));
    ASSERT_TRUE(at);
    click(*at, card());
    EXPECT_EQ(urls, (std::vector<std::string>{"https://www.google.com/search?q=Radio+%C3%961+6155+kHz"}));
    EXPECT_EQ(state.radio.active().hz, 6'155'999u);
}

TEST_F(ProbableStationsTest, NothingNearShowsNoScrollArea) {
    state.radio.active().hz = 20'000'000;
    state.lists.memory_list = {memory("Amateur", "Far", 20'002'001, RadioMode::Usb)};
    state.lists.nearby_stations.clear();
    // The empty case must come first. ImGui keeps a window in its list once it has been drawn, so
    // after the second case the area would be found whether or not it was drawn again. The first
    // memory lies 2,001 Hz away and is left out; the second, at exactly 2,000 Hz, is shown.
    EXPECT_EQ(card_area(), 0u);
    state.lists.memory_list = {memory("Amateur", "Near", 20'002'000, RadioMode::Usb)};
    EXPECT_NE(card_area(), 0u);
}

} // namespace
} // namespace tavirex
