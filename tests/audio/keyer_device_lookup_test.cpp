/*
 * Checks how the keyer picks its output card and how it words that choice. find_radio_codec
 * recognises the radio by name, resolve_keyer_device turns a saved choice into a position, and
 * routing_status_text combines a choice with the outputs and the default one. The choices offered
 * by keyer_sound_card_choices must resolve back to their own devices, so both have to number
 * repeated names the same way.
 */
#include "audio/keyer_device_lookup.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

DeviceDescription named(std::string name, std::optional<std::string> first = std::nullopt) {
    return DeviceDescription{std::move(name), std::move(first), std::nullopt};
}

TEST(KeyerDeviceLookup, RadioCodecRecognisedByName) {
    EXPECT_EQ(find_radio_codec({named("Speakers"), named("USB Audio CODEC Analog Stereo")}), 1u);
    EXPECT_EQ(find_radio_codec({named("Speakers"), named("IC-7300 out")}), 1u);
    // Letter case does not matter for this match, unlike in routing_status_names_radio.
    EXPECT_EQ(find_radio_codec({named("icom codec speakers")}), 0u);
    // "IC 705" with a space is not recognised, while "IC-7300" with a hyphen is; the empty entry
    // is passed over.
    EXPECT_EQ(find_radio_codec({named("IC 705"), std::nullopt}), std::nullopt);
}

TEST(KeyerDeviceLookup, ChoicesAndRoutingStatus) {
    const DeviceList two_same{named("Speakers (Realtek Audio)"), named("Speakers (Realtek Audio)")};
    // Here the bare text is the first device and "[1]" the second, so the number equals the count
    // of equal names before it. The bridge labels count from 1 instead.
    EXPECT_EQ(resolve_keyer_device(two_same, "Speakers (Realtek Audio) [1]"), 1u);
    EXPECT_EQ(resolve_keyer_device(two_same, "Speakers (Realtek Audio)"), 0u);
    // A number beyond the devices present falls back to the first one whose short name fits.
    EXPECT_EQ(resolve_keyer_device(two_same, "Speakers [3]"), 0u);
    EXPECT_EQ(resolve_keyer_device(two_same, " "), std::nullopt);

    const DeviceDescription realtek = named("Speakers (Realtek Audio)");
    struct Case {
        std::string choice;
        DeviceList outputs;
        std::optional<DeviceDescription> default_output;
        std::string status;
    };
    // The automatic choice prefers the radio codec, then the default output. A named device that
    // is found is "Manuel" even if it is the radio's, and one that is gone falls back to the
    // default output.
    const Case cases[] = {
        {"Sélection automatique",
         {realtek, named("Haut-parleurs (USB Audio CODEC)")},
         realtek,
         "Auto (Icom) : Haut-parleurs (USB Audio CODEC)"},
        {"Sélection automatique", {realtek}, realtek, "Système (Défaut) : Speakers (Realtek Audio)"},
        {"icom codec speakers", {named("icom codec speakers")}, std::nullopt, "Manuel : icom codec speakers"},
        {"Gone", {realtek}, realtek, "Système (Défaut) : Speakers (Realtek Audio)"},
        {"Sélection automatique", {}, std::nullopt, "Aucune carte son détectée !"},
        {"Line", {named("Line", "Front")}, std::nullopt, "Manuel : Line (Front)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(routing_status_text(c.choice, c.outputs, c.default_output), c.status);
}

TEST(KeyerDeviceLookup, SoundCardChoicesNumberRepeatedTexts) {
    const DeviceList outputs{named("Speakers (Realtek Audio)"), std::nullopt,
                             named("Speakers (Realtek Audio)"), named("Line", "Front"),
                             named("Speakers (Realtek Audio)")};
    EXPECT_EQ(keyer_sound_card_choices(outputs),
              (std::vector<std::string>{"Sélection automatique", "Speakers (Realtek Audio)",
                                        "Speakers (Realtek Audio) [1]", "Line (Front)",
                                        "Speakers (Realtek Audio) [2]"}));
    // Each numbered entry finds the device it stands for.
    const DeviceList readable{outputs[0], outputs[2], outputs[3], outputs[4]};
    // Without the empty entry the third equal name sits at position 3, after "Line", and two equal
    // names before it give "[2]".
    EXPECT_EQ(resolve_keyer_device(readable, "Speakers (Realtek Audio) [2]"), 3u);
    EXPECT_EQ(keyer_sound_card_choices({}), std::vector<std::string>{"Sélection automatique"});
}

TEST(KeyerDeviceLookup, TheRadioColourIsCaseSensitive) {
    EXPECT_TRUE(routing_status_names_radio("Auto (Icom) : Haut-parleurs (USB Audio CODEC)"));
    EXPECT_TRUE(routing_status_names_radio("Manuel : USB Audio CODEC Analog Stereo"));
    EXPECT_FALSE(routing_status_names_radio("Manuel : icom codec speakers"));
    EXPECT_FALSE(routing_status_names_radio("Système (Défaut) : Speakers (Realtek Audio)"));
    EXPECT_FALSE(routing_status_names_radio("Aucune carte son détectée !"));
}

} // namespace
} // namespace tavirex
