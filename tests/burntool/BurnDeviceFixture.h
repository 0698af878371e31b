// Every burn-tool device test starts from a fresh simulated world and the burn
// tool's device state as at start-up, and leaves no HID interface open.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "burntool/BurnDeviceAccess.h"
#include "burntool/BurnDeviceState.h"
#include "burntool/BurnHid.h"
#include "sim/Sim.h"
#include "tests/common/OwnerWindow.h"

class BurnDeviceTest : public ::testing::Test {
protected:
    static constexpr WORD kVid = 0x1E5A;
    static constexpr WORD kPid = 0x0A10;

    void SetUp() override
    {
        sim::Install();
        ResetBurnDeviceState();
    }
    void TearDown() override
    {
        g_HidControl.Close();  // its handles belong to this world
        ResetBurnDeviceState();
        sim::Uninstall();
    }

    // The driver opened as the burn dialog opens it when it initialises; the
    // request log starts empty.
    static void OpenBurnDriver()
    {
        sim::Driver().loadedWithoutService = true;
        EXPECT_TRUE(OpenDriver());
        sim::ClearIoctlLog();
    }

    // A present device of that model, connected as the device check connects
    // it (no window); the request log starts empty.
    static int ConnectBurnDevice(WORD vid = kVid, WORD pid = kPid, const wchar_t* model = L"QXA510")
    {
        const int id = sim::AddDevice(sim::AcceptedDevice(vid, pid, model));
        OpenBurnDriver();
        EXPECT_EQ(1, ConnectDevice(vid, pid, NULL, NULL, WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL));
        sim::ClearIoctlLog();
        return id;
    }
};

// The driver open and a window that owns the connections.
class BurnConnectTest : public BurnDeviceTest {
protected:
    void SetUp() override
    {
        BurnDeviceTest::SetUp();
        OpenBurnDriver();
    }

    int Connect() { return ConnectDevice(kVid, kPid, m_owner.m_hWnd, NULL, WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL); }

    COwnerWindow m_owner;
};
