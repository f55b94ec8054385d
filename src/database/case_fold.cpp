/*
 * Folds text through utf8proc and registers that same function with a connection, so C++ code and
 * SQL statements fold alike.
 */
#include "database/case_fold.h"

#include "database/sqlite_connection.h"

#include <cstdlib>
#include <memory>
#include <utf8proc.h>

namespace tavirex {
namespace {

struct FreeDeleter {
    void operator()(utf8proc_uint8_t* p) const { std::free(p); }
};

} // namespace

std::string fold_case(std::string_view text) {
    if (text.empty()) return {};
    utf8proc_uint8_t* folded = nullptr;
    // Without UTF8PROC_NULLTERM the length passed counts, so the view needs no terminating zero.
    const auto options =
        static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD);
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                     static_cast<utf8proc_ssize_t>(text.size()), &folded, options);
    // utf8proc_map allocates with malloc; taking ownership before the check frees the buffer on
    // either return.
    const std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owned(folded);
    if (length < 0 || folded == nullptr) return std::string(text);
    return std::string(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(length));
}

Status define_case_fold(Connection& connection) {
    return connection.define_text_function(kCaseFoldFunction, fold_case);
}

} // namespace tavirex
