/*
 * Covers the steps that settle whether the driver or the program draws: reading a setting's text,
 * judging a GL renderer name, and getting an answer from the probe. The probe's answer is the
 * first line it printed, and std::nullopt stands for no answer.
 */
#include "gui/shell/painter/drawing_choice.h"
#include "gui/shell/painter/gl_driver_probe.h"

#include <gtest/gtest.h>

namespace tavirex::shell {
namespace {

TEST(DrawingChoice, TheVariableKeepsTheDriverMakesTheProgramDrawOrAsksTheDriver) {
    struct Case {
        const char* value;
        DrawingChoice expected;
    };
    // Only the exact texts 0 and 1 decide; an unset value, an empty one and near misses such as 01
    // all fall back to asking the driver.
    const Case cases[] = {{nullptr, DrawingChoice::AskDriver}, {"0", DrawingChoice::Driver},
                          {"1", DrawingChoice::Program},       {"", DrawingChoice::AskDriver},
                          {"yes", DrawingChoice::AskDriver},   {"01", DrawingChoice::AskDriver}};
    for (const Case& c : cases)
        EXPECT_EQ(drawing_choice_from(c.value), c.expected) << (c.value ? c.value : "(unset)");
}

TEST(DrawingChoice, OnlyMesasSoftwareRasterisersCountAsSoftware) {
    struct Case {
        const char* renderer;
        bool software;
    };
    // A mention of LLVM is not enough: the AMD row carries LLVM 15.0.6 just as the llvmpipe row
    // does, yet is not software. Neither is an empty name.
    const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                          {"softpipe", true},
                          {"Mesa DRI swrast", true},
                          {"Software Rasterizer", true},
                          {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
                          {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
                          {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(is_software_gl_renderer(c.renderer), c.software) << c.renderer;
}

TEST(GlDriverProbe, TheAnswerIsTheFirstLineOfWhatTheProbePrinted) {
    EXPECT_EQ(probe_answer("llvmpipe (LLVM 15.0.6, 256 bits)\n"), "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(probe_answer("softpipe\nsomething else\n"), "softpipe");
    EXPECT_EQ(probe_answer("no line break"), "no line break");
    EXPECT_EQ(probe_answer(""), std::nullopt);
    // An empty first line is no answer, and the lines after it are not searched for one.
    EXPECT_EQ(probe_answer("\nlate"), std::nullopt);
}

// The tests' folder holds no probe program: asking answers nothing at once, and the caller keeps the driver.
TEST(GlDriverProbe, AMissingProbeAnswersNothing) {
    GlDriverProbe probe = GlDriverProbe::start();
    EXPECT_EQ(probe.renderer(std::chrono::seconds(2)), std::nullopt);
    EXPECT_EQ(probe.renderer(std::chrono::seconds(2)), std::nullopt) << "asked once";
}

} // namespace
} // namespace tavirex::shell
