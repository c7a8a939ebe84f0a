#pragma once
// Permissions do not bind root. A test of what they forbid runs its checks in
// a child process (EXPECT_EXIT) that first becomes the checking user: nobody
// when the test runs as root, else the test's own user. Files meant to be the
// checking user's own are handed to it with GiveToCheckingUser, and its
// files lie in a ScratchFolder under CheckingUserTemp().

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline constexpr uid_t Nobody = 65534;

inline uid_t CheckingUser() { return geteuid() == 0 ? Nobody : geteuid(); }

// In the child: drops root; exits with 99 when that fails.
inline void BecomeCheckingUser() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0) std::_Exit(99);
}

// Makes `path` the checking user's (a no-op unless the test runs as root).
inline bool GiveToCheckingUser(const std::string& path) {
    return geteuid() != 0 || lchown(path.c_str(), Nobody, Nobody) == 0;
}

// The parent of the checking user's scratch folders. That user must enter
// every folder on the way, and as root TMPDIR may lie in a folder only root
// may enter (a private home), so root's tests use /tmp, which all may enter.
inline std::filesystem::path CheckingUserTemp() {
    return geteuid() == 0 ? std::filesystem::path("/tmp") : std::filesystem::temp_directory_path();
}
