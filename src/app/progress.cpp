#include "app/progress.h"

#include <cstring>
#include <utility>

#include "app/kept.h"
#include "game/game.h"

namespace app {
namespace {

// The entry of the password table that `password` opens; 0, the first level, for any other.
int level_of(const char* password) {
    for (int k = 0; k < 10; ++k) {
        if (samepw(password, allpws[k])) return k;
    }
    return 0;
}

}  // namespace

Progress::Progress(std::filesystem::path file) : file_(std::move(file)) {
    storepasswords();
    if (const auto kept = read_progress(file_)) furthest_ = level_of(kept->c_str());
}

void Progress::start_there() const {
    if (furthest_ > 0) std::strcpy(pw, allpws[furthest_]);
}

void Progress::reached() {
    const int level = level_of(pw);
    if (level > furthest_ && write_progress(file_, pw)) furthest_ = level;
}

}  // namespace app
