/*
 * Checks the way from a device description to its displayed text and back to a position in the
 * list. device_label builds the text, number_duplicate_names tells equal texts apart, and
 * split_occurrence_suffix and find_device_by_label read such a text again. Lists may hold empty
 * entries for devices that could not be read: the labels leave them out, but found positions still
 * count them.
 */
#include "audio/device_labels.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

DeviceDescription device(std::string name, std::optional<std::string> first = std::nullopt,
                         std::optional<std::string> second = std::nullopt) {
    return DeviceDescription{std::move(name), std::move(first), std::move(second)};
}

TEST(DeviceLabels, NameWithTheDetailsTaken) {
    EXPECT_EQ(device_label(device("N")), "N");
    EXPECT_EQ(device_label(device("N", std::nullopt, "A")), "N (A)");
    EXPECT_EQ(device_label(device("N", "F", "A")), "N (F - A)");
    // Equal details are shown once, and an empty detail counts as an absent one, so no stray dash
    // or empty brackets appear.
    EXPECT_EQ(device_label(device("N", "A", "A")), "N (A)");
    EXPECT_EQ(device_label(device("N", "", "A")), "N (A)");
    EXPECT_EQ(device_label(device("N", "F", "")), "N (F)");
}

TEST(DeviceLabels, UnreadableDevicesAreLeftOutAndDuplicatesNumbered) {
    // Numbers start at 1 in list order, and a name that occurs once gets none.
    const DeviceList devices{device("Line"), std::nullopt, device("Mic"), device("Line")};
    EXPECT_EQ(number_duplicate_names(device_labels(devices)),
              (std::vector<std::string>{"Line [1]", "Mic", "Line [2]"}));
}

TEST(DeviceLabels, ShortName) {
    // The short name stops at the bracketed details and drops the number; without brackets the
    // whole text stays.
    EXPECT_EQ(short_device_name("Haut-parleurs (USB Audio CODEC) [2]"), "Haut-parleurs");
    EXPECT_EQ(short_device_name("  Line [2] "), "Line");
    EXPECT_EQ(short_device_name("USB Audio CODEC Analog Stereo"), "USB Audio CODEC Analog Stereo");
}

TEST(DeviceLabels, OccurrenceSuffix) {
    struct Case {
        std::string text, base;
        std::optional<std::uint64_t> number;
    };
    // A plus sign, inner spaces and text after the bracket are tolerated. Otherwise the whole text
    // stays as the base with no number, as with the twenty nines, which overflow 64 bits.
    const Case cases[] = {
        {"Line [2]", "Line", 2},
        {"Line [+2]", "Line", 2},
        {"Line [0]", "Line", 0},
        {"Line [2] spare", "Line", 2},
        {"Line [ 3 ]", "Line", 3},
        {"Line [x]", "Line [x]", {}},
        {"Line []", "Line []", {}},
        {"Line [-1]", "Line [-1]", {}},
        {"Line [+]", "Line [+]", {}},
        {"Line ]2[", "Line ]2[", {}},
        {"Line [99999999999999999999]", "Line [99999999999999999999]", {}},
    };
    for (const auto& c : cases) {
        const OccurrenceText split = split_occurrence_suffix(c.text);
        EXPECT_EQ(split.base, c.base) << c.text;
        EXPECT_EQ(split.number, c.number) << c.text;
    }
}

TEST(DeviceLookup, SavedTextsFindTheirDevice) {
    // The empty entry in the middle keeps its place, so the USB device is found at 2 and not at 1.
    const DeviceList speakers{device("Haut-parleurs", std::nullopt, "Realtek"), std::nullopt,
                              device("Haut-parleurs", std::nullopt, "USB Audio CODEC")};
    const DeviceList lines{device("Line"), device("Line")};
    const DeviceList other_lines{device("Line (A)"), device("Line (B)")};
    struct Case {
        const DeviceList* devices;
        std::string text;
        std::optional<std::size_t> found;
    };
    // The number counts from 1, so "Line [2]" gives position 1; no number or 0 gives the first
    // match. Blank text and "Par défaut" name no device and find nothing.
    const Case cases[] = {
        {&speakers, "Haut-parleurs (Realtek)", 0},
        {&speakers, "Haut-parleurs (USB Audio CODEC)", 2},
        {&speakers, "Haut-parleurs (old adapter)", 0}, // both are short-name candidates: the first
        {&speakers, "Haut-parleurs", 0},               // a bare name is an exact match through the name
        {&lines, "Line [1]", 0},
        {&lines, "Line [2]", 1},
        {&lines, "Line", 0},
        {&lines, "Line [0]", 0},
        {&lines, "Line [+2]", 1},
        {&lines, "Line [2] spare", 1},
        {&lines, "Line [7]", std::nullopt}, // two exact matches, no candidates
        {&other_lines, "Line [7]", 0},      // two candidates, no exact match: the first
        {&other_lines, "Line [2]", 1},      // the second candidate
        {&lines, "  Line  ", 0},
        {&lines, "Par défaut", std::nullopt},
        {&lines, "   ", std::nullopt},
        {&lines, "Speakers", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_device_by_label(*c.devices, c.text), c.found) << c.text;
    EXPECT_EQ(find_device_by_label(DeviceList{device("Line")}, "Mic"), std::nullopt);
    EXPECT_EQ(find_device_by_label(DeviceList{}, "Line"), std::nullopt);
}

} // namespace
} // namespace tavirex
