#pragma once
// Runs a program of this project as a child process with its own environment,
// collecting its standard error, and waits for its end with a deadline.

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace velmarin::test {

// The settings, data and runtime folders of a run under home (which becomes
// the user's own, as a runtime folder must be), headless video and silent audio.
inline std::vector<std::pair<std::string, std::string>> headlessHomeEnvironment(const std::string& home) {
    chmod(home.c_str(), 0700);
    return {{"XDG_RUNTIME_DIR", home},
            {"XDG_CONFIG_HOME", home + "/config"},
            {"XDG_DATA_HOME", home + "/data"},
            {"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"}};
}

struct ProgramRun {
    int exitCode = -1;  // -1: killed or not ended
    int signal = 0;     // the signal that ended it, when one did (not the kill at the deadline)
    std::string errors;
    double seconds = 0;
    long peakKilobytes = 0;
};

class ChildProgram {
public:
    // Starts program with args (argv[0] is the program) and the variables set
    // over the current environment, the ones named in unset taken out of it;
    // dataBytes, when not 0, limits its data memory.
    // Returns once the program runs in place of the forked copy (or that
    // copy has ended): from then on pid() is the program's own, and what
    // /proc shows of it (its signal handlers, say) is the program's.
    ChildProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& environment, rlim_t dataBytes = 0,
                 const std::vector<std::string>& unset = {})
        : start_(std::chrono::steady_clock::now()) {
        int errors[2];
        if (pipe(errors) != 0) return;
        // Closed by the exec: its end tells the parent the program runs.
        int started[2];
        if (pipe2(started, O_CLOEXEC) != 0) {
            close(errors[0]);
            close(errors[1]);
            return;
        }
        // Everything argv and the environment need is made before the fork.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // The forked copy runs none of this process's signal handlers: a
        // signal meant for the program that lands before the exec would run
        // them there (a handler writing to a descriptor this process shares)
        // and be lost. Blocked across the fork, it waits for the exec.
        sigset_t all;
        sigset_t previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        pid_ = fork();
        if (pid_ == 0) {
            for (int signal = 1; signal < NSIG; ++signal) {
                struct sigaction current {};
                if (sigaction(signal, nullptr, &current) != 0) continue;
                if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) continue;
                struct sigaction standard {};
                standard.sa_handler = SIG_DFL;
                sigaction(signal, &standard, nullptr);
            }
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            close(started[0]);
            dup2(errors[1], 2);
            close(errors[0]);
            close(errors[1]);
            for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
            for (const std::string& name : unset) unsetenv(name.c_str());
            if (dataBytes != 0) {
                const rlimit limit{dataBytes, dataBytes};
                setrlimit(RLIMIT_DATA, &limit);
            }
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        close(started[1]);
        close(errors[1]);
        errorsFd_ = errors[0];
        if (pid_ > 0) {
            char none;
            while (read(started[0], &none, 1) < 0 && errno == EINTR) {
            }
        }
        close(started[0]);
    }
    ~ChildProgram() {
        if (pid_ > 0 && !ended_) finish(0.0);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t pid() const { return pid_; }

    // Appends what the program writes to its standard error within seconds
    // to text, returning as soon as something came; false when nothing came
    // or the program closed its standard error.
    bool readErrors(std::string& text, double seconds) {
        const std::size_t before = errors_.size();
        const bool open = collect(seconds, true);
        text.append(errors_, before, std::string::npos);
        return open && errors_.size() > before;
    }

    // Ends the program at once.
    void stop() {
        if (pid_ > 0 && !ended_) kill(pid_, SIGKILL);
        finish(0.0);
    }

    // Waits until the program has closed its standard error, at most
    // seconds; one that is still running then is killed.
    ProgramRun finish(double seconds) {
        ProgramRun run;
        if (ended_) return run;
        bool killed = false;
        if (collect(seconds, false)) {
            kill(pid_, SIGKILL);
            killed = true;
        }
        if (errorsFd_ >= 0) close(errorsFd_);
        errorsFd_ = -1;
        int status = 0;
        rusage usage{};
        if (pid_ > 0) wait4(pid_, &status, 0, &usage);
        ended_ = true;
        run.errors = errors_;
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        run.peakKilobytes = usage.ru_maxrss;
        if (!killed && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        if (!killed && WIFSIGNALED(status)) run.signal = WTERMSIG(status);
        return run;
    }

private:
    // Reads standard error until it is closed (false), or true at the
    // deadline, or, with untilSomething, true once something was read.
    bool collect(double seconds, bool untilSomething) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (errorsFd_ >= 0) {
            pollfd pfd{errorsFd_, POLLIN, 0};
            if (poll(&pfd, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t n = read(errorsFd_, buffer, sizeof buffer);
                if (n <= 0) return false;  // the program closed standard error: it has ended
                errors_.append(buffer, static_cast<std::size_t>(n));
                if (untilSomething) return true;
                continue;
            }
            if (std::chrono::steady_clock::now() > deadline) return true;
        }
        return false;
    }

    std::chrono::steady_clock::time_point start_;
    pid_t pid_ = -1;
    int errorsFd_ = -1;
    bool ended_ = false;
    std::string errors_;
};

}  // namespace velmarin::test
