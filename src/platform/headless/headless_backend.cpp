/*
 * Builds the script player before the clock that is constructed from it, and tells the clock at
 * each poll whether the key buffer still holds anything.
 */
#include "platform/headless/headless_backend.h"

#include <utility>

#include "platform/pc/machine.h"

namespace platform::headless {

HeadlessBackend::HeadlessBackend(Machine& machine, script::Script script,
                                 RepeatSettings repeat,
                                 std::optional<uint32_t> time_limit)
    : machine_(machine), player_(machine, std::move(script), repeat), clock_(player_, time_limit) {}

void HeadlessBackend::poll(InputPoint point) {
    go_on(clock_.poll(point, !machine_.keyboard.buffer().empty()));
}

}  // namespace platform::headless
