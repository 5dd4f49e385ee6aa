// Test helper run by the program runner tests: writes its working directory and its
// arguments, one per line, to the file named by ARGV_DUMP_FILE, then exits with the
// status in ARGV_DUMP_EXIT or dies of the signal in ARGV_DUMP_SIGNAL.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* out = std::getenv("ARGV_DUMP_FILE");
    if (out) {
        std::FILE* f = std::fopen(out, "w");
        if (!f) return 100;
        char cwd[4096];
        std::fprintf(f, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
        for (int i = 0; i < argc; ++i)
            std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
    }
    if (const char* sig = std::getenv("ARGV_DUMP_SIGNAL")) std::raise(std::atoi(sig));
    const char* status = std::getenv("ARGV_DUMP_EXIT");
    return status ? std::atoi(status) : 0;
}
