#pragma once
// The desktop's device identifier: stable for one user on one machine,
// revealing neither. Never logged.
#include <string>
#include <string_view>

namespace desk {

// 32 lower-case hex digits: a keyed BLAKE2b hash of the machine id and the
// user name under an application key, so the machine id itself (which its
// owner should keep private) never leaves the machine.
std::string deriveDeviceId(std::string_view machineId, std::string_view userName);

// The same for this machine (/etc/machine-id, else the D-Bus copy, else the
// host name) and the user running the program.
std::string localDeviceId();

}  // namespace desk
