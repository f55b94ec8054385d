// Why a port cannot be opened, told from what opening real paths gives: nothing there, a path that goes on
// after a file, a folder, a plain file, and a node the account may not open (with the group that may).
#include "platform/port_open_error.h"
#include "platform/pseudo_terminal.h"
#include "platform/serial_port.h"
#include "support/temp_working_folder.h"

#include <cerrno>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavirex {
namespace {

namespace fs = std::filesystem;

PortOpenError open_failure(const fs::path& path) {
    auto opened = SerialPort::open_or_explain(path.string(), SerialSettings{});
    if (auto* failure = std::get_if<PortOpenError>(&opened)) return *failure;
    return {PortOpenCause::Other, "opened"};
}

void make_file(const fs::path& path) {
    std::ofstream(path) << "x";
}

TEST(SerialPortOpen, EachPathTellsWhyItIsNoPort) {
    const test_support::TempFolder folder("tavirex-port-");
    make_file(folder.path() / "ttyUSB0");
    struct Case {
        fs::path path;
        PortOpenError expected;
    };
    const Case cases[] = {
        {folder.path() / "ttyUSB9", {PortOpenCause::Missing, "port inexistant"}},
        // A name typed after the one the field came filled with.
        {folder.path() / "ttyUSB0" / "tmp" / "ttyUSB1", {PortOpenCause::Missing, "port inexistant"}},
        {folder.path(), {PortOpenCause::NotSerial, "c'est un dossier, pas un port série"}},
        {folder.path() / "ttyUSB0", {PortOpenCause::NotSerial, "pas un port série"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(open_failure(c.path), c.expected) << c.path;
}

TEST(SerialPortOpen, APortHeldByAnotherLinkIsInUse) {
    auto pty = PseudoTerminal::open();
    ASSERT_TRUE(pty) << pty.error();
    auto first = SerialPort::open(pty->slave_path(), SerialSettings{});
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(open_failure(pty->slave_path()).cause, PortOpenCause::InUse);
}

// A denied open names the group the device node belongs to: the one to join.
TEST(PortOpenError, ADeniedAccessNamesTheNodesGroup) {
    const test_support::TempFolder folder("tavirex-port-");
    const fs::path node = folder.path() / "ttyUSB0";
    make_file(node);
    // As a serial adapter's node is: the group dialout, when this system has it and may give it.
    const group* dialout = ::getgrnam("dialout");
    if (dialout != nullptr) (void)::chown(node.c_str(), static_cast<uid_t>(-1), dialout->gr_gid);
    struct stat seen {};
    ASSERT_EQ(::stat(node.c_str(), &seen), 0);
    const std::string group = group_name(seen.st_gid);
    EXPECT_FALSE(group.empty());
    for (const int error : {EACCES, EPERM})
        EXPECT_EQ(port_open_error(node.string(), error),
                  (PortOpenError{PortOpenCause::AccessDenied, "accès refusé, rejoindre le groupe " + group}));
    EXPECT_EQ(port_open_error((folder.path() / "gone").string(), EACCES),
              (PortOpenError{PortOpenCause::AccessDenied, "accès refusé"}));
    EXPECT_EQ(port_open_error(node.string(), EBUSY).cause, PortOpenCause::InUse);
    EXPECT_EQ(port_open_error(node.string(), EIO).cause, PortOpenCause::Other);
    EXPECT_FALSE(port_open_error(node.string(), EIO).reason.empty());
}

TEST(SerialPortOpen, AFileWithoutRightsIsRefusedWithItsGroup) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser opens every file";
    const test_support::TempFolder folder("tavirex-port-");
    const fs::path node = folder.path() / "ttyUSB0";
    make_file(node);
    ASSERT_EQ(::chmod(node.c_str(), 0), 0);
    struct stat seen {};
    ASSERT_EQ(::stat(node.c_str(), &seen), 0);
    EXPECT_EQ(open_failure(node),
              (PortOpenError{PortOpenCause::AccessDenied,
                             "accès refusé, rejoindre le groupe " + group_name(seen.st_gid)}));
}

} // namespace
} // namespace tavirex
