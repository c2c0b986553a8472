// Names found as DOS finds them, without regard to case: where the reader opens a name
// (FileSystem::find_for_reading) and which file a save writes over (TextWriter).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The regular file `path` names, exactly or in another case; among several in other cases the
// first in name order, so the choice is the same on every run.
std::optional<std::string> find_any_case(const std::filesystem::path& path);

}  // namespace platform
