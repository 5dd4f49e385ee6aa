/*
 * Tells the host when the next scripted step falls due on its clock.
 */
#include "hosts/web/step_player.h"

#include "platform/machine.h"

namespace web {

std::optional<int64_t> StepPlayer::next_due(int64_t now_ms) const {
    if (!playing(now_ms) || queue_.held() || queue_.release_pending()) return std::nullopt;
    return queue_.due_ms();
}

} // namespace web
