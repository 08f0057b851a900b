// The SMB configuration file and the section that holds domain membership.
#ifndef VEMO_UPDATER_MIGRATION_DIRECTORY_SMB_CONF_H_
#define VEMO_UPDATER_MIGRATION_DIRECTORY_SMB_CONF_H_

namespace vemo::updater {

inline constexpr char kSmbConf[] = "/usr/vemo/etc/smb.conf";
inline constexpr char kSmbGlobal[] = "global";

}  // namespace vemo::updater

#endif  // VEMO_UPDATER_MIGRATION_DIRECTORY_SMB_CONF_H_
