// What every configuration-tool test starts from: a fresh simulated world, a
// reset device state and image, every modal question answered and recorded,
// and the real main dialog created modeless from its real template.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "configtool/DemoApp.h"
#include "configtool/DemoDlg.h"
#include "configtool/resource.h"
#include "device/config/DeviceState.h"
#include "device/EepromFormat.h"
#include "device/config/EepromImage.h"
#include "tests/common/ModalScript.h"
#include "sim/Sim.h"
#include "sim/boot/SampleImage.h"
#include "tests/common/DialogDriver.h"
#include "tests/common/SeamGuards.h"

class ConfigToolTest : public ::testing::Test {
protected:
    static constexpr WORD kVid = 0x1E5A;
    static constexpr WORD kPid = 0x0A10;

    void SetUp() override
    {
        sim::Install();
        ResetDeviceAccessState();
        g_EepromImage = CEepromImage();
        m_questions = std::make_unique<mfc::ModalScript>(IDOK);
    }

    void TearDown() override
    {
        CloseMainDialog();
        PumpMessages();
        m_questions.reset();
        ResetDeviceAccessState();
        g_EepromImage = CEepromImage();
        sim::Uninstall();
    }

    // A fresh start inside one test, for tables of cases.
    void StartOver()
    {
        TearDown();
        SetUp();
    }

    // A present device of that model whose EEPROM holds image (the sample
    // image with the device's VID and PID when none is given).
    static int AddDevice(WORD vid = kVid, WORD pid = kPid, const wchar_t* model = L"QXA510",
                         const std::vector<BYTE>* image = nullptr)
    {
        const int id = sim::AddDevice(sim::AcceptedDevice(vid, pid, model));
        sim::SetEepromImage(id, image ? *image : sim::SampleImage(vid, pid));
        return id;
    }

    // The main dialog as the program creates it (driver opened, sheet and pages built).
    CDemoDlg& OpenMainDialog()
    {
        m_dlg = std::make_unique<CDemoDlg>();
        EXPECT_TRUE(m_dlg->Create(IDD_QXCONFIG_DIALOG));
        // Created modeless, the template stays hidden; shown as the modal run shows it.
        if (m_dlg->m_hWnd) m_dlg->ShowWindow(SW_SHOW);
        PumpMessages();
        return *m_dlg;
    }

    void CloseMainDialog() { DestroyModeless(m_dlg); }

    CDemoDlg& Dialog() { return *m_dlg; }
    HWND DialogWindow() const { return DialogWindowOf(m_dlg); }

    // Runs what is waiting on this thread, as the dialog's message loop would.
    void PumpMessages() { ::PumpMessages(DialogWindow()); }

    // The BN_CLICKED a button sends its dialog, then whatever it posted.
    void Click(int nID) { Click(DialogWindow(), nID); }
    void Click(HWND hDlg, int nID)
    {
        SendNotify(hDlg, nID, BN_CLICKED);
        PumpMessages();
    }

    static std::string Text(HWND hDlg, int nID) { return ItemText(hDlg, nID); }
    std::string Text(int nID) const { return Text(DialogWindow(), nID); }
    static void SetText(HWND hDlg, int nID, const char* text) { SetItemText(hDlg, nID, text); }
    void SetText(int nID, const char* text) { SetText(DialogWindow(), nID, text); }
    bool Enabled(int nID) const { return ItemEnabled(DialogWindow(), nID); }

    // Types the VID and PID and presses Connect; TRUE when the dialog is connected.
    BOOL ConnectWith(const char* vid, const char* pid)
    {
        SetText(IDC_EDIT_VID, vid);
        SetText(IDC_EDIT_PID, pid);
        Click(IDC_CONNECT);
        return m_dlg->m_bConnected;
    }
    BOOL ConnectToDefaultDevice() { return ConnectWith("1E5A", "0A10"); }

    // The 51 words the dialog holds in g_EepromImage, as image bytes.
    static std::vector<BYTE> HeldImage()
    {
        std::vector<BYTE> bytes(EEPROM_IMAGE_SIZE);
        g_EepromImage.GetWords(0, EEPROM_WORD_COUNT, bytes.data());
        return bytes;
    }

    // The message-box texts asked since the last Clear(), in order.
    std::vector<std::string> Asked() const { return m_questions->Texts(); }

    std::unique_ptr<mfc::ModalScript> m_questions;
    std::unique_ptr<CDemoDlg> m_dlg;
};
