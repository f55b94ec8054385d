#include "database/csv_backup_file.h"

#include "database/database.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/utf8.h"

#include <array>
#include <filesystem>
#include <fmt/format.h>
#include <system_error>

namespace tavirex {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 4> kDatabaseFileSuffixes{"", "-wal", "-shm", "-journal"};

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error_a;
    std::error_code error_b;
    const auto canonical_a = std::filesystem::weakly_canonical(a, error_a);
    const auto canonical_b = std::filesystem::weakly_canonical(b, error_b);
    if (!error_a && !error_b && canonical_a == canonical_b) return true;
    // Hard links to the same file have two names.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

} // namespace

bool names_database_file(const std::string& path) {
    if (path.empty()) return false;
    for (const auto suffix : kDatabaseFileSuffixes)
        if (same_file(path, std::string(kDatabaseFileName) + std::string(suffix))) return true;
    return false;
}

Status write_csv_backup(const std::string& path, std::string_view header,
                        std::span<const std::string> lines) {
    if (path.empty()) return make_error("nom de fichier vide");
    if (names_database_file(path))
        return make_error(fmt::format("« {} » est la base de données {} : choisissez un autre nom", path,
                                      kDatabaseFileName));
    std::size_t size = header.size() + 1;
    for (const auto& line : lines)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    text.append(header).push_back('\n');
    for (const auto& line : lines)
        text.append(line).push_back('\n');
    return replace_file_contents(path, text);
}

Result<std::vector<CsvRecord>> read_csv_backup(const std::string& path, std::string_view header) {
    if (path.empty()) return make_error("nom de fichier vide");
    auto bytes = read_file_capped(path, kCsvBackupSizeLimit);
    if (!bytes) return make_error(bytes.error());
    std::string_view text = *bytes;
    if (!is_valid_utf8(text)) return make_error("le fichier n'est pas en UTF-8");
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const auto lines = cut_csv_lines(text);
    if (lines.empty() || lines.front() != header)
        return make_error(fmt::format("« {} » n'est pas la bonne sauvegarde : première ligne « {} » attendue",
                                      path, header));
    std::vector<CsvRecord> records;
    records.reserve(lines.size() - 1);
    for (std::size_t i = 1; i < lines.size(); ++i)
        records.push_back(split_csv_line(lines[i]));
    return records;
}

} // namespace tavirex
