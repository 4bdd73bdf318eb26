/*
 * Gives a test process a home of its own: mkdtemp makes the folder, the environment variables
 * point into it, and an exit handler removes it again. The number locale is a separate step, since
 * it has to come later in the start-up.
 */
#include "support/TestEnvironment.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

void PrepareTestEnvironment()
{
    static std::string root;
    // A repeated call keeps the first folder.
    if (!root.empty())
        return;
    std::string pattern = "/tmp/quorva-test-XXXXXX";
    // mkdtemp replaces the X's inside pattern, which then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create the test home folder");
    root = pattern;
    // root is static, so the handler needs no capture and still finds it alive at exit.
    std::atexit([] {
        std::error_code Ignored;
        std::filesystem::remove_all(root, Ignored);
    });
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root + "/shared-data").c_str(), 1);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    for (const char* sub : {"/config", "/data", "/cache", "/runtime", "/shared-data", "/tmp"}) {
        const std::string dir = root + sub;
        if (mkdir(dir.c_str(), 0700) != 0)
            throw std::runtime_error("cannot create " + dir);
    }
}

void UseDanishNumberLocale()
{
    if (std::setlocale(LC_NUMERIC, "da_DK.UTF-8") == nullptr)
        std::fputs("The C library's locale da_DK.UTF-8 is not installed: tests run without it.\n", stderr);
}
