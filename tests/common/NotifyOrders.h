// Each way Windows may tell of an arriving function of a composite device: it
// promises no order between DBT_DEVNODES_CHANGED and the interface arrivals,
// and need send no tree change at all. Tests of late functions run in each.
#pragma once

#include "sim/Sim.h"

struct NamedNotifyOrder {
    const char* name;
    sim::NotifyOrder order;
};

inline constexpr NamedNotifyOrder kNotifyOrders[] = {
    {"tree change after the listing", sim::NotifyOrder::AfterListed},
    {"tree change before the listing", sim::NotifyOrder::BeforeListed},
    {"only the interface arrival", sim::NotifyOrder::InterfaceOnly},
};
