// The locks and leases other programs hold on a regular file, as the
// system and /proc tell of them; a run's own copies are left out.
// Internal to the Linux guard.
#pragma once

#include <sys/stat.h>

#include <string>

namespace plat {

// Whether another program holds a POSIX (fcntl) or OFD lock on any part
// of the file `fd` is open on (`st`: its fstat); `why` names it.
bool locked(int fd, const struct stat& st, std::string& why);

// Whether another program holds a lease of the file `st` is of (the
// path's, before it is opened): a read lease is broken by an open for
// writing, which tells its holder (Samba, for an oplock; the NFS server,
// for a delegation) to give it up and lets the open through once it has.
// The copies take none.
bool leased(const struct stat& st, std::string& why);

// Whether another program holds a flock of the file `fd` is open on (`st`:
// its fstat), asked first by a flock of the file's own for an instant (as
// the exclusive open of a block device is asked), so that the lock table is
// read only when something holds one. A reading of the table holds every
// lock of the system still, and the first after a pause waits for the
// kernel's grace period (20 to 40 ms here). `settled`: at the start
// moment, when every copy asks at once and their instants meet, the table
// is read only once the refusal has lasted; at setup it names a holder at
// once.
bool flocked_now(int fd, const struct stat& st, bool settled, std::string& why);

}  // namespace plat
