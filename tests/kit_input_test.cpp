// Tests of the kit's input path: buttons latched between readings, so a tap is never lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/input/input.h"

namespace {

// Runs a script of button events and readings: 'D' press, 'U' release, 'r' a reading;
// returns the readings (left button only) as a string of 0s and 1s.
std::string Readings(const char* script)
{
    kit::ButtonLatch latch;
    std::string seen;
    for (const char* c = script; *c; ++c) {
        if (*c == 'D') latch.Press(1);
        if (*c == 'U') latch.Release(1);
        if (*c == 'r') seen += (latch.Read() & 1) ? '1' : '0';
    }
    return seen;
}

TEST(ButtonLatch, TapsReadAsTwoDownReadingsAndHeldPressesAsTheyAre)
{
    const struct {
        const char* script;
        const char* readings;
    } table[] = {
        {"rrDUrrrr", "001100"},     // a tap between two readings: down twice, then up
        {"rDrrUrr", "01100"},       // a press spanning readings reads as the button is
        {"rDrUrr", "0100"},         // held over one reading only: one down reading
        {"DrUDUrrr", "1110"},       // released and tapped again before the next reading
        {"DUDUrrr", "110"},         // two taps in one gap are one click
        {"DUrDUrrr", "1110"},       // taps in consecutive gaps run together
        {"DUrrrDUrrr", "110110"},   // taps a frame apart are two clicks
        {"DUrDrUrr", "1100"},       // a press during a tap's second reading runs on from it
    };
    for (const auto& c : table) EXPECT_EQ(Readings(c.script), c.readings) << c.script;
}

TEST(ButtonLatch, ButtonsAreLatchedEachOnItsOwn)
{
    kit::ButtonLatch latch;
    latch.Press(2);  // right held
    EXPECT_EQ(latch.Read(), 2);
    latch.Press(1);
    latch.Release(1);  // a left tap while the right is held
    EXPECT_EQ(latch.Read(), 3);
    latch.Release(2);
    EXPECT_EQ(latch.Read(), 1);
    EXPECT_EQ(latch.Read(), 0);
}

}  // namespace
