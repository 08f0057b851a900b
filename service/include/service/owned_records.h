// Owned records of the service library, freed with their free function when they go
// out of scope; ref() passes one by reference to the functions that build it.
#ifndef VEMO_SERVICE_OWNED_RECORDS_H_
#define VEMO_SERVICE_OWNED_RECORDS_H_

#include "core/container_handle.h"
#include "service/firewall.h"
#include "service/port_range.h"
#include "service/service_conf.h"

namespace vemo::service {

using OwnedPorts = core::ContainerHandle<VEMO_SERVICE_CONF_PORT, VEMOServiceConfPortFree>;
using OwnedSections = core::ContainerHandle<VEMO_SERVICE_CONF_SECTION, VEMOServiceConfSectionFree>;
using OwnedFiles = core::ContainerHandle<VEMO_SERVICE_CONF_FILE, VEMOServiceConfFileFree>;
using OwnedRanges = core::ContainerHandle<VLIBPortRange, VLIBPortRangeFree>;
using OwnedRegistry = core::ContainerHandle<VEMO_FIREWALL_SERVICE, VEMOFirewallServiceFree>;

}  // namespace vemo::service

#endif  // VEMO_SERVICE_OWNED_RECORDS_H_
