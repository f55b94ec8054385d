/*
 * Pins the exact file URL built from a folder and a file name, for Windows and POSIX paths.
 */
#include "gui/view/local_page.h"

#include <gtest/gtest.h>

namespace tavirex {
namespace {

TEST(LocalPageUrl, JoinsTheFolderAndTheFileWithoutEscaping) {
    // A drive path gains a slash before its letter, which "/home" already has.
    EXPECT_EQ(local_page_url("C:\\Radio", "Tutoriel géneral.html"), "file:///C:/Radio/Tutoriel géneral.html");
    EXPECT_EQ(local_page_url("/home/op/radio", "Tutoriel compilation.html"),
              "file:///home/op/radio/Tutoriel compilation.html");
    // A folder already ending in a slash gets no second one.
    EXPECT_EQ(local_page_url("/", "guide.html"), "file:///guide.html");
    EXPECT_EQ(local_page_url("/home/op/", "guide.html"), "file:///home/op/guide.html");
}

} // namespace
} // namespace tavirex
