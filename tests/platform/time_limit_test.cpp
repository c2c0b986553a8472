// --time-limit: the program's clock ends a run where a wait or a jump would take it past the
// limit, after handing over what is due by then; every backend keeps its time on this clock.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/script/program_clock.h"
#include "support/fixture.h"

using namespace platform;

namespace {

// Input at fixed times; notes what was handed over, and when the time was up.
class Lines final : public InputSource {
public:
    explicit Lines(std::vector<uint64_t> at) : at_(std::move(at)) {}
    std::vector<uint64_t> handed;
    std::optional<uint64_t> time_up;

    bool run_over(uint64_t) override { return false; }
    std::optional<uint64_t> await_next_input(uint64_t) override {
        if (next_ == at_.size()) return std::nullopt;
        return at_[next_];
    }
    bool hand_over_until(uint64_t t) override {
        bool any = false;
        for (; next_ < at_.size() && at_[next_] <= t; ++next_, any = true) {
            handed.push_back(at_[next_]);
        }
        return any;
    }
    void time_is_up(uint64_t clock) override { time_up = clock; }

private:
    std::vector<uint64_t> at_;
    std::size_t next_ = 0;
};

struct Case {
    const char* what;
    std::function<void(ProgramClock&)> run;  // input points up to the one that passes the limit
    std::vector<uint64_t> handed;            // the lines handed over by the end
};

TEST(TimeLimit, EndsTheRunAtTheLimitWithWhatWasDueByThen) {
    if (vtest::host_os_missing) GTEST_SKIP() << vtest::host_os_missing;
    const Case cases[] = {
        {"a wait that crosses the limit",
         [](ProgramClock& c) { for (;;) c.wait(30); }, {50, 100}},
        {"a wait that ends on the limit goes on",
         [](ProgramClock& c) {
             c.wait(100);
             EXPECT_EQ(c.now(), 100u);
             c.wait(1);
         },
         {50, 100}},
        {"a blocking read that jumps past the limit",
         [](ProgramClock& c) { for (;;) c.block(); }, {50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines lines({50, 100, 150});
        ProgramClock clock(lines, 100);
        testing::internal::CaptureStderr();
        try {
            c.run(clock);
            ADD_FAILURE() << "the run went on";
        } catch (const RunEnded& e) {
            EXPECT_EQ(e.status, time_limit_status);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "voltrim: the run reached its time limit of 100 ms\n");
        EXPECT_EQ(clock.now(), 100u);
        EXPECT_EQ(lines.handed, c.handed);
        EXPECT_EQ(lines.time_up, 100u);
    }
}

}  // namespace
