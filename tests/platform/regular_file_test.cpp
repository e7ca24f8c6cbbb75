// Which paths are read as files, and how far: FIFOs, devices and folders (also behind links)
// are refused without blocking, and a read never goes beyond its cap.

#include "platform/files/regular_file.h"
#include "tests/platform/folder_tree.h"
#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <sys/stat.h>

namespace {

struct FileRow {
    std::string name;
    // Makes the entry in the tree and returns its path.
    std::function<QString(CFolderTree&)> make;
    FileStatus status;
    QByteArray bytes;
};

constexpr qint64 kCap = 8;

class RegularFile : public ::testing::TestWithParam<FileRow> { };

TEST_P(RegularFile, ReadsOnlyRegularFilesUpToTheCap)
{
    CFolderTree tree;
    const QString path = GetParam().make(tree);
    CHeldToPermissions held;
    // A FIFO opened the ordinary way would block for ever: the read runs on a thread of its
    // own, left behind should it never return.
    using Result = std::pair<FileStatus, QByteArray>;
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> read = promise->get_future();
    std::thread([promise, path] {
        QByteArray bytes = "stale";
        const FileStatus status = ReadRegularFile(path, kCap, bytes);
        promise->set_value({ status, bytes });
    }).detach();
    ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "blocked on " << qPrintable(path);
    const auto [status, bytes] = read.get();
    EXPECT_EQ(status, GetParam().status);
    EXPECT_EQ(bytes, GetParam().bytes);
    EXPECT_EQ(CheckRegularFile(path), GetParam().status == FileStatus::TooLarge ? FileStatus::Ok : GetParam().status);
}

QString Fifo(CFolderTree& tree)
{
    const QString path = tree.Path(QStringLiteral("pipe.xtl"));
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

INSTANTIATE_TEST_SUITE_P(Entries, RegularFile, ::testing::Values(
    FileRow { "File", [](CFolderTree& tree) { return tree.File("a.xtl", "12345678"); }, FileStatus::Ok, "12345678" },
    FileRow { "EmptyFile", [](CFolderTree& tree) { return tree.File("a.xtl", ""); }, FileStatus::Ok, "" },
    FileRow { "LinkToFile", [](CFolderTree& tree) { tree.Link("b.xtl", tree.File("a.xtl", "abc")); return tree.Path("b.xtl"); },
              FileStatus::Ok, "abc" },
    FileRow { "LargerThanTheCap", [](CFolderTree& tree) { return tree.File("a.xtl", "123456789"); }, FileStatus::TooLarge, "" },
    FileRow { "Missing", [](CFolderTree& tree) { return tree.Path("a.xtl"); }, FileStatus::Missing, "" },
    FileRow { "DanglingLink", [](CFolderTree& tree) { tree.Link("b.xtl", tree.Path("gone.xtl")); return tree.Path("b.xtl"); },
              FileStatus::Missing, "" },
    FileRow { "Unreadable", [](CFolderTree& tree) {
                  const QString path = tree.File("a.xtl");
                  QFile::setPermissions(path, {});
                  return path;
              }, FileStatus::Denied, "" },
    FileRow { "Folder", [](CFolderTree& tree) { tree.Folder("a.xtl"); return tree.Path("a.xtl"); }, FileStatus::NotAFile, "" },
    FileRow { "Fifo", Fifo, FileStatus::NotAFile, "" },
    FileRow { "LinkToFifo", [](CFolderTree& tree) { tree.Link("b.xtl", Fifo(tree)); return tree.Path("b.xtl"); }, FileStatus::NotAFile, "" },
    FileRow { "LinkToDevZero", [](CFolderTree& tree) { tree.Link("b.xtl", "/dev/zero"); return tree.Path("b.xtl"); },
              FileStatus::NotAFile, "" }
), RowName());

} // namespace
