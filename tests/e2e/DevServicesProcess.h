#pragma once

// kav-dev-services as the end-to-end tests run it: its own process on a
// free port of 127.0.0.1 for the length of a test, with the flags the test
// gives it. Its first output line names the address; the request lines it
// writes after that are read once it has stopped.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace KAV::E2E {

class DevServicesProcess {
public:
    explicit DevServicesProcess(const std::vector<std::string>& flags = {}) {
        int out[2];
        if (pipe(out) != 0)
            return;
        std::vector<std::string> args{KAV_DEV_SERVICES_BINARY, "--port", "0"};
        args.insert(args.end(), flags.begin(), flags.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        reader_ = fdopen(out[0], "r");
        char line[256];
        if (reader_ && std::fgets(line, sizeof line, reader_)) {
            const std::string text(line);
            const std::string mark = "listening on ";
            if (const auto at = text.find(mark); at != std::string::npos)
                address_ = text.substr(at + mark.size(), text.find('\n') - at - mark.size());
        }
    }
    ~DevServicesProcess() {
        Stop();
        if (reader_)
            std::fclose(reader_);
    }
    DevServicesProcess(const DevServicesProcess&) = delete;
    DevServicesProcess& operator=(const DevServicesProcess&) = delete;

    // "http://127.0.0.1:PORT", or empty when the server did not start.
    const std::string& Address() const { return address_; }

    // Ends the server (an answer it is stalling ends with it).
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    // Stops the server and gives every request line it wrote.
    std::string StopAndRead() {
        Stop();
        std::string all;
        char line[1024];
        while (reader_ && std::fgets(line, sizeof line, reader_))
            all += line;
        return all;
    }

private:
    pid_t pid_ = -1;
    std::FILE* reader_ = nullptr;
    std::string address_;
};

}  // namespace KAV::E2E
