#pragma once
// The EiBi schedule file as the import reads it: ';'-separated lines, a "kHz" header, the frequency in kHz in
// field 0, the time in field 1, the station in field 4, the language in field 5 and the target in field 6.

#include "database/eibi.h"

#include <string_view>
#include <vector>

namespace tavirex {

// Fewer usable lines than this is not a schedule (an error page, a cut transfer): the table is kept.
inline constexpr std::size_t kMinimumEibiScheduleRows = 100;

// The usable lines of a schedule text (well-formed UTF-8), in file order. Skipped: the header, blank lines,
// lines of fewer than 7 fields, a field 0 that is no number, and frequencies beyond what the table can hold.
std::vector<EibiEntry> parse_eibi_schedule(std::string_view text);

// One line (without its line break); none when it is not usable.
std::optional<EibiEntry> parse_eibi_line(std::string_view line);

} // namespace tavirex
