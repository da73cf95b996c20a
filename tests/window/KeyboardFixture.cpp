/*
 * Extends the window's set-up, stopping if that already failed fatally.
 */
#include "KeyboardFixture.h"

void KeyboardFixture::SetUp()
{
    WindowFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(focusWindow());
    moveTo(onScreen("Panel3", 4, 4));
    pump(100);
}
