// The platform layer: the one place where the programs meet the operating system's
// edges that differ between the appliance and a development machine (appliance paths,
// external programs, syslog, file system statistics, the appliance's own kernel calls,
// devices, the clock, the kernel's time zone, signals to other processes).
//
// `Env` is a small interface with two implementations: the real appliance (root "/")
// and the simulated appliance, a directory named by VEMO_SYSROOT beneath which every
// appliance path lives and whose ".sim.conf" holds the simulation's settings.
// Everything else in the system reaches these edges only through `Env::Current()`.
// The shipped build (VEMO_SHIPPED) holds the real appliance only: no simulation, and
// neither VEMO_SYSROOT nor VEMO_SYSLOG_FILE is read.
#ifndef VEMO_PLATFORM_ENV_H_
#define VEMO_PLATFORM_ENV_H_

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path.h"

namespace vemo::platform {

// Where the pid of a process to be signalled was found.
enum class PidSource {
  kPidFile,    // in a pid file of the appliance
  kPsListing,  // in the appliance's ps listing
};

class Env {
 public:
  virtual ~Env() = default;

  // The process's environment: chosen from VEMO_SYSROOT and VEMO_SYSLOG_FILE at the
  // first call and kept for the life of the process. Never null.
  static Env* Current();

  // Replaces the process's environment (tests); returns the previous one. The caller
  // keeps ownership of `env`, which must outlive its use.
  static Env* Install(Env* env);

  // Builds the environment described by the variables VEMO_SYSROOT and VEMO_SYSLOG_FILE;
  // in the shipped build, the real appliance with syslog(3) whatever they say.
  static std::unique_ptr<Env> FromEnvironment();

  // The root directory: "" for the real appliance, else an absolute directory path.
  virtual const std::string& Root() const = 0;

  // The program to run for an absolute path: its executable stand-in beneath the root, else
  // the host's; in a root, programs under "/usr/vemo/", "/usr/local/", "/sbin/", "/usr/sbin/"
  // and "/usr/bin/killall" are never the host's (a path not found). Others as they stand.
  virtual std::string Program(std::string_view path) const = 0;

  // Sends one message to syslog, or appends "<priority name>\t<text>\n" to the
  // capture file when one is set (one trailing line break of the text is dropped).
  virtual void Syslog(int priority, std::string_view text) = 0;

  // statfs(2) of an appliance path, with the simulation's free space where one is set.
  // Returns 0, or -1 with errno set.
  virtual int StatFs(const char* path, struct statfs* out) const = 0;

  // Files and folders: every file and folder operation of the system's code. Each does
  // what the POSIX call named beside it does, with its result and errno (SetLinkTimes:
  // utimensat with AT_SYMLINK_NOFOLLOW). Operations on
  // a path that follow symbolic links follow a last component that is a link beneath
  // the root as if the root were "/"; those that act on names (unlink, rename, link,
  // mkdir, rmdir, lstat) act on the name itself. A descriptor from FileOpen is used and
  // closed only through these calls; streams over it come from `File::Stream`.
  // FileReadAt and FileStatus also read a descriptor that a library opened itself (the
  // database library's file), which the library alone writes and closes.
  virtual int FileOpen(const Path& path, int flags, mode_t mode) = 0;               // open
  virtual ssize_t FileRead(int fd, void* buffer, size_t size) = 0;                  // read
  virtual ssize_t FileWrite(int fd, const void* buffer, size_t size) = 0;           // write
  virtual ssize_t FileReadAt(int fd, void* buffer, size_t size, off_t offset) = 0;  // pread
  virtual ssize_t FileWriteAt(int fd, const void* buffer, size_t size, off_t offset) = 0;
  virtual off_t FileSeek(int fd, off_t offset, int whence) = 0;                // lseek
  virtual int FileSync(int fd) = 0;                                            // fsync
  virtual int FileTruncate(int fd, off_t length) = 0;                          // ftruncate
  virtual int FileStatus(int fd, struct stat* out) = 0;                        // fstat
  virtual int FileChangeMode(int fd, mode_t mode) = 0;                         // fchmod
  virtual int FileChangeOwner(int fd, uid_t uid, gid_t gid) = 0;               // fchown
  virtual int FileLock(int fd, int operation) = 0;                             // flock
  virtual int FileClose(int fd) = 0;                                           // close
  virtual int Rename(const Path& from, const Path& to) = 0;                    // rename
  virtual int Link(const Path& existing, const Path& name) = 0;                // link
  virtual int Unlink(const Path& path) = 0;                                    // unlink
  virtual int MakeDirectory(const Path& path, mode_t mode) = 0;                // mkdir
  virtual int RemoveDirectory(const Path& path) = 0;                           // rmdir
  virtual int Status(const Path& path, struct stat* out) = 0;                  // stat
  virtual int LinkStatus(const Path& path, struct stat* out) = 0;              // lstat
  virtual int ChangeMode(const Path& path, mode_t mode) = 0;                   // chmod
  virtual int SetTimes(const Path& path, const struct timespec times[2]) = 0;  // utimensat
  virtual int SetLinkTimes(const Path& path, const struct timespec times[2]) = 0;
  // The names of a folder's entries ("." and ".." left out), in the order the folder
  // gives them, as opendir/readdir.
  virtual int ListDirectory(const Path& path, std::vector<std::string>* names) = 0;
  // Makes the names created, removed or renamed in the folder `path` durable (fsync of
  // the folder).
  virtual int SyncDirectory(const Path& path) = 0;
  // The path that operations following links use for `path`: its last component's
  // symbolic links followed, in a root beneath the root (for the libraries that open
  // files themselves, and for a rewrite, which replaces a link's target). An empty Path
  // with errno ELOOP or ENAMETOOLONG when the links cannot be followed.
  virtual Path Followed(const Path& path) const = 0;

  // A system call that only the appliance's kernel has (405 flash buffer, 402 and
  // 419 to 421 extended status). Returns the call's result, or -1 with errno set;
  // ENOSYS wherever that kernel is absent.
  virtual long ApplianceCall(long number, long arg1, long arg2, long arg3) = 0;

  // Runs a command line with /bin/sh, as system(3): the wait status, or -1 when the
  // shell cannot be run.
  virtual int System(const std::string& command) = 0;

  // Runs a command line with /bin/sh and returns a stream of its standard output, as
  // popen(3) with mode "r" (the stream is not inherited by later children); null when
  // the shell cannot be run. Close it with pclose(3), e.g. through UniquePipe.
  virtual std::FILE* Popen(const std::string& command) = 0;

  // The current time: the host's clock, or in a root the local time (under the process's
  // TZ) of its setting "now" when that is set.
  virtual time_t Now() const = 0;

  // Hands the kernel the time zone, `minutes_west` of UTC with daylight type 0, by
  // settimeofday(2) without a time: 0, or -1 with errno. In a root: 0, nothing done.
  virtual int SetKernelTimeZone(int minutes_west) = 0;

  // kill(2) of `pid`, found through `source`: 0, or -1 with errno. In a root: EINVAL for a
  // pid not above 0, EPERM for a listed pid unless the root's "/bin/ps" stand-in listed it.
  virtual int Signal(pid_t pid, int sig, PidSource source) = 0;

  // Device I/O (flash partitions, block devices, the BIOS driver, the serial port).
  // `path` is a resolved path; in the simulation a regular file stands for the device
  // and behaves as the appliance's kernel would. Results and errno as open(2), read(2),
  // write(2), ioctl(2) and close(2); a descriptor from DeviceOpen is used and closed
  // only through these calls.
  virtual int DeviceOpen(const Path& path, int flags) = 0;
  virtual ssize_t DeviceRead(int fd, void* buffer, size_t size) = 0;
  virtual ssize_t DeviceWrite(int fd, const void* buffer, size_t size) = 0;
  virtual int DeviceIoctl(int fd, unsigned long request, void* argument) = 0;
  virtual int DeviceClose(int fd) = 0;

 private:
  // A path becomes a host path only as a `Path`.
  friend class Path;

  // Resolves an appliance path as `Path::Appliance` describes: absolute paths beneath
  // the root, symbolic links of their folders followed as if the root were "/", ".."
  // stopping at the root; relative paths as they stand. "" when it cannot be resolved.
  virtual std::string Resolve(std::string_view path) const = 0;
};

// The real appliance: appliance paths as they stand, host programs, real syslog (or
// the capture file `syslog_file` when it is not empty).
std::unique_ptr<Env> NewApplianceEnv(std::string syslog_file);

// The simulated appliance beneath `root` (an existing directory), with its settings
// read once from "<root>/.sim.conf". Its files are on a simulated disk that keeps, until
// they are synced, what a power loss would bring back (platform/power_cut.h). Not in
// the shipped build.
std::unique_ptr<Env> NewSimulatedEnv(std::string root, std::string syslog_file);

// Whether the process's root can be used: true for the real appliance and for a root
// that is an existing directory. Otherwise prints "<program>: system root <root>
// (VEMO_SYSROOT) <why>" on stderr and returns false; the program then stops before it
// reads or writes anything.
bool RootUsable(std::string_view program);

// Makes `dir` the root of the process (before the environment's first use) and of the
// programs it starts, as VEMO_SYSROOT does. False in the shipped build, which has none.
bool UseRoot(const std::string& dir);

// The appliance path that names the host path `path` (the inverse of Resolve): `path`
// without the root when it lies beneath the root, else `path` as it stands.
std::string AppliancePath(std::string_view path);

// Quotes `text` for /bin/sh so that it stands as one word, whatever it holds.
std::string ShellQuote(std::string_view text);

}  // namespace vemo::platform

#endif  // VEMO_PLATFORM_ENV_H_
