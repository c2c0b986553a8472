/*
 * Runs several searches at once, each in a forked process joined to the parent by a socket pair:
 * framed messages come up from the child, bare four-byte frame counts go down to it. A child hooks
 * its run so that ways and progress are sent as they arise, and its end last. The parent polls the
 * channels, replays a way before taking it as the best, and passes the new length on. Once there
 * is an answer, no open channel or no time left, it kills and reaps the children and builds the
 * result from the chosen end and the best way.
 */
#include "tools/solve_jobs.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace tools::solver {

namespace {

// A search's messages to the process that started it: a kind, the length of what follows, that.
enum Kind : uint8_t { way = 'W', progress = 'P', ended = 'D' };

// The end of a search as bytes: outcome, proof, the frames it beat, states, memory, then the
// limit's word and the reason, each ended by a zero.
struct EndRecord {
    // Sent as raw memory, padding included, which works because parent and child are the same
    // program image after the fork.
    uint8_t outcome, proven;
    uint32_t beaten;
    uint64_t states, peak_bytes;
};

class Channel {
public:
    explicit Channel(int fd) : fd_(fd) {}
    // A frame is one kind byte, four size bytes in the machine's own order, then the payload, so a
    // 16-byte progress message takes 21 bytes.
    void send(Kind kind, const void* data, uint32_t size) const {
        std::string frame(5 + size, '\0');
        frame[0] = static_cast<char>(kind);
        std::memcpy(&frame[1], &size, 4);
        if (size) std::memcpy(&frame[5], data, size);
        for (std::size_t done = 0; done < frame.size();) {
            // A stream socket may take only part of the frame, so the loop goes on from `done`.
            // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
            ssize_t n = ::send(fd_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
            if (n <= 0) _exit(1);  // the process that started it is gone
            done += static_cast<std::size_t>(n);
        }
    }
    // The latest frames of the shortest way known elsewhere, without waiting.
    uint32_t known_best() {
        // Reads until the queue is empty and keeps the last count. The parent sends a count only
        // for a strictly shorter way, so the last is also the least; 0 means none has come yet.
        uint32_t frames;
        while (recv(fd_, &frames, sizeof frames, MSG_DONTWAIT | MSG_WAITALL) == sizeof frames) best_ = frames;
        return best_;
    }

private:
    int fd_;
    uint32_t best_ = 0;
};

[[noreturn]] void child(const Jobs& jobs, int job, int fd, const SolveOptions& options) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    Channel channel(fd);
    SolveOptions mine = options;
    // The bounds count over every search: each gets its share, the deciding one half.
    auto share = [&](uint64_t all) {
        if (jobs.decides < 0) return all / jobs.count;
        // With 800 MB and four jobs, the deciding search gets 400 and the others 133 each; with
        // none deciding, each gets 200. A deciding job that runs alone takes the first branch, so
        // nothing is divided by zero.
        return job == jobs.decides ? all / 2 : all / 2 / (jobs.count - 1);
    };
    mine.max_memory = share(options.max_memory);
    // Zero stays zero, and a share that rounds down to zero is raised to one so that the two
    // cannot be confused.
    if (mine.max_states) mine.max_states = std::max<uint64_t>(1, share(options.max_states));
    mine.progress = [&](const Progress& p) {
        uint64_t figures[2] = {p.states, p.bytes};
        channel.send(progress, figures, sizeof figures);
    };
    Run run(mine);
    run.found = [&](const std::vector<uint8_t>& keys) {
        channel.send(way, keys.data(), static_cast<uint32_t>(keys.size()));
    };
    run.known_best = [&] { return channel.known_best(); };
    SearchEnd end = jobs.body(job, run);
    const Solution& s = end.solution;
    // The record carries no keys: a way reaches the parent only through `run.found`, and an end
    // that claims one without it becomes not_found in run_jobs.
    EndRecord record{static_cast<uint8_t>(s.outcome), end.proven, end.beaten, s.states, s.peak_bytes};
    std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    bytes += s.limit + '\0' + s.reason + '\0';
    channel.send(ended, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Leaves without the exit handlers and stdio buffers copied from the parent, which are the
    // parent's to run and flush.
    _exit(0);
}

// The parent's view of one search. A pid of -1 marks a slot that was never started; `gone` without
// `end` means the search closed its channel before its answer was read.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::string in;  // bytes read and not yet taken
    std::optional<SearchEnd> end;
    bool gone = false;  // its end of the channel closed
    uint64_t states = 0, bytes = 0;
};

// The messages complete in `c.in`, taken from it one by one.
template <typename Take>
void take_messages(Child& c, Take take) {
    // An incomplete frame stays in the buffer for the next read: of 30 bytes starting with a
    // 21-byte frame, 9 remain. The views given to `take` point into `c.in`, so the erase must wait
    // until the loop is over.
    std::size_t at = 0;
    while (c.in.size() - at >= 5) {
        uint32_t size;
        std::memcpy(&size, &c.in[at + 1], 4);
        if (c.in.size() - at - 5 < size) break;
        take(static_cast<Kind>(c.in[at]), std::string_view(c.in).substr(at + 5, size));
        at += 5 + size;
    }
    c.in.erase(0, at);
}

SearchEnd read_end(std::string_view bytes) {
    SearchEnd end;
    EndRecord record;
    std::memcpy(&record, bytes.data(), sizeof record);
    end.solution.outcome = static_cast<Outcome>(record.outcome);
    end.proven = record.proven;
    end.beaten = record.beaten;
    end.solution.states = record.states;
    end.solution.peak_bytes = record.peak_bytes;
    std::string_view text = bytes.substr(sizeof record);
    std::size_t zero = text.find('\0');
    end.solution.limit = std::string(text.substr(0, zero));
    // The 2 drops both zeros: in "time", zero, "late", zero there are 10 bytes with `zero` at 4,
    // which leaves 4 for the reason.
    end.solution.reason = std::string(text.substr(zero + 1, text.size() - zero - 2));
    return end;
}

}  // namespace

int job_count(const SolveOptions& options) {
    int wanted = options.jobs > 0 ? options.jobs : static_cast<int>(std::thread::hardware_concurrency());
    // A search needs some room to be of use: 40 MB each.
    int room = static_cast<int>(std::max<uint64_t>(1, options.max_memory / (40u << 20)));
    return std::clamp(wanted, 1, room);
}

Solution run_jobs(const Jobs& jobs, const SolveOptions& options) {
    auto started = std::chrono::steady_clock::now();
    std::vector<Child> children(jobs.count);
    // A child inherits unflushed output and could print it a second time.
    std::fflush(stdout);
    std::fflush(stderr);
    for (int i = 0; i < jobs.count; ++i) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) break;
        pid_t pid = fork();
        if (pid == 0) {
            close(pair[0]);
            // A copy of a sibling's parent end held here would keep that sibling from noticing
            // that the parent is gone.
            for (int j = 0; j < i; ++j) close(children[j].fd);
            child(jobs, i, pair[1], options);
        }
        // With the parent's copy closed, the child's exit closes the channel and recv can report
        // it.
        close(pair[1]);
        if (pid < 0) {
            close(pair[0]);
            break;
        }
        children[i].pid = pid;
        children[i].fd = pair[0];
    }

    std::optional<std::vector<uint8_t>> best;
    bool fault = false;  // a way that did not replay
    auto answered = [&] {
        // Ways from the other searches do not end the wait here; they only shorten `best`.
        if (jobs.decides >= 0) return children[jobs.decides].end.has_value() || children[jobs.decides].gone;
        bool all = true;
        for (const Child& c : children) {
            if (c.end && c.end->solution.outcome == Outcome::found) return true;
            all &= c.gone || c.pid < 0;
        }
        return all;
    };
    auto out_of_time = [&] {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return options.max_seconds > 0 && seconds > options.max_seconds + 1;
    };
    auto last_report = started;
    while (!answered() && !out_of_time()) {
        std::vector<pollfd> polled;
        for (const Child& c : children)
            if (!c.gone && c.pid > 0) polled.push_back({c.fd, POLLIN, 0});
        if (polled.empty()) break;
        // The timeout lets the loop check the clock and report progress even while the searches
        // are silent.
        poll(polled.data(), polled.size(), 100);
        for (Child& c : children) {
            if (c.gone || c.pid < 0) continue;
            char buffer[65536];
            ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                c.gone = true;
                continue;
            }
            if (n < 0) continue;
            c.in.append(buffer, static_cast<std::size_t>(n));
            take_messages(c, [&](Kind kind, std::string_view data) {
                if (kind == progress && data.size() == 16) {
                    std::memcpy(&c.states, data.data(), 8);
                    std::memcpy(&c.bytes, data.data() + 8, 8);
                } else if (kind == way) {
                    std::vector<uint8_t> keys(data.begin(), data.end());
                    // Ties are dropped too, so lengths sent to the children strictly fall and only
                    // an improvement costs a replay.
                    if (best && keys.size() >= best->size()) return;
                    if (!jobs.replays(keys)) {
                        fault = true;
                        return;
                    }
                    best = std::move(keys);
                    // Sent without waiting: a child may itself be blocked sending to the parent,
                    // and waiting on it would hang both.
                    uint32_t frames = static_cast<uint32_t>(best->size());
                    for (const Child& other : children)
                        if (other.pid > 0) ::send(other.fd, &frames, sizeof frames, MSG_NOSIGNAL | MSG_DONTWAIT);
                } else if (kind == ended) {
                    c.end = read_end(data);
                    c.states = c.end->solution.states;
                    c.bytes = c.end->solution.peak_bytes;
                }
            });
        }
        auto now = std::chrono::steady_clock::now();
        if (options.progress && now - last_report > std::chrono::milliseconds(250)) {
            last_report = now;
            Progress p;
            for (const Child& c : children) p.states += c.states, p.bytes += c.bytes;
            p.seconds = std::chrono::duration<double>(now - started).count();
            p.best_frames = best ? static_cast<uint32_t>(best->size()) : 0;
            p.max_bytes = options.max_memory;
            options.progress(p);
        }
    }
    for (Child& c : children) {
        if (c.pid < 0) continue;
        // Searches that have already ended get this too; until waitpid reaps them their pid cannot
        // pass to another process.
        kill(c.pid, SIGKILL);
        waitpid(c.pid, nullptr, 0);
        close(c.fd);
    }

    // The answer: the deciding search's end, or the first that found a way, or the first to end.
    const SearchEnd* base = nullptr;
    if (jobs.decides >= 0) {
        if (children[jobs.decides].end) base = &*children[jobs.decides].end;
    } else {
        // Goes by slot, not by time: an end with a way replaces one without, and among equals the
        // lower job stays.
        for (const Child& c : children)
            if (c.end && (!base || (c.end->solution.outcome == Outcome::found && base->solution.outcome != Outcome::found)))
                base = &*c.end;
    }
    Solution result;
    for (const Child& c : children) {
        result.states += c.states;
        result.peak_bytes += c.bytes;
    }
    if (base) {
        result.outcome = base->solution.outcome;
        result.reason = base->solution.reason;
        result.limit = base->solution.limit;
    } else {
        result.outcome = Outcome::not_found;
        result.limit = out_of_time() ? "time" : "";
        result.reason = out_of_time() ? "no way found before the search reached " + limit_text(Limit::time, options)
                                      : "the searches ended without an answer (a fault of the solver)";
    }
    if (best) {
        // A replayed way counts even if the chosen end found none or time ran out.
        result.outcome = Outcome::found;
        result.keys = std::move(*best);
        result.limit.clear();
        // Having beaten 499 frames proves a way of 500 shortest, but not one of 501. After a
        // failed replay no proof is accepted, since the search may have counted on that way.
        result.shortest = base && base->proven && !fault && result.keys.size() == base->beaten + 1u;
        if (result.shortest || !options.exhaustive) result.reason.clear();
    } else if (result.outcome == Outcome::found || fault) {
        result.outcome = Outcome::not_found;
        result.reason = "the way found does not replay to the exit (a fault of the solver)";
    }
    return result;
}

}  // namespace tools::solver
