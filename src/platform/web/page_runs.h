// Runs in the page: the session the person plays, recorded as a run (voltrim_web_session_run),
// and a run someone handed on, read by the program's own script reader before the page offers it
// (voltrim_web_read_run), so that the page knows no rule of the run's form.
#pragma once

namespace platform {

class Backend;

namespace script {
class Recorder;
}

namespace web {

// While it lives, the page's questions are answered from `backend`: the program's clock
// (voltrim_web_clock, for the progress of a run played), and the session's run from `recorder`
// (a run's recorder, or none: the answer is empty then).
class RunHook {
public:
    RunHook(const script::Recorder* recorder, const Backend& backend);
    ~RunHook();
    RunHook(const RunHook&) = delete;
    RunHook& operator=(const RunHook&) = delete;
};

}  // namespace web
}  // namespace platform
