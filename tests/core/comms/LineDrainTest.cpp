#include "comms/LineDrain.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "sim/VirtualLink.h"

namespace vyl::comms {
namespace {

// A socket pair reports its unread bytes the way a serial driver reports its unsent ones.
TEST(LineDrain, WaitsForTheQueueToEmptyWithinTheDeadline) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    sim::VirtualClock clock;
    const std::vector<char> bytes(1000, 'x');
    ASSERT_EQ(::write(pair[0], bytes.data(), bytes.size()), 1000);
    EXPECT_FALSE(WaitUntilSent(pair[0], clock, 300));
    EXPECT_EQ(clock.nowMs(), 300);

    std::vector<char> got(1000);
    ASSERT_EQ(::read(pair[1], got.data(), got.size()), 1000);
    EXPECT_TRUE(WaitUntilSent(pair[0], clock, 600));
    EXPECT_EQ(clock.nowMs(), 300);
    ::close(pair[0]);
    ::close(pair[1]);

    // What cannot tell its queue counts as sent.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::write(pipeFds[1], "abc", 3), 3);
    EXPECT_TRUE(WaitUntilSent(pipeFds[1], clock, 600));
    EXPECT_TRUE(WaitUntilSent(-1, clock, 600));
    EXPECT_EQ(clock.nowMs(), 300);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

}  // namespace
}  // namespace vyl::comms
