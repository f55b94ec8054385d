/*
 * Writes and reads back CSV backups made of one header line followed by records. Writing refuses
 * the database's own files, then builds the whole text in memory before replacing the target.
 * Reading goes through open, which checks the size and the header, and then for_each_record, which
 * streams the rest through the line splitter to a sink. The header read usually takes in some
 * records too; these wait in `pending_`, and `bytes_read_` counts both stages against the size
 * limit.
 */
#include "database/csv_backup_file.h"

#include "database/database.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/utf8.h"

#include <array>
#include <filesystem>
#include <fmt/format.h>
#include <sys/stat.h>
#include <system_error>

namespace tavirex {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The empty suffix is the database itself; the others are the side files SQLite keeps next to it,
// and overwriting one could damage the database as well.
constexpr std::array<std::string_view, 4> kDatabaseFileSuffixes{"", "-wal", "-shm", "-journal"};

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error_a;
    std::error_code error_b;
    // weakly_canonical also resolves a path whose last parts do not exist yet, so a side file is
    // recognised even while it is absent.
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
    // This must come before the replacement, which would otherwise put CSV text in place of the
    // database.
    if (names_database_file(path))
        return make_error(fmt::format("« {} » est la base de données {} : choisissez un autre nom", path,
                                      kDatabaseFileName));
    // Each line counts one byte more for its newline: a header of 2 bytes and lines of 3 and 4
    // reserve 3 + 4 + 5 = 12.
    std::size_t size = header.size() + 1;
    for (const auto& line : lines)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    text.append(header).push_back('\n');
    for (const auto& line : lines)
        text.append(line).push_back('\n');
    if (Status written = replace_file_contents(path, text); !written)
        return make_error(fmt::format("« {} » : {}", path, written.error()));
    return {};
}

CsvBackupReader::CsvBackupReader(std::string path, FileDescriptor file, std::size_t max_line)
    : path_(std::move(path)), file_(std::move(file)), splitter_(max_line, 2) {} // the header is line 1

Status CsvBackupReader::read_error(std::string_view reason) const {
    return make_error(fmt::format("« {} » : {}", path_, reason));
}

// The first line; what was read after it stays in `pending_`.
Result<std::string> CsvBackupReader::read_header() {
    std::string first;
    char chunk[4096];
    while (true) {
        auto got = read_some(file_, chunk);
        if (!got) return make_error(read_error(got.error()).error());
        bytes_read_ += *got;
        const std::string_view piece(chunk, *got);
        const std::size_t end = piece.find('\n');
        // With no newline in the piece `end` is npos, and substr then takes the whole piece, so a
        // header split over several reads is put together here.
        first.append(piece.substr(0, end));
        if (end != std::string_view::npos) {
            pending_.assign(piece.substr(end + 1));
            break;
        }
        // At the end of the file what was gathered is the header, even without a newline; an empty
        // file gives an empty one, which open compares like any other.
        if (*got == 0) break;
        // No header is this long: the file is refused without reading it further.
        if (first.size() > kCsvBackupLineLimit) break;
    }
    // A file saved again with CRLF line ends or a byte order mark still matches the expected
    // header.
    if (first.ends_with('\r')) first.pop_back();
    if (first.starts_with(kByteOrderMark)) first.erase(0, kByteOrderMark.size());
    return first;
}

Result<CsvBackupReader> CsvBackupReader::open(const std::string& path, std::string_view header) {
    if (path.empty()) return make_error("nom de fichier vide");
    auto file = open_regular_file(path);
    if (!file) return make_error(fmt::format("« {} » : {}", path, file.error()));
    struct stat info {};
    // A first refusal on the size alone, before anything is read; for_each_record counts the bytes
    // again because the file can grow after this.
    if (::fstat(file->get(), &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > kCsvBackupSizeLimit)
        return make_error(
            fmt::format("« {} » : fichier trop volumineux (plus de {} octets)", path, kCsvBackupSizeLimit));
    CsvBackupReader reader(path, std::move(*file), kCsvBackupLineLimit);
    reader.file_size_ = static_cast<std::size_t>(info.st_size);
    auto first = reader.read_header();
    if (!first) return make_error(first.error());
    if (*first != header)
        return make_error(fmt::format("« {} » n'est pas la bonne sauvegarde : première ligne « {} » attendue",
                                      path, header));
    return reader;
}

// The UTF-8 error already carries the path and the line number, so the caller must pass it on as
// it is.
Status CsvBackupReader::hand_line(std::string_view line, const RecordSink& sink) {
    if (!is_valid_utf8(line))
        return read_error(
            fmt::format("le fichier n'est pas en UTF-8 (ligne {})", splitter_.current_line_number()));
    return sink(split_csv_line(line));
}

// Records reach the sink as they are read, so an error further on leaves the earlier ones already
// handed over. The file is consumed on the way: a second call would not start again from the first
// record.
Status CsvBackupReader::for_each_record(const RecordSink& sink) {
    bool sink_failed = false; // the sink's errors are its own, the others are about the file
    const auto hand = [&](std::string_view line) {
        Status handed = hand_line(line, sink);
        // Set for the UTF-8 error of hand_line too, which keeps fed_error from putting the path in
        // front twice; only the splitter's own errors get it added.
        sink_failed = !handed;
        return handed;
    };
    const auto fed_error = [&](const Status& fed) { return sink_failed ? fed : read_error(fed.error()); };
    // The records read along with the header go first, or they would be lost and the line numbers
    // would shift.
    if (Status fed = splitter_.feed(pending_, hand); !fed) return fed_error(fed);
    pending_.clear();
    char chunk[65536];
    while (true) {
        auto got = read_some(file_, chunk);
        if (!got) return read_error(got.error());
        if (*got == 0) break;
        bytes_read_ += *got;
        if (bytes_read_ > kCsvBackupSizeLimit)
            return read_error(
                fmt::format("fichier trop volumineux (plus de {} octets)", kCsvBackupSizeLimit));
        if (Status fed = splitter_.feed(std::string_view(chunk, *got), hand); !fed) return fed_error(fed);
    }
    // A last line without a newline is still a record; the splitter holds it until the end of the
    // file is known.
    if (const auto last = splitter_.unfinished()) return hand_line(*last, sink);
    return {};
}

// Gives all the records or an error: those gathered before a failure are dropped with the local
// vector.
Result<std::vector<CsvRecord>> read_csv_backup(const std::string& path, std::string_view header) {
    auto reader = CsvBackupReader::open(path, header);
    if (!reader) return make_error(reader.error());
    std::vector<CsvRecord> records;
    const Status read = reader->for_each_record([&](const CsvRecord& record) -> Status {
        records.push_back(record);
        return {};
    });
    if (!read) return make_error(read.error());
    return records;
}

} // namespace tavirex
