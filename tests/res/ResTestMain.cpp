// Test entry. Besides running the tests, a copy of this binary can be asked to report
// where it runs from, which is how the tests see a moved, renamed or deleted executable.
#include "platform/ExecutablePath.h"
#include "platform/ResAddress.h"
#include "tests/res/ResTestChild.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include <unistd.h>

namespace {

int report(bool deleteSelfFirst)
{
    if (deleteSelfFirst && ::unlink(ExecutablePath::current().c_str()) != 0)
        return 2;
    const std::string report =
        ExecutablePath::current() + "\n" + ResAddress::forRunningExecutable("p0") + "\n";
    return std::fwrite(report.data(), 1, report.size(), stdout) == report.size() ? 0 : 3;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && argv[1] == ResTestChild::reportFlag)
        return report(false);
    if (argc == 2 && argv[1] == ResTestChild::deleteAndReportFlag)
        return report(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
