/*
 * Checks the choices made before the first window opens: the renderer, the language and the window
 * title. The renderer comes from the command line and may then be overruled by the stored
 * settings. The language goes through two steps in a fixed order: load_start_language fills the
 * configuration from a languages.json and returns the problems it met, then apply_stored_language
 * puts the stored choice over it and falls back to French when the loaded tables do not list the
 * result. The file tests work in a temporary folder of their own, the others purely in memory.
 */
#include "gui/window_frame/start_choices.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tavirex {
namespace {

namespace fs = std::filesystem;

// The switches give a first answer, and renderer_from_settings keeps it unless the stored text is
// one it knows. With --vulkan and a stored "opengl" the text is not recognised, so GpuApi stands;
// with --directx and a stored "OpenGL" the setting wins.
TEST(RendererChoice, SwitchesThenStoredChoice) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        SettingsMap settings;
        Renderer renderer;
    };
    const Case cases[] = {
        {"nothing given", {"tavirex"}, {}, Renderer::OpenGl},
        {"first switch", {"tavirex", "--directx"}, {}, Renderer::GpuApi},
        {"second switch", {"tavirex", "--vulkan"}, {}, Renderer::GpuApi},
        {"switch must match exactly",
         {"tavirex", "--DirectX", "--vulkan=1", "-directx"},
         {},
         Renderer::OpenGl},
        {"the program's own path is walked too", {"--vulkan"}, {}, Renderer::GpuApi},
        {"stored OpenGL beats the switch",
         {"tavirex", "--directx"},
         {{"graphics_renderer", "OpenGL"}},
         Renderer::OpenGl},
        {"stored GPU choice without switch",
         {"tavirex"},
         {{"graphics_renderer", "Vulkan"}},
         Renderer::GpuApi},
        {"lower-case text not recognised",
         {"tavirex", "--vulkan"},
         {{"graphics_renderer", "opengl"}},
         Renderer::GpuApi},
        {"other keys change nothing", {"tavirex"}, {{"active_language", "en"}}, Renderer::OpenGl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(renderer_from_settings(renderer_from_arguments(c.arguments), c.settings), c.renderer);
    }
}

class LanguageFiles : public ::testing::Test {
  protected:
    fs::path root;
    fs::path exe_folder;
    fs::path work_folder;

    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        root = fs::temp_directory_path() / ("tavirex-lang-" + std::to_string(::getpid()));
        exe_folder = root / "bin";
        work_folder = root / "work";
        fs::create_directories(exe_folder);
        fs::create_directories(work_folder);
    }
    void TearDown() override { fs::remove_all(root); }

    static void write(const fs::path& folder, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on file
        // before any load reads it.
        std::ofstream(folder / "languages.json") << text;
    }
    // Builds the smallest useful file: file_with("en", "Beside") names "en" as the active language
    // and gives it one table with window_title set to "Beside".
    static std::string file_with(const std::string& language, const std::string& title) {
        return R"({"active_language": ")" + language + R"(", "translations": {")" + language +
               R"(": {"window_title": ")" + title + R"("}}})";
    }
    // Starts from the defaults each time, so nothing carries over between two loads.
    LanguageConfig load() {
        LanguageConfig config = default_language_config();
        load_start_language(config, exe_folder, work_folder);
        return config;
    }
};

TEST_F(LanguageFiles, NoFileAnywhereKeepsFrenchAndKeys) {
    const auto config = load();
    EXPECT_EQ(config.active_language, "fr");
    // With no table loaded, a lookup hands back the key itself.
    EXPECT_EQ(tr(config, std::string_view("window_title")), "window_title");
}

TEST_F(LanguageFiles, FileNextToTheExecutableWins) {
    write(exe_folder, file_with("en", "Beside"));
    write(work_folder, file_with("de", "Working"));
    const auto config = load();
    EXPECT_EQ(config.active_language, "en");
    EXPECT_EQ(tr(config, std::string_view("window_title")), "Beside");
}

TEST_F(LanguageFiles, BrokenFileNextToTheExecutableFallsBackToTheWorkingFolder) {
    // A file that exists but does not parse must not end the search.
    write(exe_folder, "{ not json");
    write(work_folder, file_with("de", "Working"));
    EXPECT_EQ(load().active_language, "de");
}

TEST_F(LanguageFiles, UnknownExecutableFolderUsesTheWorkingFolder) {
    write(work_folder, file_with("it", "Lavoro"));
    LanguageConfig config = default_language_config();
    load_start_language(config, std::nullopt, work_folder);
    EXPECT_EQ(config.active_language, "it");
}

TEST_F(LanguageFiles, EachUnreadableFileIsNamedWithItsError) {
    struct Case {
        const char* what;
        std::optional<std::string> beside; // the file next to the executable, if any
        std::optional<std::string> working;
        std::vector<std::string> named; // what each reported line holds, in order
    };
    // The named files follow the search order, executable folder first. A file that is merely
    // absent gets no line of its own while the other one exists; only when both are absent does a
    // single "introuvable" line appear.
    const std::vector<Case> cases{
        {"no file anywhere", std::nullopt, std::nullopt, {"languages.json introuvable"}},
        {"empty working file", std::nullopt, "", {(work_folder / "languages.json").string()}},
        {"malformed beside, good working",
         "{ not json",
         file_with("de", "W"),
         {(exe_folder / "languages.json").string()}},
        {"both malformed",
         "[1]",
         "{",
         {(exe_folder / "languages.json").string(), (work_folder / "languages.json").string()}},
        {"good beside", file_with("en", "B"), std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before wrote; removing a file that is not there is no error, so the
        // first pass works too.
        fs::remove(exe_folder / "languages.json");
        fs::remove(work_folder / "languages.json");
        if (c.beside) write(exe_folder, *c.beside);
        if (c.working) write(work_folder, *c.working);
        LanguageConfig config = default_language_config();
        const auto problems = load_start_language(config, exe_folder, work_folder);
        // Must stop the test on a mismatch, because the loop below indexes c.named by the position
        // in problems.
        ASSERT_EQ(problems.size(), c.named.size());
        for (std::size_t i = 0; i < problems.size(); ++i) {
            EXPECT_NE(problems[i].find(c.named[i]), std::string::npos) << problems[i];
            EXPECT_NE(problems[i].find(" : "), std::string::npos) << "the error follows: " << problems[i];
        }
    }
}

TEST(StoredLanguage, AChoiceTheFileDoesNotListFallsBackToFrench) {
    struct Case {
        const char* stored;
        bool tables_loaded;
        const char* active;
        const char* title;
    };
    // The fallback needs loaded tables: "xx" turns into "fr" when French and English are listed,
    // but stays "xx" when there are no tables at all, and the lookup then yields the key.
    for (const Case& c : {Case{"en", true, "en", "Radio"}, Case{"xx", true, "fr", "Poste"},
                          Case{"", true, "fr", "Poste"}, Case{"xx", false, "xx", "window_title"}}) {
        SCOPED_TRACE(c.stored);
        LanguageConfig config = default_language_config();
        if (c.tables_loaded) {
            config.translations["fr"]["window_title"] = "Poste";
            config.translations["en"]["window_title"] = "Radio";
        }
        apply_stored_language(config, {{"active_language", c.stored}});
        EXPECT_EQ(config.active_language, c.active);
        EXPECT_EQ(tr(config, std::string_view("window_title")), c.title);
    }
}

TEST(StoredLanguage, AnUnlistedLanguageOfTheFileItselfFallsBackToFrench) {
    LanguageConfig config = default_language_config();
    config.active_language = "xx"; // as the file named it
    config.translations["fr"]["window_title"] = "Poste";
    // Without a stored choice the file's own language is still checked against the tables.
    apply_stored_language(config, {});
    EXPECT_EQ(config.active_language, "fr");
}

TEST(StoredLanguage, LookupsOfAnUnlistedActiveLanguageUseFrench) {
    LanguageConfig config = default_language_config();
    config.translations["fr"]["btn_connect"] = "Connecter";
    // Set directly, without apply_stored_language, so the French fallback seen here is that of tr
    // itself. Both the string view and the C string forms must have it.
    config.active_language = "xx";
    EXPECT_EQ(tr(config, std::string_view("btn_connect")), "Connecter");
    EXPECT_STREQ(tr(config, "btn_connect"), "Connecter");
    EXPECT_EQ(tr(config, std::string_view("missing_key")), "missing_key");
}

TEST(StoredLanguage, ReplacesTheFileChoiceEvenWhenEmpty) {
    LanguageConfig config = default_language_config();
    config.active_language = "en";
    // Settings without the active_language key leave the file's choice alone.
    apply_stored_language(config, {{"graphics_renderer", "OpenGL"}});
    EXPECT_EQ(config.active_language, "en");
    apply_stored_language(config, {{"active_language", "ru"}});
    EXPECT_EQ(config.active_language, "ru");
    // An empty stored value is still a value and replaces "ru". No tables are loaded here, so the
    // fallback to French does not come in.
    apply_stored_language(config, {{"active_language", ""}});
    EXPECT_EQ(config.active_language, "");
}

TEST(StartTitle, NamesTheProgramAndItsVersion) {
    EXPECT_EQ(initial_title(), "Tavirex - V18.1.2");
}

} // namespace
} // namespace tavirex
