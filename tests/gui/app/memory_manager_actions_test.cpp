/*
 * Checks the memory form from typed text to stored row. The first tests call the rules directly:
 * reading a frequency, validating the form, and formatting labels. The fixture tests then fill the
 * form in the application state, run an action against a store created for each test, apply its
 * result, and look at the form, the list and the store. An action changes what is shown only once
 * its result has been taken, so the fixture pairs the two steps.
 */
#include "app_test_support.h"
#include "database/database.h"
#include "database/memory_edits.h"
#include "gui/app/memory_form_rules.h"
#include "gui/app/memory_manager_actions.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

using testing_support::TempWorkingFolder;

TEST(MemoryFormRules, TypedFrequencies) {
    struct Case {
        const char* text;
        // Empty when the text must be refused.
        std::optional<std::uint64_t> hz;
    };
    // Values are in MHz, with a point or a comma as decimal mark and an optional exponent:
    // "7074e-3" is 7.074 MHz. For the IC-7300 both ends, 0.03 and 74.8, are accepted, while 0.029
    // and 74.800001 are refused.
    const Case cases[] = {
        {"7.074", 7074000},
        {"7,074", 7074000},
        {"+7.1", 7100000},
        {"64.28584", 64285840}, // read on the digits: no binary rounding below them
        {"0.256229", 256229},
        {"64.2858409", 64285840}, // below 1 Hz: truncated
        {"7.0741e1", 70741000},
        {"7074e-3", 7074000},
        {"1e1", 10000000},
        {"74.8", 74800000},
        {"0.03", 30000},
        {"7.074.000", {}},
        {"7 074", {}},
        {" 7.074", {}},
        {"7.074 ", {}},
        {"", {}},
        {"-5", {}},
        {"nan", {}},
        {"inf", {}},
        {"1e13", {}},
        {"74.800001", {}},
        {"0.029", {}},
        {"7,074,0", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(memory_frequency_hz(c.text, RadioModel::Ic7300), c.hz) << c.text;
        // The two functions must agree: there is a problem text exactly when no frequency is
        // returned.
        EXPECT_EQ(memory_frequency_problem(c.text, RadioModel::Ic7300).empty(), c.hz.has_value()) << c.text;
    }
    // The range depends on the radio model: 145.5 MHz is accepted for the IC-705, and for the
    // IC-7300 it is refused with a message naming that radio.
    EXPECT_EQ(memory_frequency_hz("145.5", RadioModel::Ic705), 145500000u);
    EXPECT_NE(memory_frequency_problem("145.5", RadioModel::Ic7300).find("IC-7300"), std::string::npos);
}

TEST(MemoryFormRules, AShownFrequencyReadsBackToTheSameHz) {
    // The modify button shows six decimals of MHz; saving unchanged must store the same Hz every time.
    std::size_t drifted = 0;
    // A step of 997 Hz varies the last digits, giving about 75,000 frequencies across the accepted
    // range. A refused text counts as drift too, since an empty optional differs from any value.
    for (std::uint64_t hz = 30'000; hz <= 74'800'000; hz += 997)
        drifted += memory_frequency_hz(form_frequency_text(hz), RadioModel::Ic7300) != hz;
    EXPECT_EQ(drifted, 0u);
    EXPECT_EQ(memory_frequency_hz(form_frequency_text(64'285'840), RadioModel::Ic7300), 64'285'840u);
}

TEST(MemoryFormRules, FormNeedsACategoryAndAName) {
    MemoryForm form;
    form.frequency_mhz = "7.074";
    form.name = "FT8";
    // The category has not been set yet, so the one a new form starts with must already be
    // acceptable.
    EXPECT_EQ(memory_form_problem(form, RadioModel::Ic7300), "");
    form.category = " \t ";
    EXPECT_NE(memory_form_problem(form, RadioModel::Ic7300), "");
    form.category = " Mes stations "; // spaces around are kept: a category of its own
    EXPECT_EQ(memory_form_problem(form, RadioModel::Ic7300), "");
    form.name = "";
    EXPECT_NE(memory_form_problem(form, RadioModel::Ic7300), "");
    form.name = std::string(200, 'x');
    EXPECT_EQ(memory_form_problem(form, RadioModel::Ic7300), "");
    // 199 plus 2 makes 201 characters, one more than the 200 accepted just above.
    form.name = std::string(199, 'x') + "é✈"; // characters, not bytes
    EXPECT_NE(memory_form_problem(form, RadioModel::Ic7300), "");
}

TEST(MemoryFormRules, ListTexts) {
    // MHz are padded to three digits and grow beyond that when needed, as 1296.200 shows; the last
    // digit shown is 1 kHz.
    EXPECT_EQ(memory_frequency_label(7074000), "007.074 MHz");
    EXPECT_EQ(memory_frequency_label(144300000), "144.300 MHz");
    EXPECT_EQ(memory_frequency_label(1296200000), "1296.200 MHz");
    EXPECT_EQ(memory_frequency_label(14234600), "014.235 MHz"); // as the bands window rounds it
    MemoryEntry memory;
    memory.mode = RadioMode::Usb;
    memory.is_data = true;
    memory.filter = 2;
    memory.preamp = 1;
    EXPECT_EQ(memory_mode_label(memory), "[USB-D / FIL2 / AMP1]");
    memory.is_data = false;
    EXPECT_EQ(memory_mode_label(memory), "[USB / FIL2 / AMP1]");
    EXPECT_EQ(form_frequency_text(145500000), "145.500000");
}

// Taking the store results requires a window interface; this one ignores every request, so no
// window is needed.
class NoWindows final : public WindowCommands {
  public:
    void set_outer_position(std::string_view, float, float) override {}
    void set_inner_size(std::string_view, float, float) override {}
};

// The actions over a real store; their writes run at once (no worker), and their results are applied as the
// main loop applies them, after the frame.
class MemoryManagerActionsTest : public ::testing::Test {
  protected:
    // Starts from the list the new store returns, which the counts below take to be 23 memories.
    void SetUp() override { state.lists.memory_list = init_database(); }
    void store() {
        store_memory_form(state);
        take_store_results(state, windows);
    }
    void remove(std::int32_t id) {
        delete_listed_memory(state, id);
        take_store_results(state, windows);
    }
    NoWindows windows;
    // Points into the current list, so look the memory up again after store() or remove() instead
    // of keeping the pointer; null when no memory has that name.
    const MemoryEntry* find(std::string_view name) const {
        for (const auto& memory : state.lists.memory_list)
            if (memory.name == name) return &memory;
        return nullptr;
    }
    TempWorkingFolder folder;
    AppState state;
};

TEST_F(MemoryManagerActionsTest, AddThenModifyThenDelete) {
    MemoryForm& form = state.ui.memory_form;
    form.category = "Mes stations";
    form.name = "FT8 40 m";
    form.frequency_mhz = "7,074";
    form.mode = RadioMode::Usb;
    form.is_data = true;
    form.filter = 2;
    store();
    ASSERT_NE(find("FT8 40 m"), nullptr);
    EXPECT_EQ(find("FT8 40 m")->frequency, 7074000u);
    EXPECT_TRUE(find("FT8 40 m")->is_data);
    EXPECT_EQ(form.name, "");
    EXPECT_EQ(form.frequency_mhz, "");
    EXPECT_EQ(form.category, "Mes stations"); // kept for the next entry
    EXPECT_TRUE(form.is_data);
    EXPECT_EQ(form.notice, "");

    // Loading a memory into the form also sets editing_id, which makes the next store() change
    // that row instead of adding one.
    edit_memory(form, *find("FT8 40 m"));
    EXPECT_EQ(form.frequency_mhz, "7.074000");
    form.name = "FT8 40 m bis";
    store();
    EXPECT_EQ(find("FT8 40 m"), nullptr);
    ASSERT_NE(find("FT8 40 m bis"), nullptr);
    EXPECT_FALSE(form.editing_id);
    // 23 initial memories plus the one added; the renaming must not have added another.
    EXPECT_EQ(state.lists.memory_list.size(), 24u);

    remove(find("FT8 40 m bis")->id);
    EXPECT_EQ(find("FT8 40 m bis"), nullptr);
    EXPECT_EQ(state.lists.memory_list.size(), 23u);
}

TEST_F(MemoryManagerActionsTest, AnIncompleteFormWritesNothing) {
    state.ui.memory_form.name = "Trop haut";
    // Reads as a number but lies far outside the radio's range, so the form is refused and keeps
    // what was typed.
    state.ui.memory_form.frequency_mhz = "1e13";
    store();
    EXPECT_NE(state.ui.memory_form.notice, "");
    EXPECT_EQ(state.ui.memory_form.name, "Trop haut");
    // Reads the store itself, not the list in the state, to show that nothing was written.
    EXPECT_EQ(load_memories().size(), 23u);
}

TEST_F(MemoryManagerActionsTest, RowsThatNoLongerExistAreReported) {
    // A copy, because the row is then deleted directly in the store while the state's list still
    // shows it.
    const MemoryEntry stale = state.lists.memory_list.front();
    ASSERT_TRUE(delete_memory(stale.id));
    edit_memory(state.ui.memory_form, stale);
    state.ui.memory_form.name = "Renamed";
    store();
    EXPECT_NE(state.ui.memory_form.notice.find("n'existe plus"), std::string::npos);
    // With the id dropped, the next save adds a row instead of aiming again at the missing one.
    EXPECT_FALSE(state.ui.memory_form.editing_id);
    EXPECT_EQ(state.ui.memory_form.name, "Renamed"); // can be added as a new memory
    EXPECT_EQ(find("Renamed"), nullptr);

    // Taken after the failed modification, so the comparison below covers only the deletion of the
    // absent row.
    const auto before = load_memories();
    remove(stale.id);
    EXPECT_NE(state.ui.memory_form.notice.find("n'existe plus"), std::string::npos);
    EXPECT_EQ(load_memories(), before);
}

TEST_F(MemoryManagerActionsTest, CaptureAndCancel) {
    state.radio.active() = Vfo{145500000, RadioMode::Fm, 3, true};
    state.radio.preamp = 2;
    state.ui.memory_form.name = "kept";
    // Capturing copies the active VFO and the preamp into the form but leaves the typed name
    // alone; cancelling, further down, clears the name as well as the id.
    capture_current_state(state);
    EXPECT_EQ(state.ui.memory_form.frequency_mhz, "145.500000");
    EXPECT_EQ(state.ui.memory_form.mode, RadioMode::Fm);
    EXPECT_TRUE(state.ui.memory_form.is_data);
    EXPECT_EQ(state.ui.memory_form.filter, 3);
    EXPECT_EQ(state.ui.memory_form.preamp, 2);
    EXPECT_EQ(state.ui.memory_form.name, "kept");
    state.ui.memory_form.editing_id = 4;
    cancel_memory_edit(state.ui.memory_form);
    EXPECT_FALSE(state.ui.memory_form.editing_id);
    EXPECT_EQ(state.ui.memory_form.name, "");
}

} // namespace
} // namespace tavirex
