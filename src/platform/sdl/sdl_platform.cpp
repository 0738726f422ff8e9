/*
 * Hands addresses to the system and answers vibration requests, in a browser or on a desktop.
 * OpenUrl first checks the address, then whether this run may open anything, and only then calls
 * the browser or starts xdg-open. The desktop path looks for the program before forking, because a
 * failed exec in the detached process cannot be reported back.
 */
#include "platform/sdl/sdl_platform.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace sdl {

namespace {

bool IsOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    // The default applies only when PATH is unset. Empty entries are skipped, so the current
    // directory is not searched for them.
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        if (!dir.empty() && access((dir + "/" + std::string(program)).c_str(), X_OK) == 0) return true;
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    }
    return false;
}

// Starts `xdg-open url` detached (double fork, so no zombie is left), without a shell.
bool SpawnXdgOpen(const std::string& url) {
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The middle process exits at once, leaving the grandchild to be adopted and reaped by the
        // system while the caller waits only briefly.
        pid_t grandchild = fork();
        if (grandchild == 0) {
            char program[] = "xdg-open";
            char* argv[] = {program, const_cast<char*>(url.c_str()), nullptr};
            execvp(program, argv);
            // Reached only if exec fails. _exit skips the exit handlers and buffered output
            // inherited from the parent.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, so it is repeated on EINTR.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool SdlPlatform::IsOpenableUrl(const std::string& url) {
    for (const char* scheme : {"https://", "http://", "mailto:"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) {
            // Unsigned, so UTF-8 bytes from 0x80 up are not taken for negative values below 0x20.
            for (unsigned char c : url)
                if (c < 0x20 || c == 0x7F) return false;
            return true;
        }
    return false;
}

void SdlPlatform::OpenUrl(const std::string& url) {
    // Checked before openUrls_, so a refused address gives a warning even in runs that only log.
    if (!IsOpenableUrl(url)) {
        log_.Warning("OpenUrl refused (not a web or mail address): " + url);
        return;
    }
    if (!openUrls_) {
        log_.Info("OpenUrl (not opened in this run): " + url);
        return;
    }
    log_.Info("OpenUrl: " + url);
#ifdef __EMSCRIPTEN__
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return;
#endif
    if (!IsOnPath("xdg-open")) {
        log_.Warning("OpenUrl: xdg-open is not installed; open this address yourself: " + url);
        return;
    }
    if (!SpawnXdgOpen(url)) log_.Warning("OpenUrl: could not start xdg-open for " + url);
}

void SdlPlatform::Vibrate() {
#ifdef __EMSCRIPTEN__
    // Phones' browsers mostly have it; where they do not, nothing happens.
    if (EM_ASM_INT(return navigator.vibrate ? (navigator.vibrate(60) ? 1 : 0) : 0;)) return;
    log_.Info("Vibrate (this browser cannot vibrate)");
#else
    log_.Info("Vibrate (the desktop has no vibration motor)");
#endif
}

}  // namespace sdl
