// The reliability tests' process runner.
#include "ReliabilitySupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reltest {

RunResult runProgram(const std::vector<std::string>& args, const std::string& scratchDir) {
    const std::string outPath = scratchDir + "/run.out", errPath = scratchDir + "/run.err";
    pid_t pid = fork();
    if (pid == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.exitCode = WEXITSTATUS(status);
    r.out = readText(outPath);
    r.err = readText(errPath);
    return r;
}

} // namespace reltest
