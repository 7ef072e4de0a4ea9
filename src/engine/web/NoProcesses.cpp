// A page cannot start programs: the C library's posix_spawnp, which the browser's libc lacks,
// fails the way a missing program does, so callers take their "no opener" path (a link is then
// shown and copied instead of opened).

#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOENT;
}
