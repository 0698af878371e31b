// What every test of the burn tool's dialog starts from: a fresh simulated
// world and the device state as at start-up, a folder of the test's own that
// holds the program's INI file and image file, every modal question answered
// and recorded, and the real main dialog created modeless from its real
// template, reading its settings from that folder.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <dbt.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "burntool/BurnDeviceAccess.h"
#include "burntool/BurnDeviceState.h"
#include "burntool/BurnHid.h"
#include "burntool/MessageBoxTip.h"
#include "burntool/QxBurnDlg.h"
#include "burntool/resource.h"
#include "tests/common/ModalScript.h"
#include "sim/Sim.h"
#include "sim/boot/SampleImage.h"
#include "tests/common/CodePage.h"
#include "tests/common/DialogDriver.h"
#include "tests/common/SeamGuards.h"
#include "tests/common/TempFolder.h"

class BurnToolTest : public ::testing::Test {
protected:
    static constexpr WORD kVid = 0x1E5A;
    static constexpr WORD kPid = 0x0A10;
    // The settings every test starts from: the new serial number is "QX0000001".
    static constexpr const char* kIniText =
        "[UPDATE_MAIN]\r\n"
        "VendorId=1E5A\r\n"
        "DeviceId=0A10\r\n"
        "AutoBurn=0\r\n"
        "BurnfileName=image.bin\r\n"
        "CheckSN=0\r\n"
        "SN_Title=QX\r\n"
        "SN_StartNum=0000001\r\n"
        "RollingCode=1\r\n"
        "UpdateCount=0\r\n";
    static constexpr const char* kImageName = "image.bin";
    static constexpr const char* kDeviceSerial = "QX0000000";

    void SetUp() override
    {
        static const BOOL s_bControls = [] {
            INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
            return ::InitCommonControlsEx(&icc);
        }();
        (void)s_bControls;

        sim::Install();
        ResetBurnDeviceState();
        m_folder = std::make_unique<CTempFolder>("qxburndlg");
        ASSERT_TRUE(m_folder->Created()) << m_folder->Folder();
        WriteFile("QxBurn.ini", std::string(kIniText));
        WriteFile(kImageName, sim::SampleImage(kVid, kPid));

        m_questions = std::make_unique<mfc::ModalScript>(IDOK);
        m_answerer = mfc::SetModalAnswerer([this](mfc::ModalQuestion& question) {
            std::function<void()> action;
            {
                std::lock_guard<std::mutex> guard(m_actionLock);
                action.swap(m_whileAsked);
            }
            if (action) action();
            return m_answerer(question);
        });
    }

    void TearDown() override
    {
        CloseDialog();
        PumpMessages();
        mfc::SetModalAnswerer(m_answerer);
        m_questions.reset();
        g_HidControl.Close();  // its handles belong to this world
        ResetBurnDeviceState();
        sim::Uninstall();
        m_folder.reset();
    }

    // A fresh start inside one test, for tables of cases.
    void StartOver()
    {
        TearDown();
        SetUp();
    }

    // ---------------------------------------------------------------- files

    std::string Path(const std::string& name) const { return m_folder->Path(name); }

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        WriteFile(name, std::vector<BYTE>(bytes.begin(), bytes.end()));
    }
    void WriteFile(const std::string& name, const std::vector<BYTE>& bytes) const
    {
        FILE* file = std::fopen(Path(name).c_str(), "wb");
        ASSERT_NE(nullptr, file) << name;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    void SetIni(const char* key, const char* value) const
    {
        ::WritePrivateProfileStringA("UPDATE_MAIN", key, value, Path("QxBurn.ini").c_str());
    }
    std::string Ini(const char* key) const
    {
        char value[MAX_PATH] = {};
        ::GetPrivateProfileStringA("UPDATE_MAIN", key, "", value, MAX_PATH, Path("QxBurn.ini").c_str());
        return value;
    }

    // ---------------------------------------------------------------- devices

    // The EEPROM of a device that went through production once.
    static std::vector<BYTE> DeviceImage(const char* serial = kDeviceSerial)
    {
        return sim::SampleImage(kVid, kPid, serial);
    }

    // A present device whose HID string names that model and whose EEPROM
    // holds image. Its chip answers as a QXA510 whatever the string says, so
    // only the model check tells the models apart. Devices on ports of their
    // own have interface paths of their own.
    static int AddDevice(const wchar_t* model = L"QXA510", const std::vector<BYTE>& image = DeviceImage(),
                         WORD vid = kVid, WORD pid = kPid, int port = 1)
    {
        sim::DeviceSpec spec = sim::AcceptedDevice(vid, pid, model, port);
        spec.chip = sim::AcceptedDevice(vid, pid).chip;
        const int id = sim::AddDevice(spec);
        sim::SetEepromImage(id, image);
        return id;
    }

    // Plugging and unplugging as Windows announces it, function by function.
    static void PlugDevice(int id) { sim::Plug(id); }
    static void UnplugDevice(int id) { sim::Unplug(id); }
    // Another device came or went: Windows tells every top-level window that the device tree changed.
    static void DeviceTreeChanged() { sim::SendDevNodesChanged(); }

    // ---------------------------------------------------------------- the dialog

    // The main dialog as the program creates it: driver opened, settings read
    // from the test's folder, the device checked.
    CQxBurnDlg& OpenDialog()
    {
        m_dlg = std::make_unique<CQxBurnDlg>();
        m_dlg->m_strProgramPath = Path("QxBurn.exe").c_str();
        EXPECT_TRUE(m_dlg->Create(IDD_QXBURN_DIALOG));
        return *m_dlg;
    }

    void CloseDialog() { DestroyModeless(m_dlg); }

    CQxBurnDlg& Dialog() { return *m_dlg; }
    HWND DialogWindow() const { return DialogWindowOf(m_dlg); }
    HWND TipWindow() const { return m_dlg && m_dlg->m_pTip ? m_dlg->m_pTip->m_hWnd : nullptr; }

    // Runs what is waiting on this thread, as the dialog's message loop would.
    void PumpMessages() { ::PumpMessages(DialogWindow()); }

    // Pumps, serving what other threads send and post (the burn worker's
    // progress, button and final messages), until done() holds: false when
    // it still does not after timeoutMs of real time.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000)
    {
        const DWORD start = ::GetTickCount();
        for (;;) {
            PumpMessages();
            if (done()) return true;
            const DWORD elapsed = ::GetTickCount() - start;
            if (elapsed >= timeoutMs) return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(timeoutMs - elapsed, 20), QS_ALLINPUT);
        }
    }

    // Runs the dialog's messages until a timer of the test's own, set now and
    // due later than any AutoBurn timer set before, has fired: timers come due
    // in the order of their times, so each of those has had its chance by
    // then, however late the machine runs them. A proof that a burn did not
    // start rests on that, not on a fixed wait.
    void LetDueTimersRun()
    {
        s_nFiredTimer = 0;
        const UINT_PTR nTimer = ::SetTimer(nullptr, 0, AUTOBURN_DELAY_MS + 100, &CBurnToolTimerMark);
        ASSERT_NE(0u, nTimer);
        EXPECT_TRUE(PumpUntil([nTimer] { return s_nFiredTimer.load() == nTimer; }));
        ::KillTimer(nullptr, nTimer);
    }

    // The BN_CLICKED a button sends its dialog, then whatever it posted.
    void Click(int nID)
    {
        SendNotify(DialogWindow(), nID, BN_CLICKED);
        PumpMessages();
    }

    std::string Text(int nID) const { return ItemText(DialogWindow(), nID); }
    bool Enabled(int nID) const { return ItemEnabled(DialogWindow(), nID); }

    // The text colour the dialog gives a static control when it is drawn.
    COLORREF TextColour(int nID) const
    {
        HDC hdc = ::CreateCompatibleDC(nullptr);
        ::SendMessageA(DialogWindow(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                       reinterpret_cast<LPARAM>(::GetDlgItem(DialogWindow(), nID)));
        const COLORREF colour = ::GetTextColor(hdc);
        ::DeleteDC(hdc);
        return colour;
    }

    // How far to the right a static control's drawing reaches, in pixels from
    // its left edge: what the operator reads ends there. The control draws
    // itself into a bitmap; the column at its far right is background.
    int DrawnTextRight(int nID) const
    {
        const HWND hCtl = ::GetDlgItem(DialogWindow(), nID);
        RECT rc;
        ::GetClientRect(hCtl, &rc);
        HDC hdcWindow = ::GetDC(hCtl);
        HDC hdc = ::CreateCompatibleDC(hdcWindow);
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hdcWindow, rc.right, rc.bottom);
        HGDIOBJ hOld = ::SelectObject(hdc, hBitmap);
        ::SendMessageA(hCtl, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(hdc), PRF_CLIENT | PRF_ERASEBKGND);
        int right = 0;
        for (int y = 0; y < rc.bottom; ++y) {
            const COLORREF background = ::GetPixel(hdc, rc.right - 1, y);
            for (int x = rc.right - 1; x > right; --x) {
                if (::GetPixel(hdc, x, y) != background) right = x + 1;
            }
        }
        ::SelectObject(hdc, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hdc);
        ::ReleaseDC(hCtl, hdcWindow);
        return right;
    }

    // The width of text in a control's font, every character drawn as it stands.
    int TextWidth(int nID, const std::string& text) const
    {
        const HWND hCtl = ::GetDlgItem(DialogWindow(), nID);
        HDC hdc = ::GetDC(hCtl);
        HGDIOBJ hOld = ::SelectObject(hdc, reinterpret_cast<HGDIOBJ>(::SendMessageA(hCtl, WM_GETFONT, 0, 0)));
        SIZE size = {};
        ::GetTextExtentPoint32A(hdc, text.c_str(), static_cast<int>(text.size()), &size);
        ::SelectObject(hdc, hOld);
        ::ReleaseDC(hCtl, hdc);
        return size.cx;
    }

    // ---------------------------------------------------------------- questions

    // The message-box texts asked since the last Clear(), in order.
    std::vector<std::string> Asked() const { return m_questions->Texts(); }

    // The warning of a burn whose INI file could not take the advanced count.
    std::string CountNotAdvanced() const
    {
        return "The update count cannot be advanced: the INI file " + Path("QxBurn.ini") +
               " cannot be written. \r\n\r\n Please check ini setting-[UpdateCount].";
    }
    // Shows that warning, as a burn that ended does, and runs what it posted.
    void WarnCountNotAdvanced()
    {
        ::PostMessageA(DialogWindow(), WM_BURN_COUNT_NOT_WRITTEN, 0, 0);
        PumpMessages();
    }

    // Runs action while the next question is on screen (before it is answered),
    // as if it happened while the operator reads the box.
    void WhileNextAsked(std::function<void()> action)
    {
        std::lock_guard<std::mutex> guard(m_actionLock);
        m_whileAsked = std::move(action);
    }

    std::unique_ptr<mfc::ModalScript> m_questions;
    std::unique_ptr<CQxBurnDlg> m_dlg;

private:
    static inline std::atomic<UINT_PTR> s_nFiredTimer{0};
    static void CALLBACK CBurnToolTimerMark(HWND, UINT, UINT_PTR nTimer, DWORD) { s_nFiredTimer = nTimer; }

    std::unique_ptr<CTempFolder> m_folder;
    mfc::ModalAnswerer m_answerer;  // the recorder's, which every question ends with
    std::mutex m_actionLock;
    std::function<void()> m_whileAsked;
};
