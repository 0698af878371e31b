// Every device test starts from a fresh simulated world and a reset device state.
#pragma once

#include <gtest/gtest.h>

#include "device/config/DeviceState.h"
#include "device/config/DriverChannel.h"
#include "device/DriverCommands.h"
#include "sim/Sim.h"

#include <string>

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

    // The driver open and attached to a present device of that model, the chip
    // type set as identification would; the request log starts empty.
    static int AttachDevice(ChipType type = CHIP_QXA510, const wchar_t* model = L"QXA510")
    {
        const int id = sim::AddDevice(sim::AcceptedDevice(0x1E5A, 0x0A10, model));
        sim::Driver().loadedWithoutService = true;
        EXPECT_TRUE(OpenDriver());
        std::wstring path = sim::Device(id).usbPath;
        MakeAttachForm(&path[0]);
        EXPECT_TRUE(SendAttach(g_hDriver, path.c_str()));
        g_bAttached = TRUE;
        g_nChipType = type;
        sim::ClearIoctlLog();
        return id;
    }
};
