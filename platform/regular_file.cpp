#include "platform/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace flim {

ReadableFile openRegularFile(const std::string& path) {
    ReadableFile r;
    // Looked at before it is opened, since opening a device may do something
    // of its own; opened without waiting and looked at again, in case
    // another file took its place in between.
    if (::stat(path.c_str(), &r.info) != 0) {
        r.error = errno;
        return r;
    }
    if (!S_ISREG(r.info.st_mode)) {
        r.outcome = OpenOutcome::NotRegular;
        return r;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    if (::fstat(fd, &r.info) != 0) {
        r.error = errno;
        ::close(fd);
        return r;
    }
    if (!S_ISREG(r.info.st_mode)) {
        ::close(fd);
        r.outcome = OpenOutcome::NotRegular;
        return r;
    }
    r.outcome = OpenOutcome::Opened;
    r.fd = fd;
    return r;
}

}  // namespace flim
