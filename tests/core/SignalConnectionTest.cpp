// A C signal's handler lives as long as its connection.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include "platform/GObjectHolder.h"
#include "platform/SignalConnection.h"

namespace {
// The user data is the address of the test's counter, so a handler left connected shows up as a
// higher count.
void count(GSimpleAction*, GVariant*, gpointer calls) { ++*static_cast<int*>(calls); }

TEST(SignalConnectionTest, TheHandlerRunsWhileItsConnectionLivesAndMoves)
{
    GObjectHolder<GSimpleAction> action(g_simple_action_new("a", nullptr));
    auto activate = [&] { g_action_activate(G_ACTION(action.get()), nullptr); };
    // Declared before the connections, so it outlives every handler that writes to it.
    int calls = 0;
    {
        SignalConnection first(action.get(), "activate", G_CALLBACK(count), &calls);
        activate();
        EXPECT_EQ(calls, 1);
        // The next activation must bring the count to 2: a handler lost in the move would leave it
        // at 1, a second one connected would make it 3.
        SignalConnection moved = std::move(first);
        EXPECT_FALSE(first.connected());
        EXPECT_TRUE(moved.connected());
        activate();
        EXPECT_EQ(calls, 2);
    }
    activate();
    EXPECT_EQ(calls, 2);

    SignalConnection assigned(action.get(), "activate", G_CALLBACK(count), &calls);
    assigned = SignalConnection();  // the old handler goes
    activate();
    EXPECT_EQ(calls, 2);
    assigned = SignalConnection(action.get(), "activate", G_CALLBACK(count), &calls);
    assigned.disconnect();
    assigned.disconnect();  // twice is harmless
    activate();
    EXPECT_EQ(calls, 2);
}
}  // namespace
