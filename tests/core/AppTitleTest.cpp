/*
 * Checks that a title is the file name up to its first dot, with the first letter kept as it is
 * and the rest put in lower case.
 */
#include <gtest/gtest.h>

#include "AppTitle.h"

namespace {
TEST(AppTitle, ComesFromTheExecutablesFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/BOOK.EXE", "Book"},
        {"/opt/books/Mirandolia", "Mirandolia"},
        {"/tmp/my.book.bin", "my"},
        {"/home/u/Мои книги/КНИГА", "Книга"},
        {"/x/mIRANDOLIA", "mirandolia"},
        {"relative", "relative"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(AppTitle::fromExecutablePath(path), title) << path;
}
}  // namespace
