// Every device test starts from a fresh simulated world and a reset device state.
#pragma once

#include <gtest/gtest.h>

#include "device/DeviceState.h"
#include "sim/Sim.h"

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Install();
        ResetDeviceAccessState();
    }
    void TearDown() override
    {
        ResetDeviceAccessState();
        sim::Uninstall();
    }
};
