/*
 * Checks that ExecutablePath reports the file that is really running. One test compares it with
 * /proc/self/exe in this process. The parameterised tests copy this very binary into an awkwardly
 * named folder, run the copy as a child through ResTestChild and read back two lines: the path it
 * reports and an address, which must resolve against the copy's path. Each fixture makes its own
 * temporary folder and removes it afterwards.
 */
#include "platform/ExecutablePath.h"
#include "platform/ResResolver.h"
#include "tests/res/ResTestChild.h"
#include "tests/res/WebKitAddressForm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ExecutablePath, IsTheSelfLink)
{
    const std::string link = fs::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(ExecutablePath::current(), link);
    EXPECT_TRUE(fs::equivalent(ExecutablePath::current(), "/proc/self/exe"));
}

struct CopyLayout {
    std::string label;
    std::string folder; // below a fresh temporary folder
    std::string file;
};

std::ostream& operator<<(std::ostream& out, const CopyLayout& layout)
{
    return out << layout.label;
}

// Runs a copy of this test binary from an awkward place and checks that the copy,
// not the original, is what it reports and what its address names.
class ExecutablePathOfCopy : public testing::TestWithParam<CopyLayout> {
protected:
    void SetUp() override
    {
        // Beside the test binary: that file system is known to allow running programs.
        const fs::path self = fs::read_symlink("/proc/self/exe");
        std::string pattern = (self.parent_path() / "res-exe-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // The kernel's link target holds no symlinks, so the canonical form lets the child's
        // report be compared with copy_ as text.
        root_ = fs::canonical(pattern);
        const fs::path folder = root_ / GetParam().folder;
        fs::create_directories(folder);
        copy_ = (folder / GetParam().file).string();
        fs::copy_file(self, copy_);
        fs::permissions(copy_, fs::perms::owner_all);
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    void expectReportNamesCopy(const ResTestChild::Outcome& outcome) const
    {
        // These ASSERTs leave only this helper, so the caller's check on the file still runs.
        ASSERT_EQ(outcome.exitStatus, 0);
        ASSERT_EQ(outcome.lines.size(), 2u);
        EXPECT_EQ(outcome.lines[0], copy_);
        const ResResolver resolver({{"P0", {"key:P0", {}}}});
        const auto result = resolver.resolve(WebKitAddressForm::encode(outcome.lines[1]), copy_);
        const auto* document = std::get_if<ResResolver::Document>(&result);
        ASSERT_NE(document, nullptr) << outcome.lines[1];
        EXPECT_EQ(document->key, "key:P0");
    }

    fs::path root_;
    std::string copy_;
};

TEST_P(ExecutablePathOfCopy, ReportsTheCopy)
{
    expectReportNamesCopy(ResTestChild::run(copy_, ResTestChild::reportFlag));
    EXPECT_TRUE(fs::exists(copy_));
}

TEST_P(ExecutablePathOfCopy, KeepsThePathAfterTheFileIsDeleted)
{
    expectReportNamesCopy(ResTestChild::run(copy_, ResTestChild::deleteAndReportFlag));
    EXPECT_FALSE(fs::exists(copy_));
}

// Six folders of 200 letters and a slash, plus "end", give 1209 bytes, while each name stays below
// the usual limit of 255.
std::string longFolder()
{
    std::string folder;
    for (int i = 0; i < 6; ++i)
        folder += std::string(200, static_cast<char>('a' + i)) + "/";
    return folder + "end";
}

// Linux appends " (deleted)" to the link of a removed file. NamedDeleted is a file really named
// that way, so cutting the ending off blindly would report the wrong path.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ExecutablePathOfCopy,
    testing::Values(CopyLayout{"Awkward", "My Books #1/Книга 100%?", "Mirandolia копия#2"},
                    CopyLayout{"Long", longFolder(), "Mirandolia"},
                    CopyLayout{"NamedDeleted", "plain", "Mirandolia (deleted)"}),
    [](const testing::TestParamInfo<CopyLayout>& info) { return info.param.label; });

} // namespace
