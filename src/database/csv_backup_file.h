#pragma once
// Reading and writing one CSV backup file as a whole: its exact header line, then one record per line.

#include "database/csv_record.h"
#include "platform/file_descriptor.h"
#include "platform/line_splitter.h"
#include "platform/result.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavirex {

inline constexpr std::string_view kSettingsCsvHeader = "key;value";
inline constexpr std::string_view kMemoriesCsvHeader = "category;name;frequency;mode;is_data;filter;preamp";
inline constexpr std::string_view kEibiCsvHeader = "frequency;station;time;language;target";

// Larger than any schedule the program downloads; a larger file is refused before anything changes.
inline constexpr std::size_t kCsvBackupSizeLimit = 64u * 1024u * 1024u;

// Whether the name, as typed (a relative one against the working folder), resolves to the store's file or one
// of the engine's companion files beside it.
bool names_database_file(const std::string& path);

// Writes the header and the lines (each without its line end), every line ended by LF, replacing the file
// only once everything is on the disk: on failure the old file is untouched. The store's own files are
// refused.
Status write_csv_backup(const std::string& path, std::string_view header, std::span<const std::string> lines);

// The longest line a backup may hold; a longer one refuses the file.
inline constexpr std::size_t kCsvBackupLineLimit = 1024u * 1024u;

// A backup file being read: its header was checked when it was opened, and its records are then read one at
// a time, so that only the line in hand is in memory. The file must be a regular file of UTF-8 lines that
// begins with exactly the expected header (a byte-order mark before it is allowed); another file is refused
// before anything is read past its first line.
class CsvBackupReader {
  public:
    using RecordSink = std::function<Status(const CsvRecord& record)>;

    static Result<CsvBackupReader> open(const std::string& path, std::string_view header);

    // Hands every record after the header to the sink, in file order. Stops at the first error: a line that
    // is not UTF-8 or too long, a failed read, the file grown past the cap, or the sink's own error.
    Status for_each_record(const RecordSink& sink);

    // Bytes read so far (the header included) and the file's size when it was opened.
    std::size_t bytes_read() const { return bytes_read_; }
    std::size_t file_size() const { return file_size_; }

  private:
    CsvBackupReader(std::string path, FileDescriptor file, std::size_t max_line);
    Result<std::string> read_header();
    Status hand_line(std::string_view line, const RecordSink& sink);
    Status read_error(std::string_view reason) const;

    std::string path_;
    FileDescriptor file_;
    LineSplitter splitter_;
    std::string pending_; // bytes read with the header that come after it
    std::size_t bytes_read_ = 0;
    std::size_t file_size_ = 0;
};

// Every record of a backup file at once (for small files and checks).
Result<std::vector<CsvRecord>> read_csv_backup(const std::string& path, std::string_view header);

} // namespace tavirex
