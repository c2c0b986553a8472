// The browser build's side of --jobs: a page's worker cannot start processes, so the search is
// always the one in solve_level's own process, and --jobs N answers as --jobs 1 does.
#include <cstdlib>

#include "tools/solve_jobs.h"

namespace tools::solver {

int job_count(const SolveOptions&) { return 1; }

// Not reached: solve_level hands its searches to run_jobs only for more than one job.
Solution run_jobs(const Jobs&, const SolveOptions&) { std::abort(); }

}  // namespace tools::solver
