// Migration steps of the network settings: the wireless bridge files on models without
// PCI wireless, the guest network bridge "gbr" beside the wireless bridge "lbr0", and the
// heartbeat of the maker's own dynamic DNS provider. Each returns 0 whatever happens;
// failures are logged.
#ifndef VEMO_UPDATER_MIGRATION_NETWORK_NETWORK_STEPS_H_
#define VEMO_UPDATER_MIGRATION_NETWORK_NETWORK_STEPS_H_

// At every boot: removes the wireless interface, bridge, DHCP and access point files
// unless the model has PCI wireless.
int MigrateCheckWirelessConf(void);

// Creates the guest network bridge "gbr" in the subnet after the wireless bridge's, with
// its DHCP server files, on models with PCI wireless that lack them.
int UpdateGuestNetConf(void);

// Turns the heartbeat on in the "Norvanta" dynamic DNS record.
int UpdateDDNSConf(void);

#endif  // VEMO_UPDATER_MIGRATION_NETWORK_NETWORK_STEPS_H_
