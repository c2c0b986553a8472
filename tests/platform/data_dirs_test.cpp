// Where the shipped data is looked for: beside the program first, so that an install moved to
// another prefix finds its own data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/data_dirs.h"
#include "support/fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::shipped_data_dirs;
using Dirs = std::vector<std::string>;

TEST(DataDirs, BesideTheProgramThenTheBuiltInPlaceThenXdgDataDirs) {
    const struct {
        const char* xdg;
        Dirs dirs;
    } cases[] = {
        {nullptr, {"/opt/v/share/voltrim", "/usr/share/games/voltrim", "/usr/local/share/voltrim",
                   "/usr/share/voltrim"}},
        {"", {"/opt/v/share/voltrim", "/usr/share/games/voltrim", "/usr/local/share/voltrim",
              "/usr/share/voltrim"}},
        // Relative entries and repeats are left out.
        {"/srv/d:relative/d::/opt/v/share/:/srv/d/",
         {"/opt/v/share/voltrim", "/usr/share/games/voltrim", "/srv/d/voltrim"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shipped_data_dirs("/usr/share/games/voltrim", "/opt/v/bin/voltrim", c.xdg), c.dirs)
            << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataDirs, ABuildTreeReadsItsCheckoutFirst) {
    vtest::ScratchDir build;
    vtest::write_file(build.path() / "voltrim-data-dir", "/src/checkout/data\n");
    const Dirs dirs = shipped_data_dirs("/usr/local/share/voltrim", build.path() / "voltrim", "/x");
    const Dirs want{"/src/checkout/data",
                    (build.path().parent_path() / "share" / "voltrim").lexically_normal().string(),
                    "/usr/local/share/voltrim", "/x/voltrim"};
    EXPECT_EQ(dirs, want);
}

}  // namespace
