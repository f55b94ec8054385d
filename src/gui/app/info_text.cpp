/*
 * Supplies the help text: a bounded read of a file, accepted only when it is valid UTF-8, with a
 * compiled-in text as the fallback. Loading tries the file first and falls back on any refusal,
 * whatever its cause. Only when the file is found to be absent is the built-in text also written
 * out, so the user has something to edit.
 */
#include "gui/app/info_text.h"

#include "platform/utf8.h"

#include <fstream>
#include <optional>
#include <system_error>

namespace tavirex {
namespace {

const std::string kBuiltIn =
    std::string(60, '=') + "\n" + std::string(14, ' ') + "Tavirex - MINI WIKI (MULTI-POSTES)\n" +
    std::string(60, '=') + "\n" +
    "Fichier info.txt éditable.\n"
    "\n"
    "1. CONFIGURATION INITIALE : Ouvrez \"📂 Menu Principal -> ⚙ Paramètres de "
    "Communication\". Choisissez votre modèle d'Icom (IC-7300, IC-705, IC-9700, IC-7100, "
    "IC-7610), son port COM et connectez.\n"
    "2. CONTRÔLE VFO : Molette ou Saisie en MHz, flèches clavier pour fréquence/pas (STEP). "
    "Gère la HF, VHF et UHF jusqu'à 1.3 GHz selon le poste.\n"
    "3. PTT : Barre d'espace active l'émission si la souris est sur l'app. TX LOCK active "
    "le Toggle PTT.\n"
    "4. BASES DE DONNÉES : SQL local + EiBi Space, synchro stations probables automatique "
    "à l'heure UTC.\n"
    "5. BACKUPS : Sauvegardes de vos configurations et de vos mémoires complètes au format "
    "CSV.\n";

std::optional<std::string> read_small_file(const std::filesystem::path& file) {
    std::error_code error;
    // Only a regular file: a device or a pipe would never end or block the frame.
    if (!std::filesystem::is_regular_file(file, error) || error) return std::nullopt;
    // The size is checked before anything is allocated, so an oversized file costs no memory.
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxInfoTextBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The read is bounded by the size seen above: a file that grew meanwhile is being written, not read.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    // One byte more than the size is asked for. A 100-byte file normally yields 100 and ends in
    // eof, which is no error here, so only bad() is tested; a file that has grown yields 101 and
    // is refused below.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return std::nullopt;
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > size) return std::nullopt;
    text.resize(got);
    return text;
}

} // namespace

// The view points into a constant that lives as long as the program, so callers may keep it.
std::string_view built_in_info_text() {
    return kBuiltIn;
}

std::optional<std::string> read_info_text(const std::filesystem::path& file) {
    auto text = read_small_file(file);
    if (!text || !is_valid_utf8(*text)) return std::nullopt;
    return text;
}

std::string load_info_text(const std::filesystem::path& file) {
    if (auto text = read_info_text(file)) return std::move(*text);
    std::error_code error;
    // exists() also returns false when the check itself fails; the error test keeps such a file
    // from being truncated.
    if (!std::filesystem::exists(file, error) && !error) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << kBuiltIn;
    }
    return kBuiltIn;
}

} // namespace tavirex
